// A reorder in custom order against a real catalog: the last 100 items of a 10 000-item folder
// moved to its front (every item gets a new place), beside the same 10 000 position writes of the
// catalog's records issued straight to its request layer inside one batch of the asset tables.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "Browser/IBrowser.h"
#include "Catalog/records/AssetRecords.h"
#include "Data/Asset.h"
#include "Data/AssetStore.h"
#include "Data/DirEntry.h"
#include "Data/ImageCache.h"
#include "FakeAdvancedList.h"
#include "FileListUI/FileListController.h"
#include "Foundation/ThreadLib.h"
#include "Options/Options.h"
#include "RealCatalog.h"

namespace fs = std::filesystem;

namespace {

constexpr int kItems = 10000, kMoved = 100;
// The batch group of the asset tables.
constexpr int32_t kAssetBatch = 1;

class Listing : public IFileListViewFilter {
public:
    void CopyGroupTable(CGroupTable& target) override { target.CopyFrom(&table); }
    bool IsFolderShown(const DirEntryRefCountPtr&) override { return true; }
    void GetSourceFolders(CDirRefTable&) override {}
    bool IsCustomOrderAllowed() override { return true; }
    int32_t GetListMessage() override { return 1319; }
    int32_t GetState() override { return 0; }
    bool Sort(int32_t, BOOL) override { return false; }
    void SetRefreshHandler(std::function<void()>) override {}
    CGroupTable table;
};

class Frame : public IBrowser {
public:
    explicit Frame(CDataManager* manager) : options(L"Software\\LumvueBench\\Reorder"), cache(nullptr, 16ull << 20), manager(manager) {}
    COptions* GetOptions() override { return &options; }
    CImageCache* GetImageCache() override { return &cache; }
    CDataManager* GetDataManager() override { return manager; }
    bool IsCustomOrderActive() override { return true; }
    COptions options;
    CImageCache cache;
    CDataManager* manager;
};

// One catalogued folder of empty picture files, listed in one group.
struct World {
    World() : folder(fs::temp_directory_path() / ("lumvue-reorder-bench-" + std::to_string(::getpid()))) {
        ThreadLib::Init(0);
        fs::create_directories(folder);
        CDirRefTable items;
        for (int i = 0; i < kItems; ++i) {
            const fs::path path = folder / ("p" + std::to_string(i) + ".jpg");
            std::ofstream(path) << "bytes";
            DirEntryRefCountPtr item = catalog.manager->GetDirEntry(path.wstring());
            item->GetAsset()->GetAssetID(2);
            items.Add(item);
        }
        listing.table.AddItemsAsBlock(items);
    }
    ~World() {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    RealCatalog catalog;
    fs::path folder;
    Listing listing;
};

World& TheWorld() {
    static World world;
    return world;
}

void BM_MoveSelectionToFront(benchmark::State& state) {
    World& w = TheWorld();
    Frame frame(w.catalog.manager.get());
    FakeList list;
    CFileListController controller(&frame, nullptr, &w.listing);
    controller.SetListWindow(&list, nullptr, false);
    controller.ShowListing();
    for (auto _ : state) {
        list.selected.clear();
        for (int row = kItems - kMoved; row < kItems; ++row) list.selected.insert(row);
        controller.MoveSelectionTo(0);
    }
    controller.SetListWindow(nullptr, nullptr, false);
}
BENCHMARK(BM_MoveSelectionToFront)->Unit(benchmark::kMillisecond)->Iterations(3);

// The peer: every asset's new place written straight through the request layer, in one batch.
void BM_DirectPositionWrites(benchmark::State& state) {
    World& w = TheWorld();
    // The records as the catalog holds them, read once.
    std::vector<CDBAssetRec> records(kItems);
    for (int i = 0; i < kItems; ++i)
        w.catalog.catalog->GetAssetRecord(w.listing.table.GetItem(0, i)->GetAsset()->GetAssetID(1), records[size_t(i)]);
    int32_t shift = 0;
    for (auto _ : state) {
        shift = (shift + kMoved) % kItems;
        const std::wstring& path = w.catalog.manager->GetAssetStore()->GetCatalogPath();
        if (w.catalog.catalog->HoldConnection(path, kHoldSecond, kAssetBatch) != 513) state.SkipWithError("no batch");
        for (int i = 0; i < kItems; ++i) {
            CDBAssetRec& record = records[size_t(i)];
            record.SortOrder = (i + shift) % kItems + 1;
            record.ChangedMask[0] = AssetMask1::SortOrder;
            if (w.catalog.catalog->EditAsset(record) != 513) state.SkipWithError("a write failed");
        }
        w.catalog.catalog->ReleaseConnection(path, kHoldSecond);
    }
}
BENCHMARK(BM_DirectPositionWrites)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
