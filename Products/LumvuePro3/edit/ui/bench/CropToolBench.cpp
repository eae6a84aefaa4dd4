// The crop tool's paint per mouse move: a 1920 x 1080 edit view over a 24-megapixel picture at
// the zoom that fits it (the tool's copy at the on-screen size already made), the rectangle moved
// by one pixel before each paint, beside the peer: DrawPreview of the same view without the crop
// overlay, with a preview of the same on-screen size. Goals: within 1.3 x of the peer's time and
// at least 60 frames a second, so that the shade and handles follow the pointer.
#include <benchmark/benchmark.h>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/panel.h>

#include "BenchToolkit.h"
#include "EditUI/CropTool.h"
#include "EditUI/EditDIBView.h"
#include "ImageLib/DIBManager.h"
#include "NoisePicture.h"
#include "ImageOps/GeometryOps.h"

namespace {

constexpr int kClientW = 1920, kClientH = 1080, kImageW = 6000, kImageH = 4000;

struct Scene {
    wxFrame* frame = nullptr;
    CEditDIBView* view = nullptr;
    CDIBPtr onScreen;  // the picture at the fitted zoom: the peer's preview
    CCropTool tool;
    wxBitmap target{kClientW, kClientH, 24};
    Scene() {
        InitDIBManager();
        frame = ShownFrame(wxSize(400, 300));
        auto* panel = new wxPanel(frame);
        view = new CEditDIBView(panel, wxID_ANY, wxPoint(0, 0), wxSize(400, 300));
        view->SetImage(NoisePicture(kImageW, kImageH, 7));
        for (int round = 0; round < 5 && view->GetClientSize() != wxSize(kClientW, kClientH); ++round) {
            view->SetSize(view->GetSize() + wxSize(kClientW, kClientH) - view->GetClientSize());
            for (int i = 0; i < 20; ++i) wxTheApp->Yield(true);
        }
        view->ZoomToFit();
        const CanvasGeometry& g = view->GetGeometry();
        CImagePtr scaled;
        ResizeDIB(scaled, view->GetImage(), g.ZoomedWidth(), g.ZoomedHeight(), 0);
        onScreen = scaled.GetDIB();
    }
};

Scene* TheScene() {
    static Scene* scene = StartToolkit() ? new Scene : nullptr;
    return scene;
}

bool Ready(benchmark::State& state, Scene* s) {
    if (s && s->view->GetClientSize() == wxSize(kClientW, kClientH)) return true;
    state.SkipWithError("no display, or the view does not have the client size");
    return false;
}

void BM_CropToolPaint(benchmark::State& state) {
    Scene* s = TheScene();
    if (!Ready(state, s)) return;
    s->view->SetPreviewImage(CDIBPtr(), 0, 0, 0);
    s->view->SetTool(&s->tool);
    s->tool.SetCropRect(1000, 800, 4000, 3000);
    wxMemoryDC dc(s->target);
    s->view->Paint(dc, wxRect(0, 0, kClientW, kClientH));  // makes the copy at the on-screen size
    int step = 0;
    for (auto _ : state) {
        const int d = step++ % 2;
        s->tool.SetCropRect(1000 + d, 800 + d, 4000 + d, 3000 + d);
        s->view->Paint(dc, wxRect(0, 0, kClientW, kClientH));
    }
    s->view->SetTool(nullptr);
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CropToolPaint)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: the view's own preview drawing of a picture of the same on-screen size, no overlay.
void BM_CropToolPeerDrawPreview(benchmark::State& state) {
    Scene* s = TheScene();
    if (!Ready(state, s)) return;
    s->view->SetTool(nullptr);
    s->view->SetPreviewImage(s->onScreen, 1, 1, 1);
    wxMemoryDC dc(s->target);
    for (auto _ : state) s->view->DrawPreview(dc, wxRect(0, 0, kClientW, kClientH));
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CropToolPeerDrawPreview)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
