// Alpha drawing beside the toolkit's own bitmap drawing, and the memory DC beside the toolkit's
// buffered DC. Run under xvfb-run.
#include "ControlsUI/AlphaBitmap.h"
#include "ControlsUI/MemDC.h"
#include "BenchToolkit.h"

#include <benchmark/benchmark.h>

#include <vector>
#include <wx/app.h>
#include <wx/dcbuffer.h>
#include <wx/init.h>

namespace {

wxBitmap Icon() {
    std::vector<uint8_t> pixels(16 * 16 * 4);
    // Every fourth byte is alpha and equals the pixel's number, so the 256 pixels go through each
    // alpha value from 0 to 255 once. Byte 7, for example, is the alpha of pixel 1 and becomes 1.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t(i % 4 == 3 ? (i / 4) % 256 : i * 7);
    return CreateAlphaBitmap(pixels.data(), 16, 16);
}

// One iteration is 1000 draws, so a figure in milliseconds reads as microseconds per draw. x runs
// from 0 to 47, which keeps the 16 wide icon inside the 64 wide target.
void BM_DrawBitmap(benchmark::State& state) {
    if (!StartToolkit())
        return state.SkipWithError("no display");
    const wxBitmap icon = Icon();
    wxBitmap target(64, 64, 24);
    wxMemoryDC dc(target);
    for (auto _ : state)
        for (int i = 0; i < 1000; ++i)
            dc.DrawBitmap(icon, i % 48, 8, true);
}
BENCHMARK(BM_DrawBitmap)->Unit(benchmark::kMillisecond);

// Uses the same icon, target size and positions as BM_DrawBitmap, so that the two figures differ
// by the drawing call.
void BM_DrawAlphaBitmap(benchmark::State& state) {
    if (!StartToolkit())
        return state.SkipWithError("no display");
    const wxBitmap icon = Icon();
    wxBitmap target(64, 64, 24);
    wxMemoryDC dc(target);
    for (auto _ : state)
        for (int i = 0; i < 1000; ++i)
            DrawAlphaBitmap(dc, 0, 0, 0, 0, i % 48, 8, icon, Normal);
}
BENCHMARK(BM_DrawAlphaBitmap)->Unit(benchmark::kMillisecond);

// The bitmap and its DC are made before the loop, so only paint is timed.
template <typename Paint>
void Frame(benchmark::State& state, Paint paint) {
    if (!StartToolkit())
        return state.SkipWithError("no display");
    wxBitmap screen(1280, 1024, 24);
    wxMemoryDC target(screen);
    target.SetBackground(*wxWHITE_BRUSH);
    for (auto _ : state)
        paint(target);
}

// The last rectangle starts at 980, 784 and ends at 1180, 884, so none is clipped by the 1280 x
// 1024 surface.
void DrawScene(wxDC& dc) {
    dc.SetBrush(*wxBLUE_BRUSH);
    for (int i = 0; i < 50; ++i)
        dc.DrawRectangle(i * 20, i * 16, 200, 100);
}

// The buffered DC copies to the target when it is destroyed at the end of the lambda, so the copy
// is part of the time.
void BM_BufferedDC(benchmark::State& state) {
    Frame(state, [](wxDC& target) {
        wxBufferedDC dc(&target, wxSize(1280, 1024));
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        DrawScene(dc);
    });
}
BENCHMARK(BM_BufferedDC)->Unit(benchmark::kMillisecond);

void BM_MemDC(benchmark::State& state) {
    Frame(state, [](wxDC& target) {
        const wxRect all(0, 0, 1280, 1024);
        CMemDC dc(target, &all);
        DrawScene(*dc);
    });
}
BENCHMARK(BM_MemDC)->Unit(benchmark::kMillisecond);

}  // namespace
