// The optimisation's rows and phase display, the roots of mounted volumes, and the orphan check
// over files a test makes on a volume list it changes.
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <semaphore>
#include <thread>

#include "Catalog/records/EntityRecords.h"
#include "Catalog/records/MiscRecords.h"
#include "ChangingVolumes.h"
#include "Data/Volumes.h"
#include "Maintenance/CatalogOptimisation.h"
#include "ScratchFolder.h"
#include "Win/WidePath.h"

namespace CatalogOptimisationTest_cpp {
namespace {

namespace fs = std::filesystem;
using Step = COptimisePhaseDisplay::Step;

// The serial is a number here, while folder roots carry theirs as text of eight hex digits, so
// 0x10 belongs to a root filed as "00000010". The file system is the same for each made volume;
// tests vary only root, serial and the removable flag.
VolumeInfo Volume(const std::wstring& root, DWORD serial, bool removable = false) {
    VolumeInfo volume;
    volume.root = root;
    volume.fileSystem = L"ext4";
    volume.serial = serial;
    volume.removable = removable;
    return volume;
}

// The serial is taken as text and not checked, so a test can also file a root with an empty one.
CDBFolderRootRec Root(int64_t id, const wchar_t* serial) {
    CDBFolderRootRec root;
    root.ID = id;
    root.DiscID = serial;
    root.RootType = L"Local";
    return root;
}

// The grouped value decides which of the two orphan lists a missing file goes into: 0 puts it in
// the first, 1 in the second. The path is relative to the root and uses backslashes.
CDBOrphanAssetCheckRec Record(int64_t asset, int64_t root, const wchar_t* path, int32_t grouped = 0) {
    CDBOrphanAssetCheckRec record;
    record.AssetID = asset;
    record.FolderRootID = root;
    record.Path = path;
    record.FileTypeOne = grouped;
    return record;
}

// Keeps the order of the list, so comparing the result with a vector checks order and duplicates
// as well as membership.
std::vector<int64_t> IDs(const std::vector<OrphanEntry>& entries) {
    std::vector<int64_t> ids;
    for (const OrphanEntry& entry : entries) ids.push_back(entry.assetID);
    return ids;
}

TEST(CatalogOptimisation, PhasesTakeTheirRowsByOption) {
    using Rows = std::map<unsigned, int>;
    // The map leads from a display ID to its row, counted from 0. The two options are tried alone
    // first, giving four rows and three.
    EXPECT_EQ(OptimisationPhaseRows(false, true), (Rows{{6292, 0}, {6150, 1}, {6151, 2}, {6321, 3}}));
    EXPECT_EQ(OptimisationPhaseRows(true, false), (Rows{{6152, 0}, {6147, 1}, {6148, 2}}));
    // With both options the orphan rows come first and push the others down by three, so 6292
    // moves from row 0 to row 3 and 6321 from 3 to 6.
    EXPECT_EQ(OptimisationPhaseRows(true, true),
              (Rows{{6152, 0}, {6147, 1}, {6148, 2}, {6292, 3}, {6150, 4}, {6151, 5}, {6321, 6}}));
}

TEST(CatalogOptimisation, PhaseDisplayMarksRowsOnEachNewPhaseAndShowsTheTextAfterTheLastComma) {
    // With these four rows the number before the first comma of a report is also its row: "1,"
    // runs row 1 and "3," runs row 3. Row 0 is not touched by any of the reports.
    COptimisePhaseDisplay display(OptimisationPhaseRows(false, true));
    struct Report {
        int32_t status, position;
        const wchar_t* text;
        std::vector<Step> steps;
    };
    // The reports form one sequence, because each expectation depends on the phase the display was
    // left in. A repeated phase gives only a text step, as at position 40. "2,Index, of assets"
    // shows " of assets" with its leading blank. Status 1014 marks the running row 2 as failed
    // instead of done before row 3 starts, and position 100 closes the last row and hides status
    // and bar.
    const Report reports[] = {
        {513, 5, L"1,Packing Folder", {{Step::kShowStatus}, {Step::kRowRunning, 1}, {Step::kShowBar},
                                       {Step::kText, 0, L"Packing Folder", 5}}},
        {513, 40, L"1,Packing Asset", {{Step::kText, 0, L"Packing Asset", 40}}},
        {513, 0, L"2,Packing Asset", {{Step::kRowDone, 1}, {Step::kRowRunning, 2}, {Step::kShowBar},
                                      {Step::kText, 0, L"Packing Asset", 0}}},
        {513, 10, L"2,Index, of assets", {{Step::kText, 0, L" of assets", 10}}},
        {1014, 0, L"3,", {{Step::kRowFailed, 2}, {Step::kRowRunning, 3}, {Step::kShowBar}}},
        {513, 100, L"", {{Step::kHideStatus}, {Step::kRowDone, 3}, {Step::kHideBar}, {Step::kText, 0, L"", 100}}},
    };
    // OnReport moves the display on, so it is called exactly once for each report. The steps are
    // compared in order, which requires the old row to be closed before the next one runs.
    for (const Report& r : reports) EXPECT_EQ(display.OnReport(r.status, r.position, r.text), r.steps) << r.text;

    // The engine's own order: packing, thumbnails, memos, then its end.
    COptimisePhaseDisplay engine(OptimisationPhaseRows(true, true));
    // Here phase n belongs to row n + 3, since the three orphan rows stand above. The phases
    // arrive as 1, 3, 2, so the row to close is the one that was running and not the one above the
    // new one: row 6 is done before row 5 runs. Phase 4 comes with position 100 and starts no row.
    const Report engineReports[] = {
        {513, 1, L"1,Packing", {{Step::kShowStatus}, {Step::kRowRunning, 4}, {Step::kShowBar}, {Step::kText, 0, L"Packing", 1}}},
        {513, 2, L"3,Thumbs", {{Step::kRowDone, 4}, {Step::kRowRunning, 6}, {Step::kShowBar}, {Step::kText, 0, L"Thumbs", 2}}},
        {513, 3, L"2,Memos", {{Step::kRowDone, 6}, {Step::kRowRunning, 5}, {Step::kShowBar}, {Step::kText, 0, L"Memos", 3}}},
        {513, 100, L"4,Done", {{Step::kHideStatus}, {Step::kRowDone, 5}, {Step::kHideBar}, {Step::kText, 0, L"Done", 100}}},
    };
    for (const Report& r : engineReports) EXPECT_EQ(engine.OnReport(r.status, r.position, r.text), r.steps) << r.text;
}

TEST(CatalogOptimisation, RootsAreMappedOnlyToTheVolumeOfTheirSerial) {
    const CFixedVolumeQuery volumes({Volume(L"/", 0x10), Volume(L"/media/card", 0x0BADCAFE, true)});
    // Root 2 names a serial that no volume has and root 4 has none. Both must be absent from the
    // map, not present with an empty path.
    const std::vector<CDBFolderRootRec> roots = {Root(1, L"00000010"), Root(2, L"0000BEEF"), Root(3, L"0BADCAFE"),
                                                 Root(4, L"")};
    EXPECT_EQ(MapMountedRoots(roots, volumes), (std::map<int64_t, std::wstring>{{1, L"/"}, {3, L"/media/card"}}));
    // Another card in the same slot is not the root's.
    const CFixedVolumeQuery other({Volume(L"/", 0x10), Volume(L"/media/card", 0x12345678, true)});
    // No match is reported as an empty string, even though the mount point itself is still in use.
    EXPECT_EQ(FindDriveByVolumeSerial(other, L"0BADCAFE"), L"");
    EXPECT_EQ(FindDriveByVolumeSerial(other, L"0badcafe"), L"");  // the serial text compares exactly
}

// The roots the data layer catalogues carry its serial of the volume (by-uuid, else the file
// system's own id), another number than the volume table's: such a root is checked too.
TEST(CatalogOptimisation, RootsFiledByTheDataLayerAreMappedToTheirMountedVolume) {
    const ScratchFolder scratch;
    VolumeInfo volume;
    // This test works on the real volume under the scratch folder, because the mount table's
    // serial can't be made up.
    ASSERT_TRUE(::FindVolume(scratch.path().wstring(), volume));
    const std::vector<MountEntry> mounts = ReadMountEntries();
    // The result points into mounts, so that vector has to stay alive and unchanged while mount is
    // used.
    const MountEntry* mount = FindMount(mounts, volume.root);
    ASSERT_NE(mount, nullptr);
    const uint32_t filed = GetMountSerial(*mount);
    // With no mount serial, or with two equal ones, a match would not show which of the two
    // numbers was used.
    if (filed == 0 || filed == volume.serial) GTEST_SKIP() << "the scratch volume has one serial only";
    CDBFolderRootRec root;
    root.ID = 9;
    root.DiscID = FormatSerial(filed);
    ChangingVolumes volumes;
    // The list holds only the volume table's serial. The root can therefore be mapped only if the
    // mount's own serial is looked up for that volume.
    volumes.Set({volume});
    EXPECT_EQ(MapMountedRoots({root}, volumes), (std::map<int64_t, std::wstring>{{9, volume.root}}));
    // Unplugged, it is not.
    volumes.Unplug(volume.root);
    EXPECT_TRUE(MapMountedRoots({root}, volumes).empty());
}

TEST(CatalogOptimisation, FullPathsJoinTheMountPointAndTheRelativePath) {
    // Backslashes of the stored path become slashes, and exactly one slash joins the parts. The
    // next two lines cover a doubled separator: a mount point "/" with a leading backslash, and a
    // mount point that already ends in a slash.
    EXPECT_EQ(OrphanFilePath(L"/media/card", L"DCIM\\100\\a.jpg"), L"/media/card/DCIM/100/a.jpg");
    EXPECT_EQ(OrphanFilePath(L"/", L"\\home\\a.jpg"), L"/home/a.jpg");
    EXPECT_EQ(OrphanFilePath(L"/media/card/", L"a.jpg"), L"/media/card/a.jpg");
}

// A mounted root over a folder the test makes, three pictures in it.
class OrphanCheckTest : public ::testing::Test {
protected:
    // One test also calls this by hand for each of its cases, so it must bear repeating: the
    // folders may exist, the files are written again, and volumes, roots and records are assigned
    // anew. The list of checked paths is not reset.
    void SetUp() override {
        mount = win::WideOfPath(scratch.path() / "card");
        fs::create_directories(scratch.path() / "card" / "Photos");
        for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) scratch.Write(std::string("card/Photos/") + name, "x");
        volumes.Set({Volume(L"/", 0x10), Volume(mount, 0x0BADCAFE, true)});
        roots = {Root(7, L"0BADCAFE")};
        // The mapping is taken once, from the volumes as they are now. A later change to the
        // volumes does not reach rootPaths unless the test maps again, and several tests rely on
        // that stale path.
        rootPaths = MapMountedRoots(roots, volumes);
        serials = RootSerials(roots);
        // Only b.jpg has the group flag, so it alone belongs in the second list.
        records = {Record(1, 7, L"Photos\\a.jpg"), Record(2, 7, L"Photos\\b.jpg", 1), Record(3, 7, L"Photos\\c.jpg")};
        // The lists belong to the process and not to the fixture. Without clearing them here and
        // in TearDown, entries of one test would be counted in the next.
        ProcessOrphanLists().Clear();
    }
    void TearDown() override { ProcessOrphanLists().Clear(); }

