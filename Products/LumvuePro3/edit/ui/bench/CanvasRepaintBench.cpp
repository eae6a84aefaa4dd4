// Full repaints of a 1920 × 1080 canvas from a 24 MP 24-bit picture at 1/4, 1/1 and 2/1, beside
// the toolkit's own way to show the same area: wxGraphicsContext::DrawBitmap of a wxBitmap scaled
// beforehand to the client's size. Goals: within 1.5 × of the peer at every zoom, and at least 30
// repaints a second at 1/1. Both draw into the same 1920 × 1080 memory picture.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/panel.h>

#include "BenchToolkit.h"
#include "EditUI/LayerView.h"
#include "ImageLib/DIBManager.h"

namespace {

constexpr int kClientW = 1920, kClientH = 1080;

struct Scene {
    wxFrame* frame = nullptr;
    CLayerView* view = nullptr;
    CDIBPtr image;
    wxBitmap target{kClientW, kClientH, 24};
    Scene() {
        InitDIBManager();
        image = GetDIBManager()->CreateDIB(6000, 4000, 24);
        uint32_t seed = 3;
        uint8_t* bits = image->GetBits();
        for (uint64_t i = 0; i < image->GetImageSize(); ++i) {
            seed = seed * 1103515245u + 12345u;
            bits[i] = uint8_t(seed >> 16);
        }
        frame = ShownFrame(wxSize(400, 300));
        // On a panel, so that the frame does not fit its only child to itself.
        auto* panel = new wxPanel(frame);
        view = new CLayerView(panel, wxID_ANY, wxPoint(0, 0), wxSize(400, 300));
        // Larger than the screen: the view lays out and paints as a child of that size does.
        view->SetImage(image);
        // The scroll bars come and go with the size: grow until the client has it.
        for (int round = 0; round < 5 && view->GetClientSize() != wxSize(kClientW, kClientH); ++round) {
            view->SetSize(view->GetSize() + wxSize(kClientW, kClientH) - view->GetClientSize());
            for (int i = 0; i < 20; ++i) wxTheApp->Yield(true);
        }
    }
};

Scene* TheScene() {
    static Scene* scene = StartToolkit() ? new Scene : nullptr;
    return scene;
}

void BM_CanvasRepaint(benchmark::State& state) {
    Scene* s = TheScene();
    if (!s || s->view->GetClientSize().x < kClientW || s->view->GetClientSize().y < kClientH) {
        state.SkipWithError("no display, or the view is smaller than the client size");
        return;
    }
    // At 1/4 the scroll bars go: the client grows beyond 1920 × 1080, and the same area is painted.
    s->view->SetZoom(int(state.range(0)), int(state.range(1)));
    const POINT centre{3000, 2000};
    s->view->UpdateLayout(&centre, FALSE);
    wxMemoryDC dc(s->target);
    for (auto _ : state) s->view->Paint(dc, wxRect(0, 0, kClientW, kClientH));
    state.counters["repaints/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CanvasRepaint)->Args({1, 1})->Args({2, 1})->Args({1, 4})->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: the visible area prepared once as a wxBitmap of its window size (at 1/4 the whole
// picture, 1500 × 1000, else the part that fills the client), drawn whole by a graphics context
// over the background, as the canvas fills what the picture leaves.
void BM_GraphicsContextDrawBitmap(benchmark::State& state) {
    Scene* s = TheScene();
    if (!s) {
        state.SkipWithError("no display");
        return;
    }
    const int num = int(state.range(0)), den = int(state.range(1));
    const int areaW = std::min(kClientW, 6000 * num / den), areaH = std::min(kClientH, 4000 * num / den);
    const int sourceW = areaW * den / num, sourceH = areaH * den / num;
    wxImage part(sourceW, sourceH, false);
    unsigned char* out = part.GetData();
    for (int y = 0; y < sourceH; ++y) {
        const uint8_t* row = s->image->GetScanLine(s->image->GetHeight() - 1 - y);
        for (int x = 0; x < sourceW; ++x, out += 3)
            out[0] = row[3 * x + 2], out[1] = row[3 * x + 1], out[2] = row[3 * x];
    }
    const wxBitmap scaled(part.Scale(areaW, areaH, wxIMAGE_QUALITY_NEAREST), 24);
    wxMemoryDC dc(s->target);
    for (auto _ : state) {
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
        if (areaW < kClientW || areaH < kClientH) {
            gc->SetBrush(*wxBLACK_BRUSH);
            gc->DrawRectangle(0, 0, kClientW, kClientH);
        }
        gc->DrawBitmap(scaled, (kClientW - areaW) / 2, (kClientH - areaH) / 2, areaW, areaH);
        gc->Flush();
    }
    state.counters["repaints/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GraphicsContextDrawBitmap)
    ->Args({1, 1})
    ->Args({2, 1})
    ->Args({1, 4})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
