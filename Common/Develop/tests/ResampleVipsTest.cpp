// The resampler against libvips on a smooth chart: Lanczos-3 reduction by 3. vips places output
// sample i at source position 3i + 1 (sample centres), ours at 3i, so our source is the chart
// moved by one pixel on both axes.
#include "Develop/Resample.h"

#include "ImageLibTesting/TestImages.h"
#include "PeerFilters.h"

#include <gtest/gtest.h>
#include <vips/vips.h>

#include <cmath>

namespace ResampleVipsTest_cpp {
namespace {
namespace {

uint8_t Chart(int x, int y, int c) {
    return uint8_t(std::lround(128 + 90 * std::sin(x / (7.0 + c)) * std::cos(y / 11.0) + 20 * std::sin((x + y) / 5.0)));
}

TEST(ResampleAgainstVips, Lanczos3ReductionAgreesAwayFromTheBorders) {
    SKIP_VIPS_UNDER_TSAN();
    ASSERT_EQ(VIPS_INIT("ResampleVipsTest"), 0);
    constexpr int W = 120, H = 96, F = 3;
    std::vector<uint8_t> chart(size_t(W) * H * 3);
    CDIBPtr ours = testimg::Blank(W, H, 24);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            for (int c = 0; c < 3; ++c) {
                chart[(size_t(y) * W + x) * 3 + c] = Chart(x, y, c);
                ours->GetScanLine(y)[3 * x + c] = Chart(x + 1, y + 1, c);
            }
    VipsImage* in = vips_image_new_from_memory(chart.data(), chart.size(), W, H, 3, VIPS_FORMAT_UCHAR);
    VipsImage* out = nullptr;
    ASSERT_EQ(vips_reduce(in, &out, double(F), double(F), "kernel", VIPS_KERNEL_LANCZOS3, nullptr), 0)
        << vips_error_buffer();
    size_t size = 0;
    auto* theirs = static_cast<uint8_t*>(vips_image_write_to_memory(out, &size));
    ASSERT_EQ(size, size_t(W / F) * (H / F) * 3);

    CResampleParams p;
    p.width = W / F, p.height = H / F, p.method = 5;
    CResample filter;
    const CDIBPtr mine = filter.RunBasic(ours, p);
    ASSERT_FALSE(mine.IsNull());
    int worst = 0;
    for (int y = 3; y < H / F - 3; ++y)
        for (int x = 3; x < W / F - 3; ++x)
            for (int c = 0; c < 3; ++c)
                worst = std::max(worst, std::abs(int(mine->GetScanLine(y)[3 * x + c]) -
                                                 int(theirs[(size_t(y) * (W / F) + x) * 3 + c])));
    EXPECT_LE(worst, 2);
    g_free(theirs);
    g_object_unref(out);
    g_object_unref(in);
}

}  // namespace
}  // namespace
}  // namespace ResampleVipsTest_cpp
