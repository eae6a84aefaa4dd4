/*
 * Checks the resampler at three levels: its lookup tables and decision helpers, its first pass
 * alone, and complete runs. HQ drives the complete run on two images, while Desc wraps an image
 * for the direct call to the pass. A return of 1 means the destination was filled, and 0 means a
 * refusal or a cancel.
 */
#include "Effects/ResampleHQ.h"

#include "ImageLibTesting/TestImages.h"

#include <gtest/gtest.h>

namespace ResampleHQTest_cpp {
namespace {

using namespace testimg;

namespace {

// The descriptor borrows the image's pixels, so the image has to outlive it.
ResampleImageDesc Desc(const CDIBPtr& image) {
    ResampleImageDesc d;
    d.width = image->GetWidth(), d.height = image->GetHeight();
    d.stride = int32_t(image->GetBytesPerLine());
    d.bitsPerPixel = uint16_t(image->GetBitCount());
    d.bits = image->GetBits();
    return d;
}

int HQ(const CDIBPtr& src, const CDIBPtr& dst, double sharpness, int skin = 0, PixelProgressFunc progress = nullptr) {
    return IP_ResampleHQ(H(src), src->GetBits(), H(dst), dst->GetBits(), sharpness, skin, progress, nullptr);
}

TEST(ResampleHQ, TablesHypotAndModes) {
    // The approximation is pinned, not the exact 5; for equal sides it comes within 1e-6 of the
    // root of 2.
    EXPECT_NEAR(FastHypot(3, 4), 4.9863f, 1e-4f);
    EXPECT_NEAR(FastHypot(1, 1), 1.4142132f, 1e-6f);
    EXPECT_EQ(FastHypot(1, 0.05f), 1.0f);
    EXPECT_EQ(FastHypot(0.001f, 0.005f), 0.001f);
    const ResampleHQTableSet& t = ResampleHQTables();
    EXPECT_EQ(t.lanczos[0], 1.0f);
    // The integer tables hold weights scaled by 1024, so this entry is the 1.0 of lanczos[0].
    EXPECT_EQ(t.lanczosInt[0], 1024);
    EXPECT_EQ(t.lanczosInt[256], 0);
    EXPECT_EQ(t.cubicInt[0], 1024);
    EXPECT_EQ(t.log[255], 255);
    EXPECT_EQ(t.log[0], 0);
    // An exact 2/3 reduction is the reduction mode; a little more is the cubic mode.
    EXPECT_FALSE(ResampleHQUsesCubic(30, 30, 20, 20));
    EXPECT_TRUE(ResampleHQUsesCubic(30, 30, 21, 21));
    EXPECT_TRUE(ResampleHQUsesCubic(30, 30, 60, 60));
    // Skin tones raise the contrast threshold; pure red, greys and a cleared flag keep 8.
    EXPECT_EQ(ResampleHQContrastThreshold(230, 180, 150, 1), 24.0f);
    EXPECT_EQ(ResampleHQContrastThreshold(255, 0, 0, 1), 8.0f);
    for (int g : {0, 77, 255})
        EXPECT_EQ(ResampleHQContrastThreshold(g, g, g, 1), 8.0f);
    EXPECT_EQ(ResampleHQContrastThreshold(230, 180, 150, 0), 8.0f);
}

TEST(ResampleHQ, FlatImagesStayFlat) {
    for (int bits : {24, 64}) {
        CDIBPtr src = Blank(12, 10, bits);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 12; ++x) {
                if (bits == 24)
                    P24(src, x, y)[0] = 100, P24(src, x, y)[1] = 150, P24(src, x, y)[2] = 200;
                else
                    P64(src, x, y)[0] = 25600, P64(src, x, y)[1] = 38400, P64(src, x, y)[2] = 51200;
            }
        // The sizes enlarge both sides, enlarge the height alone, and shrink the sides by
        // different ratios, 12 to 8 and 10 to 8.
        for (auto [w, h] : {std::pair{30, 23}, std::pair{12, 20}, std::pair{8, 8}}) {
            CDIBPtr dst = Blank(w, h, bits);
            ASSERT_EQ(HQ(src, dst, 1.0, 1), 1) << bits;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    for (int c = 0; c < 3; ++c) {
                        const int want = bits == 24 ? P24(src, 0, 0)[c] : P64(src, 0, 0)[c];
                        const int got = bits == 24 ? P24(dst, x, y)[c] : P64(dst, x, y)[c];
                        // The 64-bit colours are the 8-bit ones times 256 (100 gives 25600), so
                        // both depths are allowed one 8-bit step.
                        ASSERT_NEAR(got, want, bits == 24 ? 1 : 256) << bits << " " << x << "," << y;
                    }
        }
    }
}

TEST(ResampleHQ, RefinedValuesStayBelowTheLocalMaximumOnACleanEdge) {
    CDIBPtr src = Blank(16, 16, 24);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            std::memset(P24(src, x, y), x + y < 15 ? 50 : 200, 3);
    CDIBPtr smooth = Blank(40, 40, 24), refined = Blank(40, 40, 24);
    // The first pass alone, at the sharpness of the full run, shows which pixels the refinement
    // changed. Only those are held to the limit of 200, the brighter side of the edge.
    ASSERT_EQ(IP_ResampleHQPass24(Desc(src), Desc(smooth), 1.5f, nullptr, nullptr), 1);
    ASSERT_EQ(HQ(src, refined, 1.5), 1);
    int changed = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            if (P24(refined, x, y)[0] != P24(smooth, x, y)[0]) {
                ++changed;
                ASSERT_LE(P24(refined, x, y)[0], 200) << x << "," << y;
            }
    // Without enough changed pixels the limit above would have been checked on almost nothing.
    EXPECT_GT(changed, 20);
}

int Cancel(void*, int, int) { return 0; }

TEST(ResampleHQ, RefusalsCopiesAndCancels) {
    const CDIBPtr src = Noise(12, 10, 24);
    CDIBPtr same = Blank(12, 10, 24);
    // Equal sizes give an exact copy, even with a sharpness of 0.5.
    EXPECT_EQ(HQ(src, same, 0.5), 1);
    EXPECT_TRUE(SamePixels(same, src));
    CDIBPtr big = Blank(24, 20, 24);
    EXPECT_EQ(HQ(src, big, 2.0), 0);  // sharpness outside 0..1.5
    EXPECT_EQ(HQ(src, big, -0.1), 0);
    EXPECT_EQ(HQ(Noise(7, 10, 24), big, 1.0), 0);  // a side below 8
    EXPECT_EQ(HQ(src, Blank(24, 20, 64), 1.0), 0);
    // 8 bits are refused even though both depths agree.
    EXPECT_EQ(HQ(Noise(12, 10, 8), Blank(24, 20, 8), 1.0), 0);
    EXPECT_EQ(HQ(src, big, 1.0, 0, Cancel), 0);
    // The same pair of images succeeds here, so the refusals into big above come from the other
    // arguments.
    EXPECT_EQ(HQ(src, big, 1.0), 1);
    CDIBPtr small = Blank(8, 8, 64);
    EXPECT_EQ(HQ(Noise(20, 16, 64), small, 1.0), 1);  // reduction mode, 64 bits
}

}  // namespace
}  // namespace
}  // namespace ResampleHQTest_cpp
