// The tree adapter beside the bare native tree (a wxDataViewCtrl with a minimal model answering
// the same texts, default renderer) and the toolkit's wxTreeCtrl, filled the same way, on a
// 1280 x 1024 screen: 10 000 children of one closed node inserted and shown to the first painted
// screen, page-down through them, 5 000 items in three levels opened and closed, and the memory of
// 10 000 items beside a wxDataViewTreeStore with the same texts. Run under xvfb-run.
#include "ControlsUI/trees/TreeCtrl.h"
#include "BenchToolkit.h"

#include <benchmark/benchmark.h>

#include <gtk/gtk.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include <wx/frame.h>
#include <wx/treectrl.h>

// ---- the benchmark's allocator hook: bytes held, counted while a measurement runs ----

namespace {
// Compares the tree adapter with native and toolkit trees given the same kind of labels. The timed
// benchmarks start the toolkit, show a frame, let the tree settle, and then time the tree work
// together with a forced repaint; where a pass inserts items, emptying the tree afterwards is kept
// out of the time. Ours and Bare pair a control with what supplies its texts, so the benchmark
// bodies stay parallel. The memory benchmarks work on the models without a control, and switch on
// the counter in the replaced operator new and delete just around the insertion.
std::atomic<bool> g_counting{false};
// A net sum: allocations add and frees subtract while counting is on, so a block obtained earlier
// but freed during the count lowers it.
std::atomic<long long> g_bytes{0};
}  // namespace

// Replaces the operator for the whole program; the default array form comes through here too. Size
// 0 becomes 1, because malloc(0) may return null, which would be taken for lack of memory.
void* operator new(size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    // Adds what malloc set aside, which can be more than was asked for. The delete below asks the
    // same about the block, so a new and its delete cancel out exactly.
    if (g_counting.load(std::memory_order_relaxed)) g_bytes += static_cast<long long>(malloc_usable_size(p));
    return p;
}
void operator delete(void* p) noexcept {
    // The size has to be read before the free, as the block may not be queried afterwards.
    if (p && g_counting.load(std::memory_order_relaxed)) g_bytes -= static_cast<long long>(malloc_usable_size(p));
    std::free(p);
}
// The compiler may call this sized form; forwarding it keeps the counting and the free in one
// place.
void operator delete(void* p, size_t) noexcept { operator delete(p); }

namespace {

constexpr int kChildren = 10000;
const wxSize kView(1280, 1024);

// Pads to five digits, so 42 gives "Folder 00042" and the labels from 0 to 9999 all have the same
// length.
wxString Label(int i) { return wxString::Format("Folder %05d", i); }

// Texts by callback, as the folder trees give them: the index kept as the item's value.
struct IndexSource : ITreeItemSource {
    // Has to be set before the first text is asked for, because GetItemText reads the index
    // through it.
    CTreeCtrlModel* model = nullptr;
    wxString GetItemText(const TreeItem& item) override { return Label(int(model->Data(item))); }
};

// The peer: the least model of the native tree that answers the same texts.
class BareModel : public wxDataViewModel {
public:
    struct Node {
        // Stays null for the root alone; Add sets it for the other nodes.
        Node* parent = nullptr;
        std::vector<Node*> children;
        int index = 0;
        bool container = false;
    };
    Node root;
    // Owns the nodes, while parent and children merely point to them. The unique_ptr keeps a node
    // at its address when the vector grows, which matters because that address is the item's ID in
    // the control.
    std::vector<std::unique_ptr<Node>> nodes;

