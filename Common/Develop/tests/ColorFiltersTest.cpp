/*
 * Checks the colour filters with pixels worked out by hand, with a second implementation from
 * libvips, and with one thread against fifteen. Small helpers build an image of a single colour,
 * fill in a parameter record, run the filter and read a pixel back as red, green, blue, so the
 * tests need not care that 24-bit pixels are stored blue first and 64-bit ones red first. Extreme
 * parameters are only required to give an image. The last test looks filters up in the registry,
 * which has to be filled by the register functions before anything can be created from it.
 */
#include "Develop/ColorFilters.h"
#include "Develop/RegisterCorrectionFilters.h"
#include "Effects/RegisterBlurFilters.h"
#include "ImageLib/FilterRegistry.h"

#include "ImageLibTesting/TestImages.h"
#include "PeerFilters.h"

#include <gtest/gtest.h>

#include <set>

namespace ColorFiltersTest_cpp {
namespace {

using namespace testimg;

namespace {

// Gives a 7 x 5 image of one colour. The odd width makes a row of 21 pixel bytes, not a multiple
// of four, so a filter that ignores row padding would go wrong after the first row.
CDIBPtr Pixel24(int r, int g, int b) {
    CDIBPtr image = Blank(7, 5, 24);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            P24(image, x, y)[0] = uint8_t(b), P24(image, x, y)[1] = uint8_t(g), P24(image, x, y)[2] = uint8_t(r);
    return image;
}

// The 16-bit counterpart, with words in the order red, green, blue. The fourth word can be set so
// that a test can tell whether a filter copies it or leaves it alone.
CDIBPtr Pixel64(int r, int g, int b, int fourth = 0) {
    CDIBPtr image = Blank(7, 5, 64);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            P64(image, x, y)[0] = uint16_t(r), P64(image, x, y)[1] = uint16_t(g), P64(image, x, y)[2] = uint16_t(b),
            P64(image, x, y)[3] = uint16_t(fourth);
    return image;
}

// Red, green, blue of the first pixel.
std::vector<int> Rgb(const CDIBPtr& image, int x = 0, int y = 0) {
    // The bit count decides the order of the channels, so the tests can compare both depths with
    // lists in red, green, blue order.
    if (image->GetBitCount() == 64)
        return {P64(image, x, y)[0], P64(image, x, y)[1], P64(image, x, y)[2]};
    return {P24(image, x, y)[2], P24(image, x, y)[1], P24(image, x, y)[0]};
}

// The weights are percentages and k is added to the mix on the 8-bit scale.
CDIBPtr Mix(const CDIBPtr& source, int r, int g, int b, int k) {
    CChannelMixer mixer;
    CChannelMixerParams p;
    p.red = r, p.green = g, p.blue = b, p.constant = k;
    return mixer.Run(source, p);
}

CDIBPtr Saturate(const CDIBPtr& source, int amount) {
    CSaturation filter;
    CSaturationParams p;
    p.amount = amount;
    return filter.Run(source, p);
}

CDIBPtr Cast(const CDIBPtr& source, int strength, int r, int g, int b) {
    CColorCast filter;
    CColorCastParams p;
    p.strength = strength;
    p.red = uint8_t(r), p.green = uint8_t(g), p.blue = uint8_t(b);
    return filter.Run(source, p);
}

}  // namespace

TEST(ChannelMixer, WorkedExamplesAndLimits) {
    struct Case {
        int r, g, b, wr, wg, wb, k, expect;
    } cases[] = {
        {255, 0, 0, 30, 59, 11, 0, 77},        // trunc(0.5 + 76.5)
        {200, 10, 90, 100, 0, 0, 0, 200},       // red as grey
        {10, 10, 10, 30, 59, 11, -50, 0},       // a negative constant beyond the mix
        {200, 200, 200, 100, 100, 0, 0, 255},   // above 100 % clips
        {100, 50, 20, -100, 200, 0, 7, 7},      // negative weights: 0.5 - 100 + 100 = 0.5
    };
    // The mix is grey, so one expected number stands for the three channels. In the last row 0.5 -
    // 100 + 100 + 7 = 7.5, which is cut to 7.
    for (const Case& c : cases) {
        CDIBPtr out = Mix(Pixel24(c.r, c.g, c.b), c.wr, c.wg, c.wb, c.k);
        ASSERT_FALSE(out.IsNull());
        EXPECT_EQ(Rgb(out), (std::vector<int>{c.expect, c.expect, c.expect})) << c.wr << " " << c.k;
    }
    // 60000 + 60000 = 120000 lies above the word range and must clip to 65535 instead of wrapping
    // to 54464.
    CDIBPtr deep = Mix(Pixel64(60000, 60000, 0, 77), 100, 100, 0, 0);
    EXPECT_EQ(Rgb(deep), (std::vector<int>{65535, 65535, 65535}));
    EXPECT_EQ(P64(deep, 0, 0)[3], 0);  // not written: a new image starts zeroed
    // The constant is scaled by 256 for 16 bits: 2 becomes 512 on a mix that is otherwise 0.
    EXPECT_EQ(Rgb(Mix(Pixel64(1000, 0, 0), 0, 0, 0, 2)), (std::vector<int>{512, 512, 512}));
    // Extreme records from preset files give images, never traps.
    EXPECT_FALSE(Mix(Noise(7, 5, 24), INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN).IsNull());
    EXPECT_FALSE(Mix(Noise(7, 5, 64), INT32_MIN, INT32_MAX, 0, INT32_MAX).IsNull());
}

TEST(Saturation, WorkedExamples) {
    // The weights are 156 for green, 21 for red and 79 for blue, 256 together. At amount 100 the
    // base is -23750 >> 8 = -93 and each channel is added twice: red 400 - 93 = 307 clips to 255,
    // green is 200 - 93 = 107, blue 100 - 93 = 7.
    EXPECT_EQ(Rgb(Saturate(Pixel24(200, 100, 50), 100)), (std::vector<int>{255, 107, 7}));
    // At -100 only the weighted mean is left: 23750 >> 8 = 92 for the three channels.
    const int grey = (156 * 100 + 21 * 200 + 79 * 50) >> 8;
    EXPECT_EQ(Rgb(Saturate(Pixel24(200, 100, 50), -100)), (std::vector<int>{grey, grey, grey}));
    CDIBPtr noise = Noise(7, 5, 24, 3);
    EXPECT_TRUE(SamePixels(Saturate(noise, 0), noise));
    // 16 bits: the same arithmetic on words; the fourth word is not written.
    CDIBPtr deep = Saturate(Pixel64(200 * 256, 100 * 256, 50 * 256, 9), 100);
    // The inputs are 256 times the 8-bit ones, so the base is exactly -23750. Green becomes 51200
    // - 23750 = 27450, blue 25600 - 23750 = 1850, and red clips.
    const int base = (-156 * 25600 - 21 * 51200 - 79 * 12800) >> 8;
    EXPECT_EQ(Rgb(deep), (std::vector<int>{65535, base + 2 * 25600, base + 2 * 12800}));
    EXPECT_EQ(P64(deep, 0, 0)[3], 0);
    EXPECT_FALSE(Saturate(noise, INT32_MAX).IsNull());
    EXPECT_FALSE(Saturate(Noise(7, 5, 64), INT32_MIN).IsNull());
}

TEST(ColorCast, WorkedExampleAndNeutralCases) {
    // Reference (blue 100, green 100, red 200) at full strength: L = 129.
    CDIBPtr out = Cast(Pixel24(200, 100, 100), 100, 200, 100, 100);
    EXPECT_EQ(Rgb(out), (std::vector<int>{129, 129, 129}));
    // The gains are 129 / 200 for red and 129 / 100 for green and blue: 255 gives 164.475, cut to
    // 164, and 200 gives 258, clipped to 255.
    EXPECT_EQ(Rgb(Cast(Pixel24(255, 200, 200), 100, 200, 100, 100)), (std::vector<int>{164, 255, 255}));
    CDIBPtr noise = Noise(7, 5, 24, 4);
    EXPECT_TRUE(SamePixels(Cast(noise, 0, 200, 10, 10), noise));    // strength 0
    // With equal channels the luminance is that same value, 90, so each gain is 1 at whatever
    // strength.
    EXPECT_TRUE(SamePixels(Cast(noise, 80, 90, 90, 90), noise));     // grey reference
    EXPECT_FALSE(Cast(noise, 100, 0, 0, 0).IsNull());                // black: L taken as 1
    EXPECT_FALSE(Cast(noise, INT32_MAX, 255, 0, 0).IsNull());        // gains of 0 and below
    EXPECT_FALSE(Cast(noise, INT32_MIN, 255, 0, 0).IsNull());
    // 16 bits: tables of 65536 entries, the fourth word copied.
    CDIBPtr deep = Cast(Pixel64(200 * 256, 100 * 256, 100 * 256, 4321), 100, 200, 100, 100);
    // Roughly 51200 * 129 / 200 = 33024. The expectation keeps the division by 1 + strength *
    // (ratio - 1), because the result is cut to an integer and a different order of operations
    // could land one lower.
    EXPECT_EQ(Rgb(deep)[0], int(51200 / (1 + 1.0 * (200.0 / 129 - 1))));
    EXPECT_EQ(P64(deep, 0, 0)[3], 4321);
    EXPECT_TRUE(Cast(Noise(7, 5, 8), 100, 200, 100, 100).IsNull() == false);  // converted to 24 bits by the runner
}

TEST(ColorFilters, BandedFiltersGiveTheSameBytesAtOneAndFifteenThreads) {
    RegisterCorrectionFilters();
    for (int bits : {24, 64}) {
        CDIBPtr source = Noise(37, 301, bits, 11);
        // Runs the same filter object twice on one source. An assertion that fails in here leaves
        // the lambda, not the whole test.
        auto both = [&](CImageFilter& f, const CFilterParams& p) {
            f.SetMaxThreads(1);
            CDIBPtr one = f.Run(source, p);
            f.SetMaxThreads(15);
            CDIBPtr many = f.Run(source, p);
            ASSERT_FALSE(one.IsNull());
            ASSERT_FALSE(many.IsNull());
            // The whole buffer is compared, so bytes at the end of a row must agree too, not just
            // the pixels.
            EXPECT_EQ(std::memcmp(one->GetBits(), many->GetBits(), one->GetImageSize()), 0) << bits;
        };
        CChannelMixer mixer;
        CChannelMixerParams mp;
        both(mixer, mp);
        CSaturation saturation;
        CSaturationParams sp;
        sp.amount = 40;
        both(saturation, sp);
    }
}

TEST(ChannelMixer, EqualsVipsRecombWithinOne) {
    SKIP_VIPS_UNDER_TSAN();
    const int w = 41, h = 29;
    // The peer takes tightly packed red, green, blue bytes, so the rows are copied pixel by pixel
    // in that order instead of handing over the image buffer.
    CDIBPtr source = Noise(w, h, 24, 8);
    std::vector<uint8_t> rgb;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            rgb.insert(rgb.end(), {P24(source, x, y)[2], P24(source, x, y)[1], P24(source, x, y)[0]});
    // {-40, 120, 35} brings in a negative weight, and {60, 60, 60} adds up to 180 %, so bright
    // pixels clip in both implementations.
    struct Case {
        int r, g, b;
    } cases[] = {{30, 59, 11}, {100, 0, 0}, {-40, 120, 35}, {60, 60, 60}};
    for (const Case& c : cases) {
        const double matrix[3] = {c.r / 100.0, c.g / 100.0, c.b / 100.0};
        const std::vector<uint8_t> vips = peers::VipsRecomb(rgb, w, h, matrix);
        // The peer answers one byte a pixel. It is compared with the blue byte of our output,
        // which is enough because the mixer writes the same grey to the three channels.
        ASSERT_EQ(vips.size(), size_t(w) * h);
        CDIBPtr ours = Mix(source, c.r, c.g, c.b, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_NEAR(P24(ours, x, y)[0], vips[size_t(y) * w + x], 1) << c.r << " " << x << "," << y;
    }
}

// Both register functions have to run before the lookups, as the ids and names below come from the
// two groups.
TEST(FilterRegistry, EveryRegisteredIdBuildsItsOwnClass) {
    RegisterCorrectionFilters();
    RegisterBlurFilters();
    // Type id, the class registered for it; no two classes share an id.
    const std::vector<std::pair<int, std::wstring>> ids = {
        {9, L"Hybrid noise"}, {10, L"Gaussian Blur"}, {26, L"Channel mixer"},
        {29, L"Saturation"},  {31, L"Median"},        {37, L"Pyramid Noise Removal"}};
    std::set<int> seen;
    for (const auto& [id, name] : ids) {
        EXPECT_TRUE(seen.insert(id).second) << id;
        std::unique_ptr<CImageFilter> filter = CreateFilterByTypeId(id);
        ASSERT_TRUE(filter) << id;
        // The created object must report the id it was asked for, which catches a class registered
        // under another one's id.
        EXPECT_EQ(filter->GetTypeId(), id);
        EXPECT_EQ(filter->GetDisplayName(), name);
    }
    // These names include CColorCast, CUnsharpMask and CDespeckle, which are not in the id table
    // above and are reached by name here.
    for (const char* name : {"CColorCast", "CUnsharpMask", "CDespeckle", "CGaussianBlur", "CPyramidNoiseRemoval",
                             "CHybridNoiseRemoval", "CMedian", "CChannelMixer", "CSaturation"})
        EXPECT_TRUE(CreateFilterByName(name)) << name;
}

}  // namespace
}  // namespace ColorFiltersTest_cpp
