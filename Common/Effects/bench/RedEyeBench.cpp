// Connected-component labelling against OpenCV's connectedComponentsWithStats (8-connected) on
// one 24-megapixel mask at 1 and 15 threads, and the red-eye search's response to a click on a
// 24-megapixel picture at 15 threads (goal: under 10 ms).
#include "Effects/ComponentLabels.h"
#include "Effects/RedEyeSearch.h"
#include "ImageLib/DIBManager.h"
#include "ImageLib/RowThreads.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kWidth = 6000, kHeight = 4000;
constexpr double kMegapixels = kWidth * double(kHeight) / 1e6;

// Blobs of every size from overlapping waves, with one pixel in twenty flipped.
const std::vector<uint8_t>& Mask() {
    // Made once and shared, so both labellers work on the same pixels at each thread count.
    static const std::vector<uint8_t> mask = [] {
        std::vector<uint8_t> m(size_t(kWidth) * kHeight);
        uint32_t seed = 99;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                seed = seed * 214013 + 2531011;
                // The value lies between -1.5 and 1.5. The 0.05 factor repeats about every 126
                // pixels along x, and the slower diagonal wave varies the size and joining of the
                // blobs.
                const double v = std::sin(x * 0.05) * std::cos(y * 0.043) + 0.5 * std::sin((x + 2 * y) * 0.011);
                bool on = v > 0.3;
                // The flips add specks and holes, and so many tiny components. At pixel (0, 0) the
                // wave is 0, so it is off; the first draw is 361, and 361 % 20 = 1 leaves it so.
                if ((seed >> 16) % 20 == 0)
                    on = !on;
                m[size_t(y) * kWidth + size_t(x)] = on ? 255 : 0;
            }
        return m;
    }();
    return mask;
}

void Rate(benchmark::State& state) {
    state.counters["MP/s"] = benchmark::Counter(kMegapixels * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_LabelComponents(benchmark::State& state) {
    const std::vector<uint8_t>& mask = Mask();
    ComponentLabels labels;
    for (auto _ : state) {
        if (!IP_LabelComponents(mask.data(), kWidth, kHeight, kWidth, 8, int(state.range(0)), &labels))
            state.SkipWithError("labelling failed");
        benchmark::DoNotOptimize(labels.components.data());
    }
    // Shown beside OpenCV's figure, so a difference in the labelling is visible in the report.
    state.counters["components"] = double(labels.components.size());
    Rate(state);
}
BENCHMARK(BM_LabelComponents)->Arg(1)->Arg(15)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenCvConnectedComponentsWithStats(benchmark::State& state) {
    const std::vector<uint8_t>& mask = Mask();
    // Wraps the mask without copying it. The cast is needed because this constructor takes a
    // non-const pointer; the labelling only reads the image.
    const cv::Mat image(kHeight, kWidth, CV_8U, const_cast<uint8_t*>(mask.data()));
    cv::Mat labels, stats, centroids;
    // OpenCV's thread count is global, so it is saved here and put back after the loop.
    const int saved = cv::getNumThreads();
    cv::setNumThreads(int(state.range(0)));
    int count = 0;
    for (auto _ : state) {
        count = cv::connectedComponentsWithStats(image, labels, stats, centroids, 8, CV_32S);
        benchmark::DoNotOptimize(labels.data);
    }
    cv::setNumThreads(saved);
    // OpenCV counts the background as label 0, so one is taken off.
    state.counters["components"] = double(count - 1);
    Rate(state);
}
BENCHMARK(BM_OpenCvConnectedComponentsWithStats)->Arg(1)->Arg(15)->Unit(benchmark::kMillisecond)->UseRealTime();

// A photograph-sized face: skin on grey, two red pupils of radius 30 with highlights.
CDIBPtr Face() {
    InitDIBManager();
    CDIBPtr image = GetDIBManager()->CreateDIB(kWidth, kHeight, 24);
    uint32_t seed = 3;
    for (int y = 0; y < kHeight; ++y) {
        uint8_t* row = image->GetScanLine(kHeight - 1 - y);
        for (int x = 0; x < kWidth; ++x) {
            seed = seed * 214013 + 2531011;
            // Noise from -6 to 6, one value for all three channels, so it shifts brightness and
            // not hue.
            const int n = int((seed >> 16) % 13) - 6;
            // Inside the ellipse centred on (3000, 2000), with half axes 2,000 and 1,800, the
            // pixel is skin.
            const double u = (x - 3000) / 2000.0, v = (y - 2000) / 1800.0;
            const bool skin = u * u + v * v <= 1;
            int r = skin ? 220 : 110, g = skin ? 170 : 110, b = skin ? 140 : 110;
            // The pupils lie 600 pixels either side of the face's centre. The highlight is tested
            // after the pupil so that it overwrites the red; dx and dy from -11 to -7 make it 5 x
            // 5 pixels.
            for (int eye : {2400, 3600}) {
                const int dx = x - eye, dy = y - 1600;
                if (dx * dx + dy * dy <= 30 * 30)
                    r = 200, g = 30, b = 30;
                if (dx > -12 && dx < -6 && dy > -12 && dy < -6)
                    r = g = b = 250;
            }
            row[3 * x] = uint8_t(b + n), row[3 * x + 1] = uint8_t(g + n), row[3 * x + 2] = uint8_t(r + n);
        }
    }
    return image;
}

void BM_RedeyeRectFromPoint(benchmark::State& state) {
    // Static, so the face is drawn once for both thread counts and outside the timed loop.
    static const CDIBPtr face = Face();
    BudgetScope budget(int(state.range(0)));
    RECT rect{};
    // The click is 10 right of and 10 above the left pupil's centre (2400, 1600). That is about 14
    // pixels away, so it lands on red, inside the radius of 30 and clear of the highlight.
    for (auto _ : state)
        if (!IP_RedeyeRectFromPoint(&face->GetBitmapInfo()->bmiHeader, face->GetBits(), 2410, 1590, &rect, 0, 0))
            state.SkipWithError("no eye found");
}
BENCHMARK(BM_RedeyeRectFromPoint)->Arg(1)->Arg(15)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
