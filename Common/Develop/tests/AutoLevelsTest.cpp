/*
 * Checks the search for black and white levels, the exposure measurement and the search for black
 * and white colours on small images whose answers can be worked out by hand. The same levels are
 * sought from pixels and from a ready histogram, which must agree. Unsupported depths are expected
 * to return 0.
 */
#include "Develop/AutoLevels.h"

#include "ImageLibTesting/TestImages.h"

#include <gtest/gtest.h>

#include <cmath>

namespace AutoLevelsTest_cpp {
namespace {

using namespace testimg;

namespace {

// Sets every byte to value, so deeper samples repeat it: 0x80 gives words of 0x8080. Row padding
// is not written.
CDIBPtr Filled(int w, int h, int bits, int value) {
    CDIBPtr image = Blank(w, h, bits);
    for (int y = 0; y < h; ++y)
        std::memset(image->GetScanLine(y), value, size_t(w) * size_t(bits / 8));
    return image;
}

TEST(AutoLevels, HalfBlackHalfWhiteClipsToOneAndTwoFiftyFour) {
    // Fifteen pixels are black and fifteen white, so the end bins 0 and 255 are both occupied and
    // each limit lands one level inside them.
    CDIBPtr image = Filled(10, 3, 24, 0);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            P24(image, x, y)[0] = P24(image, x, y)[1] = P24(image, x, y)[2] = 255;
    int limits[6];
    ASSERT_EQ(FindLevelsRGB(H(image), image->GetBits(), &limits[0], &limits[1], &limits[2], &limits[3], &limits[4],
                            &limits[5], 1, 1, nullptr, nullptr), 1);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(limits[2 * c], 1);
        EXPECT_EQ(limits[2 * c + 1], 254);
    }
    int black = -1, white = -1, reached = 0;
    // The callback returns its own count, which is nonzero and so lets the search go on. Three
    // rows are expected to bring one call.
    auto count = [](void* c, int, int) { return ++*static_cast<int*>(c); };
    ASSERT_EQ(FindLevelsGrey(H(image), image->GetBits(), &black, &white, 1, 1, count, &reached), 1);
    EXPECT_EQ(black, 1);
    EXPECT_EQ(white, 254);
    EXPECT_EQ(reached, 1);

