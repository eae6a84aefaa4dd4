// The channel mixer page without its window: the mix at both depths (the first weights keep black
// and white, sums over 100 clip, the brightness offset of 16-bit channels), the one-channel
// previews' weights, captions and place, and the settings text as outside input.
#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <string>

#include "Edit/ChannelMixerPage.h"
#include "ImageLibTesting/TestImages.h"

namespace ChannelMixerPageTest_cpp {
namespace {
namespace {

// A one-row picture of (red, green, blue) pixels; channels in 8 bits, x 257 at 64 bits.
CDIBPtr Row(std::initializer_list<std::array<int, 3>> pixels, int bits) {
    // One row high, so a test reads its results by x alone, in the order it listed the pixels.
    CDIBPtr image = testimg::Blank(int(pixels.size()), 1, bits);
    int x = 0;
    for (const auto& p : pixels) {
        // The two depths store channels in opposite orders: red first at 64 bits, blue first at
        // 24. Times 257 maps the 8-bit range exactly onto the 16-bit one, 255 becoming 65,535, so
        // one list of pixels serves both depths.
        if (bits == 64) {
            uint16_t* w = testimg::P64(image, x, 0);
            w[0] = uint16_t(p[0] * 257), w[1] = uint16_t(p[1] * 257), w[2] = uint16_t(p[2] * 257);
        } else {
            uint8_t* b = testimg::P24(image, x, 0);
            b[0] = uint8_t(p[2]), b[1] = uint8_t(p[1]), b[2] = uint8_t(p[0]);
        }
        ++x;
    }
    return image;
}

// The grey of a pixel of the mix, checking that it is grey.
int Grey(const CImagePtr& image, int x) {
    if (image->GetBitCount() == 64) {
        const uint16_t* w = testimg::P64(image, x, 0);
        // EXPECT, not ASSERT, as the function returns a value: a pixel that is not grey is
        // reported and its first channel still returned.
        EXPECT_TRUE(w[0] == w[1] && w[1] == w[2]);
        return w[0];
    }
    const uint8_t* b = testimg::P24(image, x, 0);
    EXPECT_TRUE(b[0] == b[1] && b[1] == b[2]);
    return b[0];
}

}  // namespace

// Weights are percentages in the order red, green, blue, followed by the brightness. With the
// default weights (100, 150, 200) gives 30 + 88.5 + 22 = 140.5, so 141; at 16 bits 140.5 x 257 =
// 36,108.5, so 36,109. The offset is added before rounding and clipping: 140.5 - 100 = 40.5 gives
// 41. At 16 bits a brightness step is 256, not 257: 65,535 - 25,600 = 39,935.
TEST(ChannelMixerPageTest, MixesToGrey) {
    struct Case {
        int bits;
        ChannelMixerValues values;
        int white, black, red, mid;  // of white, black, pure red and (100, 150, 200)
        const char* why;
    } cases[] = {
        {24, {}, 255, 0, 77, 141, "30/59/11: white and black kept; red 76.5 rounds up"},
        {64, {}, 65535, 0, 19661, 36109, "the same at 16 bits"},
        {24, {100, 100, 0, 0}, 255, 0, 255, 250, "a sum of 200 clips white"},
        {64, {100, 100, 0, 0}, 65535, 0, 65535, 64250, "clips at 65,535"},
        {24, {30, 59, 11, -100}, 155, 0, 0, 41, "brightness -100 lowers by 100"},
        {64, {30, 59, 11, -100}, 39935, 0, 0, 10509, "and 16-bit channels by 25,600"},
        {24, {0, 0, 0, 100}, 100, 100, 100, 100, "weights 0: the offset alone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const CImagePtr result =
            RenderChannelMixer(Row({{255, 255, 255}, {0, 0, 0}, {255, 0, 0}, {100, 150, 200}}, c.bits), c.values,
                               nullptr, nullptr);
        // Must stop the test here, since Grey reads the pixels of the result.
        ASSERT_FALSE(result.IsNull());
        EXPECT_EQ(Grey(result, 0), c.white);
        EXPECT_EQ(Grey(result, 1), c.black);
        EXPECT_EQ(Grey(result, 2), c.red);
        EXPECT_EQ(Grey(result, 3), c.mid);
    }
    // No picture in, no picture out.
    EXPECT_TRUE(RenderChannelMixer(CDIBPtr(), {}, nullptr, nullptr).IsNull());
}

// The caption numbers do not follow the channel order: green is 27196 and blue 27195. The none
// code and an unknown one, here 7, both give weights of 0 and caption 0. The zeros are written out
// because an empty ChannelMixerValues holds the default 30/59/11 mix.
TEST(ChannelMixerPageTest, OneChannelPreviews) {
    struct Case {
        int code;
        ChannelMixerValues values;
        unsigned caption;
    } cases[] = {{kMixerHoverRed, {100, 0, 0, 0}, 27194},
                 {kMixerHoverGreen, {0, 100, 0, 0}, 27196},
                 {kMixerHoverBlue, {0, 0, 100, 0}, 27195},
                 {kMixerHoverNone, {0, 0, 0, 0}, 0},
                 {7, {0, 0, 0, 0}, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(ChannelPreviewValues(c.code), c.values) << c.code;
        EXPECT_EQ(ChannelPreviewCaption(c.code), c.caption) << c.code;
    }
    // The blue-only preview of a pixel is its blue channel.
    const CImagePtr blue =
        RenderChannelMixer(Row({{10, 20, 230}}, 24), ChannelPreviewValues(kMixerHoverBlue), nullptr, nullptr);
    ASSERT_FALSE(blue.IsNull());
    EXPECT_EQ(Grey(blue, 0), 230);
}

// Frame 210 x 145 at (20, 30): inner 200 x 120, bottom at 170.
TEST(ChannelMixerPageTest, PreviewRectangleFitsTheFrame) {
    // The inner area leaves 5 at the left, right and bottom and 20 at the top. A preview keeps the
    // picture's proportions, is centred across and stands on the inner bottom: 100 x 200 becomes
    // 60 x 120, with left = 25 + (200 - 60) / 2 = 95. Fractions are dropped, so 66.7 high becomes
    // 66 and the top is 170 - 66 = 104.
    const RECT frame{20, 30, 230, 175};
    struct Case {
        int width, height;
        RECT expected;
        const char* why;
    } cases[] = {
        {400, 200, {25, 70, 225, 170}, "wide: 200 x 100"},
        {300, 100, {25, 104, 225, 170}, "wider: 200 x 66"},
        {300, 200, {35, 50, 215, 170}, "200 x 133 is too tall: scaled to 180 x 120"},
        {100, 200, {95, 50, 155, 170}, "tall: 60 x 120"},
        {100, 100, {65, 50, 185, 170}, "square: 120 x 120"},
        {200, 300, {85, 50, 165, 170}, "portrait: the full inner height, 80 x 120"},
        {1000, 100, {25, 150, 225, 170}, "ten to one: the full inner width, 200 x 20"},
    };
    for (const Case& c : cases) {
        const RECT r = ChannelPreviewRect(frame, c.width, c.height);
        EXPECT_EQ(r.left, c.expected.left) << c.why;
        EXPECT_EQ(r.top, c.expected.top) << c.why;
        EXPECT_EQ(r.right, c.expected.right) << c.why;
        EXPECT_EQ(r.bottom, c.expected.bottom) << c.why;
    }
    // A picture without width has no proportions to keep; the result is an empty rectangle.
    const RECT none = ChannelPreviewRect(frame, 0, 10);
    EXPECT_EQ(none.right - none.left, 0);
    // 8 wide less the two margins of 5 is below zero, which must give an empty width and not a
    // negative one.
    const RECT tiny = ChannelPreviewRect(RECT{0, 0, 8, 20}, 10, 10);
    EXPECT_EQ(tiny.right - tiny.left, 0) << "no inner room";
}

TEST(ChannelMixerPageTest, SettingsTexts) {
    // Starts with values that differ from the expected ones, so a read that stores nothing is
    // noticed.
    ChannelMixerValues read{1, 2, 3, 4};
    ASSERT_TRUE(ReadChannelMixerSettings(WriteChannelMixerSettings({5, 60, 100, -40}), read));
    EXPECT_EQ(read, (ChannelMixerValues{5, 60, 100, -40}));
    const std::wstring text = WriteChannelMixerSettings({});
    EXPECT_NE(text.find(L"ChannelMixer"), std::wstring::npos);
    // Also fails when Red is missing, as npos is the largest position.
    EXPECT_LT(text.find(L"Red"), text.find(L"Brightness"));
    ASSERT_TRUE(ReadChannelMixerSettings(DefaultChannelMixerPreset(), read));
    EXPECT_EQ(read, (ChannelMixerValues{30, 59, 11, 0}));

    // Outside input: values held to the sliders, missing ones 0; junk changes nothing.
    ASSERT_TRUE(ReadChannelMixerSettings(WriteChannelMixerSettings({250, -5, 40, -900}), read));
    EXPECT_EQ(read, (ChannelMixerValues{100, 0, 40, -100}));
    // Nonzero in each value, so a failed read that cleared even one of them would show.
    ChannelMixerValues kept{1, 2, 3, 4};
    EXPECT_FALSE(ReadChannelMixerSettings(L"not a text", kept));
    EXPECT_EQ(kept, (ChannelMixerValues{1, 2, 3, 4}));
}

}  // namespace
}  // namespace ChannelMixerPageTest_cpp
