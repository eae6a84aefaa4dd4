// A category dropped on 10,000 plain files: the drop's worker beside one direct assignment of the
// category model on the same table, both over one in-memory catalog that finds the files' assets
// by name, so that the figure is what the worker adds.
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>

#include "Data/CategoryCatalog.h"
#include "Data/CategoryModel.h"
#include "Data/DirEntry.h"
#include "FileList/CategoryAssignJob.h"

namespace {

constexpr int kFiles = 10000;
constexpr int64_t kCategory = 42;

// Knows every file's asset by its name and takes the assignment.
struct NamedAssets : ICategoryCatalog {
    NamedAssets() {
        for (int i = 0; i < kFiles; ++i) assets[Name(i)] = 1000 + i;
    }
    static std::wstring Name(int i) { return L"IMG_" + std::to_wstring(i) + L".jpg"; }
    int32_t GetAssetIDList(std::vector<CDBQueryAssetNameRec>& names) override {
        for (CDBQueryAssetNameRec& name : names) {
            const auto found = assets.find(name.Name);
            name.AssetID = found == assets.end() ? 0 : found->second;
        }
        return 513;
    }
    int32_t AddAssetsToCategory(int64_t, const std::vector<int64_t>& ids, bool) override {
        assigned = ids.size();
        return 513;
    }
    std::unordered_map<std::wstring, int64_t> assets;
    size_t assigned = 0;
};

// The category model over that catalog, as the drop's worker reaches it.
struct ModelAssignCatalog : ICategoryAssignCatalog {
    explicit ModelAssignCatalog(ICategoryCatalog& catalog) : model(catalog, nullptr) {}
    int64_t AddChildCategory(int64_t, const std::wstring&) override { return 0; }
    void AssignFiles(int64_t category, const CDirRefTable& files, const CThreadStore::CQuitThread* quit) override {
        model.AssignCategories(category, files, quit);
    }
    CCategoryModel model;
};

struct Drop {
    Drop() {
        for (int i = 0; i < kFiles; ++i) {
            FindData data;
            data.name = NamedAssets::Name(i);
            items.Add(DirEntryRefCountPtr(new CDirEntry(L"/photos/" + data.name, data)));
        }
    }
    NamedAssets catalog;
    CDirRefTable items;
};

Drop& TheDrop() {
    static Drop drop;
    return drop;
}

void BM_DropWorkerAssignsPlainFiles(benchmark::State& state) {
    Drop& drop = TheDrop();
    ModelAssignCatalog catalog(drop.catalog);
    CategoryAssignJob job;
    job.quit = CThreadStore::QuitPtr(new CThreadStore::CQuitThread);
    job.categoryID = kCategory;
    job.items = drop.items;
    job.catalog = &catalog;
    for (auto _ : state) {
        drop.catalog.assigned = 0;
        AssignCategoryWorker(job);
        if (drop.catalog.assigned != size_t(kFiles)) state.SkipWithError("not every file was assigned");
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_DropWorkerAssignsPlainFiles)->Unit(benchmark::kMillisecond);

// The peer: one direct assignment of the same table.
void BM_CategoryModelAssignCategories(benchmark::State& state) {
    Drop& drop = TheDrop();
    CCategoryModel model(drop.catalog, nullptr);
    CThreadStore::CQuitThread quit;
    for (auto _ : state) {
        drop.catalog.assigned = 0;
        benchmark::DoNotOptimize(model.AssignCategories(kCategory, drop.items, &quit));
        if (drop.catalog.assigned != size_t(kFiles)) state.SkipWithError("not every file was assigned");
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_CategoryModelAssignCategories)->Unit(benchmark::kMillisecond);

}  // namespace
