// Repainting a parameter slider for one position step of a drag, beside a native slider of the
// same size moved and repainted the same way. Run under xvfb-run.
#include "ControlsUI/FancySlider.h"

#include <benchmark/benchmark.h>

#include "BenchToolkit.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/slider.h>

namespace {

// Times one drag step, a new position followed by a forced repaint, for two kinds of slider.
// DragSteps does the common work: it calls make to build the slider in a frame, lets the first
// paint pass, then calls step with a new position in each timed pass. The artwork is loaded once,
// on the first call made while a fancy slider is built, so loading stays outside the loop.
const ResourceModule& Bundle() {
    static const ResourceModule module = [] {
        ResourceModule m;
        std::wstring error;
        LoadResourceFiles(CONTROLS_ARTWORK, m, error);
        return m;
    }();
    return module;
}

// A frame holding one slider window, shown and painted once.
template <typename Make, typename Step>
void DragSteps(benchmark::State& state, Make make, Step step) {
    if (!StartToolkit())
        return state.SkipWithError("no display");
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(300, 80));
    wxWindow* slider = make(frame);
    frame->Show();
    wxTheApp->Yield(true);
    int position = 0;
    for (auto _ : state) {
        // Runs from 1 to 99 and then to 0, so two steps in a row never set the same position.
        position = (position + 1) % 100;
        step(slider, position);
        slider->Refresh();
        slider->Update();
    }
    frame->Destroy();
    wxTheApp->Yield(true);
}

void BM_FancySliderDragStep(benchmark::State& state) {
    DragSteps(
        state,
        [](wxWindow* parent) {
            auto* slider = new CFancySlider(&Bundle());
            // Qualified, because the control's own Create, called below, hides the base one. The
            // window has to exist before that call.
            slider->wxWindow::Create(parent, wxID_ANY, wxPoint(0, 0), wxSize(240, 24));
            slider->SetParams({L"Amount", 0, 100, 0, 0});
            slider->Create(0);
            // The inner slider is returned, so the loop moves and repaints it and not the whole
            // control; the cast in the step relies on this.
            return static_cast<wxWindow*>(slider->GetBitmapSlider());
        },
        [](wxWindow* slider, int position) { static_cast<CBitmapSlider*>(slider)->SetPos(position); });
}
BENCHMARK(BM_FancySliderDragStep)->Unit(benchmark::kMicrosecond);

void BM_NativeSliderDragStep(benchmark::State& state) {
    DragSteps(
        state, [](wxWindow* parent) { return static_cast<wxWindow*>(new wxSlider(parent, wxID_ANY, 0, 0, 100, wxPoint(0, 0), wxSize(170, 24))); },
        [](wxWindow* slider, int position) { static_cast<wxSlider*>(slider)->SetValue(position); });
}
BENCHMARK(BM_NativeSliderDragStep)->Unit(benchmark::kMicrosecond);

}  // namespace
