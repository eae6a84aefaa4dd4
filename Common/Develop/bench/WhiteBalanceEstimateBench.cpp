// The automatic white balance is a click the user waits for: its estimate of a 24-megapixel
// picture beside one pass of our own histogram counting over the same pixels, the floor any
// estimate that needs the histogram cannot go below.
#include "Develop/WhiteBalanceEstimate.h"
#include "ImageLib/DIBManager.h"
#include "ImageLib/HistogramCounting.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

// Smooth gradients with fine noise and a warm cast, bright enough to have a top fifth.
const CDIBPtr& Photo24MP() {
    static CDIBPtr image;
    if (!image.IsNull()) return image;
    InitDIBManager();
    image = GetDIBManager()->CreateDIB(6000, 4000, 24, 0, nullptr, nullptr, false);
    uint32_t seed = 99;
    for (int y = 0; y < 4000; ++y) {
        uint8_t* row = image->GetScanLine(y);
        for (int x = 0; x < 6000; ++x) {
            seed = seed * 214013 + 2531011;
            const int level = (x / 30 + y / 20) % 230 + 10 + int((seed >> 16) % 9) - 4;
            row[3 * x + 2] = uint8_t(std::clamp(level * 11 / 10, 0, 255));
            row[3 * x + 1] = uint8_t(std::clamp(level, 0, 255));
            row[3 * x + 0] = uint8_t(std::clamp(level * 8 / 10, 0, 255));
        }
    }
    return image;
}

const BITMAPINFOHEADER* Header(const CDIBPtr& image) { return &image->GetBitmapInfo()->bmiHeader; }

void BM_EstimateIlluminant24MP(benchmark::State& state) {
    const CDIBPtr& image = Photo24MP();
    for (auto _ : state) {
        float r, g, b;
        benchmark::DoNotOptimize(EstimateIlluminant(Header(image), image->GetBits(), &r, &g, &b));
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_EstimateIlluminant24MP)->Unit(benchmark::kMillisecond);

void BM_ComputeHistograms24MP(benchmark::State& state) {
    const CDIBPtr& image = Photo24MP();
    std::vector<int32_t> luminance(256);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            CountColorHistograms(Header(image), image->GetBits(), nullptr, nullptr, nullptr, luminance.data()));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ComputeHistograms24MP)->Unit(benchmark::kMillisecond);

}  // namespace
