// The automatic colour engine on a 24 MP 24-bit picture, its histogram counted in the step as the
// host counts it for a new picture, beside ImageMagick's automatic levels (MagickAutoLevelImage of
// MagickWand, which measures its own range) on the same pixels in the same run; goal at most 1 x
// the peer.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "EditEngines/AutoColor.h"
#include "Effects/ImageHistogram.h"
#include "ImageLib/DIBManager.h"

// Last: its pixel macros would rename the image library's own members.
#include <wand/MagickWand.h>

namespace {

constexpr int kWidth = 6000, kHeight = 4000;

const CDIBPtr& Picture() {
    static const CDIBPtr picture = [] {
        InitDIBManager();
        CDIBPtr p = GetDIBManager()->CreateDIB(kWidth, kHeight, 24);
        for (int y = 0; y < kHeight; ++y) {
            uint8_t* row = p->GetScanLine(y);
            for (int x = 0; x < kWidth; ++x) {
                const int v = 20 + (x * 150 / kWidth + y * 40 / kHeight + ((x ^ y) & 15)) % 190;
                row[3 * x] = uint8_t(v * 3 / 4), row[3 * x + 1] = uint8_t(v), row[3 * x + 2] = uint8_t(v + 20);
            }
        }
        return p;
    }();
    return picture;
}

void BM_AutoColor24MP(benchmark::State& state) {
    const CDIBPtr& source = Picture();
    CAutoColor engine;
    for (auto _ : state) {
        ImageHistogram histogram;
        histogram.Compute(source);
        CAutoColorParams params;
        params.histogram = &histogram;
        const CDIBPtr result = engine.Run(source, params);
        if (result.IsNull()) state.SkipWithError("no image");
        benchmark::DoNotOptimize(result.Get());
    }
}
BENCHMARK(BM_AutoColor24MP)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: the same rows (padding-free at this width) read as blue, green, red bytes; each step
// levels a fresh copy (the copy made outside the timing).
void BM_AutoColor24MP_MagickAutoLevel(benchmark::State& state) {
    const CDIBPtr& source = Picture();
    MagickWandGenesis();
    MagickWand* original = NewMagickWand();
    if (MagickConstituteImage(original, kWidth, kHeight, "BGR", CharPixel, source->GetBits()) == MagickFalse) {
        state.SkipWithError("ImageMagick cannot take the pixels");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        MagickWand* copy = CloneMagickWand(original);
        state.ResumeTiming();
        if (MagickAutoLevelImage(copy) == MagickFalse) state.SkipWithError("MagickAutoLevelImage failed");
        state.PauseTiming();
        DestroyMagickWand(copy);
        state.ResumeTiming();
    }
    DestroyMagickWand(original);
    MagickWandTerminus();
}
BENCHMARK(BM_AutoColor24MP_MagickAutoLevel)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
