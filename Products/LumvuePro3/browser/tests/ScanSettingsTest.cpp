// The folder scan's settings: where the folders come from (the selection, the stored scan
// folders, the default folder), which switches are read, that one folder is never listed twice,
// and what is stored for the next run.
#include "Browser/ScanSettings.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Data/DataManager.h"
#include "Data/DirRefTable.h"
#include "Options/BrowserOptions.h"
#include "Options/FileListOptions.h"
#include "Options/Options.h"
#include "Options/ScannerOptions.h"
#include "Registry/RegistryStore.h"

namespace ScanSettingsTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// Both COptions objects of the saving test are built on this one key, which is how the second
// finds what the first one stored.
const std::wstring kKey = L"Software\\Lumvue Scan Test";

class ScanSettingsTest : public testing::Test {
protected:
    // The order matters: the registry directory is redirected and the hives are closed before
    // COptions is built, so the options start from this test's empty folder and not from hives an
    // earlier test had open.
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/lumvue-scan-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        setenv("LUMVUE_REGISTRY_DIR", (dir_ / "registry").c_str(), 1);
        registry::CloseHives();
        for (const char* name : {"a", "b", "c", "stored1", "stored2", "default"}) fs::create_directories(dir_ / name);
        options_ = std::make_unique<COptions>(kKey);
    }
    // Undoes SetUp backwards. The options and the data manager go first, then the hives, and only
    // then the variable and the folder they depended on.
    void TearDown() override {
        options_.reset();
        manager_.reset();
        registry::CloseHives();
        unsetenv("LUMVUE_REGISTRY_DIR");
        fs::remove_all(dir_);
    }
    DirEntryRefCountPtr Folder(const char* name) { return manager_->GetDirEntry((dir_ / name).wstring()); }
    // The caller owns the returned list and must release it with FreeItemIdList.
    LPITEMIDLIST List(const char* name) { return GetItemIdListFromPath((dir_ / name).wstring().c_str()); }
    // Takes the flags as subfolders, then rescan. The ScanFolder constructor used further down
    // takes them the other way round.
    void Store(const char* name, int subfolders, int rescan) {
        LPITEMIDLIST list = List(name);
        options_->GetScannerOptions().Lock()->AddFolder(list, subfolders, rescan);
        FreeItemIdList(list);
    }
    void SetDefaultFolder(const char* name) {
        LPITEMIDLIST list = List(name);
        options_->GetBrowserOptions().Lock()->SetDefaultFolderPIDL(list);
        FreeItemIdList(list);
    }
    // Each record as "name subfolders rescan".
    static std::vector<std::string> Rows(const ScanSettings& settings) {
        // Only the last path component goes into a row, so folders used in one test need different
        // names. A folder "a" with both flags set gives "a 1 1".
        std::vector<std::string> rows;
        for (int i = 0; i < settings.folders.GetCount(); ++i) {
            const ScanSettings::ScanFolder* f = settings.folders.GetAt(i);
            rows.push_back(fs::path(GetPathFromItemIdList(f->folder)).filename().string() + " " +
                           std::to_string(f->includeSubfolders) + " " + std::to_string(f->rescan));
        }
        return rows;
    }

    fs::path dir_;
    // Built with the fixture, before SetUp runs, because it needs no registry. options_ stays null
    // until SetUp has redirected the registry.
    std::unique_ptr<CDataManager> manager_ = std::make_unique<CDataManager>();
    std::unique_ptr<COptions> options_;
};

using Names = std::vector<std::string>;

TEST_F(ScanSettingsTest, TheFoldersComeFromTheSelectionElseTheStoredOnesElseTheDefault) {
    Store("stored1", 0, 1);
    Store("stored2", 1, 0);
    SetDefaultFolder("default");
    CDirRefTable three, empty, twice;
    for (const char* name : {"a", "b", "c"}) three.Add(Folder(name));
    twice.Add(Folder("a"));
    twice.Add(Folder("a"));
    const struct {
        const char* what;
        // A pointer, because null and an empty table mean different things to Load: null asks for
        // the stored folders, while an empty table skips them and goes to the default folder.
        const CDirRefTable* items;
        Names expected;
    } cases[] = {
        {"three selected folders, whatever is stored", &three, {"a 1 1", "b 1 1", "c 1 1"}},
        {"an empty selection falls back to the default folder", &empty, {"default 1 1"}},
        {"no selection: the stored folders with their flags", nullptr, {"stored1 0 1", "stored2 1 0"}},
        {"a folder selected twice is listed once", &twice, {"a 1 1"}},
    };
    for (const auto& c : cases) {
        // A new object for each case, so no folder listed by the previous Load can satisfy or
        // spoil the next expectation.
        ScanSettings settings;
        settings.Load(*options_, c.items);
        EXPECT_EQ(Rows(settings), c.expected) << c.what;
    }
    // Without stored folders, no selection also ends at the default folder.
    options_->GetScannerOptions().Lock()->RemoveAllFolders();
    ScanSettings settings;
    settings.Load(*options_, nullptr);
    EXPECT_EQ(Rows(settings), (Names{"default 1 1"}));
}

