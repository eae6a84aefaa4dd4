/*
 * Checks the estimate of a picture's light and the per-channel gains that even out its means. Most
 * pictures are computed from a colour function, so the light put into them is known and can be
 * compared with the one found. Refused input has to return 0 and leave the caller's outputs as
 * they were, which the tests see by filling them with marker values first.
 */
#include "Develop/WhiteBalanceEstimate.h"

#include "Develop/ColorTemperature.h"
#include "ImageLibTesting/TestImages.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>

namespace WhiteBalanceEstimateTest_cpp {
namespace {

using namespace testimg;

namespace {

using Rgb = std::array<double, 3>;

// A 64 x 64 picture whose pixel (x, y) is colour(x, y) in red, green, blue 0..1, stored at 8 or
// 16 bits per channel.
CDIBPtr Picture(int bits, const std::function<Rgb(int, int)>& colour) {
    CDIBPtr image = Blank(64, 64, bits);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const Rgb c = colour(x, y);
            if (bits == 24) {
                uint8_t* p = P24(image, x, y);
                // 24-bit pixels are stored blue first, so red, at index 0, goes to byte 2. The
                // 64-bit branch keeps red first.
                for (int i = 0; i < 3; ++i) p[2 - i] = uint8_t(std::lround(c[size_t(i)] * 255));
            } else {
                uint16_t* p = P64(image, x, y);
                for (int i = 0; i < 3; ++i) p[i] = uint16_t(std::lround(c[size_t(i)] * 65535));
                p[3] = 65535;
            }
        }
    return image;
}

// A grey ramp from black to nearly white (level 0.02 .. 0.9), multiplied by a light's factors.
CDIBPtr Ramp(int bits, Rgb light = {1, 1, 1}) {
    return Picture(bits, [light](int x, int y) {
        const double level = 0.02 + 0.88 * (y * 64 + x) / 4095.0;
        return Rgb{level * light[0], level * light[1], level * light[2]};
    });
}

// The colour of a 3200 K light as factors relative to its luminance, scaled so that no channel
// of the ramp saturates.
Rgb CastOf3200K() {
    const uint32_t colour = ColorTemperatureModel().TemperatureToColor(3200);
    // The packed colour has red in its low byte and blue in the third.
    const Rgb c = {double(colour & 0xFF), double((colour >> 8) & 0xFF), double((colour >> 16) & 0xFF)};
    // The weights add up to 1, so a neutral colour gives 1, 1, 1. Factors of a tinted light can
    // exceed 1, and callers divide by the largest before building a ramp.
    const double l = 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2];
    return {c[0] / l, c[1] / l, c[2] / l};
}

Rgb Estimate(const CDIBPtr& image) {
    // The -1 values show up in the comparison if the estimator leaves an output unwritten. EXPECT
    // is used because ASSERT cannot be used in a function that returns a value.
    float r = -1, g = -1, b = -1;
    EXPECT_EQ(EstimateIlluminant(H(image), image->GetBits(), &r, &g, &b), 1);
    return {r, g, b};
}

TEST(EstimateIlluminant, FindsTheLightOfMadePictures) {
    const Rgb cast = CastOf3200K();
    ASSERT_GT(cast[0], 1.1);  // a warm light: the test would prove nothing with a neutral one
    ASSERT_LT(cast[2], 0.9);
    const double brightest = std::max({cast[0], cast[1], cast[2]});
    // With the largest factor scaled to 1, the strongest channel of the ramp ends at 0.9 and does
    // not clip. The expected result stays the unscaled cast, since the estimate is relative to
    // luminance and does not depend on how bright the light is.
    const Rgb scaledCast = {cast[0] / brightest, cast[1] / brightest, cast[2] / brightest};
    // Flat pictures must give neutral factors, even the coloured one of 40, 90, 200, which is not
    // taken for the colour of the light.
    struct Case {
        const char* name;
        CDIBPtr image;
        Rgb expected;
        double relativeTolerance;
    } cases[] = {
        {"neutral ramp", Ramp(24), {1, 1, 1}, 0.01},
        {"ramp under 3200 K", Ramp(24, scaledCast), cast, 0.02},
        {"16-bit ramp under 3200 K", Ramp(64, scaledCast), cast, 0.02},
        {"all black", Flat24(64, 64, 0, 0, 0), {1, 1, 1}, 1e-6},
        {"all white", Flat24(64, 64, 255, 255, 255), {1, 1, 1}, 1e-6},
        {"flat mid grey", Flat24(64, 64, 100, 100, 100), {1, 1, 1}, 1e-6},
        {"flat colour", Flat24(64, 64, 40, 90, 200), {1, 1, 1}, 1e-6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Rgb got = Estimate(c.image);
        for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(got[i], c.expected[i], c.relativeTolerance * c.expected[i]) << i;
    }
}

TEST(EstimateIlluminant, SixteenBitRampAgreesWithEightBit) {
    const Rgb cast = CastOf3200K();
    const double brightest = std::max({cast[0], cast[1], cast[2]});
    const Rgb light = {cast[0] / brightest, cast[1] / brightest, cast[2] / brightest};
    const Rgb narrow = Estimate(Ramp(24, light)), wide = Estimate(Ramp(64, light));
    // Half a percent is tighter than the 2 percent each depth is allowed against the true cast, so
    // the two depths cannot drift apart unnoticed within that limit.
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(wide[i], narrow[i], 0.005 * narrow[i]) << i;
}

TEST(EstimateIlluminant, SaturatedAndBlackPixelsNeverCount) {
    // A neutral ramp whose brightest fifth is burnt out, with bright yellow pixels that have no
    // blue at all: the light stays neutral.
    const CDIBPtr image = Picture(24, [](int x, int y) {
        const int i = y * 64 + x;
        // Pixels 3277 to 4095 are white, 819 of 4096. The first 200 are yellow and would pull blue
        // down if they counted. The grey ramp between them runs from about 0.15 to 0.9.
        if (i >= 3277) return Rgb{1, 1, 1};
        if (i < 200) return Rgb{0.95, 0.95, 0};
        const double level = 0.1 + 0.8 * i / 3276.0;
        return Rgb{level, level, level};
    });
    const Rgb got = Estimate(image);
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(got[i], 1, 0.01) << i;
}

TEST(EstimateIlluminant, RejectsLayoutsTheHistogramCannotCount) {
    CDIBPtr image = Blank(8, 8, 16);
    // Distinct markers show that a refused layout, and below it a null image, leave the outputs
    // alone.
    float r = 7, g = 8, b = 9;
    EXPECT_EQ(EstimateIlluminant(H(image), image->GetBits(), &r, &g, &b), 0);
    EXPECT_EQ(r, 7);
    EXPECT_EQ(g, 8);
    EXPECT_EQ(b, 9);
    EXPECT_EQ(EstimateIlluminant(nullptr, image->GetBits(), &r, &g, &b), 0);
    EXPECT_EQ(r, 7);
}

TEST(EstimateChannelGains, BringsEveryMeanToTheLargest) {
    struct Case {
        const char* name;
        CDIBPtr image;
        bool fourChannels;
        int result;
        std::array<double, 4> gains;
    };
    // Gains come out red first, and the third value of Flat24 is red: means of 100, 100 and 50
    // need a red gain of 100 / 50 = 2.
    CDIBPtr halfRed = Flat24(6, 4, 100, 100, 50);
    CDIBPtr deep = Blank(5, 3, 64);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            // The upper bytes 64, 128, 128 and 32 give gains 2, 1, 1 and 4. Whole words would give
            // red about 1.97 and fail the exact comparison.
            uint16_t* p = P64(deep, x, y);
            // Low bytes differ wildly: only the upper bytes are summed.
            p[0] = 0x40FF, p[1] = 0x8000, p[2] = 0x8012, p[3] = 0x2000;
        }
    // Refusals must keep these markers. A run without the fourth channel succeeds and sets its
    // gain to 1, so that entry is written too. A channel with mean 0 is refused, as no gain could
    // raise it.
    const std::array<double, 4> untouched = {-1, -2, -3, -4};
    Case cases[] = {
        {"equal means", Flat24(6, 4, 90, 90, 90), false, 1, {1, 1, 1, 1}},
        {"red half", halfRed, false, 1, {2, 1, 1, 1}},
        {"64-bit upper bytes", deep, false, 1, {2, 1, 1, 1}},
        {"64-bit with the fourth", deep, true, 1, {2, 1, 1, 4}},
        {"a black channel", Flat24(6, 4, 0, 90, 90), false, 0, untouched},
        {"fourth channel of a 24-bit image", Flat24(6, 4, 90, 90, 90), true, 0, untouched},
        {"16-bit layout", Blank(4, 4, 16), false, 0, untouched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double gains[4] = {-1, -2, -3, -4};
        EXPECT_EQ(EstimateChannelGains(H(c.image), c.image->GetBits(), gains, c.fourChannels), c.result);
        for (size_t i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(gains[i], c.gains[i]) << i;
    }
}

}  // namespace
}  // namespace
}  // namespace WhiteBalanceEstimateTest_cpp
