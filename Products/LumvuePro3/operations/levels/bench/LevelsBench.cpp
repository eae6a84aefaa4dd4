// The levels operation's render beside the tone routines it stands on (the path the editor's page
// and the batch filter took before the operation had a module), on a 24-megapixel picture at 8
// and 16 bits a channel, in luminance and colour mode, on 1 and 15 threads. Goal: the module at
// most 1.02 times the routines' time.
#include <benchmark/benchmark.h>
#include <omp.h>

#include <cstdint>

#include "ImageLib/DIBManager.h"
#include "ImageOps/ToneOps.h"
#include "LevelsOperation/LevelsRender.h"

namespace {

constexpr int kWidth = 6000, kHeight = 4000;

// A gradient with some texture, so that every level of the table is read.
CDIBPtr Picture(int bits) {
    InitDIBManager();
    CDIBPtr image = GetDIBManager()->CreateDIB(kWidth, kHeight, bits);
    if (image.IsNull()) return image;
    for (int y = 0; y < kHeight; ++y) {
        uint8_t* row = image->GetScanLine(y);
        for (int x = 0; x < kWidth; ++x) {
            const uint32_t r = uint32_t(x) * 65535 / kWidth, g = uint32_t(y) * 65535 / kHeight,
                           b = uint32_t((x ^ y) & 63) << 8;
            if (bits == 64) {
                auto* pixel = reinterpret_cast<uint16_t*>(row) + 4 * x;
                pixel[0] = uint16_t(b), pixel[1] = uint16_t(g), pixel[2] = uint16_t(r), pixel[3] = 65535;
            } else {
                row[3 * x] = uint8_t(b >> 8), row[3 * x + 1] = uint8_t(g >> 8), row[3 * x + 2] = uint8_t(r >> 8);
            }
        }
    }
    return image;
}

const CDIBPtr& Source(bool deep) {
    static const CDIBPtr eight = Picture(24), sixteen = Picture(64);
    return deep ? sixteen : eight;
}

LevelsState Settings(bool colour) {
    LevelsState levels;
    levels.black = {12, 40, 5, 20}, levels.white = {230, 250, 200, 235}, levels.gamma = {1.6, 0.7, 1.1, 1.4};
    levels.channel = colour ? kLevelsRed : kLevelsLuminance;
    return levels;
}

// Arguments: threads, 16 bits (0 or 1), colour mode (0 or 1).
void Prepare(benchmark::State& state) { omp_set_num_threads(int(state.range(0))); }

void BM_LevelsModule(benchmark::State& state) {
    Prepare(state);
    const CDIBPtr& source = Source(state.range(1) != 0);
    const LevelsState settings = Settings(state.range(2) != 0);
    const RECT whole{0, 0, kWidth, kHeight};
    for (auto _ : state) {
        CDIBPtr out = RenderLevels(settings, source, whole, {}, {});
        if (out.IsNull()) state.SkipWithError("the render failed");
        benchmark::DoNotOptimize(out);
    }
}

void BM_LevelsToneRoutines(benchmark::State& state) {
    Prepare(state);
    const CDIBPtr& source = Source(state.range(1) != 0);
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

void Arguments(benchmark::internal::Benchmark* bench) {
    bench->ArgNames({"threads", "deep", "colour"});
    for (int threads : {1, 15})
        for (int deep : {0, 1})
            for (int colour : {0, 1}) bench->Args({threads, deep, colour});
    bench->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_LevelsModule)->Apply(Arguments);
BENCHMARK(BM_LevelsToneRoutines)->Apply(Arguments);

}  // namespace
