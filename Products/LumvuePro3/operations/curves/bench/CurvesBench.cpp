// The curves operation's render beside the curve routine it stands on (the path the editor's page
// and the batch filter took before the operation had a module), on a 24-megapixel picture at 8
// and 16 bits a channel, with an S on the composite alone and with a curve per colour too, on 1
// and 15 threads. Goal: the module at most 1.02 times the routine's time.
#include "CurvesOperation/CurveSet.h"
#include "CurvesOperation/CurvesRender.h"
#include "ImageOps/ToneOps.h"
#include "OperationBench.h"

namespace {

using namespace operation_bench;

// The four tables of the curves for the picture's depth, sampled once per depth and shape.
const CurveTables& Tables(benchmark::State& state) {
    static CurveTables tables[2][2];
    CurveTables& out = tables[state.range(1)][state.range(2)];
    if (out.size == 0) {
        CurveSet curves;
        const int w = CurveSet::kControlWidth, h = CurveSet::kControlHeight;
        curves.SetNodes(kCurveComposite, {{0, h}, {60, 150}, {130, 50}, {w, 0}});
        if (state.range(2)) {
            curves.SetNodes(kCurveRed, {{0, h}, {95, 70}, {w, 0}});
            curves.SetNodes(kCurveBlue, {{0, h}, {40, 180}, {150, 90}, {w, 0}});
        }
        out = SampleCurveTables(curves, state.range(1) ? 65536 : 256);
    }
    return out;
}

void BM_CurvesModule(benchmark::State& state) {
    const CDIBPtr& source = Picture(state);
    const CurveTables& t = Tables(state);
    const CurveTablePointers tables{t.tables[kCurveComposite].data(), t.tables[kCurveRed].data(),
                                    t.tables[kCurveGreen].data(), t.tables[kCurveBlue].data()};
    for (auto _ : state) {
        CDIBPtr out = RenderCurveTables(tables, source, kWhole, {}, {});
        if (out.IsNull()) state.SkipWithError("the render failed");
        benchmark::DoNotOptimize(out);
    }
}

void BM_CurvesRoutine(benchmark::State& state) {
    const CDIBPtr& source = Picture(state);
    const CurveTables& t = Tables(state);
    for (auto _ : state) {
        CImagePtr out;
        ApplyCurves(out, source, t.tables[kCurveComposite].data(), t.tables[kCurveRed].data(),
                    t.tables[kCurveGreen].data(), t.tables[kCurveBlue].data());
        if (out.IsNull()) state.SkipWithError("the routine failed");
        benchmark::DoNotOptimize(out);
    }
}

void Shapes(benchmark::internal::Benchmark* bench) { Arguments(bench, "perColour", 2); }

BENCHMARK(BM_CurvesModule)->Apply(Shapes);
BENCHMARK(BM_CurvesRoutine)->Apply(Shapes);

}  // namespace
