/*
 * Checks how the browse manager turns a catalog key into scanned items and how it regroups its
 * listings. A fake catalog answers one key with records of real temporary files, and a counting
 * routine stands in for the item scan, so the test sees how many items were handed to it. The scan
 * routines are set for the whole class, so the test that installs them also clears them.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "Data/BrowseAndScanManager.h"
#include "Data/DataManager.h"
#include "Data/GroupTable.h"
#include "Foundation/ThreadLib.h"
#include "Win/TextCodec.h"

namespace MasterListCatalogTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// Answers the assets of key 7: two files that exist and one that has gone.
struct KeyedCatalog : CNullCatalog {
    // The mask is noted before the key is checked, so a refused key updates it too. Records are
    // filed under their own asset ids, counted from 1.
    int32_t GetAssetInfoByKey(uint64_t key, uint32_t word1, uint32_t, CollectionClass<CDBAssetRec>& out) override {
        mask = word1;
        if (key != 7) return kCatalogNoDatabase;
        int64_t id = 1;
        for (const fs::path& path : paths) {
            auto* record = new CDBAssetRec;
            record->AssetID = id;
            record->FullPath = win::Utf8ToWide(path.string());
            out.Add(id++, record);
        }
        return kCatalogCreated;
    }
    std::vector<fs::path> paths;
    uint32_t mask = 0;
};

int g_scanned = 0;
// Adds the task's item count to a running total that is never reset, so later expectations are
// cumulative.
int32_t CountingScan(CScanThreadParam& param) {
    g_scanned += param.task->GetItemCount();
    return 1;
}

struct Folder {
    Folder() {
        // mkdtemp replaces the X's in place, so the template must be a writable array.
        char tmpl[] = "/tmp/lumvue-master-XXXXXX";
        path = ::mkdtemp(tmpl);
    }
    ~Folder() { fs::remove_all(path); }
    fs::path File(const char* name) {
        std::ofstream(path / name) << "x";
        return path / name;
    }
    fs::path path;
};

}  // namespace

TEST(MasterListCatalog, RescanTurnsTheKeysAssetsIntoItems) {
    ThreadLib::Init(0);
    Folder folder;
    KeyedCatalog catalog;
    // The third path is never created, so three records must yield two items.
    catalog.paths = {folder.File("a.jpg"), folder.File("b.jpg"), folder.path / "gone.jpg"};
    CDataManager dm(&catalog);
    CBrowseAndScanManager manager(&dm);
    BrowseScanRoutines routines;
    routines.itemScan = CountingScan;
    CBrowseAndScanManager::SetRoutines(routines);

    CDirRefTable items;
    EXPECT_EQ(manager.RescanCatalogued(7, nullptr, {}, &items), 1);
    ASSERT_EQ(items.GetCount(), 2);
    EXPECT_EQ(items.GetAt(1)->GetName(), L"b.jpg");
    EXPECT_EQ(catalog.mask, 0x40008007u);
    EXPECT_EQ(g_scanned, 0) << "no scan without scan settings";

    CScanParam scan;
    EXPECT_EQ(manager.RescanCatalogued(7, &scan, {}), 1);
    EXPECT_EQ(g_scanned, 2);
    // The catalog answers key 8 with kCatalogNoDatabase: the result is 0 and the total stays at 2.
    EXPECT_EQ(manager.RescanCatalogued(8, &scan, {}), 0);
    EXPECT_EQ(g_scanned, 2);
    CBrowseAndScanManager::SetRoutines({});
}

TEST(MasterListCatalog, RegroupHandsOverANewTableOfEveryEntry) {
    Folder folder;
    CDataManager dm;
    CBrowseAndScanManager manager(&dm);
    CDirRefTable first, second;
    first.Add(dm.GetDirEntry(win::Utf8ToWide(folder.File("b2.jpg").string())));
    first.Add(dm.GetDirEntry(win::Utf8ToWide(folder.File("a1.jpg").string())));
    second.Add(dm.GetDirEntry(win::Utf8ToWide(folder.File("b1.jpg").string())));
    manager.SetListing(dm.GetDirEntry(win::Utf8ToWide(folder.path.string())), first);
    // The second listing adds to the first instead of replacing it, which the total of 3 below
    // confirms.
    manager.SetListing({}, second);

    std::unique_ptr<CGroupTable> taken;
    // The callback receives ownership of the table, so it must be moved out to outlive the call.
    EXPECT_EQ(manager.RegroupMasterList(30, -1, true, 4, false, [&](std::unique_ptr<CGroupTable> t) { taken = std::move(t); }), 1);
    ASSERT_NE(taken, nullptr);
    // b1 and b2 share group B and a1 falls in A; descending order puts B at index 0.
    ASSERT_EQ(taken->GetGroupCount(), 2);
    std::wstring name;
    taken->GetGroupName(0, name);
    EXPECT_EQ(name, L"B") << "descending";
    EXPECT_EQ(taken->GetItem(0, 0)->GetName(), L"b1.jpg") << "items sorted by name inside the group";
    EXPECT_EQ(taken->GetTotalItemCount(true), 3);
}

}  // namespace
}  // namespace MasterListCatalogTest_cpp
