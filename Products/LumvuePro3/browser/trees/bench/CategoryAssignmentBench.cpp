// One category given to 10,000 catalogued files through the assignment job (no dialog), beside the
// peer: one request-layer call that adds the same 10,000 assets to the category. Each round first
// takes the category away again, outside the timing.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "BrowserTrees/CategoryAssignment.h"
#include "Data/DirEntry.h"
#include "RealCatalog.h"

namespace {

constexpr int kFiles = 10000;

// A file item whose asset is known, as the file list hands them over.
struct AssetItem : CDirEntry {
    AssetItem(const std::wstring& name, int64_t asset) : CDirEntry(L"/c/" + name, FindData{name, 0u}), asset(asset) {}
    int64_t GetAssetID(bool) override { return asset; }
    int64_t asset;
};

struct World {
    World() {
        tree = CCategoryTree::Build(real.manager.get());
        node = tree->AddCategory(tree->FindChildByName(nullptr, L"People"), L"Bench", 0);
        for (int i = 0; i < kFiles; ++i) {
            ids.push_back(real.Asset(L"b" + std::to_wstring(i) + L".jpg"));
            items.Add(DirEntryRefCountPtr(new AssetItem(L"b" + std::to_wstring(i) + L".jpg", ids.back())));
        }
    }
    void Clear() { real.catalog->RemoveAssetsFromCategory(node->GetCategory()->GetID(), ids); }
    RealCatalog real;
    std::unique_ptr<CCategoryTree> tree;
    CCategoryTree::CCategoryTreeNode* node = nullptr;
    std::vector<int64_t> ids;
    CDirRefTable items;
};

World& TheWorld() {
    static World* const world = new World;
    return *world;
}

void BM_AssignThroughTheJob(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) {
        state.PauseTiming();
        w.Clear();
        CategoryAssignmentJob job;
        job.operation = AssignOperation::kCategory;
        job.tree = w.tree.get();
        job.target = w.node;
        job.items = w.items;
        job.progress.quit.Reset(new CThreadStore::CQuitThread);
        state.ResumeTiming();
        CategoryAssignment::Run(&job);
    }
}
BENCHMARK(BM_AssignThroughTheJob)->Unit(benchmark::kMillisecond);

void BM_PeerOneRequestLayerCall(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) {
        state.PauseTiming();
        w.Clear();
        state.ResumeTiming();
        w.real.catalog->AddAssetsToCategory(w.node->GetCategory()->GetID(), w.ids, false);
    }
}
BENCHMARK(BM_PeerOneRequestLayerCall)->Unit(benchmark::kMillisecond);

}  // namespace
