// Moving a category with 500 sub-categories, whose files are 5,000 assigned assets, between two
// parents through the category tree (the drop's checks, the catalog, the tree), beside the
// request-layer call that re-parents the same records directly, in the same run.
#include <benchmark/benchmark.h>

#include <memory>

#include "BrowserTrees/CategoryDrop.h"
#include "BrowserTrees/CategoryTree.h"
#include "RealCatalog.h"

namespace {

// Builds the category tree that both benchmarks move about: Left and Right under one top category,
// and Mover with its 500 children under Left. The ids kept here are the only link to those
// records, and each run relies on finding Mover under Left.
struct MoveFixture {
    RealCatalog real;
    int64_t root = 0, mover = 0, left = 0, right = 0;
    MoveFixture() {
        CDBCategoryRootRec branch;
        branch.Name = L"Bench";
        int64_t top = 0;
        real.catalog->AddCategoryRoot(branch, top, true);
        root = branch.ID;
        const auto add = [&](int64_t parent, const std::wstring& name) {
            CDBCategoryRec record;
            record.Name = name;
            int64_t id = 0;
            real.catalog->AddCategory(root, parent, 0, record, id);
            return id;
        };
        left = add(top, L"Left");
        right = add(top, L"Right");
        mover = add(left, L"Mover");
        for (int i = 0; i < 500; ++i) {
            const int64_t child = add(mover, L"S" + std::to_wstring(i));
            std::vector<int64_t> assets;
            // The names run on across the sub-categories, a0 to a4999 (i = 3, k = 7 gives a37), so
            // no two of them ask for the same file.
            for (int k = 0; k < 10; ++k) assets.push_back(real.Asset(L"a" + std::to_wstring(i * 10 + k) + L".jpg"));
            real.catalog->AddAssetsToCategory(child, assets, true);
        }
    }
};

// Filled on the first call and never freed, so the filling is paid before a timed loop starts and
// later runs work on the same catalog.
MoveFixture& Fixture() {
    static MoveFixture* const made = new MoveFixture;
    return *made;
}

void BM_MoveThroughTheCategoryTree(benchmark::State& state) {
    MoveFixture& f = Fixture();
    // Built anew for each run, because the other benchmark re-parents the records without touching
    // a tree.
    auto tree = CCategoryTree::Build(f.real.manager.get());
    using Node = CCategoryTree::CCategoryTreeNode;
    Node* mover = tree->FindByID(tree->GetRoot(), f.mover, true);
    // Right comes first: Mover starts under Left, so every pass is a real change of parent.
    Node* sides[2] = {tree->FindByID(tree->GetRoot(), f.right, true), tree->FindByID(tree->GetRoot(), f.left, true)};
    int next = 0;
    for (auto _ : state) {
        Node* to = sides[next];
        if (!category_drop::CanDropCategory(*tree, mover, to) || !tree->MoveCategory(to, mover))
            state.SkipWithError("the move was refused");
        next ^= 1;
    }
    // After an odd number of moves next is 1 and Mover is under Right; this puts it back for the
    // next run.
    if (next) tree->MoveCategory(sides[1], mover);
}
BENCHMARK(BM_MoveThroughTheCategoryTree)->Unit(benchmark::kMillisecond);

void BM_MoveThroughTheRequestLayer(benchmark::State& state) {
    MoveFixture& f = Fixture();
    const int64_t sides[2] = {f.right, f.left};
    int next = 0;
    for (auto _ : state) {
        if (f.real.catalog->MoveCategoryTree(f.mover, f.root, sides[next], 0) != 513)
            state.SkipWithError("the move was refused");
        next ^= 1;
    }
    if (next) f.real.catalog->MoveCategoryTree(f.mover, f.root, f.left, 0);
}
BENCHMARK(BM_MoveThroughTheRequestLayer)->Unit(benchmark::kMillisecond);

}  // namespace