    // Changes the data alone. The caller must then report the node with ItemAdded or ItemsAdded,
    // unless no view is attached yet. The new node is a leaf until the caller sets container.
    Node* Add(Node* parent, int index) {
        nodes.push_back(std::make_unique<Node>());
        Node* n = nodes.back().get();
        n->parent = parent;
        n->index = index;
        parent->children.push_back(n);
        return n;
    }
    unsigned GetColumnCount() const override { return 1; }
    wxString GetColumnType(unsigned) const override { return "string"; }
    void GetValue(wxVariant& value, const wxDataViewItem& item, unsigned) const override {
        value = Label(static_cast<Node*>(item.GetID())->index);
    }
    bool SetValue(const wxVariant&, const wxDataViewItem&, unsigned) override { return false; }
    // The control knows the root as the invalid item, so a top-level node answers with that and
    // not with the address of root.
    wxDataViewItem GetParent(const wxDataViewItem& item) const override {
        Node* p = static_cast<Node*>(item.GetID())->parent;
        return wxDataViewItem(p == &root ? nullptr : p);
    }
    // Containers are the nodes that get children: the control cannot turn a leaf into one.
    bool IsContainer(const wxDataViewItem& item) const override {
        return !item.IsOk() || static_cast<Node*>(item.GetID())->container;
    }
    // Here the invalid item means the root, matching GetParent. The items are appended in
    // insertion order and their number is returned.
    unsigned GetChildren(const wxDataViewItem& item, wxDataViewItemArray& out) const override {
        const Node* n = item.IsOk() ? static_cast<Node*>(item.GetID()) : &root;
        for (Node* c : n->children) out.push_back(wxDataViewItem(c));
        return unsigned(n->children.size());
    }
};

// The adapter together with its text source. The tree is given the address of the source member,
// so an Ours must stay where it was built while the tree can ask for texts; a copy would still
// point at the first one's source.
struct Ours {
    CTreeCtrl* tree;
    IndexSource source;
    explicit Ours(wxWindow* parent) : tree(new CTreeCtrl(parent, wxID_ANY, wxPoint(0, 0), kView)) {
        source.model = &tree->Model();
        tree->SetItemSource(&source);
    }
    // The specs carry no text: textCallback sends the question to the source, and data is the
    // index it formats. Specs(3, 5) would give the indexes 5, 6 and 7.
    std::vector<TreeItemSpec> Specs(int n, int first = 0) const {
        std::vector<TreeItemSpec> specs(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            specs[size_t(i)].textCallback = true;
            specs[size_t(i)].data = uintptr_t(first + i);
        }
        return specs;
    }
};

// The native control with its model, which is either a new empty one or one the caller has filled
// and hands over.
struct Bare {
    wxDataViewCtrl* view;
    BareModel* model;
    explicit Bare(wxWindow* parent, BareModel* filled = nullptr)
        : view(new wxDataViewCtrl(parent, wxID_ANY, wxPoint(0, 0), kView, wxDV_NO_HEADER)),
          model(filled ? filled : new BareModel) {
        view->AssociateModel(model);
        // AssociateModel has taken its own reference, so dropping the creator's leaves the model
        // to the view. The model pointer kept here is therefore good for as long as the view
        // lives.
        model->DecRef();
        view->AppendTextColumn("", 0, wxDATAVIEW_CELL_INERT, 400);
    }
    // All nodes are in the model before the single ItemsAdded call, because the control may query
    // the model while it handles the notice.
    void AddBatch(BareModel::Node* parent, int n) {
        wxDataViewItemArray items;
        for (int i = 0; i < n; ++i) items.push_back(wxDataViewItem(model->Add(parent, i)));
        model->ItemsAdded(wxDataViewItem(parent == &model->root ? nullptr : parent), items);
    }
};

// Refresh marks the window, Update asks for the paint at once, and the yield handles the events
// still waiting, so that the cost of painting falls inside the pass being timed.
void Painted(wxWindow* window) {
    window->Refresh();
    window->Update();
    wxTheApp->Yield(true);
}

// ---- 10 000 children of one closed node, inserted and opened to the first painted screen ----

void BM_TreeAdapterInsertAndOpen(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    wxFrame* frame = ShownFrame(kView);
    Ours ours(frame);
    SettleOnScreen(ours.tree);
    for (auto _ : state) {
        TreeItemSpec top;
        top.text = "Pictures";
        const TreeItem node = ours.tree->InsertItem(top);
        ours.tree->InsertItems(node, ours.Specs(kChildren));
        ours.tree->Expand(node);
        Painted(ours.tree);
        // Emptying the tree is not part of the measurement; the yield handles the events it causes
        // before the clock runs again.
        state.PauseTiming();
        ours.tree->DeleteAllItems();
        wxTheApp->Yield(true);
        state.ResumeTiming();
    }
    frame->Destroy();
}
BENCHMARK(BM_TreeAdapterInsertAndOpen)->Unit(benchmark::kMillisecond);

void BM_BareDataViewInsertAndOpen(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    wxFrame* frame = ShownFrame(kView);
    Bare bare(frame);
    SettleOnScreen(bare.view);
    for (auto _ : state) {
        BareModel::Node* node = bare.model->Add(&bare.model->root, 0);
        node->container = true;
        bare.model->ItemAdded(wxDataViewItem(), wxDataViewItem(node));
        bare.AddBatch(node, kChildren);
        bare.view->Expand(wxDataViewItem(node));
        Painted(bare.view);
        state.PauseTiming();
        // The order matters: the root must list nothing when Cleared makes the control read the
        // model again, and the nodes are freed last because the control may use their addresses
        // until then.
        bare.model->root.children.clear();
        bare.model->Cleared();
        bare.model->nodes.clear();
        wxTheApp->Yield(true);
        state.ResumeTiming();
    }
    frame->Destroy();
}
BENCHMARK(BM_BareDataViewInsertAndOpen)->Unit(benchmark::kMillisecond);

void BM_WxTreeCtrlInsertAndOpen(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    wxFrame* frame = ShownFrame(kView);
    auto* tree = new wxTreeCtrl(frame, wxID_ANY, wxPoint(0, 0), kView, wxTR_DEFAULT_STYLE | wxTR_HIDE_ROOT);
    SettleOnScreen(tree);
    for (auto _ : state) {
        // DeleteAllItems removes the root as well, so each pass adds it again. The style hides it,
        // which makes "Pictures" the top visible row.
        const wxTreeItemId root = tree->AddRoot("root");
        const wxTreeItemId node = tree->AppendItem(root, "Pictures");
        for (int i = 0; i < kChildren; ++i) tree->AppendItem(node, Label(i));
        tree->Expand(node);
        Painted(tree);
        state.PauseTiming();
        tree->DeleteAllItems();
        wxTheApp->Yield(true);
        state.ResumeTiming();
    }
    frame->Destroy();
}
BENCHMARK(BM_WxTreeCtrlInsertAndOpen)->Unit(benchmark::kMillisecond);

// ---- page-down through the 10 000 rows, one repaint per step ----

void PageDown(benchmark::State& state, wxWindow* window, GtkWidget* treeView) {
    // Scrolling through the adjustment gives both trees the same kind of step, without key events
    // or a moving selection.
    GtkAdjustment* adjustment = gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(treeView));
    Painted(window);
    for (auto _ : state) {
        double next = gtk_adjustment_get_value(adjustment) + gtk_adjustment_get_page_size(adjustment);
        // Goes back to the top when the step would reach the last page. With an upper bound of
        // 10000 and a page of 1000, the limit is 9000: from 7000 the step goes to 8000, and from
        // 8000 it would reach 9000, so it returns to 0.
        if (next >= gtk_adjustment_get_upper(adjustment) - gtk_adjustment_get_page_size(adjustment)) next = 0;
        gtk_adjustment_set_value(adjustment, next);
        Painted(window);
    }
}

