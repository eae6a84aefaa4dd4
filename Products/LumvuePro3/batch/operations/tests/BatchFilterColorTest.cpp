// The colour batch filters: the cast and its tint pass, the saturation, the channel mixer's grey
// against the luminance formula and against ImageMagick, and sepia against the HSL colour of each lightness.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "BatchOperations/BatchColor.h"
#include "BatchOperations/BatchFilterColor.h"
#include "Develop/ColorFilters.h"
#include "FilterFixture.h"
#include "ImageLibTesting/TestImages.h"
#include "ScratchFolder.h"
#include "ToolOutput.h"

namespace BatchFilterColorTest_cpp {
namespace {

using namespace filtertest;
using namespace testimg;

namespace {

// Runs the colour filters on small generated pictures and compares the pixels with a result worked
// out separately. The cast test chains two direct CColorCast runs through this helper, the mixer
// tests use a weighted sum and ImageMagick, and the sepia test uses an HSL conversion. In each
// test a settings object is filled first and then handed to its filter through ApplyAt, which
// returns 1 on success. The 24-bit pixels hold blue first, while the 64-bit ones hold red first.
CDIBPtr Cast(const CDIBPtr& image, int32_t strength, uint8_t red, uint8_t green, uint8_t blue) {
    CColorCastParams params;
    params.strength = strength;
    params.red = red, params.green = green, params.blue = blue;
    CColorCast filter;
    return filter.Run(image, params);
}

// Standard HSL to RGB (hue, saturation and lightness from 0 to 1), each channel 0 to 255.
void HslToRgb(double h, double s, double l, double rgb[3]) {
    // q is the highest and p the lowest channel. For hue 0.08, saturation 0.24 and lightness 0.5,
    // q is 0.62 and p is 0.38, which gives about 158, 126 and 97.
    const double q = l < 0.5 ? l * (1 + s) : l + s - l * s, p = 2 * l - q;
    const double offsets[3] = {1.0 / 3, 0, -1.0 / 3};
    for (int i = 0; i < 3; ++i) {
        double t = h + offsets[i];
        // Hue is a circle, so the shifted value wraps: blue at hue 0.08 starts at -0.253 and
        // becomes 0.747.
        if (t < 0) t += 1;
        if (t > 1) t -= 1;
        const double v = t < 1.0 / 6 ? p + (q - p) * 6 * t : t < 0.5 ? q : t < 2.0 / 3 ? p + (q - p) * (2.0 / 3 - t) * 6 : p;
        rgb[i] = v * 255;
    }
}

}  // namespace

TEST(BatchFilterColor, TheCastIsFollowedByTheTintPass) {
    // A positive tint lowers red and blue by its amount: 255 - 40 = 215. A negative one lowers
    // green by its full amount and red by half, rounded towards zero: -41 gives green 214 and red
    // 255 - 20 = 235.
    const struct {
        int32_t tint;
        uint8_t red, green, blue;  // the second pass's cast colour
    } rows[] = {{0, 255, 255, 255}, {40, 215, 255, 215}, {-40, 235, 215, 255}, {-41, 235, 214, 255}};
    const CDIBPtr source = Noise(16, 12, 24);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.tint);
        CBatchColor color;
        color.SetCurrentTab(CBatchColor::kTabColorCast);
        color.SetCastRed(200), color.SetCastGreen(180), color.SetCastBlue(150);
        color.SetStrength(70);
        color.SetTint(row.tint);
        CBatchFilterColor filter;
        CDIBPtr target;
        ASSERT_EQ(ApplyAt(filter, source, target, &color), 1);
        // The second pass works on the result of the first and uses the same strength. It is part
        // of the expected result even at tint 0, where its colour is white.
        const CDIBPtr expected = Cast(Cast(source, 70, 200, 180, 150), 70, row.red, row.green, row.blue);
        ASSERT_FALSE(expected.IsNull());
        EXPECT_TRUE(SamePixels(target, expected));
    }
}

TEST(BatchFilterColor, TheSaturationTabSaturates) {
    const CDIBPtr source = Noise(16, 12, 24);
    CBatchColor color;
    color.SetCurrentTab(CBatchColor::kTabSaturation);
    color.SetSaturation(-100);
    CBatchFilterColor filter;
    CDIBPtr target;
    ASSERT_EQ(ApplyAt(filter, source, target, &color), 1);
    // All saturation taken away leaves grey.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x) {
            const uint8_t* p = P24(target, x, y);
            // The limit of 2 covers both differences together and leaves room for rounding.
            EXPECT_LE(std::abs(p[0] - p[1]) + std::abs(p[1] - p[2]), 2) << x << ", " << y;
        }
}

