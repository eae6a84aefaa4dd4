// The offline category tree filled with 5,000 categories in eight levels (the rows made again
// from the category tree, each with its unassigned box), beside the same names built as the
// children of the bare wxDataViewModel without any control. Run under xvfb-run.
#include "ImportUI/OfflineCategoryTreeCtrl.h"
#include "BenchToolkit.h"
#include "TreeBenchPeers.h"

#include <benchmark/benchmark.h>

#include <deque>
#include <memory>
#include <string>
#include <utility>

namespace {

const wxSize kView(320, 600);
constexpr int kCategories = 5000, kChildren = 3, kLevels = 8;

// Three children a category, level by level, until there are 5,000: the eighth level is the
// last, partly filled. Made in memory only; no catalog is asked.
std::unique_ptr<CCategoryTree> MakeTree() {
    auto tree = std::make_unique<CCategoryTree>(CCategoryTree::MakeRootNode(), nullptr);
    std::deque<std::pair<CCategoryTree::CCategoryTreeNode*, int>> open{{tree->GetRoot(), 0}};
    int64_t made = 0;
    while (made < kCategories && !open.empty()) {
        const auto [parent, level] = open.front();
        open.pop_front();
        for (int i = 0; i < kChildren && made < kCategories; ++i) {
            CategoryValue value;
            value.id = ++made;
            value.name = L"Category " + std::to_wstring(made);
            auto* node = new CCategoryTree::CCategoryTreeNode(std::make_unique<CCategory>(value));
            tree->AppendNode(parent, node);
            if (level + 1 < kLevels) open.emplace_back(node, level + 1);
        }
    }
    return tree;
}

CCategoryTree& Tree() {
    static const std::unique_ptr<CCategoryTree> tree = MakeTree();
    return *tree;
}

void AddChildren(BareModel& model, BareModel::Node* parent, const CTree::Node* node) {
    for (const CTree::Node* child = CCategoryTree::GetFirstChild(node); child; child = CCategoryTree::GetNextSibling(child))
        AddChildren(model, model.Add(parent, wxString(CCategoryTree::GetNodeName(child))), child);
}

void BM_OfflineCategoryTreeFill(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    wxFrame* frame = ShownFrame(kView);
    auto* tree = new COfflineCategoryTreeCtrl(frame, &Tree(), wxID_ANY, wxPoint(0, 0), kView);
    SettleOnScreen(tree);
    if (tree->GetCount() != size_t(kCategories)) state.SkipWithError("the tree is not whole");
    for (auto _ : state) tree->Initialize();
    state.counters["rows"] = double(tree->GetCount());
    frame->Destroy();
    wxTheApp->Yield(true);
}
BENCHMARK(BM_OfflineCategoryTreeFill)->Unit(benchmark::kMillisecond);

void BM_BareModelChildren(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    size_t rows = 0;
    for (auto _ : state) {
        auto* model = new BareModel;
        AddChildren(*model, &model->root, Tree().GetRoot());
        rows = model->nodes.size();
        model->DecRef();
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_BareModelChildren)->Unit(benchmark::kMillisecond);

}  // namespace
