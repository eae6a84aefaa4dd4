// The HSL, advanced HSL and channel mixer pages' renders per slider step on a 1600 x 1200 proxy,
// the vibrance engine holding the proxy's HSL triples between steps as a preview does, each beside the same
// render once on the full 6000 x 4000 picture (the triples made in that run); goal <= 30 ms per
// proxy step.
#include <benchmark/benchmark.h>

#include "Develop/RegisterCorrectionFilters.h"
#include "Edit/AdvancedHslModel.h"
#include "Edit/ChannelMixerPage.h"
#include "Edit/HslRgbPages.h"
#include "EditEngines/Vibrance.h"
#include "ImageLib/DIBManager.h"
#include "ImageLibTesting/TestImages.h"

namespace {

constexpr int kFullWidth = 6000, kFullHeight = 4000;
constexpr int kProxyWidth = 1600, kProxyHeight = 1200;

const CDIBPtr& PictureOf(bool full) {
    // The mixer runs in row bands on clones made by class name, as in the program.
    static const CDIBPtr proxy =
        (InitDIBManager(), RegisterCorrectionFilters(), testimg::Noise(kProxyWidth, kProxyHeight, 24, 3));
    static const CDIBPtr whole = testimg::Noise(kFullWidth, kFullHeight, 24, 4);
    return full ? whole : proxy;
}

void Hsl(benchmark::State& state, bool full) {
    const CDIBPtr& picture = PictureOf(full);
    CVibrance filter;
    HslVibranceRecord record;
    HslPageValues values{20, 5, 15, 10, {5, 0, -5}};
    if (!full) RenderHsl(filter, record, picture, values, nullptr, nullptr);  // the first preview's triples
    for (auto _ : state) {
        values.saturation = values.saturation == 15 ? 16 : 15;  // a slider step
        const CImagePtr result = RenderHsl(filter, record, picture, values, nullptr, nullptr);
        if (result.IsNull()) state.SkipWithError("no image");
        benchmark::DoNotOptimize(result.GetDIB().Get());
    }
}

// A band slider step: the tab's table rebuilt from its bands and flat curve, then one engine run.
void AdvancedHsl(benchmark::State& state, bool full) {
    const CDIBPtr& picture = PictureOf(full);
    CVibrance filter;
    AdvancedHslTables tables;
    AdvancedHslEngineTables engineTables;
    HueTable flatCurve;
    flatCurve.fill(128);
    BandValues bands{20, -10, 0, 30, 0, -40, 0, 15};
    const VibranceAvoidance avoidance;
    if (!full) filter.Run(picture, AdvancedHslRecord(tables, 10, avoidance, engineTables));  // the triples
    for (auto _ : state) {
        bands[3] = bands[3] == 30 ? 31 : 30;
        tables.saturation = CombinedHueTable(bands, flatCurve, 191);
        const CDIBPtr result = filter.Run(picture, AdvancedHslRecord(tables, 10, avoidance, engineTables));
        if (result.IsNull()) state.SkipWithError("no image");
        benchmark::DoNotOptimize(result.Get());
    }
}

void Mixer(benchmark::State& state, bool full) {
    const CDIBPtr& picture = PictureOf(full);
    ChannelMixerValues values;
    for (auto _ : state) {
        values.red = values.red == 30 ? 31 : 30;
        const CImagePtr result = RenderChannelMixer(picture, values, nullptr, nullptr);
        if (result.IsNull()) state.SkipWithError("no image");
        benchmark::DoNotOptimize(result.GetDIB().Get());
    }
}

void BM_HslProxyStep(benchmark::State& s) { Hsl(s, false); }
void BM_HslFullImage(benchmark::State& s) { Hsl(s, true); }
void BM_AdvancedHslProxyStep(benchmark::State& s) { AdvancedHsl(s, false); }
void BM_AdvancedHslFullImage(benchmark::State& s) { AdvancedHsl(s, true); }
void BM_ChannelMixerProxyStep(benchmark::State& s) { Mixer(s, false); }
void BM_ChannelMixerFullImage(benchmark::State& s) { Mixer(s, true); }
BENCHMARK(BM_HslProxyStep)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HslFullImage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_AdvancedHslProxyStep)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AdvancedHslFullImage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_ChannelMixerProxyStep)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ChannelMixerFullImage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