void BM_TreeAdapterPageDown(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    wxFrame* frame = ShownFrame(kView);
    Ours ours(frame);
    TreeItemSpec top;
    top.text = "Pictures";
    const TreeItem node = ours.tree->InsertItem(top);
    ours.tree->InsertItems(node, ours.Specs(kChildren));
    ours.tree->Expand(node);
    SettleOnScreen(ours.tree);
    PageDown(state, ours.tree, static_cast<GtkWidget*>(ours.tree->TreeViewWidget()));
    frame->Destroy();
}
BENCHMARK(BM_TreeAdapterPageDown)->Unit(benchmark::kMillisecond);

void BM_BareDataViewPageDown(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    wxFrame* frame = ShownFrame(kView);
    Bare bare(frame);
    BareModel::Node* node = bare.model->Add(&bare.model->root, 0);
    node->container = true;
    bare.model->ItemAdded(wxDataViewItem(), wxDataViewItem(node));
    bare.AddBatch(node, kChildren);
    bare.view->Expand(wxDataViewItem(node));
    SettleOnScreen(bare.view);
    PageDown(state, bare.view, bare.view->GtkGetTreeView());
    frame->Destroy();
}
BENCHMARK(BM_BareDataViewPageDown)->Unit(benchmark::kMillisecond);

// ---- 5 000 items in three levels: open everything, then close everything ----

constexpr int kTop = 50, kMiddle = 10, kLeaves = 9;  // 50 + 500 + 4 500 = 5 050

