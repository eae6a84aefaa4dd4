/*
 * Checks the point samplers for 24-bit and 64-bit images: nearest-quarter bilinear, bilinear and
 * bicubic. Sample24 and Sample64 call a sampler at a fractional position and return the channels
 * as an array, which is compared with At24 and At64 or with a value worked out by hand. Rows are
 * counted in memory order on both sides of the comparison.
 */
#include "Effects/Sampling.h"

#include "ImageLibTesting/TestImages.h"

#include <gtest/gtest.h>

#include <array>

namespace SamplingTest_cpp {
namespace {

using namespace testimg;

namespace {

using Sampler24 = void (*)(const uint8_t*, int, uint8_t*, int, int, double, double);
using Sampler64 = void (*)(const uint16_t*, int, uint16_t*, int, int, double, double);

// The two bilinear samplers stay in front, since the edge checks pick them by index 0 and 1.
const Sampler24 k24[] = {IP_SampleBilinearQuarter24, IP_SampleBilinear24, IP_SampleBicubic24};
const Sampler64 k64[] = {IP_SampleBilinear64, IP_SampleBicubic64};

std::array<int, 3> Sample24(Sampler24 f, const CDIBPtr& image, double x, double y) {
    uint8_t out[3];
    f(image->GetBits(), int(image->GetBytesPerLine()), out, image->GetWidth(), image->GetHeight(), x, y);
    return {out[0], out[1], out[2]};
}

std::array<int, 4> Sample64(Sampler64 f, const CDIBPtr& image, double x, double y) {
    uint16_t out[4];
    // The stride argument is 0, yet the tests expect correct pixels from later rows too. Rows of
    // 8-byte pixels need no padding, so the width alone gives their length.
    f(reinterpret_cast<const uint16_t*>(image->GetBits()), 0, out, image->GetWidth(), image->GetHeight(), x, y);
    return {out[0], out[1], out[2], out[3]};
}

std::array<int, 3> At24(const CDIBPtr& image, int x, int row) {
    const uint8_t* p = image->GetScanLine(row) + 3 * x;
    return {p[0], p[1], p[2]};
}

std::array<int, 4> At64(const CDIBPtr& image, int x, int row) {
    const uint16_t* p = reinterpret_cast<const uint16_t*>(image->GetScanLine(row)) + 4 * x;
    return {p[0], p[1], p[2], p[3]};
}

TEST(Sampling, ZeroFractionsReturnThePixelAndEdgesRepeat) {
    for (auto [w, h] : {std::pair{7, 5}, std::pair{9, 3}}) {
        const CDIBPtr a = Noise(w, h, 24), b = Noise(w, h, 64);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // At a whole position the bicubic is exact as well, because its weight is 1 at
                // distance 0 and 0 at distances 1 and 2.
                for (Sampler24 f : k24)
                    ASSERT_EQ(Sample24(f, a, x, y), At24(a, x, y)) << x << "," << y;
                for (Sampler64 f : k64)
                    ASSERT_EQ(Sample64(f, b, x, y), At64(b, x, y)) << x << "," << y;
            }
        // Half a pixel past the last column or row the missing neighbours are the edge itself.
        for (Sampler24 f : {k24[0], k24[1]}) {
            EXPECT_EQ(Sample24(f, a, w - 0.5, 1), At24(a, w - 1, 1));
            EXPECT_EQ(Sample24(f, a, 2, h - 0.5), At24(a, 2, h - 1));
            EXPECT_EQ(Sample24(f, a, w - 0.5, h - 0.5), At24(a, w - 1, h - 1));
        }
        EXPECT_EQ(Sample64(IP_SampleBilinear64, b, w - 0.5, h - 0.5), At64(b, w - 1, h - 1));
        // Slightly negative positions sample the first pixel.
        EXPECT_EQ(Sample24(IP_SampleBicubic24, a, -0.5, -0.25), At24(a, 0, 0));
    }
}

TEST(Sampling, InterpolatesAndClampsOvershoot) {
    // A 12 x 12 picture, black on the left four columns and white elsewhere (so the bicubic fast
    // path runs in the middle rows).
    CDIBPtr a = Blank(12, 12, 24), b = Blank(12, 12, 64);
    for (int r = 0; r < 12; ++r)
        for (int x = 4; x < 12; ++x) {
            for (int c = 0; c < 3; ++c)
                a->GetScanLine(r)[3 * x + c] = 255;
            for (int c = 0; c < 4; ++c)
                reinterpret_cast<uint16_t*>(b->GetScanLine(r))[4 * x + c] = 65535;
        }
    // Halfway between 0 and 255 is 127.5, and the fraction is dropped.
    EXPECT_EQ(Sample24(IP_SampleBilinear24, a, 3.5, 5)[0], 127);
    EXPECT_EQ(Sample24(IP_SampleBilinearQuarter24, a, 3.25, 5)[0], 63);
    // The fraction is cut down to a multiple of a quarter, so 0.49 samples like 0.25: 63.75,
    // stored as 63.
    EXPECT_EQ(Sample24(IP_SampleBilinearQuarter24, a, 3.49, 5), Sample24(IP_SampleBilinearQuarter24, a, 3.25, 5));
    EXPECT_EQ(Sample24(IP_SampleBilinearQuarter24, a, 3.75, 5.5)[0], 191);
    EXPECT_EQ(Sample64(IP_SampleBilinear64, b, 3.5, 5)[3], 32767);
    // Cubic convolution rings on both sides of the step: clamped to the sample range.
    for (double y : {5.0, 0.0}) {  // fast path, then the normalised edge path
        // By the weights of IP_CubicWeight, black column 3 at distance 1.25 counts -0.14, so the
        // white columns add up to 1.14 x 255, about 291. At 2.75 the only white column has that
        // negative weight, giving about -36. At 3.5 the white weights are 0.625 - 0.125, half of
        // 255.
        EXPECT_EQ(Sample24(IP_SampleBicubic24, a, 4.25, y)[1], 255);
        EXPECT_EQ(Sample24(IP_SampleBicubic24, a, 2.75, y)[1], 0);
        EXPECT_EQ(Sample24(IP_SampleBicubic24, a, 3.5, y)[1], 127);
    }
    EXPECT_EQ(Sample64(IP_SampleBicubic64, b, 4.25, 5)[3], 65535);
    EXPECT_EQ(Sample64(IP_SampleBicubic64, b, 2.75, 5)[0], 0);
}

TEST(Sampling, CubicWeights) {
    EXPECT_FLOAT_EQ(IP_CubicWeight(0), 1);
    EXPECT_FLOAT_EQ(IP_CubicWeight(1), 0);
    EXPECT_FLOAT_EQ(IP_CubicWeight(-2), 0);
    EXPECT_FLOAT_EQ(IP_CubicWeight(0.5f), 0.625f);
    EXPECT_FLOAT_EQ(IP_CubicWeight(-1.5f), -0.125f);
    // The four neighbours of a sample at fraction f lie at these distances. Their weights have to
    // add up to 1, or flat areas would change brightness.
    for (float f : {0.1f, 0.25f, 0.7f})
        EXPECT_NEAR(IP_CubicWeight(f + 1) + IP_CubicWeight(f) + IP_CubicWeight(f - 1) + IP_CubicWeight(f - 2), 1, 1e-6);
}

}  // namespace
}  // namespace
}  // namespace SamplingTest_cpp
