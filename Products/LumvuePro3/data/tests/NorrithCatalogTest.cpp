/*
 * Exercises finding, choosing, importing, renaming and deleting catalogued discs, and waiting for
 * one to be inserted. Temporary folders play the drives, and a fake catalog with its roots in a
 * vector sits behind the asset store, so a test calls a function through the store and then reads
 * the vector to see what changed. A drive's serial number becomes the disc id: 0x0012ABCD is
 * 0012-ABCD. The id mode and the insert prompt are set through free functions and outlast a single
 * call, so they are put back after use.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "Data/AssetStore.h"
#include "Data/DiscIdentity.h"
#include "Data/NorrithCatalog.h"
#include "FakeCatalog.h"

namespace NorrithCatalogTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// The fake catalog with folder roots that can be added.
struct DiscCatalog : FakeCatalog {
    // Fails for the one root marked undeletable and leaves the list alone; otherwise it reports
    // success, even when no root has the given ID.
    int32_t DeleteFolderRoot(int64_t rootID) override {
        if (rootID == undeletable) return kCatalogNoDatabase;
        std::erase_if(roots, [&](const CDBFolderRootRec& r) { return r.ID == rootID; });
        return kCatalogCreated;
    }
    // Zero matches no root, because the IDs handed out here start at 10 or 100.
    int64_t undeletable = 0;
    // Writes the new ID back into the caller's record before storing it, which lets the import
    // test compare the returned root ID with the stored one. Numbering from 100 keeps these roots
    // apart from those of AddDisc, which start at 10.
    int32_t AddFolderRoot(CDBFolderRootRec& record) override {
        record.ID = 100 + static_cast<int64_t>(roots.size());
        roots.push_back(record);
        return kCatalogCreated;
    }
    // Puts a disc straight into the list, without going through the store, to arrange what a test
    // finds already catalogued.
    void AddDisc(const std::wstring& name, const std::wstring& id, const std::wstring& label) {
        CDBFolderRootRec root;
        root.ID = 10 + static_cast<int64_t>(roots.size());
        root.Name = root.SysPath = name;
        root.RootType = kNorrithRootType;
        root.DiscID = id;
        root.VolumeLabel = label;
        roots.push_back(root);
    }
};

class NorrithCatalogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the generated name over the X characters, so the template has to be a
        // writable array and not a pointer to a literal.
        char templ[] = "/tmp/lumvue-norrith-XXXXXX";
        dir_ = mkdtemp(templ);
        SetNorrithIdMode(1);
    }
    void TearDown() override {
        fs::remove_all(dir_);
        // Some tests switch the mode, so it is put back for whatever runs next.
        SetNorrithIdMode(1);
    }
    // A disc folder that opens as a generic disc of the given type.
    DiscDrive Drive(const std::string& name, int type, uint32_t serial, const std::wstring& label) {
        fs::create_directories(dir_ / name);
        std::ofstream(dir_ / name / "a.txt") << "x";
        return DiscDrive{dir_ / name, type, serial, label};
    }

    fs::path dir_;
    DiscCatalog catalog_;
    // Initialised from catalog_, so it must stay declared after it.
    CAssetStore store_{catalog_};
};

TEST_F(NorrithCatalogTest, DriveSearchLooksAtCdDrivesOnly) {
    const std::vector<DiscDrive> drives = {
        Drive("stick", kDriveRemovable, 0x0012ABCD, L"HOLIDAY"),
        Drive("cd1", kDriveCdRom, 0x11112222, L"HOLIDAY"),
        Drive("cd2", kDriveCdRom, 0x0012ABCD, L"OTHER"),
        Drive("unreadable", kDriveCdRom, 0, L"HOLIDAY"),
    };
    struct Case { int mode; const wchar_t* id; const wchar_t* label; const char* found; };
    // Mode 1 compares the id, mode 0 the label, and mode 2 wants both. For 0012-ABCD with HOLIDAY,
    // mode 1 takes cd2 by its serial, mode 0 takes cd1 by its label, and mode 2 finds nothing,
    // because cd2 is labelled OTHER.
    const Case cases[] = {
        {1, L"0012-ABCD", L"HOLIDAY", "cd2"},  // the removable drive with the same serial is never searched
        {0, L"0012-ABCD", L"HOLIDAY", "cd1"},
        {2, L"0012-ABCD", L"HOLIDAY", nullptr},
        {2, L"0012-ABCD", L"OTHER", "cd2"},
        {1, L"9999-9999", L"", nullptr},
        {1, L"", L"HOLIDAY", nullptr},  // no test applies: no disc is taken for it
    };
    for (const auto& c : cases) {
        SetNorrithIdMode(c.mode);
        const auto drive = FindDriveWithDisc(drives, c.id, c.label);
        // The text "(none)" takes the place of a missing result on both sides, so no string is
        // built from a null pointer.
        EXPECT_EQ(drive ? drive->root.filename().string() : "(none)", c.found ? c.found : "(none)") << c.mode;
    }
}

TEST_F(NorrithCatalogTest, MatchingAgainstTheCatalog) {
    catalog_.AddDisc(L"Summer", L"0012-ABCD", L"HOLIDAY");
    catalog_.AddDisc(L"Winter", L"0034-0000", L"HOLIDAY");
    CDBFolderRootRec found;
    // Both discs are labelled HOLIDAY, so in mode 1 the id alone must pick Winter; the empty label
    // does not get in the way.
    EXPECT_TRUE(FindNorrithRoot(store_, L"0034-0000", L"", &found));
    EXPECT_EQ(found.Name, L"Winter");
    SetNorrithIdMode(2);
    // The id is Winter's, but in mode 2 the differing label WORK rules the disc out.
    EXPECT_FALSE(FindNorrithRoot(store_, L"0034-0000", L"WORK", nullptr));
    std::wstring name;
    // Mode 2 is still set, yet the drive is recognised by its serial although its label X is not
    // HOLIDAY.
    EXPECT_TRUE(FindNorrithForDrive(store_, Drive("cd", kDriveCdRom, 0x0012ABCD, L"X"), name));
    EXPECT_EQ(name, L"Summer");
}

TEST_F(NorrithCatalogTest, OneUsableDiscIsUsedAtOnceSeveralAreChosenAmong) {
    int asked = 0;
    // The index returned counts within the usable drives, not within the list given to ChooseDisc.
    // For {cd1, fixed, cd2} the chooser sees {cd1, cd2}, so 1 means cd2.
    DriveChooser second = [&](const std::vector<DiscDrive>& usable) {
        ++asked;
        EXPECT_EQ(usable.size(), 2u);
        return 1;
    };
    const DiscDrive fixed = Drive("fixed", kDriveFixed, 1, L"");
    const DiscDrive cd1 = Drive("cd1", kDriveCdRom, 2, L"");
    const DiscDrive cd2 = Drive("cd2", kDriveCdRom, 3, L"");

    auto one = ChooseDisc({fixed, cd1}, {}, second);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->Drive().root, cd1.root);
    EXPECT_EQ(asked, 0);

    auto chosen = ChooseDisc({cd1, fixed, cd2}, {}, second);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->Drive().root, cd2.root);
    EXPECT_EQ(asked, 1);

    // A negative index means nothing was chosen, and no disc is opened.
    EXPECT_FALSE(ChooseDisc({cd1, cd2}, {}, [](const auto&) { return -1; }));
    EXPECT_FALSE(ChooseDisc({fixed}, {}, second));
    // A root given beforehand settles the choice, so the chooser is not called again and the count
    // stays at 1.
    auto given = ChooseDisc({cd1, cd2}, cd1.root, second);
    ASSERT_TRUE(given);
    EXPECT_EQ(asked, 1);
}

TEST_F(NorrithCatalogTest, ImportOfAContentFile) {
    catalog_.AddDisc(L"Summer", L"0A2B-3C4D", L"HOLIDAY");
    auto write = [&](const char* file, const wchar_t* id, const wchar_t* name) {
        CDiscContent record;
        record.Header().kind = kDiscKindPictureCD;
        record.SetDiscID(id);
        record.SetName(name);
        record.SetLabel(L"LABEL");
        // The path has to be set before saving, since SaveDiscContent takes no file name.
        record.SetDiscContentPath(dir_ / file);
        std::error_code ec;
        EXPECT_TRUE(record.SaveDiscContent(ec));
        return dir_ / file;
    };
    struct Case { const char* file; const wchar_t* id; const wchar_t* name; int status; const wchar_t* stored; };
    // The rows share one catalog and run in order. The id A2B-3C4D is padded to 0A2B-3C4D, which
    // is already there. The name Summer is taken, so the second disc becomes Summer_2, and a disc
    // without a name gets its label instead.
    const Case cases[] = {
        {"known.dcf", L"A2B-3C4D", L"Copy", kNorrithImportKnownDisc, nullptr},  // known once normalised
        {"new.dcf", L"12-34", L"Summer", kNorrithImportOK, L"Summer_2"},
        {"unnamed.dcf", L"0055-0066", L"", kNorrithImportOK, L"LABEL"},
    };
    for (const auto& c : cases) {
        CDiscContent record;
        int64_t rootID = 0;
        EXPECT_EQ(PrepareNorrithImport(store_, record, write(c.file, c.id, c.name), rootID), c.status) << c.file;
        // A known disc adds no root, so there is nothing stored to compare.
        if (!c.stored) continue;
        EXPECT_EQ(catalog_.roots.back().ID, rootID);
        EXPECT_EQ(catalog_.roots.back().Name, c.stored);
        EXPECT_EQ(catalog_.roots.back().RootType, kNorrithRootType);
        EXPECT_EQ(catalog_.roots.back().VolumeLabel, L"LABEL");
    }
    // Padding works on the whole number and not on each half: 12-34 becomes 0000-1234, not
    // 0012-0034.
    EXPECT_EQ(catalog_.roots[1].DiscID, L"0000-1234");

    std::ofstream(dir_ / "broken.dcf") << "not a content file";
    CDiscContent record;
    int64_t rootID = 0;
    EXPECT_EQ(PrepareNorrithImport(store_, record, dir_ / "broken.dcf", rootID), kNorrithImportUnreadable);
    // Summer and the two accepted imports; the unreadable file must add nothing.
    EXPECT_EQ(catalog_.roots.size(), 3u);
}

}  // namespace

namespace {

TEST_F(NorrithCatalogTest, TheInsertPromptRunsOnlyOnTheUserInterfaceThread) {
    catalog_.AddDisc(L"Summer", L"0012-ABCD", L"HOLIDAY");
    std::vector<MountEntry> mounts;
    DiscDriveSource source;
    // The list is read afresh at each call, so a mount added while the prompt is up is seen by the
    // next search.
    source.mounts = [&] { return mounts; };
    source.sources = {(dir_ / "sys").string(), (dir_ / "dev").string()};
    // The disc arrives as an optical mount whose serial is 0012-ABCD.
    auto insert = [&] {
        fs::create_directories(dir_ / "dev/disk/by-uuid");
        fs::create_directories(dir_ / "media/cd");
        std::ofstream(dir_ / "dev/sr0") << "";
        // The link's name supplies the serial and its target the device. The relative target leads
        // from dev/disk/by-uuid back to dev/sr0, the source named in the mount entry.
        fs::create_symlink("../../sr0", dir_ / "dev/disk/by-uuid/0012-ABCD");
        MountEntry m;
        m.mountPoint = (dir_ / "media/cd").wstring();
        m.fileSystem = L"iso9660";
        m.source = (dir_ / "dev/sr0").wstring();
        mounts.push_back(m);
    };
    int asked = 0;
    SetInsertDiscPrompt([&](const std::wstring& id, const std::wstring& label, const std::wstring& name) {
        ++asked;
        EXPECT_EQ(id, L"0012-ABCD");
        EXPECT_EQ(label, L"HOLIDAY");
        EXPECT_EQ(name, L"Summer");
        // Answering 1 means look again. The first answer comes with no disc in place, so a second
        // prompt follows, and the disc is inserted during that one.
        if (asked == 2) insert();
        return 1;
    });
    // Flag 1 and other threads never ask.
    EXPECT_FALSE(EnsureDiscInserted(store_, source, L"Summer", kNorrithNoPrompt));
    // Joined at once, so the thread is done before the count is read.
    std::thread([&] { EXPECT_FALSE(EnsureDiscInserted(store_, source, L"Summer", 0)); }).join();
    EXPECT_EQ(asked, 0);
    // Here the prompt is asked until the disc is in.
    const auto drive = EnsureDiscInserted(store_, source, L"Summer", 0);
    ASSERT_TRUE(drive);
    EXPECT_EQ(drive->root, dir_ / "media/cd");
    EXPECT_EQ(asked, 2);
    // A cancelled prompt ends the wait.
    SetInsertDiscPrompt([](const auto&, const auto&, const auto&) { return 2; });
    EXPECT_FALSE(EnsureDiscInserted(store_, source, L"Winter", 0));
    // The prompt is held outside the fixture, so it is cleared before another test can run into
    // it.
    SetInsertDiscPrompt(nullptr);
}

}  // namespace

namespace {

std::vector<std::wstring> Names(const std::vector<CDBFolderRootRec>& roots) {
    std::vector<std::wstring> out;
    for (const auto& r : roots) out.push_back(r.Name);
    return out;
}

TEST_F(NorrithCatalogTest, RenameAndDeleteOfCataloguedDiscs) {
    catalog_.AddDisc(L"Summer", L"0000-0001", L"A");
    catalog_.AddDisc(L"Winter", L"0000-0002", L"B");
    catalog_.AddDisc(L"Spring", L"0000-0003", L"C");
    struct Case { const wchar_t* from; const wchar_t* to; int result; };
    // The rows build on each other: the third leaves the disc named SUMMER, which the fourth
    // renames. A change of case alone must not count as a clash with the disc's own name.
    const Case cases[] = {
        {L"Summer", L"Winter", kTextNorrithNameTaken},  // another disc's name
        {L"Summer", L"a/b", kTextNameCharacters},
        {L"Summer", L"SUMMER", 0},                      // case alone
        {L"SUMMER", L"Autumn", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(RenameNorrith(store_, c.from, c.to), c.result) << c.to;
    EXPECT_EQ(Names(catalog_.roots), (std::vector<std::wstring>{L"Autumn", L"Winter", L"Spring"}));
    EXPECT_EQ(RenameNorrithDiscs(store_, {L"Spring"}, L"Winter"), -11);

    // Declining the confirmation returns -7 and deletes nothing.
    EXPECT_EQ(DeleteNorrithDiscs(store_, {L"Autumn"}, [] { return false; }), -7);
    EXPECT_EQ(catalog_.roots.size(), 3u);
    catalog_.undeletable = catalog_.roots[1].ID;  // Winter
    // Winter comes first and cannot be deleted, and Spring must then stay catalogued as well.
    EXPECT_EQ(DeleteNorrithDiscs(store_, {L"Winter", L"Spring"}, [] { return true; }), -1);
    EXPECT_EQ(Names(catalog_.roots), (std::vector<std::wstring>{L"Autumn", L"Winter", L"Spring"}));
    EXPECT_EQ(DeleteNorrithDiscs(store_, {L"Spring", L"Autumn"}, [] { return true; }), 0);
    EXPECT_EQ(Names(catalog_.roots), std::vector<std::wstring>{L"Winter"});
}

}  // namespace
}  // namespace
}  // namespace NorrithCatalogTest_cpp
