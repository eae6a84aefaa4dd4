// A zoom change on the view tab manager with a 24 MP picture in all three views, beside the same
// change on a single canvas with that picture: SetZoom between 1/3 and 1/2 and the paint it asks
// for. Goal: within 1.3 x of the single canvas (the hidden views must not repaint).
#include <benchmark/benchmark.h>

#include <wx/panel.h>

#include "BenchToolkit.h"
#include "Edit/ViewTabIndex.h"
#include "EditUI/EditSlotView.h"
#include "EditUI/LayerView.h"
#include "EditUI/ViewTabManager.h"
#include "ImageLib/DIBManager.h"

namespace {

struct ZoomScene {
    wxFrame* frame = nullptr;
    CViewTabManager* tabs = nullptr;
    CLayerView* single = nullptr;
    CDIBPtr image;
    ZoomScene() {
        InitDIBManager();
        image = GetDIBManager()->CreateDIB(6000, 4000, 24);
        uint32_t seed = 5;
        uint8_t* bits = image->GetBits();
        for (uint64_t i = 0; i < image->GetImageSize(); ++i) {
            seed = seed * 1103515245u + 12345u;
            bits[i] = uint8_t(seed >> 16);
        }
        frame = ShownFrame(wxSize(1700, 700));
        auto* panel = new wxPanel(frame);
        tabs = new CViewTabManager;
        tabs->Create(panel);
        tabs->CreateControls(1);
        tabs->SetSize(0, 0, 800, 600);
        tabs->SetOriginalImage(image);
        tabs->SetEditedImage(image, image->GetWidth());
        tabs->SetThirdImage(image);
        tabs->SelectTab(EditedTabIndex(), TRUE);
        single = new CLayerView(panel, wxID_ANY, wxPoint(820, 0), wxSize(800, 600 - 24));
        single->SetImage(image);
        for (int i = 0; i < 50; ++i) wxTheApp->Yield(true);
    }
};

ZoomScene* TheZoomScene() {
    static ZoomScene* scene = StartToolkit() ? new ZoomScene : nullptr;
    return scene;
}

void BM_ViewTabManagerZoom(benchmark::State& state) {
    ZoomScene* s = TheZoomScene();
    if (!s) {
        state.SkipWithError("no display");
        return;
    }
    int step = 0;
    for (auto _ : state) {
        s->tabs->SetZoom(1, 2 + (step++ & 1), FALSE, TRUE, TRUE);
        s->tabs->Update();
    }
}
BENCHMARK(BM_ViewTabManagerZoom)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: the same zoom change on one canvas of the edited view's size.
void BM_SingleLayerViewZoom(benchmark::State& state) {
    ZoomScene* s = TheZoomScene();
    if (!s) {
        state.SkipWithError("no display");
        return;
    }
    int step = 0;
    for (auto _ : state) {
        s->single->SetZoom(1, 2 + (step++ & 1));
        s->single->Update();
    }
}
BENCHMARK(BM_SingleLayerViewZoom)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
