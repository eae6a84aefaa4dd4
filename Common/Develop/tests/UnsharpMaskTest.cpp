/*
 * Checks the unsharp mask from the formula for one sample up to whole images at 8, 24 and 64 bits.
 * Expected pixels come from a Gaussian blur run separately at the same radius, or from a second
 * filter made for that one call, so that a filter holding state between runs is compared with one
 * that holds none. Each test that runs a filter registers the blur filters first.
 */
#include "Develop/UnsharpMask.h"
#include "Effects/GaussianBlur.h"
#include "Effects/RegisterBlurFilters.h"

#include "ImageLibTesting/TestImages.h"

#include <gtest/gtest.h>

namespace UnsharpMaskTest_cpp {
namespace {

using namespace testimg;

namespace {

CDIBPtr Sharpen(CUnsharpMask& filter, const CDIBPtr& source, int amount, int radius, int threshold, int soft) {
    CUnsharpMaskParams p;
    p.amount = amount, p.radius = radius, p.threshold = threshold, p.softThreshold = soft;
    return filter.Run(source, p);
}

// A new filter per call has nothing left from earlier runs, so its result is the reference for a
// kept filter.
CDIBPtr Sharpen(const CDIBPtr& source, int amount, int radius, int threshold, int soft) {
    CUnsharpMask filter;
    return Sharpen(filter, source, amount, radius, threshold, soft);
}

}  // namespace

TEST(UnsharpMask, ThresholdTable) {
    struct Case {
        // o is the sample and b its blurred value. The 64 passed below is the width of the soft
        // fade: a difference of 42 lies 32 past the threshold of 10, half of 64, so 21 is taken
        // off and 100 becomes 79. At 10 + 64 = 74 the correction has faded to nothing.
        int o, b, amount, threshold, soft, expect;
    } cases[] = {
        {100, 110, 100, 10, 0, 100},  // hard: exactly at the threshold is left
        {100, 111, 100, 10, 0, 89},   // above: the whole difference at amount 100
        {100, 89, 200, 10, 0, 122},   // amount 200 doubles it
        {100, 105, 100, 10, 1, 97},   // soft: 5 corrected by about half (2.5 rounded away)
        {100, 110, 100, 10, 1, 90},   // 10 by all of it
        {100, 142, 100, 10, 1, 79},   // 42 by half
        {100, 174, 100, 10, 1, 100},  // 74 and more not at all
        {100, 180, 0, 10, 0, 100},    // amount 0: identity in both modes
        {100, 105, 0, 10, 1, 100},
        {100, 100, 100, 0, 1, 100},   // a zero divisor leaves the sample (MulDiv's -1 would move it)
        {250, 200, 300, 0, 0, 255},   // limited to the range
        {3, 60, 300, 0, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CUnsharpMask::SharpenSample(c.o, c.b, c.amount, c.threshold, 64, c.soft, 255), c.expect)
            << c.o << " " << c.b << " " << c.amount << " " << c.soft;
}

TEST(UnsharpMask, GreyImageFollowsItsBlurAndColourKeepsGreysNeutral) {
    RegisterBlurFilters();
    CDIBPtr grey = Noise(9, 7, 8, 5);
    CDIBPtr out = Sharpen(grey, 150, 2, 3, 0);
    ASSERT_FALSE(out.IsNull());
    CGaussianBlur blur;
    CGaussianBlurParams bp;
    bp.radius = 2;
    CDIBPtr blurred = blur.Run(grey, bp);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x) {
            const int o = int(Pixel(grey, x, y)), b = int(Pixel(blurred, x, y)), d = b - o;
            // Amount 150 is 768 / 512, and 256 rounds before the shift. With d = 5 this is 4096 >>
            // 9 = 8, with d = -5 it is -3584 >> 9 = -7, so halves round upwards. A difference of
            // exactly 3 leaves the sample alone.
            const int expect = std::abs(d) > 3 ? std::clamp(o - ((d * 768 + 256) >> 9), 0, 255) : o;
            EXPECT_EQ(int(Pixel(out, x, y)), expect) << x << "," << y;
        }
    // Grey colour pixels stay grey; amount 0 is the identity up to nothing at all.
    for (int bits : {24, 64}) {
        CDIBPtr colour = Blank(9, 7, bits);
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 9; ++x) {
                // Multiplying by 257 spreads 0..255 over the full 0..65535.
                const int v = int(Pixel(grey, x, y));
                if (bits == 24)
                    P24(colour, x, y)[0] = P24(colour, x, y)[1] = P24(colour, x, y)[2] = uint8_t(v);
                else
                    P64(colour, x, y)[0] = P64(colour, x, y)[1] = P64(colour, x, y)[2] = uint16_t(v * 257),
                    P64(colour, x, y)[3] = 999;
            }
        CDIBPtr sharp = Sharpen(colour, 200, 2, 0, 0);
        ASSERT_FALSE(sharp.IsNull());
        // A filter that did nothing would also keep greys neutral, so at least one pixel has to
        // differ from the source.
        bool changed = false;
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 9; ++x) {
                if (bits == 24) {
                    EXPECT_EQ(P24(sharp, x, y)[0], P24(sharp, x, y)[1]);
                    EXPECT_EQ(P24(sharp, x, y)[1], P24(sharp, x, y)[2]);
                    changed |= P24(sharp, x, y)[0] != P24(colour, x, y)[0];
                } else {
                    EXPECT_NEAR(P64(sharp, x, y)[0], P64(sharp, x, y)[1], 1);
                    EXPECT_NEAR(P64(sharp, x, y)[1], P64(sharp, x, y)[2], 1);
                    EXPECT_EQ(P64(sharp, x, y)[3], 0);  // the fourth word is 0
                    changed |= P64(sharp, x, y)[0] != P64(colour, x, y)[0];
                }
            }
        EXPECT_TRUE(changed);
        // At 64 bits the reference is the soft run at amount 0, not the source, because the source
        // has 999 in its fourth word where the filter writes 0.
        for (int soft : {0, 1})
            EXPECT_TRUE(SamePixels(Sharpen(colour, 0, 2, 10, soft), bits == 24 ? colour : Sharpen(colour, 0, 2, 10, 1)));
    }
    EXPECT_TRUE(SamePixels(Sharpen(grey, 0, 4, 10, 1), grey));
    EXPECT_TRUE(SamePixels(Sharpen(grey, 0, 4, 10, 0), grey));
}

