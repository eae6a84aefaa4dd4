// The levels operation's render beside the tone routines it stands on (the path the editor's page
// and the batch filter took before the operation had a module), on a 24-megapixel picture at 8
// and 16 bits a channel, in luminance and colour mode, on 1 and 15 threads. Goal: the module at
// most 1.02 times the routines' time.
#include "ImageOps/ToneOps.h"
#include "LevelsOperation/LevelsRender.h"
#include "OperationBench.h"

namespace {

using namespace operation_bench;

LevelsState Settings(bool colour) {
    LevelsState levels;
    levels.black = {12, 40, 5, 20}, levels.white = {230, 250, 200, 235}, levels.gamma = {1.6, 0.7, 1.1, 1.4};
    levels.channel = colour ? kLevelsRed : kLevelsLuminance;
    return levels;
}

void BM_LevelsModule(benchmark::State& state) {
    const CDIBPtr& source = Picture(state);
    const LevelsState settings = Settings(state.range(2) != 0);
    for (auto _ : state) {
        CDIBPtr out = RenderLevels(settings, source, kWhole, {}, {});
        if (out.IsNull()) state.SkipWithError("the render failed");
        benchmark::DoNotOptimize(out);
    }
}

void BM_LevelsToneRoutines(benchmark::State& state) {
    const CDIBPtr& source = Picture(state);
    const bool deep = state.range(1) != 0;
    const LevelsState settings = Settings(state.range(2) != 0);
    for (auto _ : state) {
        CImagePtr out;
        if (settings.channel == kLevelsLuminance)
            ApplyLevels(out, source, settings.Record(kLevelsLuminance, deep));
        else
            ApplyLevelsRGB(out, source, settings.Record(kLevelsRed, deep), settings.Record(kLevelsGreen, deep),
                           settings.Record(kLevelsBlue, deep));
        if (out.IsNull()) state.SkipWithError("the routine failed");
        benchmark::DoNotOptimize(out);
    }
}

void Modes(benchmark::internal::Benchmark* bench) { Arguments(bench, "colour", 2); }

BENCHMARK(BM_LevelsModule)->Apply(Modes);
BENCHMARK(BM_LevelsToneRoutines)->Apply(Modes);

}  // namespace
