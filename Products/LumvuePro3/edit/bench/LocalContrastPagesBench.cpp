// The local-contrast pages' preview step on a 1,600 x 1,200 proxy: a simple-page slider step that
// keeps the page's analysis, a light-EQ band step and a light-curve contrast step (goal 30 ms
// each), and the step of a new simple page whose first render analyses the proxy and a
// light-curve scale step that analyses it again (goal 120 ms); beside the same filter run once by itself on the full 6,000 x 4,000
// picture, which is what the proxy saves the user from at every step.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "Develop/LCELightCurve.h"
#include "Develop/LocalContrastEnhancement.h"
#include "Develop/RegisterAllFilters.h"
#include "Edit/FilterPageBase.h"
#include "Edit/LceRenderFrame.h"
#include "ImageLib/DIBManager.h"

using namespace lce_render;

namespace {

struct Setup {
    Setup() {
        InitDIBManager();
        RegisterAllFilters();
    }
};

// A photograph-like picture: soft ramps, blocks of shadow and light and fine texture.
CDIBPtr MakePicture(int w, int h) {
    static const Setup setup;
    CDIBPtr p = GetDIBManager()->CreateDIB(w, h, 24);
    for (int y = 0; y < h; ++y) {
        uint8_t* row = p->GetScanLine(y);
        for (int x = 0; x < w; ++x) {
            const int block = ((x * 8 / w) + (y * 6 / h)) % 3 * 60;
            const int v = 20 + (block + x * 60 / w + ((x * 7) ^ (y * 3)) % 23) % 215;
            row[3 * x] = uint8_t(v * 3 / 4), row[3 * x + 1] = uint8_t(v), row[3 * x + 2] = uint8_t(v / 2 + 100);
        }
    }
    return p;
}

class Page : public CFilterPageBase {
public:
    int CreatePage(wxWindow*) override { return 1; }
    int GetTabInfo(FilterTabInfo*, IFilterCB*) override { return 1; }
    int RenderFilteredImage(const CDIBPtr&, CDIBPtr*, RECT, int, int, PixelProgressFunc, void*, int) override { return 1; }
    std::wstring GetTitle(int) override { return {}; }
    void GetSettings(std::wstring&) override {}
};

void BM_LceSimpleProxyStep(benchmark::State& state) {
    const CDIBPtr proxy = MakePicture(1600, 1200);
    LceRenderFrame frame;
    CLCELightCurve curve;
    LceSimpleRender render(frame, curve);
    Page page;
    LceSimpleState values{30, 20, -30, 0};
    CDIBPtr out;
    const RECT rect{0, 0, 1600, 1200};
    if (!render.Render(page, values, proxy, &out, rect, 4, 15, nullptr, nullptr, 0)) {
        state.SkipWithError("the first render failed");
        return;
    }
    for (auto _ : state) {
        values.shadows = values.shadows == 30 ? 35 : 30;
        if (!render.Render(page, values, proxy, &out, rect, 4, 15, nullptr, nullptr, 0))
            state.SkipWithError("a step failed");
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_LceSimpleProxyStep)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LceSimpleProxyFirstStep(benchmark::State& state) {
    const CDIBPtr proxy = MakePicture(1600, 1200);
    const LceSimpleState values{30, 20, -30, 0};
    const RECT rect{0, 0, 1600, 1200};
    for (auto _ : state) {
        LceRenderFrame frame;
        CLCELightCurve curve;
        LceSimpleRender render(frame, curve);
        Page page;
        CDIBPtr out;
        if (!render.Render(page, values, proxy, &out, rect, 4, 15, nullptr, nullptr, 0))
            state.SkipWithError("the render failed");
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_LceSimpleProxyFirstStep)->Unit(benchmark::kMillisecond)->UseRealTime();

// The light-EQ page's step after a band slider moved: the analysis runs at every render, over the
// level maps the main instance kept.
void BM_LceLightEqProxyStep(benchmark::State& state) {
    const CDIBPtr proxy = MakePicture(1600, 1200);
    LceRenderFrame frame;
    CLCELightCurve curve;
    LceLightEqRender render(frame, curve);
    Page page;
    light_eq::LceSettings settings;
    settings.bands.count = 7;
    settings.bands.brightening.values = {0.5, 0.4, 0.2, 0.1, 0, 0, 0};
    settings.bands.darkening.values = {0, 0, 0, 0.1, 0.2, 0.3, 0.4};
    CDIBPtr out;
    const RECT rect{0, 0, 1600, 1200};
    if (!render.Render(page, settings, proxy, &out, rect, 4, 15, nullptr, nullptr, 0)) {
        state.SkipWithError("the first render failed");
        return;
    }
    for (auto _ : state) {
        settings.bands.brightening.values[1] = settings.bands.brightening.values[1] == 0.4 ? 0.45 : 0.4;
        if (!render.Render(page, settings, proxy, &out, rect, 4, 15, nullptr, nullptr, 0))
            state.SkipWithError("a step failed");
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_LceLightEqProxyStep)->Unit(benchmark::kMillisecond)->UseRealTime();

// The light-curve page's step after contrast moved: the analysis of the scale stays.
void BM_LceLightCurveProxyStep(benchmark::State& state) {
    const CDIBPtr proxy = MakePicture(1600, 1200);
    LceRenderFrame frame;
    CLCELightCurve curve;
    LceLightCurveRender render(frame, curve);
    Page page;
    LceLightCurveState values;
    values.brighteningCompression = 50;
    CDIBPtr out;
    const RECT rect{0, 0, 1600, 1200};
    if (!render.Render(page, values, proxy, &out, rect, 4, 15, nullptr, nullptr, 0) ||
        !BuildLightCurveSide(curve, values, false)) {
        state.SkipWithError("the first render failed");
        return;
    }
    for (auto _ : state) {
        values.contrast = values.contrast == 10 ? 15 : 10;
        if (!render.Render(page, values, proxy, &out, rect, 4, 15, nullptr, nullptr, 0))
            state.SkipWithError("a step failed");
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_LceLightCurveProxyStep)->Unit(benchmark::kMillisecond)->UseRealTime();

// The light-curve page's step after the scale moved: a new analysis at the scale's radius and
// both curves built again from it.
void BM_LceLightCurveProxyScaleStep(benchmark::State& state) {
    const CDIBPtr proxy = MakePicture(1600, 1200);
    LceRenderFrame frame;
    CLCELightCurve curve;
    LceLightCurveRender render(frame, curve);
    Page page;
    LceLightCurveState values;
    values.brighteningCompression = 50;
    CDIBPtr out;
    const RECT rect{0, 0, 1600, 1200};
    if (!render.Render(page, values, proxy, &out, rect, 4, 15, nullptr, nullptr, 0)) {
        state.SkipWithError("the first render failed");
        return;
    }
    for (auto _ : state) {
        values.scale = values.scale == 10 ? 9 : 10;
        if (!render.Render(page, values, proxy, &out, rect, 4, 15, nullptr, nullptr, 0))
            state.SkipWithError("a step failed");
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_LceLightCurveProxyScaleStep)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: the filter by itself on the full picture, its level maps made afresh.
void BM_LceFilterFullPicture(benchmark::State& state) {
    const CDIBPtr picture = MakePicture(6000, 4000);
    CLCELightCurve curve;
    curve.BuildZoneCurves(0.30, 0.20, -0.30);
    double brightening[256], darkening[256];
    curve.GetBrighteningCurve(brightening);
    curve.GetDarkeningCurve(darkening);
    for (auto _ : state) {
        CLocalContrastEnhancement filter;
        CLCEParams params;
        params.brighteningCurve = brightening;
        params.darkeningCurve = darkening;
        params.maxRadius = params.minRadius = 2000;
        params.amount = 100;
        CDIBPtr out = filter.Run(picture, params);
        if (out.IsNull()) state.SkipWithError("the filter refused the picture");
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_LceFilterFullPicture)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
