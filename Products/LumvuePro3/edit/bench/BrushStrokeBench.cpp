// The clone brush's speed on a 6000 x 4000 picture, brush 40, feather 8:
// - one segment of a stroke on the 24-bit working copy (goal: at least 120 segments a second);
// - the replay of a 300-point stroke onto the 16-bit picture at its release, beside the same
//   stroke painted live on the 8-bit copy in the same run (goal: at most 2.5 x the peer).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Edit/BrushStroke.h"
#include "ImageLib/BitDepth.h"
#include "ImageLib/DIBManager.h"

namespace {

constexpr int kWidth = 6000, kHeight = 4000;
constexpr SIZE kSize{kWidth, kHeight};

CDIBPtr Picture(int bits) {
    InitDIBManager();
    CDIBPtr image = GetDIBManager()->CreateDIB(kWidth, kHeight, bits);
    uint8_t* p = image->GetBits();
    uint32_t seed = 11;
    for (uint64_t i = 0; i < image->GetImageSize(); ++i) {
        seed = seed * 1103515245u + 12345u;
        p[i] = uint8_t(seed >> 16);
    }
    return image;
}

CloneBrushSettings Brush() {
    CloneBrushSettings brush;
    brush.brushSize = 40, brush.feather = 8, brush.opacity = 100;
    return brush;
}

// A wavy stroke of 300 points, 4 pixels apart, cloned from 800 pixels to its left.
CCloneStroke Stroke(const CDIBPtr& target) {
    CCloneStroke stroke;
    stroke.SetSource({2000, 2000});
    POINT last{2800, 2000};
    stroke.PaintSegment(target, last, last, Brush(), kSize, nullptr);
    for (int i = 1; i < 300; ++i) {
        const POINT next{2800 + 4 * i, 2000 + int(std::lround(60 * std::sin(i / 20.0)))};
        stroke.PaintSegment(target, last, next, Brush(), kSize, nullptr);
        last = next;
    }
    return stroke;
}

void BM_CloneSegment24MP(benchmark::State& state) {
    static const CDIBPtr working = Picture(24);
    CCloneStroke stroke;
    stroke.SetSource({2000, 2000});
    stroke.PaintSegment(working, {2800, 2000}, {2800, 2000}, Brush(), kSize, nullptr);
    int i = 0;
    for (auto _ : state) {
        const POINT from{2800 + 4 * (i % 500), 2000}, to{from.x + 4, 2003};
        benchmark::DoNotOptimize(CloneBrushSegment(working, from, to, stroke.GetOffset(), Brush(), kSize, nullptr));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CloneSegment24MP)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: the stroke as the screen gets it, live on the 8-bit copy.
void BM_LiveStroke300On8Bit(benchmark::State& state) {
    static const CDIBPtr working = Picture(24);
    for (auto _ : state) benchmark::DoNotOptimize(Stroke(working).GetPoints().size());
}
BENCHMARK(BM_LiveStroke300On8Bit)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReplayStroke300On16Bit(benchmark::State& state) {
    static const CDIBPtr deep = Picture(64);
    static const CDIBPtr screen = ConvertImage48To24(deep);
    const CCloneStroke stroke = Stroke(screen);
    for (auto _ : state) benchmark::DoNotOptimize(stroke.Replay(deep, Brush(), kSize));
}
BENCHMARK(BM_ReplayStroke300On16Bit)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
