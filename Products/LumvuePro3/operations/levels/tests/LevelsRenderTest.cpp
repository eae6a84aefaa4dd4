// The levels render as its row gives it: the formats it takes (the rest refused, empty), the mode
// that picks the records (luminance alone, or the three colours alone), and the 16-bit scale of
// the points, checked against levels worked out here.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "ImageLibTesting/TestImages.h"
#include "LevelsOperation/LevelsRender.h"

namespace LevelsRenderTest_cpp {
namespace {

constexpr RECT kWhole{0, 0, 4, 1};

// (v - black) / (white - black) raised to 1 / gamma, at `top` (255 or 65535), rounded.
int Expected(int v, int black, int white, double gamma, int top) {
    if (v <= black) return 0;
    if (v >= white) return top;
    return int(std::lround(std::pow(double(v - black) / (white - black), 1.0 / gamma) * top));
}

// Sample c of pixel x in the one row: a byte at 24 bits a pixel, a word at 64.
int Sample(const CDIBPtr& image, int x, int c) {
    const bool deep = image->GetBitCount() == 64;
    const uint8_t* at = image->GetScanLine(0) + x * (deep ? 8 : 3) + c * (deep ? 2 : 1);
    uint16_t word = *at;
    if (deep) std::memcpy(&word, at, 2);
    return word;
}
void SetSample(const CDIBPtr& image, int x, int c, int value) {
    const bool deep = image->GetBitCount() == 64;
    uint8_t* at = image->GetScanLine(0) + x * (deep ? 8 : 3) + c * (deep ? 2 : 1);
    const uint16_t word = uint16_t(value);
    if (deep)
        std::memcpy(at, &word, 2);
    else
        *at = uint8_t(value);
}

}  // namespace

TEST(LevelsRender, TakesTheFormatsOfItsRow) {
    const struct {
        int bits;
        int format;
        bool rendered;
    } cases[] = {
        {8, PF_GRAY8, true}, {24, PF_RGB24, true}, {64, PF_RGB48, true},
        {1, PF_GRAY1, false}, {4, PF_GRAY4, false}, {16, PF_GRAY16, false}, {32, PF_RGBA32, false},
    };
    for (const auto& c : cases) {
        const CDIBPtr source = testimg::Noise(4, 1, c.bits);
        ASSERT_FALSE(source.IsNull());
        ASSERT_EQ(source->GetPixelFormat(), c.format);
        EXPECT_EQ(kLevelsRow.formats.Takes(c.format), c.rendered) << c.format;
        const CDIBPtr out = RenderLevels(LevelsState{}, source, kWhole, {}, {});
        EXPECT_EQ(!out.IsNull(), c.rendered) << c.format;
        if (!out.IsNull()) {
            EXPECT_EQ(out->GetPixelFormat(), c.format);
        }
    }
}

// Luminance mode maps every channel by the luminance record and leaves the colour records unused;
// colour mode maps each channel by its own record and leaves the luminance record unused. On
// 48-bit pictures a point v stands at v × 257.
TEST(LevelsRender, TheModePicksTheRecords) {
    LevelsState settings;
    settings.black = {20, 0, 50, 100};    // red, blue, green, luminance
    settings.white = {220, 200, 255, 180};
    settings.gamma = {2.0, 1.0, 0.5, 1.0};
    const int samples[4] = {10, 100, 150, 240};
    for (const bool deep : {false, true}) {
        const int top = deep ? 65535 : 255, scale = deep ? 257 : 1;
        CDIBPtr source = testimg::Blank(4, 1, deep ? 64 : 24);
        for (int x = 0; x < 4; ++x)
            for (int c = 0; c < 3; ++c) SetSample(source, x, c, samples[x] * scale);
        for (const int mode : {int(kLevelsLuminance), int(kLevelsRed)}) {
            settings.channel = mode;
            const CDIBPtr out = RenderLevels(settings, source, kWhole, {}, {});
            ASSERT_FALSE(out.IsNull());
            // 24-bit pixels hold blue, green, red; 64-bit ones red, green, blue, alpha. Each takes
            // its channel's record in colour mode.
            const int colours[3] = {deep ? int(kLevelsRed) : int(kLevelsBlue), int(kLevelsGreen),
                                    deep ? int(kLevelsBlue) : int(kLevelsRed)};
            int channels[3];
            for (int c = 0; c < 3; ++c) channels[c] = mode == kLevelsLuminance ? int(kLevelsLuminance) : colours[c];
            for (int x = 0; x < 4; ++x)
                for (int c = 0; c < 3; ++c) {
                    const size_t k = size_t(channels[c]);
                    const int expected = Expected(samples[x] * scale, settings.black[k] * scale,
                                                  settings.white[k] * scale, settings.gamma[k], top);
                    EXPECT_NEAR(Sample(out, x, c), expected, deep ? 2 : 1)
                        << deep << " " << mode << " " << x << " " << c;
                }
        }
    }
}

}  // namespace LevelsRenderTest_cpp
