// The routines a catalog merge shares, on fakes made here: the fixed volumes made roots of a
// fake catalog, the pairing of source and current roots, the image plug-ins' extensions, the
// import source's checks on small folders, the optimisation's phase reports and the end of a
// job released from a worker.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "Catalog/requests/AsyncRequests.h"
#include "Catalog/tables/VolumeQuery.h"
#include "Data/CatalogSeam.h"
#include "Maintenance/CatalogMerge.h"
#include "PlugIns/ExtensionList.h"
#include "PlugIns/PlugInKinds.h"
#include "PlugIns/PlugInManager.h"
#include "ScratchFolder.h"
#include "Win/WidePath.h"

namespace CatalogMergeTest_cpp {
namespace {

namespace fs = std::filesystem;

// A catalog of folder roots only: looked up by display path, added with the next ID.
class RootCatalog : public CNullCatalog {
public:
    // Compares the display path exactly, case included, and leaves `out` untouched on a miss. The
    // display path comes from the root's type and serial, such as Local\00000011, so the mount
    // path plays no part in the match.
    int32_t GetFolderRootRecByPath(const std::wstring& key, CDBFolderRootRec& out) override {
        for (const CDBFolderRootRec& root : roots)
            if (root.GetDisplayPath() == key) {
                out = root;
                return kCatalogCreated;
            }
        return 1013;
    }
    int32_t AddFolderRoot(CDBFolderRootRec& root) override {
        // Logged before the ID is set, so `added` keeps the record as the caller handed it over;
        // the test relies on this to see an ID of 0.
        added.push_back(root);
        // Counted before the push: with one known root the new one gets 2. The ID is also written
        // into the caller's record.
        root.ID = int64_t(roots.size()) + 1;
        roots.push_back(root);
        return kCatalogCreated;
    }
    // `roots` is what lookups search, and `added` is the log of what was handed in. A test that
    // fills `roots` itself leaves the log empty.
    std::vector<CDBFolderRootRec> roots, added;
};

// Device, file system and label are the same for each volume; the test of the added roots compares
// against "ext4" and "Data", so a change here must be made there too.
VolumeInfo Volume(const wchar_t* root, DWORD serial, bool removable = false) {
    VolumeInfo volume;
    volume.root = root;
    volume.device = L"/dev/test";
    volume.fileSystem = L"ext4";
    volume.label = L"Data";
    volume.serial = serial;
    volume.removable = removable;
    return volume;
}

// The serial is given as text so that a test can choose its case; eight hex digits match what a
// volume's number becomes, 0x11 being 00000011.
CDBFolderRootRec Root(int64_t id, const wchar_t* serial, const wchar_t* path = L"/media") {
    CDBFolderRootRec root;
    root.ID = id;
    root.DiscID = serial;
    root.RootType = L"Local";
    root.Name = root.SysPath = path;
    return root;
}

TEST(CatalogMerge, LocalDriveRootsAreAddedOnceAndNeverForAZeroSerial) {
    struct Case {
        const char* name;
        std::vector<VolumeInfo> volumes;
        std::vector<CDBFolderRootRec> known;
        std::vector<std::wstring> added;  // serials
    };
    // The zero-serial and removable rows start from an empty catalog, so their volumes are turned
    // down for what they are and not because they are known. In the last row the root volume is
    // known already and only /srv is added, its serial written in upper-case hex.
    const Case cases[] = {
        {"all already roots", {Volume(L"/", 0x11), Volume(L"/data", 0x22)}, {Root(1, L"00000011"), Root(2, L"00000022")}, {}},
        {"zero serial", {Volume(L"/zero", 0)}, {}, {}},
        {"removable", {Volume(L"/media/stick", 0x33, true)}, {}, {}},
        {"new ext4 volume", {Volume(L"/", 0x11), Volume(L"/srv", 0xABCDEF01)}, {Root(1, L"00000011")}, {L"ABCDEF01"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RootCatalog catalog;
        catalog.roots = c.known;
        const CFixedVolumeQuery volumes(c.volumes);
        EXPECT_EQ(AddLocalDriveRoots(catalog, volumes), int(c.added.size()));
        // Stops the test on a wrong count, because the loop indexes `added` by the expected list.
        ASSERT_EQ(catalog.added.size(), c.added.size());
        for (size_t i = 0; i < c.added.size(); ++i) {
            const CDBFolderRootRec& root = catalog.added[i];
            EXPECT_EQ(root.DiscID, c.added[i]);
            EXPECT_EQ(root.ID, 0);
            EXPECT_EQ(root.RootType, L"Local");
            // The mount is written out here because a single row adds a root. A further row that
            // adds another mount needs its own expected path.
            EXPECT_EQ(root.SysPath, L"/srv");
            EXPECT_EQ(root.Name, L"/srv");
            EXPECT_EQ(root.FileSystemType, L"ext4");
            EXPECT_EQ(root.VolumeLabel, L"Data");
        }
        // A second run finds what the first added.
        EXPECT_EQ(AddLocalDriveRoots(catalog, volumes), 0);
    }
}

TEST(CatalogMerge, SourceRootsArePairedByDisplayPathInAnyCase) {
    struct Case {
        const char* name;
        std::vector<CDBFolderRootRec> source, current;
        bool dialog;
        DriveMap map;
    };
    // The map leads from the source root's display path, in the source's spelling, to the current
    // root's ID. The source's own IDs 7 and 8 do not appear in it, and the lists are in different
    // orders so that pairing by position would fail. An unmatched root gets 0, and that asks for
    // the dialog.
    const Case cases[] = {
        {"every root matched",
         {Root(7, L"0A1B2C3D"), Root(8, L"11112222")},
         {Root(100, L"11112222"), Root(101, L"0A1B2C3D")},
         false,
         {{L"Local\\0A1B2C3D", 101}, {L"Local\\11112222", 100}}},
        {"one unmatched",
         {Root(7, L"0A1B2C3D"), Root(8, L"33334444")},
         {Root(101, L"0A1B2C3D")},
         true,
         {{L"Local\\0A1B2C3D", 101}, {L"Local\\33334444", 0}}},
        {"only the case differs", {Root(7, L"0a1b2c3d")}, {Root(101, L"0A1B2C3D")}, false, {{L"Local\\0a1b2c3d", 101}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DriveMap map;
        EXPECT_EQ(PairSourceRoots(c.source, c.current, map), c.dialog);
        EXPECT_EQ(map, c.map);
    }
}

TEST(CatalogMerge, ADriveMapKeyOfAnotherCaseIsTheSameEntry) {
    DriveMap map;
    SetDriveMapEntry(map, L"Local\\0a1b2c3d", 0);
    // Finds the entry made above despite the other case: the value becomes 42, while the key keeps
    // its first spelling.
    SetDriveMapEntry(map, L"LOCAL\\0A1B2C3D", 42);
    SetDriveMapEntry(map, L"Remote\\host\\share", 0);
    EXPECT_EQ(map, (DriveMap{{L"Local\\0a1b2c3d", 42}, {L"Remote\\host\\share", 0}}));
    // The unpaired root becomes a root of its own in the merge.
    EXPECT_EQ(MergeRootMap(map), (std::map<std::wstring, int64_t>{{L"Local\\0a1b2c3d", 42}}));
}

// The size is passed because the names are separated by NULs and a string length would stop at the
// first. It may count the literal's own closing NUL: "JPG\0JPEG\0" has 9 characters and is passed
// as 10, which ends the list with an empty name. The rest of the record stays zero.
IDP_FormatInfo Format(uint32_t id, const char* extensions, size_t size) {
    IDP_FormatInfo format{};
    format.formatId = id;
    std::memcpy(format.extensions, extensions, std::min(size, sizeof format.extensions));
    return format;
}

TEST(CatalogMerge, TheImageTypeMapTakesTheLaterPlugInsFormatOfAnExtension) {
    CPlugInManager manager;
    // The formats are taken by value, so the pointer placed in `info` refers to a vector that
    // lives while the plug-in is built. The order of the calls matters, since a later plug-in wins
    // an extension.
    const auto add = [&](const wchar_t* file, std::vector<IDP_FormatInfo> formats) {
        IDP_PlugInInfo info{0, PI_INFO_VERSION, "dec", IDP_CAP_FORMATS, uint32_t(formats.size()), formats.data()};
        manager.AddPlugIn(std::make_unique<ID_PlugIn>(&manager, file, info));
    };
    add(L"/p/first.apl", {Format(1, "JPG\0JPEG\0", 10), Format(3, "tif\0", 5)});
    add(L"/p/second.apl", {Format(2, "jpg\0", 5)});
    // 24 bytes of names and no empty one: the last name is cut where the record ends.
    add(L"/p/full.apl", {Format(4, "ABCDEFGHIJK\0LMNOPQRSTUVW", 24)});
    ImageTypeMap map;
    // The result matches the three plug-ins added, not their four formats or the five extensions
    // in the map.
    EXPECT_EQ(BuildImageTypeMap(manager, map), 3);
    // Keys are in upper case, so "jpg" of the second plug-in replaces the first one's JPG with
    // format 2, while JPEG stays with format 1. The unended name of twelve letters loses its W and
    // keeps eleven.
    EXPECT_EQ(map, (ImageTypeMap{{L"ABCDEFGHIJK", 4}, {L"JPEG", 1}, {L"JPG", 2}, {L"LMNOPQRSTUV", 4}, {L"TIF", 3}}));
}

TEST(CatalogMerge, AnExtensionListWithoutItsTerminatorEndsTheWalk) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> texts;
    };
    // The lengths are given because the texts contain NULs. The walk ends at an empty text or at
    // the last byte, and a text without its own NUL is dropped: seven bytes hold "cr2" and its
    // NUL, but "crw" has none. In the last row the first byte is already the end, so "abc" is not
    // reached.
    const Case cases[] = {
        {"ended", std::string("cr2\0crw\0\0", 9), {"cr2", "crw"}},
        {"no empty text", std::string("cr2\0crw\0", 8), {"cr2", "crw"}},
        {"last text unended", std::string("cr2\0crw", 7), {"cr2"}},
        {"no NUL at all", "abcdefgh", {}},
        {"empty", std::string("\0abc\0", 5), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Exactly the list's bytes, so that a read past them is caught under ASan.
        const auto list = std::make_unique<char[]>(c.bytes.size());
        std::memcpy(list.get(), c.bytes.data(), c.bytes.size());
        std::vector<std::string> texts;
        ForEachListedExtension(list.get(), c.bytes.size(), [&](std::string_view text) {
            // Copied, since the view points into the list's buffer. Returning false lets the walk
            // go on, which the rows with two texts depend on.
            texts.emplace_back(text);
            return false;
        });
        EXPECT_EQ(texts, c.texts);
    }
}

class ImportSource : public ::testing::Test {
protected:
    void SetUp() override {
        // With an empty scratch path the catalog would be a relative path, and the files below
        // would land in the working directory. A fatal failure here also keeps the test body from
        // running.
        ASSERT_FALSE(scratch_.path().empty());
        catalog_ = scratch_.path() / "Catalog";
        fs::create_directories(catalog_);
        Touch(catalog_ / "Config.dbf");
        Touch(catalog_ / "Asset.dbf");
    }
    // The folder must exist beforehand: the stream does not create it and reports nothing here if
    // the file can't be opened.
    static void Touch(const fs::path& file) { std::ofstream(file) << "x"; }
    std::wstring Wide(const fs::path& path) const { return win::WideOfPath(path); }
    ScratchFolder scratch_;
    fs::path catalog_;
};

TEST_F(ImportSource, TheCatalogItselfOrAFolderWithoutItsTablesIsRefused) {
    const fs::path other = scratch_.path() / "Other", assetsOnly = scratch_.path() / "AssetsOnly",
                   link = scratch_.path() / "Link";
    fs::create_directories(other);
    Touch(other / "Config.dbf");
    Touch(other / "Asset.dbf");
    fs::create_directories(assetsOnly);
    // Config.dbf is left out on purpose: one of the two tables does not make a folder a catalog.
    Touch(assetsOnly / "Asset.dbf");
    // The link's path differs from the catalog's as text, so its rows require that the folder
    // behind it is compared.
    fs::create_directory_symlink(catalog_, link);
    const struct {
        fs::path source;
        // Kept apart from the path and appended as text, so each folder can be tried with and
        // without a closing separator.
        const char* trailing;
        unsigned refused;
    } cases[] = {
        {catalog_, "", kImportSourceIsCatalog}, {catalog_, "/", kImportSourceIsCatalog},
        {link, "", kImportSourceIsCatalog},     {link, "/", kImportSourceIsCatalog},
        {assetsOnly, "", kImportSourceNoCatalog}, {scratch_.path() / "Missing", "", kImportSourceNoCatalog},
        {other, "", 0},                          {other, "/", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source.string() + c.trailing);
        EXPECT_EQ(CheckImportSource(Wide(c.source) + win::Utf8ToWide(c.trailing), Wide(catalog_)), c.refused);
    }
}

TEST(CatalogMerge, TheRememberedFolderAndTheFailureTexts) {
    EXPECT_EQ(ImportRememberedFolder(L"/exports/list.txt", true), L"/exports");
    // For a file directly below the root, the separator is itself the folder and must stay.
    EXPECT_EQ(ImportRememberedFolder(L"/list.txt", true), L"/");
    EXPECT_EQ(ImportRememberedFolder(L"/exports/Catalog", false), L"/exports/Catalog");
    // A status without a text of its own gives 0, as 1033 and 512 do.
    const std::pair<int32_t, unsigned> texts[] = {{1022, 6089}, {1023, 6089}, {1048, 6281}, {1052, 6281},
                                                  {1063, 11505}, {1033, 0},  {512, 0}};
    for (const auto& [status, text] : texts) EXPECT_EQ(MergeFailureText(status), text) << status;
}

// The page as the callbacks reach it, with what they set.
struct Page : CMergeProgressPage {
    // Takes the lock because the reports may come from a job's thread.
    void PostProgressText(const CRequestStatus& status, const std::wstring& text, bool final) override {
        std::lock_guard lock(m);
        posted.emplace_back(status.Code, text);
        // Adds 1 for a final report and 0 for the others.
        finals += final;
    }
    void SetStatusText(const std::wstring& text) override {
        std::lock_guard lock(m);
        statusText = text;
    }
    void SetBarPosition(int position) override {
        std::lock_guard lock(m);
        bar = position;
    }
    std::mutex m;
    std::vector<std::pair<int32_t, std::wstring>> posted;
    int finals = 0;
    std::wstring statusText;
    // -1 means that no position was set, which 0 could not show, being a real position.
    int bar = -1;
};

CRequestStatus Status(int32_t code, int percent) {
    CRequestStatus status;
    status.Code = code;
    status.Percent = percent;
    return status;
}

TEST(CatalogMerge, TheOptimisationsPhasesMoveTheBarAndItsEndReleasesOnce) {
    // Each phase takes a third of the bar: the percent divided by 3, plus 0, 33 or 67. Phase 3 at
    // 30 percent gives 10 + 67, which is 77. A text without a phase number leaves the bar alone.
    // The status shown is what follows the last comma, or the whole text where there is none, as
    // with "2".
    const struct {
        const wchar_t* text;
        int percent;
        int bar;
        const wchar_t* status;
    } cases[] = {
        {L"3,Rebuilding,Thumbnails", 30, 77, L"Thumbnails"},
        {L"2", 0, 33, L"2"},
        {L"1,Packing", 60, 20, L"Packing"},
        {L"x,Other", 50, -1, L"Other"},
        {L"", 50, -1, L""},
    };
    for (const auto& c : cases) {
        Page page;
        CMergeJobEnd end;
        EXPECT_EQ(OptimizeDBPhaseCallback(page, end, Status(513, c.percent), c.text, false), 0);
        EXPECT_EQ(page.bar, c.bar) << c.text;
        EXPECT_EQ(page.statusText, c.status);
        EXPECT_EQ(end.Releases(), 0);
    }
    // A failure ends the job with its code at once; the final report after it changes nothing.
    Page page;
    CMergeJobEnd end;
    OptimizeDBPhaseCallback(page, end, Status(1014, 40), L"2,Packing", false);
    // Phase 2 at 40 percent would have given 46, so a failed report does not move the bar.
    EXPECT_EQ(page.bar, -1);
    EXPECT_EQ(end.Releases(), 1);
    OptimizeDBPhaseCallback(page, end, Status(513, 100), L"3,Done", true);
    // The first code stays, and the wait returns at once because the end was released by the
    // failure.
    EXPECT_EQ(end.Wait(), 1014);
}

// The job's reports come from its thread while the run waits: every report reaches the page and
// the run wakes with the final code, whatever the schedule.
TEST(CatalogMerge, AWorkersReportsEndTheWaitWithTheFinalCode_Threads) {
    // One run ends well and one with a failure; both must post every report and wake the wait with
    // their own code.
    for (const int32_t last : {513, 1052}) {
        Page page;
        CMergeJobEnd end;
        std::thread job([&] {
            for (int i = 0; i < 50; ++i) ImportProgressCallback(page, end, Status(513, i * 2), L"Importing", false);
            ImportProgressCallback(page, end, Status(last, 100), L"", true);
        });
        EXPECT_EQ(end.Wait(), last);
        // The join comes before the page is read and before `page` and `end` go out of scope,
        // since the thread holds both by reference. The checks below can then read the fields
        // without the lock.
        job.join();
        // Fifty progress reports and the final one.
        EXPECT_EQ(page.posted.size(), 51u);
        EXPECT_EQ(page.finals, 1);
        EXPECT_EQ(end.Releases(), 1);

        // A second end is needed because the first is already released and its wait would return
        // at once. The page is shared with the import, whose reports are done by now.
        CMergeJobEnd optimised;
        std::thread phases([&] {
            for (const wchar_t* text : {L"1,a", L"2,b", L"3,c"}) OptimizeDBPhaseCallback(page, optimised, Status(513, 90), text, false);
            OptimizeDBPhaseCallback(page, optimised, Status(513, 99), L"3,c", true);
        });
        EXPECT_EQ(optimised.Wait(), 513);
        phases.join();
        // The final report sets the bar last: 33 + 67 is 100, where the phase 3 report before it
        // gave 97.
        EXPECT_EQ(page.bar, 99 / 3 + 67);
    }
}

}  // namespace
}  // namespace CatalogMergeTest_cpp
