// A view's paint of a 24-megapixel picture into a 1920 x 1080 screen, by the path the view
// chooses, beside IP_DrawImage (the drawing the views used before) on the same rectangles.
// Run under xvfb-run; the argument is the number of threads.
#include "ImageLibUI/DrawDIB.h"
#include "BenchToolkit.h"

#include "EffectsUI/DrawImage.h"
#include "ImageLib/DIBManager.h"
#include "ImageLibTesting/TestImages.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>

namespace {

const CDIBPtr& Picture() {
    static const CDIBPtr picture = [] {
        InitDIBManager();
        return testimg::Noise(6000, 4000, 24);
    }();
    return picture;
}

// Fit zoom into 1920 x 1080 shows the whole picture at 1620 x 1080; at 4x the screen shows a
// 480 x 270 part of it.
constexpr RECT kFitDest{0, 0, 1620, 1080}, kFitSource{0, 0, 6000, 4000};
constexpr RECT kZoomDest{0, 0, 1920, 1080}, kZoomSource{2000, 1500, 2480, 1770};

template <typename Paint>
void Frame(benchmark::State& state, Paint paint) {
    if (!StartToolkit())
        return state.SkipWithError("no display");
    const CDIBPtr& picture = Picture();
    const int saved = omp_get_max_threads();
    omp_set_num_threads(int(state.range(0)));
    wxBitmap screen(1920, 1080, 24);
    wxMemoryDC dc(screen);
    for (auto _ : state)
        if (!paint(picture, dc))
            state.SkipWithError("nothing drawn");
    omp_set_num_threads(saved);
}

int StandIn(const CDIBPtr& picture, wxDC& dc, const RECT& d, const RECT& s) {
    return IP_DrawImage(dc, d.left, d.top, d.right - d.left, d.bottom - d.top, &picture->GetBitmapInfo()->bmiHeader,
                        picture->GetBits(), s.left, s.top, s.right - s.left, s.bottom - s.top, 0);
}

void BM_PaintFitReduced(benchmark::State& state) {
    Frame(state, [](const CDIBPtr& p, wxDC& dc) { return DrawDIBPartBy(PaintPath::Reduce, p, dc, kFitDest, kFitSource); });
}
void BM_PaintFit_IP_DrawImage(benchmark::State& state) {
    Frame(state, [](const CDIBPtr& p, wxDC& dc) { return StandIn(p, dc, kFitDest, kFitSource); });
}
void BM_PaintZoom4Cubic(benchmark::State& state) {
    Frame(state,
          [](const CDIBPtr& p, wxDC& dc) { return DrawDIBPartBy(PaintPath::InterpolateB, p, dc, kZoomDest, kZoomSource); });
}
void BM_PaintZoom4Replicated(benchmark::State& state) {
    Frame(state,
          [](const CDIBPtr& p, wxDC& dc) { return DrawDIBPartBy(PaintPath::Replicate, p, dc, kZoomDest, kZoomSource); });
}
void BM_PaintZoom4_IP_DrawImage(benchmark::State& state) {
    Frame(state, [](const CDIBPtr& p, wxDC& dc) { return StandIn(p, dc, kZoomDest, kZoomSource); });
}

}  // namespace

BENCHMARK(BM_PaintFitReduced)->Arg(1)->Arg(15)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PaintFit_IP_DrawImage)->Arg(1)->Arg(15)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PaintZoom4Cubic)->Arg(1)->Arg(15)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PaintZoom4Replicated)->Arg(1)->Arg(15)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PaintZoom4_IP_DrawImage)->Arg(1)->Arg(15)->Unit(benchmark::kMillisecond)->UseRealTime();
