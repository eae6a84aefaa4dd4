// The soft drop shadow of a 4000 x 3000 object on a memory context (its two bands read back,
// mixed and drawn again), beside the toolkit's graphics context drawing a blurred-rectangle
// shadow of the same size: the same band columns and rows filled in the shadow colour at their
// falling opacity. Run under xvfb-run.
#include <benchmark/benchmark.h>

#include <memory>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/init.h>

#include "Print/SoftShadow.h"
#include "PrintUI/PrintDrawing.h"

namespace {

constexpr int kLeft = 20, kTop = 20, kRight = kLeft + 4000, kBottom = kTop + 3000;
constexpr COLORREF kShadow = RGB(110, 110, 120);

bool Start() {
    static int argc = 1;
    static wxChar arg0[] = wxT("print_bench");
    static wxChar* argv[] = {arg0, nullptr};
    static const bool started = [] {
        wxApp::SetInstance(new wxApp);
        return wxEntryStart(argc, argv);
    }();
    return started;
}

wxBitmap& Page() {
    static wxBitmap page(kRight + 160, kBottom + 160, 24);
    return page;
}

void BM_DrawSoftShadow(benchmark::State& state) {
    if (!Start()) return state.SkipWithError("no display");
    wxMemoryDC dc(Page());
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    for (auto _ : state) {
        DrawSoftShadow(dc, kLeft, kTop, kRight, kBottom, kShadow, false);
    }
}
BENCHMARK(BM_DrawSoftShadow)->Unit(benchmark::kMillisecond);

// The peer: one translucent column and one translucent row per step of the band.
void BM_GraphicsContextShadow(benchmark::State& state) {
    if (!Start()) return state.SkipWithError("no display");
    wxMemoryDC dc(Page());
    const SoftShadowSize s = ShadowSize(kRight - kLeft, kBottom - kTop);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    for (auto _ : state) {
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
        gc->SetPen(*wxTRANSPARENT_PEN);
        for (int k = 0; k < s.d - 1; ++k) {
            const int alpha = int(255 * (1.0 - s.g * (k + 1)));
            gc->SetBrush(wxBrush(wxColour(GetRValue(kShadow), GetGValue(kShadow), GetBValue(kShadow), alpha)));
            gc->DrawRectangle(kRight + s.e + 1 + k, kTop + s.d - k, 1, kBottom - kTop - s.d + 1 + 2 * k);
            gc->DrawRectangle(kLeft + s.d - k, kBottom + s.e + 1 + k, kRight - kLeft - s.d + 1 + k, 1);
        }
        gc->Flush();
    }
}
BENCHMARK(BM_GraphicsContextShadow)->Unit(benchmark::kMillisecond);

}  // namespace