    ImageHistogram histogram;
    ASSERT_TRUE(histogram.Compute(image));
    ASSERT_EQ(FindLevelsFromHistogram(H(image), image->GetBits(), &black, &white, &histogram, 1, 1, nullptr, nullptr), 1);
    EXPECT_EQ(white, 254);
    ASSERT_EQ(FindChannelLevelsFromHistogram(H(image), image->GetBits(), &limits[0], &limits[1], &limits[2], &limits[3],
                                             &limits[4], &limits[5], &histogram, 1, 1, nullptr, nullptr), 1);
    EXPECT_EQ(limits[4], 1);
    // A histogram of another depth's bin count is never read for this image.
    const CDIBPtr deep = Noise(7, 5, 64);
    // The histogram still describes the 24-bit image here; once recomputed from the deep one, the
    // same call succeeds.
    EXPECT_EQ(FindLevelsFromHistogram(H(deep), deep->GetBits(), &black, &white, &histogram, 1, 1, nullptr, nullptr), 0);
    ASSERT_TRUE(histogram.Compute(deep));
    EXPECT_EQ(FindLevelsFromHistogram(H(deep), deep->GetBits(), &black, &white, &histogram, 0, 0, nullptr, nullptr), 1);
    EXPECT_LT(black, white);
    EXPECT_EQ(FindLevelsGrey(H(deep), deep->GetBits(), &black, &white, 1, 1, nullptr, nullptr), 0);
}

TEST(AutoLevels, LimitsScheme) {
    const int32_t counts[6] = {5, 0, 3, 0, 0, 4};
    int black, white;
    // With a cut of 0 the first occupied bin at each end already exceeds it, and the limit is the
    // next bin inward: 1 from bin 0 and 4 from bin 5.
    FindLimits(counts, 6, 0, 0, &black, &white);
    EXPECT_EQ(black, 1);
    EXPECT_EQ(white, 4);
    // The count must exceed the cut, not just reach it: bin 0 holds exactly 5 and bin 5 exactly 4,
    // so both searches go on to bin 2. The limits may therefore cross, with black above white.
    FindLimits(counts, 6, 5, 4, &black, &white);
    EXPECT_EQ(black, 3);  // bins 0..2 hold 8 > 5
    EXPECT_EQ(white, 1);  // bins 2..5 hold 7 > 4
    // 1 % of 35 is 0.35 and rounds to 0, while 0.25 % of 1000 is 2.5 and rounds up to 3.
    EXPECT_EQ(PercentCount(35, 1), 0);
    EXPECT_EQ(PercentCount(1000, 0.25), 3);
}

TEST(AutoLevels, ExposureOfWhiteAndBlackImages) {
    const CDIBPtr white = Filled(9, 3, 24, 255);
    int b, w;
    ASSERT_EQ(FindLevelsGrey(H(white), white->GetBits(), &b, &w, 1, 1, nullptr, nullptr), 1);
    EXPECT_EQ(w, 254);
    double stops = -1;
    // The odd starting value shows that the call really writes the flag.
    int flag = 7;
    ASSERT_EQ(MeasureAutoExposure(H(white), white->GetBits(), &stops, &flag, nullptr, 1, nullptr, nullptr), 1);
    EXPECT_NEAR(stops, std::log2(1 / 0.98232), 1e-4);
    // The same result as a plain number, with a wider tolerance.
    EXPECT_NEAR(stops, 0.0257, 1e-3);
    EXPECT_EQ(flag, 0);

    for (int bits : {24, 64}) {
        const CDIBPtr black = Filled(7, 5, bits, 0);
        ASSERT_EQ(MeasureAutoExposure(H(black), black->GetBits(), &stops, &flag, nullptr, 1, nullptr, nullptr), 1);
        // A black image has no light to scale up, so a plain logarithm of the ratio would be
        // infinite; the result must be large but finite.
        EXPECT_TRUE(std::isfinite(stops)) << bits;
        EXPECT_GT(stops, 10);
    }
    CDIBPtr grey16 = Blank(7, 5, 16);
    ASSERT_EQ(MeasureAutoExposure(H(grey16), grey16->GetBits(), &stops, &flag, nullptr, 1, nullptr, nullptr), 1);
    EXPECT_TRUE(std::isfinite(stops));
    const CDIBPtr other = Noise(7, 5, 32);
    EXPECT_EQ(MeasureAutoExposure(H(other), other->GetBits(), &stops, &flag, nullptr, 1, nullptr, nullptr), 0);
}

TEST(AutoLevels, BlackAndWhiteColours) {
    CDIBPtr photo = Noise(9, 3, 24, 21);
    // Squeezes the noise into 40 to 189, so that the two pixels planted below are the darkest and
    // the brightest.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 9; ++x)
            for (int c = 0; c < 3; ++c)
                P24(photo, x, y)[c] = uint8_t(40 + (P24(photo, x, y)[c] % 150));
    P24(photo, 2, 1)[0] = P24(photo, 2, 1)[1] = P24(photo, 2, 1)[2] = 0;
    P24(photo, 3, 1)[0] = 250, P24(photo, 3, 1)[1] = 251, P24(photo, 3, 1)[2] = 252;  // blue, green, red
    int v[6];
    // The results alternate black and white for red, green and blue, whereas the pixel bytes run
    // blue, green, red.
    ASSERT_EQ(FindBlackWhiteColors(H(photo), photo->GetBits(), &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], 0, 0), 1);
    EXPECT_EQ(v[0], 0);
    EXPECT_EQ(v[2], 0);
    EXPECT_EQ(v[4], 0);
    EXPECT_EQ(v[1], 252);  // white red
    EXPECT_EQ(v[3], 251);
    EXPECT_EQ(v[5], 250);
    const CDIBPtr deep = Filled(7, 5, 64, 0x80);
    ASSERT_EQ(FindBlackWhiteColors(H(deep), deep->GetBits(), &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], 1, 1), 1);
    // In a uniform image the darkest and the brightest colour are the same, even with nonzero
    // clipping.
    EXPECT_EQ(v[0], 0x8080);
    EXPECT_EQ(v[1], 0x8080);
    const CDIBPtr eight = Noise(7, 5, 8);
    EXPECT_EQ(FindBlackWhiteColors(H(eight), eight->GetBits(), &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], 1, 1), 0);
}

}  // namespace
}  // namespace
}  // namespace AutoLevelsTest_cpp
