// The watermark's preparation at each step of a resize drag of a 2000 x 1000 placement (the
// placement grows by a pixel and back, so every step prepares anew), fast as during the drag,
// beside, in the same run, the peer: ResampleDIB by area averaging (method 0) of the same picture
// to the same size alone. Goal: the fast step at most 1.3 x the peer and at most 30 ms. The
// full-quality preparation that ends the drag is reported beside them.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "Edit/PreparedWatermark.h"
#include "ImageLib/DIBManager.h"
#include "ImageOps/GeometryOps.h"

namespace {

constexpr int kSourceWidth = 800, kSourceHeight = 400, kPlacedWidth = 2000, kPlacedHeight = 1000;

const CDIBPtr& Picture() {
    static const CDIBPtr picture = [] {
        InitDIBManager();
        CDIBPtr image = GetDIBManager()->CreateDIB(kSourceWidth, kSourceHeight, 24);
        uint32_t seed = 5;
        uint8_t* p = image->GetBits();
        for (uint64_t i = 0; i < image->GetImageSize(); ++i) {
            seed = seed * 1103515245u + 12345u;
            p[i] = uint8_t(seed >> 16);
        }
        return image;
    }();
    return picture;
}

void Prepare(benchmark::State& state, bool colourKey, int fast) {
    WatermarkDescription d;
    d.image = Picture();
    d.useColourKey = colourKey;
    d.keyColour = RGB(12, 34, 56);
    PreparedWatermark prepared;
    int step = 0;
    for (auto _ : state) {
        d.placement = {0, 0, kPlacedWidth + step, kPlacedHeight + step};
        step ^= 1;
        prepared.Prepare(d, fast);
        benchmark::DoNotOptimize(prepared.GetImage());
    }
}

void BM_WatermarkPrepareFast(benchmark::State& state) { Prepare(state, false, 1); }
void BM_WatermarkPrepareFastColourKey(benchmark::State& state) { Prepare(state, true, 1); }
void BM_WatermarkPrepareFull(benchmark::State& state) { Prepare(state, false, 0); }

void BM_ResampleDIBAreaAveraging(benchmark::State& state) {
    int step = 0;
    for (auto _ : state) {
        CImagePtr result;
        ResampleDIB(result, Picture(), kPlacedWidth + step, kPlacedHeight + step, 0);
        step ^= 1;
        benchmark::DoNotOptimize(result);
    }
}

}  // namespace

BENCHMARK(BM_WatermarkPrepareFast)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WatermarkPrepareFastColourKey)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ResampleDIBAreaAveraging)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WatermarkPrepareFull)->Unit(benchmark::kMillisecond)->UseRealTime();
