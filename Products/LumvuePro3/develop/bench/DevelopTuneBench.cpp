// The advanced HSL group's work after one slider move: the moved tab's curve composed again and
// the three curves written, beside the curve interpolator evaluating a 256-step spline through eight nodes
// (what the curve control does on every drag step) in the same run.
#include <benchmark/benchmark.h>

#include "DevelopMode/DevelopHslModel.h"
#include "Foundation/CurveInterpolation.h"

namespace {

void BM_HslCompose(benchmark::State& state) {
    DevelopHslModel model;
    model.SetControlSize(240, 120);
    for (int tab = 0; tab < kAdvancedHslTabs; ++tab) model.Tab(tab).bands = {10, -20, 30, 0, 40, -50, 60, 5};
    CDevelopParams out;
    int value = 0;
    for (auto _ : state) {
        model.Tab(2).bands[3] = ++value % 128;  // the moved slider
        model.Compose(2);
        model.Write(out, true);
        benchmark::DoNotOptimize(out.hslHueCurve[79]);
    }
}
BENCHMARK(BM_HslCompose);

void BM_CurveInterpolatorEightNodes(benchmark::State& state) {
    const int nodes[8][2] = {{0, 256}, {30, 200}, {70, 180}, {110, 120}, {150, 110}, {190, 60}, {220, 40}, {255, 0}};
    CurveInterpolator spline;
    int table[256];
    int moved = 0;
    for (auto _ : state) {
        int points[8][2];
        std::copy(&nodes[0][0], &nodes[0][0] + 16, &points[0][0]);
        points[3][1] = 100 + ++moved % 40;  // the dragged node
        spline.SetPoints(points, 8);
        spline.Prepare();
        spline.Sample(table, 256, 0, 255, 0, 256);
        benchmark::DoNotOptimize(table[128]);
    }
}
BENCHMARK(BM_CurveInterpolatorEightNodes);

}  // namespace
