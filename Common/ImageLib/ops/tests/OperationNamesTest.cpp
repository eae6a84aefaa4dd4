/*
 * Covers the forms that take a DIB and return a new picture or a set of levels: tone with clip
 * warnings, automatic levels, blending through a mask and the mean grey under a mask. Pictures of
 * one row are built from known colours so that each expected value can be worked out by hand. The
 * measuring functions write black and white points through pointers and return 1, or 0 for a depth
 * they do not take; the picture forms return an empty handle instead.
 */
#include "ImageOps/OperationNames.h"

#include "Effects/ImageHistogram.h"
#include "ImageLibTesting/TestImages.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace OperationNamesTest_cpp {
namespace {

using namespace testimg;

namespace {

// One row of 24-bit pixels given as (red, green, blue).
CDIBPtr Row24(std::initializer_list<std::array<uint8_t, 3>> rgb) {
    CDIBPtr image = Blank(int(rgb.size()), 1, 24);
    int x = 0;
    for (const auto& p : rgb) {
        uint8_t* q = P24(image, x++, 0);
        // Callers list red first, but the DIB stores blue first, so the order is reversed here and
        // again in Rgb.
        q[0] = p[2], q[1] = p[1], q[2] = p[0];
    }
    return image;
}

std::array<int, 3> Rgb(const CDIBPtr& image, int x, int y = 0) {
    const uint8_t* q = P24(image, x, y);
    return {q[2], q[1], q[0]};
}

}  // namespace

TEST(ToneForms, ClipWarningPaintsClippedPixelsAndTheFormsHandBackTheImage) {
    const CDIBPtr source = Row24({{250, 100, 100}, {10, 100, 100}, {100, 100, 100}});
    ToneLevels tone;
    // The range 50..200 is stretched to 0..255: 100 becomes (100 - 50) x 255 / 150 = 85, 250
    // passes the top and 10 falls below 0.
    tone.black = 50, tone.white = 200;
    const CImagePtr plain = ApplyToneDIB(source, tone);
    const CImagePtr warned = ApplyToneDIB(source, tone, nullptr, nullptr, 1);
    ASSERT_FALSE(plain.IsNull());
    ASSERT_FALSE(warned.IsNull());
    EXPECT_EQ(Rgb(plain, 0), (std::array<int, 3>{255, 85, 85}));
    // One clipped channel is enough to repaint the whole pixel, so the 85s of green and blue are
    // lost as well.
    EXPECT_EQ(Rgb(warned, 0), (std::array<int, 3>{255, 0, 0}));  // pushed to the top: red
    EXPECT_EQ(Rgb(warned, 1), (std::array<int, 3>{0, 255, 0}));  // pushed to black: green
    EXPECT_EQ(Rgb(warned, 2), Rgb(plain, 2));
    const CImagePtr rgb = ApplyToneRGBDIB(source, tone, tone, tone, nullptr, nullptr, 1);
    ASSERT_FALSE(rgb.IsNull());
    EXPECT_EQ(Rgb(rgb, 0), (std::array<int, 3>{255, 0, 0}));
    EXPECT_TRUE(ApplyToneDIB(Blank(2, 2, 16), tone).IsNull());
}

TEST(AutoLevelForms, MeasuresPerChannelCombinedAndByLuminance) {
    // Red spans 20..220, green 0..255, blue 60..120, over 100 pixels.
    CDIBPtr image = Blank(100, 1, 24);
    for (int x = 0; x < 100; ++x) {
        uint8_t* q = P24(image, x, 0);
        q[2] = uint8_t(20 + 2 * x), q[1] = uint8_t(x * 255 / 99), q[0] = uint8_t(60 + 60 * x / 99);
    }
    int b[3] = {}, w[3] = {};
    // The points lie one level inside the extremes, not at the next occupied value: red runs 20,
    // 22, 24 and so on up to 218, which gives 21 and 217.
    ASSERT_EQ(AutoLevelsPerChannel(image, 0.0, 0.0, &b[0], &w[0], &b[1], &w[1], &b[2], &w[2]), 1);
    // Nothing clipped: the lowest and the highest occupied level stay outside.
    EXPECT_EQ(b[0], 21);
    EXPECT_EQ(w[0], 217);
    EXPECT_EQ(b[1], 1);
    EXPECT_EQ(w[1], 254);
    ImageHistogram work;
    int cb[3] = {}, cw[3] = {};
    ASSERT_EQ(AutoColorLevels(image, &work, 0.0, 0.0, &cb[0], &cw[0], &cb[1], &cw[1], &cb[2], &cw[2]), 1);
    EXPECT_EQ(std::memcmp(b, cb, sizeof b), 0);
    EXPECT_EQ(work.GetBinCount(), 256);  // counted into the caller's buffer
    int black = -1, white = -1;
    // One pair serves all channels, so the widest spread decides: green reaches 0 and 255, which
    // gives 1 and 254. A null histogram is accepted.
    ASSERT_EQ(AutoContrastLevels(image, nullptr, 0.0, 0.0, &black, &white), 1);
    EXPECT_EQ(black, 1);
    EXPECT_EQ(white, 254);
    EXPECT_EQ(AutoContrastLevels(Blank(4, 4, 16), nullptr, 0.0, 0.0, &black, &white), 0);
    EXPECT_EQ(AutoLevelsPerChannel(Blank(4, 4, 32), 0.0, 0.0, &b[0], &w[0], &b[1], &w[1], &b[2], &w[2]), 0);

    // Luminance: one record for every channel, so a grey pixel stays grey among coloured ones
    // (levels per channel would tint it).
    CImagePtr result;
    // The middle pixel is grey, but its 120 is the darkest blue and lies well inside the red
    // range. Levels per channel therefore move its red and blue apart, while one shared record
    // moves them alike.
    const CDIBPtr greys = Row24({{20, 100, 150}, {120, 120, 120}, {200, 180, 240}});
    AutoLevelsOwnHistogram(result, greys, 0.0, 0.0);
    ASSERT_FALSE(result.IsNull());
    EXPECT_NE(Rgb(result, 1)[0], Rgb(result, 1)[2]);
    AutoLevelsLuminanceOwnHistogram(result, greys, 0.0, 0.0);
    ASSERT_FALSE(result.IsNull());
    const auto mid = Rgb(result, 1);
    EXPECT_EQ(mid[0], mid[1]);
    EXPECT_EQ(mid[1], mid[2]);
    EXPECT_FALSE(AutoContrastColorDIB(image, 1.0, 1.0, nullptr).IsNull());
    EXPECT_FALSE(AutoContrastGreyDIB(Noise(8, 8, 8), 1.0, 1.0).IsNull());
    // A 64-bit picture without a histogram object is counted.
    EXPECT_FALSE(AutoLevelsOwnHistogram(result, Noise(8, 8, 64), 1.0, 1.0).IsNull());
}

TEST(AutoLevelForms, DarkestBrightestOfIndexedPixelsIsThatOfTheirColours) {
    CDIBPtr indexed = Noise(9, 7, 8, 3), wide = Blank(9, 7, 24);
    RGBQUAD* palette = indexed->GetPalette();
    // Green falls as the index rises and red moves at half the pace, so measuring the indices
    // themselves would not give the levels of the colours.
    for (int i = 0; i < 256; ++i)
        palette[i] = RGBQUAD{uint8_t(i), uint8_t(255 - i), uint8_t(i / 2), 0};
    // Both pictures are walked by memory row, which keeps the pixels in the same places whichever
    // way up the rows are stored.
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x) {
            const RGBQUAD c = palette[indexed->GetScanLine(y)[x]];
            uint8_t* q = wide->GetScanLine(y) + 3 * x;
            q[0] = c.rgbBlue, q[1] = c.rgbGreen, q[2] = c.rgbRed;
        }
    int a[6] = {}, b[6] = {};
    ASSERT_EQ(
        AutoLevelsDarkestBrightest(H(indexed), indexed->GetBits(), &a[0], &a[1], &a[2], &a[3], &a[4], &a[5], 5, 5), 1);
    ASSERT_EQ(AutoLevelsDarkestBrightest(H(wide), wide->GetBits(), &b[0], &b[1], &b[2], &b[3], &b[4], &b[5], 5, 5), 1);
    EXPECT_EQ(std::memcmp(a, b, sizeof a), 0);
}

