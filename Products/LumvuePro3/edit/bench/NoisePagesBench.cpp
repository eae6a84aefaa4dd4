// The removal page's preview step with the median over the 3 x 3 square (radius 1 around the
// centre, the page's median) on a 2,000 x 1,500 preview, beside ImageMagick's
// StatisticImage(MedianStatistic) over the same window on the same pixels; goal <= 1.5 x.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Develop/RegisterAllFilters.h"
#include "Edit/NoisePages.h"
#include "ImageLib/DIBManager.h"

// After the image library: ImageMagick's pixel macros would rename its members.
#include <magick/MagickCore.h>

namespace {

constexpr int kWidth = 2000, kHeight = 1500;

uint8_t Sample(int x, int y, int channel) { return uint8_t((x * 7 + y * 13 + channel * 61 + ((x * y) ^ (x + y)) % 97) & 255); }

CDIBPtr MakePreview() {
    static const bool ready = (InitDIBManager(), RegisterAllFilters(), true);
    (void)ready;
    CDIBPtr p = GetDIBManager()->CreateDIB(kWidth, kHeight, 24);
    for (int y = 0; y < kHeight; ++y) {
        uint8_t* row = p->GetScanLine(y);
        for (int x = 0; x < kWidth; ++x)
            for (int c = 0; c < 3; ++c) row[3 * x + c] = Sample(x, y, c);
    }
    return p;
}

void BM_NoiseRemovePreview(benchmark::State& state) {
    const CDIBPtr preview = MakePreview();
    NoiseRemoveState removal;
    removal.method = kNoiseMedianSquare;
    for (auto _ : state) {
        CDIBPtr result = RenderNoiseRemove(preview, removal, 1, 1, nullptr, nullptr);
        if (result.IsNull()) state.SkipWithError("median refused the preview");
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_NoiseRemovePreview)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MagickMedianStatistic(benchmark::State& state) {
    MagickCoreGenesis(nullptr, MagickFalse);
    std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 3);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            for (int c = 0; c < 3; ++c) pixels[(size_t(y) * kWidth + x) * 3 + c] = Sample(x, y, c);
    ExceptionInfo* exception = AcquireExceptionInfo();
    Image* image = ConstituteImage(kWidth, kHeight, "BGR", CharPixel, pixels.data(), exception);
    if (!image) {
        state.SkipWithError("ImageMagick could not take the pixels");
        return;
    }
    for (auto _ : state) {
        Image* result = StatisticImage(image, MedianStatistic, 3, 3, exception);
        if (!result) state.SkipWithError("StatisticImage failed");
        benchmark::DoNotOptimize(result);
        if (result) DestroyImage(result);
    }
    DestroyImage(image);
    DestroyExceptionInfo(exception);
}
BENCHMARK(BM_MagickMedianStatistic)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