TEST_F(ScanSettingsTest, TheSwitchesAreReadButCreateRipAlwaysStartsOff) {
    {
        // The block ends the lock before Load is called, since Load reads this same group of
        // options.
        auto scanner = options_->GetScannerOptions().Lock();
        scanner->SetBuildThumbnails(0);
        scanner->SetIncludeArchives(1);
        scanner->SetImagesOnly(0);
        scanner->SetImportOrganiserInfo(0);
        scanner->SetCreateRip(1);
    }
    options_->GetFileListOptions().Lock()->m_importExifMetadata = 0;
    ScanSettings settings;
    settings.Load(*options_, nullptr);
    EXPECT_EQ(settings.buildThumbnails, 0);
    EXPECT_EQ(settings.includeArchives, 1);
    EXPECT_EQ(settings.imagesOnly, 0);
    EXPECT_EQ(settings.importOrganizerInfo, 0);
    EXPECT_EQ(settings.importExifMetadata, 0);
    // The stored value is 1, so this 0 shows that Load does not take the switch from the options.
    EXPECT_EQ(settings.createRip, 0);
}

TEST_F(ScanSettingsTest, AListedFolderIsNotAddedAgainAndRemovingKeepsRecordsInOrder) {
    ScanSettings settings;
    CDirRefTable three;
    for (const char* name : {"a", "b", "c"}) three.Add(Folder(name));
    settings.Load(*options_, &three);
    LPITEMIDLIST b = List("b");
    EXPECT_TRUE(settings.Contains(b));
    // Null means the record was refused. The test uses b again later and frees it itself, so a
    // record must not take over the list it is given.
    EXPECT_EQ(settings.AddFolder(std::make_unique<ScanSettings::ScanFolder>(b, 0, 0)), nullptr);
    // The same folder named through another path is the same folder.
    LPITEMIDLIST other = GetItemIdListFromPath((dir_ / "a" / ".." / "b").wstring().c_str());
    EXPECT_EQ(settings.AddFolder(std::make_unique<ScanSettings::ScanFolder>(other, 0, 0)), nullptr);
    EXPECT_EQ(settings.AddFolder(std::make_unique<ScanSettings::ScanFolder>()), nullptr);  // no list
    EXPECT_EQ(settings.folders.GetCount(), 3);
    // Index 1 is "b". "c" moves down from index 2 to 1, and the order of the rest stays.
    settings.RemoveFolder(1);
    EXPECT_EQ(Rows(settings), (Names{"a 1 1", "c 1 1"}));
    // Once removed, the folder is accepted again and goes to the end. The arguments 0, 1 come out
    // as the row "b 1 0", so the constructor takes rescan before subfolders.
    EXPECT_NE(settings.AddFolder(std::make_unique<ScanSettings::ScanFolder>(b, 0, 1)), nullptr);
    EXPECT_EQ(Rows(settings), (Names{"a 1 1", "c 1 1", "b 1 0"}));
    FreeItemIdList(b);
    FreeItemIdList(other);
}

TEST_F(ScanSettingsTest, SavingReplacesTheStoredFoldersAndSwitchesForTheNextRun) {
    Store("stored1", 1, 1);
    ScanSettings settings;
    CDirRefTable two;
    two.Add(Folder("b"));
    two.Add(Folder("a"));
    settings.Load(*options_, &two);
    // Records keep the order of the selection, here b then a, so index 1 is "a". That is why "a 0
    // 1" is expected after the reload.
    settings.folders.GetAt(1)->includeSubfolders = 0;
    settings.buildThumbnails = 0;
    settings.createRip = 1;
    settings.Save(options_->GetScannerOptions());
    // Read back from the registry by a fresh group.
    options_.reset();
    // The old options are already gone and the hives are closed before the new COptions is made,
    // so the values below have to come from what was written and not from memory.
    registry::CloseHives();
    options_ = std::make_unique<COptions>(kKey);
    ScanSettings next;
    next.Load(*options_, nullptr);
    EXPECT_EQ(Rows(next), (Names{"b 1 1", "a 0 1"}));
    EXPECT_EQ(next.buildThumbnails, 0);
    EXPECT_EQ(next.createRip, 0);
    // The switch was stored as 1. The 0 in next.createRip therefore comes from Load, not from a
    // value lost in Save.
    EXPECT_EQ(options_->GetScannerOptions().Lock()->GetCreateRip(), 1);
}

}  // namespace
}  // namespace
}  // namespace ScanSettingsTest_cpp
