// The category tree of 5,000 categories (one branch, three levels, parents first) built from a
// real catalog, beside the category model's load of the same branches alone; and FindByID over
// 1,000 and 5,000 nodes.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "BrowserTrees/CategoryTree.h"
#include "RealCatalog.h"

namespace {

// 1 top category, 50 below it, 99 below each of those.
RealCatalog& Catalog() {
    // Made once, on first use, and shared by the benchmarks that read it. It holds 1 + 50 + 50 *
    // 99 = 5,001 categories.
    static RealCatalog* const real = [] {
        auto* made = new RealCatalog;
        CDBCategoryRootRec root;
        root.Name = L"Bench";
        root.IconID = 17219;
        int64_t top = 0;
        made->catalog->AddCategoryRoot(root, top, true);
        for (int i = 0; i < 50; ++i) {
            CDBCategoryRec middle;
            middle.Name = L"M" + std::to_wstring(i);
            int64_t id = 0;
            // The parent's id must be known before its children are added, so each middle category
            // is stored ahead of its 99 leaves.
            made->catalog->AddCategory(root.ID, top, 0, middle, id);
            for (int k = 0; k < 99; ++k) {
                CDBCategoryRec leaf;
                leaf.Name = L"L" + std::to_wstring(k);
                int64_t leafID = 0;
                made->catalog->AddCategory(root.ID, id, 0, leaf, leafID);
            }
        }
        return made;
    }();
    return *real;
}

void BM_LoadBranchesAlone(benchmark::State& state) {
    CCategoryModel model(Catalog().manager.get());
    for (auto _ : state) {
        // Declared inside the loop, so every pass loads into an empty vector and its release is
        // timed too.
        std::vector<CCategoryRootBranch> branches;
        model.GetCategoryBranches(branches);
        benchmark::DoNotOptimize(branches.data());
    }
}
BENCHMARK(BM_LoadBranchesAlone)->Unit(benchmark::kMillisecond);

void BM_BuildCategoryTree(benchmark::State& state) {
    for (auto _ : state) {
        auto tree = CCategoryTree::Build(Catalog().manager.get());
        // Guards the figure: a tree that lost part of the catalog would build faster and look like
        // a gain.
        if (!tree || tree->GetCount() < 5000) state.SkipWithError("the tree is not whole");
        benchmark::DoNotOptimize(tree.get());
    }
}
BENCHMARK(BM_BuildCategoryTree)->Unit(benchmark::kMillisecond);

// A tree of `count` categories in three levels, without a catalog.
std::unique_ptr<CCategoryTree> TreeOf(int count, std::vector<int64_t>& ids) {
    auto tree = std::make_unique<CCategoryTree>(CCategoryTree::MakeRootNode(), nullptr);
    CDBCategoryTree records;
    const int middles = 20;
    for (int64_t id = 1; id <= count; ++id) {
        auto* record = new CDBCategoryRec;
        record->ID = id;
        record->RootID = 1;
        // Id 1 is the top, 2 to 21 hang below it, and the rest are spread over those twenty by
        // remainder: 22 goes under 4, 40 under 2, 59 under 21. A parent's id is always lower than
        // its child's, so parents are added first.
        record->ParentID = id == 1 ? 0 : (id <= 1 + middles ? 1 : 2 + (id % middles));
        record->Name = L"C" + std::to_wstring(id);
        records.Add(id, record);
        ids.push_back(id);
    }
    tree->AddBranch(records, 17213);
    return tree;
}

void BM_FindByID(benchmark::State& state) {
    std::vector<int64_t> ids;
    const auto tree = TreeOf(int(state.range(0)), ids);
    // The fixed seed repeats the same lookup order from run to run, while the shuffle keeps the
    // lookups from following the order in which the nodes were added.
    std::mt19937 random(7);
    std::shuffle(ids.begin(), ids.end(), random);
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tree->FindByID(tree->GetRoot(), ids[next], true));
        // Wraps round after the last id, so any number of iterations stays within the vector and
        // looks up ids that exist.
        next = (next + 1) % ids.size();
    }
}
BENCHMARK(BM_FindByID)->Arg(1000)->Arg(5000);

}  // namespace