TEST(BlendThroughMask, MaskChoosesTheFilteredImageAndDeepInputsAreConverted) {
    CDIBPtr base = Blank(4, 1, 24), mask = Blank(4, 1, 8);
    std::memset(base->GetBits(), 10, base->GetImageSize());
    const uint8_t weights[4] = {0, 255, 0, 255};
    std::memcpy(mask->GetScanLine(0), weights, 4);
    CDIBPtr filtered = Blank(4, 1, 64);
    for (int x = 0; x < 4; ++x)
        for (int c = 0; c < 4; ++c)
            P64(filtered, x, 0)[c] = 200 * 257;
    CompositeParams blend;
    const CImagePtr result = BlendThroughMask(base, mask, filtered, CDIBPtr(), blend);
    ASSERT_FALSE(result.IsNull());
    ASSERT_EQ(result->GetBitCount(), 24);
    // The result has to be a block of its own, because the base is checked for its old value
    // afterwards.
    EXPECT_FALSE(result.GetDIB().IsSameBlock(base));
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(P24(result, x, 0)[1], weights[x] ? 200 : 10) << x;
    EXPECT_EQ(P24(base, 1, 0)[1], 10);  // the base is left as it was
    // A mask 3 pixels wide does not fit a base of 4, and the call is refused.
    EXPECT_TRUE(BlendThroughMask(base, Blank(3, 1, 8), filtered, CDIBPtr(), blend).IsNull());
}

