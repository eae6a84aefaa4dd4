// The crop group's automatic crop must answer at once: the largest rectangle of a ratio inside the
// outline of a lens-corrected, straightened picture, beside the processor mapping that outline,
// which comes before every automatic crop anyway. Both on the same outline, for a picture whose
// outline has 64 points (21 x 13) and for a 6000 x 4000 one (a point per edge pixel).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "DevelopMode/GeometryGroupsModel.h"
#include "DevelopProcessor/DevelopProcessor.h"
#include "ImageLib/DevelopParams.h"

namespace {

CDevelopParams LensCorrected() {
    CDevelopParams p{};
    p.lensActive = 1;
    p.lensCorrection = 60;
    p.rotationActive = 1;
    p.straightenAngle = 5;
    return p;
}

// The outline mapped once, with the developed size that holds it.
struct Outline {
    std::vector<POINT> points;
    SIZE developed{0, 0};
    Outline(int width, int height) {
        CDevelopProcessor processor;
        processor.MapSourceOutline(width, height, LensCorrected(), points);
        for (const POINT& q : points) developed.cx = std::max(developed.cx, q.x), developed.cy = std::max(developed.cy, q.y);
    }
};

void BM_MapSourceOutline(benchmark::State& state) {
    CDevelopProcessor processor;
    const CDevelopParams p = LensCorrected();
    std::vector<POINT> outline;
    for (auto _ : state) {
        outline.clear();
        processor.MapSourceOutline(int(state.range(0)), int(state.range(1)), p, outline);
        benchmark::DoNotOptimize(outline.data());
    }
    state.counters["points"] = double(outline.size());
}
BENCHMARK(BM_MapSourceOutline)->Args({21, 13})->Args({6000, 4000})->Unit(benchmark::kMicrosecond);

void BM_AutoCrop(benchmark::State& state) {
    const Outline outline(int(state.range(0)), int(state.range(1)));
    NormalizedRect rect{0, 0, 1, 1};
    for (auto _ : state) {
        if (!AutoCropToOutline(outline.points, outline.developed, 1.5, rect)) state.SkipWithError("no rectangle");
        benchmark::DoNotOptimize(rect);
    }
    state.counters["points"] = double(outline.points.size());
}
BENCHMARK(BM_AutoCrop)->Args({21, 13})->Args({6000, 4000})->Unit(benchmark::kMicrosecond);

}  // namespace
