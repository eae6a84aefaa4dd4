// One slider step of the described pages: a slider moved, then RenderFilteredImage of the ripple,
// pixelate, oil paint, water drops and waves pages on a 1600 x 1200 proxy, each beside the same
// page rendering the full 6000 x 4000 picture once in the same run. Goals: every proxy step at
// most 30 ms, and the proxy / full ratio no worse than the pixel ratio (0.08) x 1.5.
#include <benchmark/benchmark.h>

#include <memory>

#include <wx/frame.h>

#include "BenchToolkit.h"
#include "ControlsUI/FancySlider.h"
#include "Develop/RegisterAllFilters.h"
#include "EditEngines/RegisterEditEngines.h"
#include "EditUI/FilterControls.h"
#include "EditUI/SliderTabFilterPage.h"
#include "FakeFilterHost.h"
#include "Edit/SliderPageCatalogue.h"
#include "Foundation/ResourceModule.h"
#include "NoisePicture.h"

namespace {

struct Pictures {
    Pictures() {
        InitDIBManager();
        RegisterAllFilters();
        RegisterEditEngines();
        proxy = NoisePicture(1600, 1200, 3);
        full = NoisePicture(6000, 4000, 5);
    }
    CDIBPtr proxy, full;
};

const Pictures& ThePictures() {
    static Pictures pictures;
    return pictures;
}

// The page of `title` in a frame of its own, its first slider stepped back and forth.
void Step(benchmark::State& state, UINT title, bool full) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    const Pictures& pictures = ThePictures();
    FakeFilterHost host;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "slider step", wxPoint(0, 0), wxSize(300, 600));
    auto owned = std::make_unique<CSliderTabFilterPage>();
    CSliderTabFilterPage& page = *owned;
    if (!DescribeSliderPage(title, [](UINT id) { return LoadResourceString(nullptr, id); }, page.Description()))
        return state.SkipWithError("no such page");
    FilterTabInfo info;
    page.GetTabInfo(&info, &host);
    page.CreatePage(frame);
    const CDIBPtr& source = full ? pictures.full : pictures.proxy;
    const RECT rect{0, 0, source->GetWidth(), source->GetHeight()};
    const int denominator = full ? 1 : 6000 / 1600;
    SliderPageValues values = page.GetValues();
    const SliderDescription& first = page.Description().sliders.front();
    int step = 0;
    for (auto _ : state) {
        values.sliders[0] = (++step & 1) ? first.defaultValue : std::min(first.defaultValue + 1, first.maximum);
        page.SetValues(values);
        CDIBPtr result;
        if (!page.RenderFilteredImage(source, &result, rect, 1, full ? 1 : denominator, nullptr, nullptr, 1))
            return state.SkipWithError("the page rendered nothing");
        benchmark::DoNotOptimize(result);
    }
    owned.reset();  // the page before its frame
    frame->Destroy();
}

void BM_RippleStepProxy(benchmark::State& s) { Step(s, 26852, false); }
void BM_RippleFull(benchmark::State& s) { Step(s, 26852, true); }
void BM_PixelateStepProxy(benchmark::State& s) { Step(s, 26840, false); }
void BM_PixelateFull(benchmark::State& s) { Step(s, 26840, true); }
void BM_OilPaintStepProxy(benchmark::State& s) { Step(s, 26836, false); }
void BM_OilPaintFull(benchmark::State& s) { Step(s, 26836, true); }
void BM_WaterDropsStepProxy(benchmark::State& s) { Step(s, 26879, false); }
void BM_WaterDropsFull(benchmark::State& s) { Step(s, 26879, true); }
void BM_WavesStepProxy(benchmark::State& s) { Step(s, 26792, false); }
void BM_WavesFull(benchmark::State& s) { Step(s, 26792, true); }

BENCHMARK(BM_RippleStepProxy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RippleFull)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_PixelateStepProxy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PixelateFull)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_OilPaintStepProxy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OilPaintFull)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_WaterDropsStepProxy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WaterDropsFull)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_WavesStepProxy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WavesFull)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