TEST(BatchFilterChannelMixer, GreyFollowsTheLuminanceFormula) {
    const struct {
        uint8_t red, green, blue;
    } rows[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}, {100, 150, 200}};
    // Both pixel layouts have to give the same grey, so the 16-bit results are brought back to the
    // 0 to 255 scale before comparing.
    for (const int bits : {24, 64})
        for (const auto& row : rows) {
            SCOPED_TRACE(std::to_string(bits) + " bits, " + std::to_string(row.red) + " " + std::to_string(row.green) +
                         " " + std::to_string(row.blue));
            CDIBPtr source = Flat24(8, 6, row.blue, row.green, row.red);
            if (bits == 64) {
                source = Blank(8, 6, 64);
                for (int y = 0; y < 6; ++y)
                    for (int x = 0; x < 8; ++x) {
                        uint16_t* p = P64(source, x, y);
                        // Multiplying by 257 spreads a byte over the full 16 bits: 255 * 257 =
                        // 65535. Dividing by 257.0 below undoes it.
                        p[0] = row.red * 257, p[1] = row.green * 257, p[2] = row.blue * 257, p[3] = 65535;  // red first
                    }
            }
            CBatchChannelMixer mixer;
            mixer.SetRed(30), mixer.SetGreen(59), mixer.SetBlue(11), mixer.SetBrightness(0);
            CBatchFilterChannelMixer filter;
            CDIBPtr target;
            ASSERT_EQ(ApplyAt(filter, source, target, &mixer), 1);
            // The weights add up to 1, so white stays 255; 100, 150, 200 gives 30 + 88.5 + 22 =
            // 140.5.
            const double grey = 0.30 * row.red + 0.59 * row.green + 0.11 * row.blue;
            for (int c = 0; c < 3; ++c) {
                const double value = bits == 24 ? P24(target, 3, 2)[c] : P64(target, 3, 2)[c] / 257.0;
                EXPECT_NEAR(value, grey, 1.0) << "channel " << c;
            }
        }
}

// The record the tab writes, run on a generated picture of every mix of red and green with some
// blue, beside ImageMagick's weighted sum plus the brightness on the same raw pixels.
TEST(BatchFilterChannelMixer, TheTabsRecordMatchesImageMagick) {
    // Without the tool there is nothing to compare with, so the test is skipped and does not fail.
    if (ToolOutput("convert -version 2>/dev/null").find("ImageMagick") == std::string::npos)
        GTEST_SKIP() << "ImageMagick is not installed";
    constexpr int kWidth = 64, kHeight = 48;
    CDIBPtr source = Blank(kWidth, kHeight, 24);
    std::string raw;  // red, green, blue, row by row from the top
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            uint8_t* p = P24(source, x, y);
            // The factors fit the picture size: the largest values are 63 * 4 = 252, 47 * 5 = 235
            // and 110 * 2 = 220, so no byte wraps round.
            p[2] = uint8_t(x * 4), p[1] = uint8_t(y * 5), p[0] = uint8_t((x + y) * 2);
            raw += char(p[2]), raw += char(p[1]), raw += char(p[0]);
        }
    ScratchFolder scratch;
    const auto in = scratch.Write("in.rgb", raw);
    const auto out = scratch.path() / "out.rgb";
    const std::string size = std::to_string(kWidth) + "x" + std::to_string(kHeight);
    // 50 / 40 / 20 percent and brightness 10, as the tab's sliders set them.
    ASSERT_EQ(std::system(("convert -size " + size + " -depth 8 rgb:" + in.string() +
                           " -fx '0.5*u.r+0.4*u.g+0.2*u.b+10/255' -depth 8 rgb:" + out.string())
                              .c_str()),
              0);
    const std::string reference = ReadFileBytes(out);
    // The loop below indexes the reference by pixel position, so a short file must stop the test
    // here.
    ASSERT_EQ(reference.size(), raw.size());

    CBatchChannelMixer mixer;
    mixer.SetRed(50), mixer.SetGreen(40), mixer.SetBlue(20), mixer.SetBrightness(10);
    CBatchFilterChannelMixer filter;
    CDIBPtr target;
    ASSERT_EQ(ApplyAt(filter, source, target, &mixer), 1);
    int worst = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const uint8_t* p = P24(target, x, y);
            const size_t at = size_t(y * kWidth + x) * 3;
            // Channel c counts from red in the reference and from blue in the image, hence 2 - c.
            // The cast to uint8_t matters where char is signed: a byte of 200 would otherwise read
            // as -56.
            for (int c = 0; c < 3; ++c)
                worst = std::max(worst, std::abs(int(p[2 - c]) - int(uint8_t(reference[at + size_t(c)]))));
        }
    EXPECT_LE(worst, 1);
}

TEST(BatchFilterSepia, ColoursEachLightness) {
    CDIBPtr source = Blank(16, 16, 24);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            uint8_t* p = P24(source, x, y);
            // Each of the 256 greys appears once, at x = level % 16 and y = level / 16, which is
            // where the loop below looks it up.
            p[0] = p[1] = p[2] = uint8_t(y * 16 + x);
        }
    CBatchSepia sepia;
    CBatchFilterSepia filter;
    CDIBPtr target;
    ASSERT_EQ(ApplyAt(filter, source, target, &sepia), 1);
    ASSERT_EQ(target->GetBitCount(), 24);
    // Steps of 15 reach both ends, since 17 * 15 = 255.
    for (int level = 0; level < 256; level += 15) {
        double rgb[3];
        // Dividing by 256 keeps the lightness below 1, so level 255 is expected as about 254 in
        // each channel, not as pure white.
        HslToRgb(0.08, 0.24, level / 256.0, rgb);
        const uint8_t* p = P24(target, level % 16, level / 16);
        EXPECT_NEAR(p[2], rgb[0], 1.0) << level;
        EXPECT_NEAR(p[1], rgb[1], 1.0) << level;
        EXPECT_NEAR(p[0], rgb[2], 1.0) << level;
    }
    // Without settings the filter has to report 0, even though the same filter object has just
    // succeeded.
    CDIBPtr none;
    EXPECT_EQ(ApplyAt(filter, source, none, nullptr), 0);
}

}  // namespace
}  // namespace BatchFilterColorTest_cpp
