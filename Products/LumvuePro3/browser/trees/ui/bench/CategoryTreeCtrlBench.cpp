// The category pane's tree over 5,000 categories in three levels from a real catalog (made once):
// BuildTree until the first screen is painted, and one page scroll with everything open; each
// beside the bare native tree (a wxDataViewCtrl with the least model answering the same names)
// and, for the build, the toolkit's wxTreeCtrl filled with the same names. Run under xvfb-run.
#include "BrowserTreesUI/BaseCategoryTreeCtrl.h"
#include "BenchToolkit.h"
#include "TreeBenchPeers.h"

#include <benchmark/benchmark.h>
#include <gtk/gtk.h>

#include <wx/dataview.h>
#include <wx/treectrl.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "RealCatalog.h"

namespace {

// Compares three controls over the same rows, with the catalog filled and the shared tree built
// before any timed loop starts. Tree pulls in Catalog on first use, and both then stay for the
// rest of the process. EachName walks that tree and feeds the names to the bare model and to the
// wxTreeCtrl, so the peers hold what the category control shows. Each benchmark opens its own
// frame, settles its control before timing, and destroys the frame at the end.
const wxSize kView(320, 600);
constexpr int kMiddles = 50, kLeaves = 99;  // 1 + 50 + 4,950 categories

// Allocated once and not deleted, so the manager inside it outlives the static tree that Tree
// builds from it, even during static destruction at exit.
RealCatalog& Catalog() {
    static RealCatalog* const real = [] {
        auto* made = new RealCatalog;
        CDBCategoryRootRec root;
        root.Name = L"Bench";
        root.IconID = 17219;
        int64_t top = 0;
        made->catalog->AddCategoryRoot(root, top, true);
        for (int i = 0; i < kMiddles; ++i) {
            CDBCategoryRec middle;
            middle.Name = L"M" + std::to_wstring(i);
            int64_t id = 0;
            // The insert fills id, which is then the parent of the 99 leaves, so a middle has to
            // be added before them. Leaf names repeat under each middle (L0 to L98) and are unique
            // only among siblings.
            made->catalog->AddCategory(root.ID, top, 0, middle, id);
            for (int k = 0; k < kLeaves; ++k) {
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

std::shared_ptr<CCategoryTree> Tree() {
    static const std::shared_ptr<CCategoryTree> tree = CCategoryTree::Build(Catalog().manager.get());
    return tree;
}



// The same names as the catalog's tree, level by level.
template <typename Add>
void EachName(const Add& add) {
    // Parents are announced before their children. Whatever add returns for a row comes back as
    // the parent argument for the rows below it, so that key must stay valid until the walk ends;
    // a null parent marks a top row.
    for (auto* top = CCategoryTree::GetFirstChild(Tree()->GetRoot()); top; top = CCategoryTree::GetNextSibling(top)) {
        const auto topKey = add(nullptr, CCategoryTree::GetNodeName(top));
        for (auto* m = CCategoryTree::GetFirstChild(top); m; m = CCategoryTree::GetNextSibling(m)) {
            const auto middleKey = add(topKey, CCategoryTree::GetNodeName(m));
            for (auto* l = CCategoryTree::GetFirstChild(m); l; l = CCategoryTree::GetNextSibling(l))
                add(middleKey, CCategoryTree::GetNodeName(l));
        }
    }
}

// The model starts with one reference that belongs to the caller, who must release it once a view
// has taken its own.
BareModel* FilledModel() {
    auto* model = new BareModel;
    EachName([&](BareModel::Node* parent, const std::wstring& name) {
        return model->Add(parent ? parent : &model->root, wxString(name));
    });
    return model;
}

wxDataViewCtrl* BareView(wxWindow* parent, BareModel* model) {
    auto* view = new wxDataViewCtrl(parent, wxID_ANY, wxPoint(0, 0), kView, wxDV_NO_HEADER);
    view->AssociateModel(model);
    // Gives up the caller's reference; the view took its own in AssociateModel and now keeps the
    // model alive.
    model->DecRef();
    view->AppendTextColumn("", 0, wxDATAVIEW_CELL_INERT, 300);
    return view;
}

// ---- the rows built to the first painted screen ----

void BM_CategoryTreeBuild(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    // The constants give 1 + 50 + 50 × 99 = 5,001 categories, so a count below 5,000 means rows
    // are missing and the times would not be comparable.
    if (Tree()->GetCount() < 5000) return state.SkipWithError("the tree is not whole");
    wxFrame* frame = ShownFrame(kView);
    auto* tree = new CBaseCategoryTreeCtrl(frame, nullptr, Tree(), nullptr, 0x7DF, wxID_ANY, wxPoint(0, 0), kView);
    SettleOnScreen(tree);
    for (auto _ : state) {
        tree->BuildTree();
        tree->Expand(tree->GetHeadItem(CBaseCategoryTreeCtrl::kCategoriesText));
        Painted(tree);
    }
    frame->Destroy();
    // Destroy only queues a top-level window for deletion; the yield gives the event loop a turn
    // to carry it out before the next benchmark opens its frame.
    wxTheApp->Yield(true);
}
BENCHMARK(BM_CategoryTreeBuild)->Unit(benchmark::kMillisecond);

void BM_BareDataViewBuild(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    if (Tree()->GetCount() < 5000) return state.SkipWithError("the tree is not whole");
    wxFrame* frame = ShownFrame(kView);
    wxDataViewCtrl* view = BareView(frame, new BareModel);
    SettleOnScreen(view);
    for (auto _ : state) {
        BareModel* model = FilledModel();
        // Replacing the model drops the view's reference to the previous one, so from the second
        // pass on the time includes freeing the old nodes as well as filling the new model.
        view->AssociateModel(model);
        model->DecRef();
        view->Expand(wxDataViewItem(model->root.children.front()));
        Painted(view);
    }
    frame->Destroy();
    wxTheApp->Yield(true);
}
BENCHMARK(BM_BareDataViewBuild)->Unit(benchmark::kMillisecond);

void BM_WxTreeCtrlBuild(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    if (Tree()->GetCount() < 5000) return state.SkipWithError("the tree is not whole");
    wxFrame* frame = ShownFrame(kView);
    auto* tree = new wxTreeCtrl(frame, wxID_ANY, wxPoint(0, 0), kView, wxTR_DEFAULT_STYLE | wxTR_HIDE_ROOT);
    SettleOnScreen(tree);
    for (auto _ : state) {
        // A wxTreeCtrl accepts a single root, so the rows of the previous pass must go before
        // AddRoot is called again.
        tree->DeleteAllItems();
        const wxTreeItemId root = tree->AddRoot("root");
        wxTreeItemId first;
        std::deque<wxTreeItemId> kept;  // stays put while it grows
        EachName([&](const wxTreeItemId* parent, const std::wstring& name) {
            kept.push_back(tree->AppendItem(parent ? *parent : root, wxString(name)));
            // Remembers the first top row only, since that is the one expanded once all names are
            // in.
            if (!parent && !first.IsOk()) first = kept.back();
            return &kept.back();
        });
        tree->Expand(first);
        Painted(tree);
    }
    frame->Destroy();
    wxTheApp->Yield(true);
}
BENCHMARK(BM_WxTreeCtrlBuild)->Unit(benchmark::kMillisecond);

// ---- everything open, then one page further per step ----


void BM_CategoryTreePageScroll(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    wxFrame* frame = ShownFrame(kView);
    auto* tree = new CBaseCategoryTreeCtrl(frame, nullptr, Tree(), nullptr, 0x7DF, wxID_ANY, wxPoint(0, 0), kView);
    tree->BuildTree();
    // All levels are opened before the control settles, so PageDown, which receives the benchmark
    // state, times scrolling and not expansion.
    tree->ExpandAll(tree->GetHeadItem(CBaseCategoryTreeCtrl::kCategoriesText));
    SettleOnScreen(tree);
    PageDown(state, tree, static_cast<GtkWidget*>(tree->TreeViewWidget()));
    frame->Destroy();
    wxTheApp->Yield(true);
}
BENCHMARK(BM_CategoryTreePageScroll)->Unit(benchmark::kMillisecond);

void BM_BareDataViewPageScroll(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    wxFrame* frame = ShownFrame(kView);
    BareModel* model = FilledModel();
    wxDataViewCtrl* view = BareView(frame, model);
    // The local reference is already released in BareView, but the view still holds the model, so
    // its nodes can be walked here. A middle is expanded after its top row.
    for (BareModel::Node* top : model->root.children) {
        view->Expand(wxDataViewItem(top));
        for (BareModel::Node* m : top->children) view->Expand(wxDataViewItem(m));
    }
    SettleOnScreen(view);
    PageDown(state, view, view->GtkGetTreeView());
    frame->Destroy();
    wxTheApp->Yield(true);
}
BENCHMARK(BM_BareDataViewPageScroll)->Unit(benchmark::kMillisecond);

}  // namespace