void BM_TreeAdapterExpandCollapseAll(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    wxFrame* frame = ShownFrame(kView);
    Ours ours(frame);
    std::vector<TreeItem> tops, middles;
    // The returned items serve as the parents of the next level, so the three levels are inserted
    // from the top down, one batch for each parent.
    tops = ours.tree->InsertItems({}, ours.Specs(kTop));
    for (const TreeItem& t : tops) {
        auto m = ours.tree->InsertItems(t, ours.Specs(kMiddle));
        for (const TreeItem& item : m) ours.tree->InsertItems(item, ours.Specs(kLeaves));
        middles.insert(middles.end(), m.begin(), m.end());
    }
    SettleOnScreen(ours.tree);
    for (auto _ : state) {
        for (const TreeItem& t : tops) {
            ours.tree->Expand(t);
            // Parents are opened before their children. With 50 tops and 10 children under each, a
            // pass makes 550 Expand calls and brings 5 050 rows into the open tree.
            for (TreeItem c = ours.tree->GetChildItem(t); c; c = ours.tree->GetNextSiblingItem(c)) ours.tree->Expand(c);
        }
        Painted(ours.tree);
        // Closing the 50 top items hides everything below them, so the middle level needs no calls
        // of its own.
        for (const TreeItem& t : tops) ours.tree->Expand(t, CTreeCtrl::ExpandCode::Collapse);
        Painted(ours.tree);
    }
    frame->Destroy();
}
BENCHMARK(BM_TreeAdapterExpandCollapseAll)->Unit(benchmark::kMillisecond);

void BM_BareDataViewExpandCollapseAll(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    wxFrame* frame = ShownFrame(kView);
    // Filled before the control lists it, as a tree is when it is built.
    auto* model = new BareModel;
    for (int t = 0; t < kTop; ++t) {
        BareModel::Node* top = model->Add(&model->root, t);
        top->container = true;
        for (int m = 0; m < kMiddle; ++m) {
            BareModel::Node* middle = model->Add(top, m);
            middle->container = true;
            for (int l = 0; l < kLeaves; ++l) model->Add(middle, l);
        }
    }
    // Takes over the model, so the benchmark does not release it.
    Bare bare(frame, model);
    const auto tops = bare.model->root.children;
    SettleOnScreen(bare.view);
    for (auto _ : state) {
        for (BareModel::Node* t : tops) {
            bare.view->Expand(wxDataViewItem(t));
            for (BareModel::Node* m : t->children) bare.view->Expand(wxDataViewItem(m));
        }
        Painted(bare.view);
        for (BareModel::Node* t : tops) bare.view->Collapse(wxDataViewItem(t));
        Painted(bare.view);
    }
    frame->Destroy();
}
BENCHMARK(BM_BareDataViewExpandCollapseAll)->Unit(benchmark::kMillisecond);

// ---- memory of 10 000 inserted items ----

void BM_TreeAdapterMemory(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    long long bytes = 0;
    for (auto _ : state) {
        auto* model = new CTreeCtrlModel;
        IndexSource source;
        source.model = model;
        model->SetSource(&source);
        std::vector<TreeItemSpec> specs(kChildren);
        for (int i = 0; i < kChildren; ++i) {
            specs[size_t(i)].textCallback = true;
            specs[size_t(i)].data = uintptr_t(i);
        }
        // The model and the specs exist before counting starts, and counting stops before the
        // model is released. The sum is thus what the insertion itself added and still holds.
        g_bytes = 0;
        g_counting = true;
        model->InsertBatch({}, specs);
        g_counting = false;
        bytes = g_bytes.load();
        model->DecRef();
    }
    state.counters["bytes"] = double(bytes);
    // Uses the sum of the last pass, since bytes is overwritten each time; 1 280 000 bytes would
    // show as 128 per item.
    state.counters["bytes_per_item"] = double(bytes) / kChildren;
}
BENCHMARK(BM_TreeAdapterMemory)->Unit(benchmark::kMillisecond);

void BM_DataViewTreeStoreMemory(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    long long bytes = 0;
    for (auto _ : state) {
        auto* store = new wxDataViewTreeStore;
        g_bytes = 0;
        g_counting = true;
        // The labels are made while counting, but a temporary that is freed again cancels out,
        // which leaves what the store keeps.
        for (int i = 0; i < kChildren; ++i) store->AppendItem(wxDataViewItem(), Label(i));
        g_counting = false;
        bytes = g_bytes.load();
        store->DecRef();
    }
    state.counters["bytes"] = double(bytes);
    state.counters["bytes_per_item"] = double(bytes) / kChildren;
}
BENCHMARK(BM_DataViewTreeStoreMemory)->Unit(benchmark::kMillisecond);

}  // namespace
