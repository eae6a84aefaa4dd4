// A full repaint of the 650 × 80 slide-show control panel with its pictures and texts (its
// buffered painting and the copy to the window), beside the plain peer of the same size: a
// wxMemoryDC filled and copied to the window. Goal: at most 3 × the peer. Runs on an X server
// (xvfb-run -a -s "-screen 0 1280x1024x24").
#include <benchmark/benchmark.h>

#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>

#include "BenchToolkit.h"
#include "Foundation/ResourceBundle.h"
#include "Foundation/ResourceModule.h"
#include "SlideShowUI/SlideshowControlWnd.h"

namespace {

constexpr int kWidth = 650, kHeight = 80;

struct Scene {
    ResourceModule bundle;
    wxFrame* show = nullptr;
    CSlideshowControlWnd* panel = nullptr;
    wxBitmap buffer{kWidth, kHeight, 24};
    bool ready = false;
    Scene() {
        std::wstring error;
        const std::filesystem::path folder = LUMVUE_BUNDLE;
        if (!LoadStringTableFile(folder / "strings.txt", bundle, error) || !LoadResourceFiles(folder, bundle, error))
            return;
        SetDefaultResourceModule(&bundle);
        show = ShownFrame(wxSize(800, 300));
        panel = new CSlideshowControlWnd(show, nullptr, {}, wxRect(75, 100, kWidth, kHeight));
        panel->SetSpeedSliderEnabled(1);
        panel->SetCounter(12, 345);
        panel->Show();
        SettleOnScreen(panel);
        ready = panel->GetClientSize() == wxSize(kWidth, kHeight);
    }
};

Scene* TheScene() {
    static Scene* scene = StartToolkit() ? new Scene : nullptr;
    return scene;
}

void BM_ControlPanelRepaint(benchmark::State& state) {
    Scene* s = TheScene();
    if (!s || !s->ready) {
        state.SkipWithError("no display, or the panel is not on the screen at its size");
        return;
    }
    wxClientDC window(s->panel);
    for (auto _ : state) {
        wxMemoryDC dc(s->buffer);
        s->panel->PaintPanel(dc);
        window.Blit(0, 0, kWidth, kHeight, &dc, 0, 0);
    }
    state.counters["repaints/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ControlPanelRepaint)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The peer: the same memory picture filled with the panel's grey and copied to the same window.
void BM_MemoryDCFillAndBlit(benchmark::State& state) {
    Scene* s = TheScene();
    if (!s || !s->ready) {
        state.SkipWithError("no display, or the panel is not on the screen at its size");
        return;
    }
    wxClientDC window(s->panel);
    const wxBrush grey(wxColour(150, 150, 150));
    for (auto _ : state) {
        wxMemoryDC dc(s->buffer);
        dc.SetBackground(grey);
        dc.Clear();
        window.Blit(0, 0, kWidth, kHeight, &dc, 0, 0);
    }
    state.counters["repaints/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MemoryDCFillAndBlit)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