TEST(ImageNames, MeanGreyUnderMaskAndSameBlock) {
    // The second pixel has the plain mean (90 + 0 + 0) / 3 = 30; weights for luminance would give
    // another value.
    const CDIBPtr image = Row24({{30, 30, 30}, {90, 0, 0}, {255, 255, 255}});
    CDIBPtr mask = Blank(3, 1, 8);
    std::memset(mask->GetBits(), 0, mask->GetImageSize());
    // An empty selection gives 0, without a division by the count. The value -1 is kept for a
    // picture that is absent or has an unsupported depth.
    EXPECT_EQ(MeanGreyUnderMask(image, mask), 0);  // no pixel counts
    // The mask of the third pixel stays 0, so its 255 must not enter the mean.
    mask->GetScanLine(0)[0] = 1, mask->GetScanLine(0)[1] = 9;
    EXPECT_EQ(MeanGreyUnderMask(image, mask), 30);  // (30 + 30) / 2
    EXPECT_EQ(MeanGreyUnderMask(image, CDIBPtr()), (30 + 30 + 255) / 3);
    EXPECT_EQ(MeanGreyUnderMask(Blank(3, 1, 8), CDIBPtr()), -1);
    EXPECT_EQ(MeanGreyUnderMask(CDIBPtr(), CDIBPtr()), -1);

    const CDIBPtr copy = image;
    EXPECT_TRUE(copy.IsSameBlock(image));
    EXPECT_FALSE(GetDIBManager()->CopyDIB(image).IsSameBlock(image));
    // Two empty handles have no block to share, so they do not count as the same.
    EXPECT_FALSE(CDIBPtr().IsSameBlock(CDIBPtr()));
}

}  // namespace
}  // namespace OperationNamesTest_cpp
