// The brightness and contrast operation's render beside the tone routine it stands on (the path
// the editor's page and the batch filter took before the operation had a module), on a
// 24-megapixel picture at 8 and 16 bits a channel, with the editor page's three values and with
// the batch tab's five, on 1 and 15 threads. Goal: the module at most 1.02 times the routine's time.
#include "BrightnessOperation/BrightnessRender.h"
#include "ImageOps/ToneOps.h"
#include "OperationBench.h"

namespace {

using namespace operation_bench;

BrightnessTone Tone(bool batch) {
    BrightnessTone tone = BrightnessToneOf({25, 20, 40, 0});
    if (batch) tone.brightness = 10, tone.gamma = 1.3;
    return tone;
}

void BM_BrightnessModule(benchmark::State& state) {
    const CDIBPtr& source = Picture(state);
    const BrightnessTone tone = Tone(state.range(2) != 0);
    for (auto _ : state) {
        CDIBPtr out = RenderBrightnessTone(tone, source, kWhole, {}, {});
        if (out.IsNull()) state.SkipWithError("the render failed");
        benchmark::DoNotOptimize(out);
    }
}

void BM_BrightnessToneRoutine(benchmark::State& state) {
    const CDIBPtr& source = Picture(state);
    const ToneLevels levels = BrightnessToneLevels(Tone(state.range(2) != 0), source->GetBitCount());
    for (auto _ : state) {
        CImagePtr out;
        ApplyLevels(out, source, levels);
        if (out.IsNull()) state.SkipWithError("the routine failed");
        benchmark::DoNotOptimize(out);
    }
}

void Values(benchmark::internal::Benchmark* bench) { Arguments(bench, "batch", 2); }

BENCHMARK(BM_BrightnessModule)->Apply(Values);
BENCHMARK(BM_BrightnessToneRoutine)->Apply(Values);

}  // namespace
