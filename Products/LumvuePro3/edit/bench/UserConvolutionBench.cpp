// The user-defined convolution page's render with the 7 x 7 "Gauss 7x7" kernel on a 2,000 x 1,500
// picture, beside OpenCV's cv::filter2D with the same weights (divided by their sum, as the page's
// divisor of 1 does) on the same pixels; goal <= 2 x.
#include <benchmark/benchmark.h>

#include <cstdint>

#include <opencv2/imgproc.hpp>

#include "Develop/RegisterAllFilters.h"
#include "Edit/UserConvolutionPage.h"
#include "ImageLib/DIBManager.h"

namespace {

// Times one 7 x 7 convolution of a 24-bit picture through the page's renderer and through OpenCV.
// Sample and Kernel feed both sides, so pixel values and weights come from one source. Pictures
// and weights are prepared before the timed loops, which hold just the filtering.
constexpr int kWidth = 2000, kHeight = 1500;
constexpr unsigned kGauss7x7 = 24;

uint8_t Sample(int x, int y, int channel) { return uint8_t((x * 7 + y * 13 + channel * 61 + ((x * y) ^ (x + y)) % 97) & 255); }

ConvolutionPreset Kernel() {
    ConvolutionPreset kernel;
    GetConvolutionPreset(&kernel, kGauss7x7);
    return kernel;
}

void BM_UserConvolution7x7(benchmark::State& state) {
    // The library may call this function several times while it settles the iteration count; the
    // static initialiser runs the setup on the first call only.
    static const bool ready = (InitDIBManager(), RegisterAllFilters(), true);
    (void)ready;
    CDIBPtr picture = GetDIBManager()->CreateDIB(kWidth, kHeight, 24);
    for (int y = 0; y < kHeight; ++y) {
        uint8_t* row = picture->GetScanLine(y);
        for (int x = 0; x < kWidth; ++x)
            for (int c = 0; c < 3; ++c) row[3 * x + c] = Sample(x, y, c);
    }
    const ConvolutionPreset kernel = Kernel();
    for (auto _ : state) {
        CDIBPtr result = RenderUserConvolution(picture, kernel, nullptr, nullptr);
        if (result.IsNull()) state.SkipWithError("the convolution refused the picture");
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_UserConvolution7x7)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenCvFilter2D7x7(benchmark::State& state) {
    cv::Mat picture(kHeight, kWidth, CV_8UC3);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            for (int c = 0; c < 3; ++c) picture.at<cv::Vec3b>(y, x)[c] = Sample(x, y, c);
    const ConvolutionPreset kernel = Kernel();
    cv::Mat weights(7, 7, CV_32F);
    float sum = 0;
    for (int i = 0; i < 49; ++i) sum += float(kernel.kernel[i]);
    // filter2D does not normalise, so each weight is divided by the sum here, which must be
    // complete first. Entry 10 lands in row 1, column 3.
    for (int i = 0; i < 49; ++i) weights.at<float>(i / 7, i % 7) = float(kernel.kernel[i]) / sum;
    cv::Mat result;
    for (auto _ : state) {
        // Depth -1 keeps 8-bit output, the (-1, -1) anchor is the kernel's centre, and pixels
        // beyond the edge count as zero. The result buffer is allocated on the first pass and
        // reused afterwards.
        cv::filter2D(picture, result, -1, weights, cv::Point(-1, -1), 0, cv::BORDER_CONSTANT);
        benchmark::DoNotOptimize(result.data);
    }
}
BENCHMARK(BM_OpenCvFilter2D7x7)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
