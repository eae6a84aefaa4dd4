// The selection mask's two speed goals, each beside its peer in the same run, on a 6000 x 4000
// mask holding an elliptic selection:
// - RebuildOutline, beside one std::memchr-based scan of the same mask for its non-zero bytes;
//   goal within 4 x the peer;
// - CMaskBlur radius 20, beside CGaussianBlur of the whole 8-bit mask; goal at most the peer's
//   time (the crop must pay off).
#include <benchmark/benchmark.h>

#include <cstring>

#include "Edit/EditMaskBuffer.h"
#include "EditEngines/MaskBlur.h"
#include "Effects/GaussianBlur.h"
#include "ImageLib/DIBManager.h"

namespace {

constexpr int kWidth = 6000, kHeight = 4000;

EditMaskBuffer& Ellipse() {
    static EditMaskBuffer* mask = [] {
        InitDIBManager();
        auto* m = new EditMaskBuffer(kWidth, kHeight);
        m->DrawShape(900, 600, 5100, 3400, 0, 2);
        return m;
    }();
    return *mask;
}

void BM_RebuildOutlineEllipse24MP(benchmark::State& state) {
    EditMaskBuffer& m = Ellipse();
    for (auto _ : state) {
        m.RebuildOutline(EditMaskBuffer::kDefaultThreshold);
        benchmark::DoNotOptimize(m.RowRuns().data());
    }
    state.counters["runs"] = double(m.RowRuns().size() + m.ColumnRuns().size());
}
BENCHMARK(BM_RebuildOutlineEllipse24MP)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: the mask's selected stretches found row by row with std::memchr, from each start
// (the next 255) to its end (the next 0): the least a scan for the selected bytes can do.
void BM_RebuildOutlineEllipse24MP_MemchrScan(benchmark::State& state) {
    const CDIBPtr& mask = Ellipse().MaskImage();
    int64_t runs = 0;
    for (auto _ : state) {
        runs = 0;
        for (int y = 0; y < kHeight; ++y) {
            const uint8_t* p = mask->GetScanLine(y);
            const uint8_t* end = p + kWidth;
            while (p < end) {
                const auto* start = static_cast<const uint8_t*>(std::memchr(p, 255, size_t(end - p)));
                if (!start)
                    break;
                const auto* stop = static_cast<const uint8_t*>(std::memchr(start, 0, size_t(end - start)));
                ++runs;
                p = stop ? stop : end;
            }
        }
        benchmark::DoNotOptimize(runs);
    }
    state.counters["runs"] = double(runs);
}
BENCHMARK(BM_RebuildOutlineEllipse24MP_MemchrScan)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MaskBlurEllipse24MP(benchmark::State& state) {
    const CDIBPtr& mask = Ellipse().MaskImage();
    CMaskBlur blur;
    CMaskBlurParams p;
    p.radius = 20;
    for (auto _ : state)
        benchmark::DoNotOptimize(blur.Run(mask, p).Get());
}
BENCHMARK(BM_MaskBlurEllipse24MP)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MaskBlurEllipse24MP_WholeMaskBlur(benchmark::State& state) {
    const CDIBPtr& mask = Ellipse().MaskImage();
    CGaussianBlur blur;
    CGaussianBlurParams p;
    p.radius = 20;
    for (auto _ : state)
        benchmark::DoNotOptimize(blur.Run(mask, p).Get());
}
BENCHMARK(BM_MaskBlurEllipse24MP_WholeMaskBlur)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
