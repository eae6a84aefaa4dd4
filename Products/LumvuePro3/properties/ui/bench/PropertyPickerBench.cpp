// Filling the multiple picker's check-box tree with every field of the registry (about 380
// fields in 22 groups): the field tree and our model built, then shown in the tree window;
// beside it a plain wxTreeCtrl filled with the same labels and check-box state images. Run
// under xvfb-run.
#include <benchmark/benchmark.h>

#include <wx/treectrl.h>

#include "BenchToolkit.h"
#include "Data/MetadataHandler.h"
#include "PropertiesUI/PropertyPickers.h"

namespace {

const wxSize kWindow(320, 480);

// One registry serves both benchmarks and is loaded on first use. A call that still finds it
// unloaded tries the load again.
const CMetadataHandler& Registry() {
    static CMetadataHandler handler;
    if (!handler.IsLoaded()) handler.Load();
    return handler;
}

void BM_MultiplePickerTree(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    wxFrame* frame = ShownFrame(kWindow);
    auto* tree = new CMultiplePropertyPickerDialogTree(frame, wxID_ANY, kWindow);
    tree->Initialize(nullptr);
    size_t items = 0;
    for (auto _ : state) {
        // Built inside the loop, so its cost is part of each measured iteration. It lives until
        // the end of the loop body, after the tree has been emptied.
        CMultiplePickerModel model(Registry(), 0);
        tree->Populate(model.Tree());
        // Has to be read before the tree is emptied, as the counter is reported after the loop.
        items = tree->GetCount();
        tree->DeleteAllItems();
    }
    state.counters["items"] = double(items);
    frame->Destroy();
    // Destroying a frame is deferred, so the yield gives the toolkit the chance to delete it
    // before the next run opens its own.
    wxTheApp->Yield(true);
}
BENCHMARK(BM_MultiplePickerTree)->Unit(benchmark::kMicrosecond);

void BM_WxTreeCtrlSameLabels(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    wxFrame* frame = ShownFrame(kWindow);
    auto* tree = new wxTreeCtrl(frame, wxID_ANY, wxDefaultPosition, kWindow, wxTR_DEFAULT_STYLE | wxTR_HIDE_ROOT);
    wxImageList states(16, 16, true, 4);
    for (int i = 0; i < 4; ++i) states.Add(wxBitmap(16, 16));
    tree->SetStateImageList(&states);
    // Built once ahead of the loop, so the timing here covers filling and emptying the control but
    // not making the model.
    CMultiplePickerModel labels(Registry(), 0);
    size_t items = 0;
    for (auto _ : state) {
        tree->Freeze();
        const wxTreeItemId root = tree->AddRoot("");
        // A std::function, because the lambda calls itself through the captured reference. The
        // model's root gets no item of its own; its children go directly under the hidden root.
        std::function<void(const PickerNode*, const wxTreeItemId&)> add = [&](const PickerNode* node,
                                                                               const wxTreeItemId& parent) {
            for (const auto& child : node->children) {
                const wxTreeItemId item = tree->AppendItem(parent, child->text);
                // State 3 is the last of the four blank images added above.
                if (child->hasCheckBox) tree->SetItemState(item, 3);
                add(child.get(), item);
            }
        };
        add(labels.Tree().GetRoot(), root);
        items = tree->GetCount();
        tree->Thaw();
        // Also removes the root, which the next iteration needs because a tree accepts only one.
        tree->DeleteAllItems();
    }
    state.counters["items"] = double(items);
    // The control doesn't own a list given by SetStateImageList, so it is detached before the
    // local list goes away.
    tree->SetStateImageList(nullptr);
    frame->Destroy();
    wxTheApp->Yield(true);
}
BENCHMARK(BM_WxTreeCtrlSameLabels)->Unit(benchmark::kMicrosecond);

}  // namespace
