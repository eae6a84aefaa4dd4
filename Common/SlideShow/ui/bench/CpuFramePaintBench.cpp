// The CPU show's frame tick: its paint handler puts the presented 1920 × 1080 surface on the window
// through a wxBufferedPaintDC (PaintSurface, as the engine's paint does); beside a plain
// wxBufferedPaintDC blit of a wxBitmap of the same size, in turn in one run, each through a
// Refresh and Update of a window of its own. Goal: at most 1.2× the plain blit. Runs on an X server
// (xvfb-run -a -s "-screen 0 1920x1080x24").
#include <benchmark/benchmark.h>

#include <wx/dcbuffer.h>
#include <wx/frame.h>

#include "BenchToolkit.h"
#include "ImageLib/DIBManager.h"
#include "ShowBench.h"
#include "SlideShow/CpuTransforms.h"
#include "SlideShowUI/OldSlideItemDrawing.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;

struct Scene {
    wxFrame* show = nullptr;
    wxFrame* plain = nullptr;
    CDIBPtr surface;
    wxBitmap bitmap{kWidth, kHeight, 24};
    bool ready = false;
    Scene() {
        InitDIBManager();
        surface = MakeSurface(kWidth, kHeight);
        if (surface.IsNull()) return;
        for (int y = 0; y < kHeight; ++y) {
            uint8_t* line = surface->GetScanLine(surface->MemoryRowOf(y));
            for (int x = 0; x < kWidth * 4; ++x) line[x] = uint8_t(x * 7 + y);
        }
        show = ShownFrame(wxSize(kWidth, kHeight));
        plain = ShownFrame(wxSize(kWidth, kHeight));
        show->SetBackgroundStyle(wxBG_STYLE_PAINT);
        plain->SetBackgroundStyle(wxBG_STYLE_PAINT);
        // The show's handler, as the engine paints a presented surface.
        show->Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxBufferedPaintDC dc(show);
            PaintSurface(dc, *surface);
        });
        plain->Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxBufferedPaintDC dc(plain);
            dc.DrawBitmap(bitmap, 0, 0);
        });
        SettleOnScreen(show);
        SettleOnScreen(plain);
        ready = show->GetClientSize() == wxSize(kWidth, kHeight) && plain->GetClientSize() == wxSize(kWidth, kHeight);
    }
};

Scene* TheScene() {
    static Scene* scene = StartToolkit() ? new Scene : nullptr;
    return scene;
}

void CpuFramePaintBesidePlainBlit(benchmark::State& state) {
    Scene* s = TheScene();
    if (!s || !s->ready) {
        state.SkipWithError("no display of 1920 x 1080, or the windows are not on the screen at their size");
        return;
    }
    showbench::InTurn(
        state,
        [&] {
            s->show->Refresh(false);
            s->show->Update();
        },
        [&] {
            s->plain->Refresh(false);
            s->plain->Update();
        },
        [] {}, "frame_ms", "plain_ms", 1000.0);
}
BENCHMARK(CpuFramePaintBesidePlainBlit)->Unit(benchmark::kMillisecond)->Iterations(60)->UseManualTime();

}  // namespace
