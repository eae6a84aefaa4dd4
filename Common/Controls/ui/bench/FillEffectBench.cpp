// The "metal" background effect on 400 x 120 through the wxDC surface, beside the toolkit's own
// linear gradient of the same rectangle. Run under xvfb-run.
#include "ControlsUI/richtext/RichTextDcSurface.h"
#include "BenchToolkit.h"

#include <benchmark/benchmark.h>

#include <wx/dcmemory.h>

namespace {

constexpr int kWidth = 400, kHeight = 120;

void BM_FillEffectMetal(benchmark::State& state) {
    if (!StartToolkit())
        return state.SkipWithError("no display");
    wxBitmap target(kWidth, kHeight, 24);
    wxMemoryDC dc(target);
    CRichTextDcSurface surface(dc);
    RichTextStyle style;
    style.bgEffect = 15;
    style.bkColor = RGB(40, 90, 200);
    style.bgMidColor = RGB(250, 250, 210);
    style.bgEndColor = RGB(120, 20, 60);
    for (auto _ : state)
        surface.FillBackground(RichRect{0, 0, kWidth, kHeight}, style);
}
BENCHMARK(BM_FillEffectMetal)->Unit(benchmark::kMillisecond);

void BM_GradientFillLinear(benchmark::State& state) {
    if (!StartToolkit())
        return state.SkipWithError("no display");
    wxBitmap target(kWidth, kHeight, 24);
    wxMemoryDC dc(target);
    for (auto _ : state)
        dc.GradientFillLinear(wxRect(0, 0, kWidth, kHeight), wxColour(40, 90, 200), wxColour(120, 20, 60));
}
BENCHMARK(BM_GradientFillLinear)->Unit(benchmark::kMillisecond);

}  // namespace
