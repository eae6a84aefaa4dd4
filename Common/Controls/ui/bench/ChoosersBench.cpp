// The angle control's ball repaint (discs, blur, antialias, shown through a bitmap) beside the
// same Gaussian blur alone on that picture, at 120 x 120: the ball repaints on every move of a
// drag. Run under xvfb-run.
#include "ControlsUI/choosers/AngleControl.h"
#include "BenchToolkit.h"

#include "Effects/GaussianBlur.h"
#include "ImageLib/DIBManager.h"
#include "ImageLib/FilterParams.h"

#include <benchmark/benchmark.h>

#include <wx/dcmemory.h>
#include <wx/frame.h>

namespace {

constexpr int kSide = 120;

bool Start() {
    static const bool started = [] {
        InitDIBManager();
        return StartToolkit();
    }();
    return started;
}

void BM_BallRepaint(benchmark::State& state) {
    if (!Start()) return state.SkipWithError("no display");
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench");
    auto* ball = new CAngleControl(frame, wxID_ANY, wxPoint(0, 0), wxSize(kSide, kSide));
    ball->SetBallMode(true);
    ball->SetPolar(225, 0.5f);
    wxBitmap target(kSide, kSide, 24);
    wxMemoryDC dc(target);
    for (auto _ : state) ball->Draw(dc);
    dc.SelectObject(wxNullBitmap);
    frame->Destroy();
}
BENCHMARK(BM_BallRepaint)->Unit(benchmark::kMillisecond);

// The peer: the blur alone, with the ball's radius, on the ball's picture.
void BM_BallBlurAlone(benchmark::State& state) {
    if (!Start()) return state.SkipWithError("no display");
    CAngleState angle(kSide, kSide);
    angle.SetBallMode(true);
    angle.SetPolar(225, 0.5f);
    CAngleState::Report report;
    const CAngleState::Ball layout = angle.PaintBall(report);
    const CDIBPtr picture = RenderAngleBall(layout, kSide, kSide, RGB(236, 232, 224));
    CGaussianBlurParams blur;
    blur.radius = int(kSide * 0.25 + 0.5);
    blur.allowThreads = 0;
    CGaussianBlur filter;
    for (auto _ : state) benchmark::DoNotOptimize(filter.Run(picture, blur));
}
BENCHMARK(BM_BallBlurAlone)->Unit(benchmark::kMillisecond);

}  // namespace