    // The check holds pointers to the fixture's members and a callback that captures it, so it
    // must not outlive the test. Through the pointers it sees volume changes made after this call.
    // The item confirmation is left unset.
    OrphanCheck Check() {
        OrphanCheck check;
        check.rootPaths = &rootPaths;
        check.rootSerials = &serials;
        check.volumes = &volumes;
        check.lists = &ProcessOrphanLists();
        check.checked = [this](const std::wstring& path) { checked.push_back(path); };
        return check;
    }
    void Delete(const char* name) { fs::remove(scratch.path() / "card" / "Photos" / name); }

    ScratchFolder scratch;
    std::wstring mount;
    ChangingVolumes volumes;
    std::vector<CDBFolderRootRec> roots;
    // Root ID to mount path, here 7 to the card's folder, and beside it the serials the roots were
    // filed with.
    std::map<int64_t, std::wstring> rootPaths, serials;
    std::vector<CDBOrphanAssetCheckRec> records;
    std::vector<std::wstring> checked;
};

TEST_F(OrphanCheckTest, MissingFilesGoIntoTheListOfTheirGroupFlagAndAreConfirmedBeforeRemoval) {
    Delete("a.jpg");
    Delete("b.jpg");
    // The return value counts the files listed as missing, 2 of 3, while the callback below is
    // told of each file looked at, including c.jpg, which is still there.
    EXPECT_EQ(CheckOrphanBatch(Check(), records.data(), records.size()), 2u);
    EXPECT_EQ(checked.size(), 3u);
    // Take hands over both lists and leaves them empty, which the count below confirms.
    auto [first, second] = ProcessOrphanLists().Take();
    EXPECT_EQ(IDs(first), std::vector<int64_t>{1});
    EXPECT_EQ(IDs(second), std::vector<int64_t>{2});
    EXPECT_EQ(ProcessOrphanLists().Count(), 0u);
    // Confirmation looks at volume and file again and returns only the IDs that may still be
    // removed.
    EXPECT_EQ(ConfirmOrphans(first, rootPaths, serials, volumes), std::vector<int64_t>{1});
    EXPECT_EQ(ConfirmOrphans(second, rootPaths, serials, volumes), std::vector<int64_t>{2});
}

TEST_F(OrphanCheckTest, NothingIsListedOrRemovedWhenTheMediumIsNotThere) {
    Delete("a.jpg");
    struct Case {
        const char* what;
        std::function<void()> change;  // between the check and the removal
        bool beforeCheck;
    };
    const Case cases[] = {
        {"unplugged before the check", [&] { volumes.Set({Volume(L"/", 0x10)}); }, true},
        {"another card in the slot", [&] { volumes.Set({Volume(L"/", 0x10), Volume(mount, 0x12345678, true)}); }, true},
        {"unplugged between the check and the removal", [&] { volumes.Set({Volume(L"/", 0x10)}); }, false},
        {"a file back before the removal", [&] { scratch.Write("card/Photos/a.jpg", "again"); }, false},
    };
    // The cases fall into two groups: a change before the check must keep the lists empty, and a
    // change after it must be caught by the confirmation.
    for (const Case& c : cases) {
        // Brings back the card and the files that the case before changed, and maps the root while
        // its volume is still present.
        SetUp();
        Delete("a.jpg");
        // rootPaths still names the card's folder at this point, so only a fresh look at the
        // volume's serial can keep a.jpg from being listed.
        if (c.beforeCheck) c.change();
        const size_t listed = CheckOrphanBatch(Check(), records.data(), records.size());
        if (c.beforeCheck) {
            EXPECT_EQ(listed, 0u) << c.what;
        } else {
            c.change();
        }
        // Taking the lists also empties them for the next case.
        auto [first, second] = ProcessOrphanLists().Take();
        EXPECT_TRUE(ConfirmOrphans(first, rootPaths, serials, volumes).empty()) << c.what;
        EXPECT_TRUE(ConfirmOrphans(second, rootPaths, serials, volumes).empty()) << c.what;
    }
}

TEST_F(OrphanCheckTest, PathsBeyondAsciiAreLookedAtUnderTheirOwnName) {
    // The name is given as UTF-8 bytes on disk and as wide characters in the record. The file
    // exists, so listing it would mean that the conversion between the two went wrong.
    scratch.Write("card/Photos/Caf\xc3\xa9 \xe6\x9d\xb1.jpg", "x");
    // The literal is split because a hex escape takes in as many hex digits as follow, and the
    // "be" of the name would be read as part of it.
    fs::create_directories(scratch.path() / "card" / "\xc3\x9c" "ber");
    const std::vector<CDBOrphanAssetCheckRec> named = {Record(4, 7, L"Photos\\Caf\u00e9 \u6771.jpg"),
                                                       Record(5, 7, L"\u00dcber\\gone \u00e9.jpg")};
    EXPECT_EQ(CheckOrphanBatch(Check(), named.data(), named.size()), 1u);
    const std::vector<OrphanEntry> first = ProcessOrphanLists().Take().first;
    ASSERT_EQ(IDs(first), std::vector<int64_t>{5});
    // The entry keeps the full path, mount point included and with slashes, not the relative path
    // of the record.
    EXPECT_EQ(first[0].path, mount + L"/\u00dcber/gone \u00e9.jpg");
    EXPECT_EQ(checked.size(), 2u);
}

TEST_F(OrphanCheckTest, RootsOfUnpluggedVolumesAreNeverChecked) {
    volumes.Set({Volume(L"/", 0x10)});
    // Mapping again after the unplugging leaves the root without any path, so its files are not
    // even looked at and the callback stays silent.
    rootPaths = MapMountedRoots(roots, volumes);
    EXPECT_TRUE(rootPaths.empty());
    Delete("a.jpg");
    EXPECT_EQ(CheckOrphanBatch(Check(), records.data(), records.size()), 0u);
    EXPECT_TRUE(checked.empty());
}

TEST_F(OrphanCheckTest, AFileWhoseItemTheDataManagerDoesNotConfirmStays) {
    Delete("a.jpg");
    Delete("c.jpg");
    OrphanCheck check = Check();
    // A missing file is listed only if this returns true. a.jpg and c.jpg are both gone, but c.jpg
    // is refused and does not count in the result either.
    check.confirmItem = [](const std::wstring& path) { return !path.ends_with(L"c.jpg"); };
    EXPECT_EQ(CheckOrphanBatch(check, records.data(), records.size()), 1u);
    EXPECT_EQ(IDs(ProcessOrphanLists().Take().first), std::vector<int64_t>{1});
}

// The callback fills the lists on the request layer's thread, batch by batch, and releases the
// completion semaphore with the last; the worker reads them only after it took the semaphore.
TEST_F(OrphanCheckTest, WorkerReadsTheListsAfterTheRequestThreadFilledThem) {
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) Delete(name);
    // Starts at zero, so the acquire below blocks until the request thread has released it. That
    // pair also makes the thread's writes to the lists visible here.
    std::binary_semaphore completed(0);
    const OrphanCheck check = Check();
    std::thread requests([&] {
        OrphanCheck quiet = check;
        // Clears the callback in a copy, so the request thread does not write to the fixture's
        // vector and an empty callback is exercised too.
        quiet.checked = nullptr;
        // The same records are listed again in each batch, without merging. Twenty batches give 20
        // x 2 = 40 entries for a.jpg and c.jpg in the first list and 20 for b.jpg in the second.
        for (int batch = 0; batch < 20; ++batch) CheckOrphanBatch(quiet, records.data(), records.size());
        completed.release();
    });
    completed.acquire();
    // Read before the join on purpose, so that the semaphore alone orders the two threads. The
    // join must still come before the end of the test, since destroying a joinable thread ends the
    // program.
    auto [first, second] = ProcessOrphanLists().Take();
    requests.join();
    EXPECT_EQ(first.size(), 40u);
    EXPECT_EQ(second.size(), 20u);
}

}  // namespace
}  // namespace CatalogOptimisationTest_cpp