TEST(UnsharpMask, KeptFilterOnASecondImageUsesThatImagesBlur) {
    RegisterBlurFilters();
    for (int bits : {8, 24, 64}) {
        // b differs from a in size, while c has the size of a but other pixels, so a held blur
        // matched by size alone would be caught at c.
        CDIBPtr a = Noise(9, 7, bits, 1), b = Noise(13, 5, bits, 2), c = Noise(9, 7, bits, 3);
        CUnsharpMask kept;
        kept.SetKeepState(1);
        ASSERT_FALSE(Sharpen(kept, a, 200, 2, 0, 0).IsNull());
        EXPECT_TRUE(SamePixels(Sharpen(kept, b, 200, 2, 0, 0), Sharpen(b, 200, 2, 0, 0))) << bits;
        EXPECT_TRUE(SamePixels(Sharpen(kept, c, 200, 2, 0, 0), Sharpen(c, 200, 2, 0, 0))) << bits;
        // The same image again reuses the blur; another amount still follows it.
        EXPECT_TRUE(SamePixels(Sharpen(kept, c, 90, 2, 5, 1), Sharpen(c, 90, 2, 5, 1))) << bits;
    }
}

TEST(UnsharpMask, InPlaceCancelAndRefusals) {
    RegisterBlurFilters();
    CDIBPtr image = Noise(9, 7, 24, 8);
    // The run in place overwrites image, so its old pixels have to be copied first.
    CDIBPtr before = GetDIBManager()->CopyDIB(image);
    CUnsharpMask filter;
    filter.SetKeepState(1);
    CUnsharpMaskParams p;
    p.inPlace = 1;
    p.threshold = 0;
    CDIBPtr out = filter.Run(image, p);
    EXPECT_EQ(out.GetIdentity(), image.GetIdentity());
    EXPECT_FALSE(SamePixels(image, before));
    // The changed source is sharpened from its own new blur, not the held one.
    p.inPlace = 0;
    // The 200, 4 and 1 spell out the amount, radius and soft threshold that p leaves at their
    // defaults. If those defaults change, this line has to follow.
    EXPECT_TRUE(SamePixels(filter.Run(image, p), Sharpen(image, 200, 4, 0, 1)));

    // A callback returning 0 cancels the run, and a cancelled run gives a null image.
    p.progressFunc = [](void*, int done, int) { return done < 50 ? 1 : 0; };  // cancel while sharpening
    EXPECT_TRUE(filter.Run(Noise(9, 7, 24, 9), p).IsNull());
    p.progressFunc = [](void*, int, int) { return 0; };  // cancel while splitting
    EXPECT_TRUE(filter.Run(Noise(9, 7, 24, 10), p).IsNull());
    // The callback has to go before the next check, or its cancel would produce the null image
    // that radius 0 is meant to cause.
    p.progressFunc = nullptr;
    p.radius = 0;  // an empty blur
    EXPECT_TRUE(filter.Run(Noise(9, 7, 24, 10), p).IsNull());
    // Out-of-range amounts and thresholds must still give an image; its pixels are not checked.
    for (int v : {INT32_MIN, -1, INT32_MAX}) {
        CUnsharpMaskParams x;
        x.amount = v, x.threshold = v, x.radius = 3;
        for (int soft : {0, 1}) {
            x.softThreshold = soft;
            EXPECT_FALSE(filter.Run(Noise(9, 7, 64, 1), x).IsNull());
            EXPECT_FALSE(filter.Run(Noise(9, 7, 8, 1), x).IsNull());
        }
    }
}

}  // namespace
}  // namespace UnsharpMaskTest_cpp
