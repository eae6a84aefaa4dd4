#include "Effects/Kernel3x3.h"

#include "ImageLibTesting/TestImages.h"

#include <gtest/gtest.h>

using namespace testimg;

namespace {

using Routine = int (*)(const BITMAPINFOHEADER*, const uint8_t*, uint8_t*, int);

int Sharpen24(const BITMAPINFOHEADER* h, const uint8_t* s, uint8_t* d, int k) { return IP_Sharpen3x3Rgb24(h, s, d, k); }
int Sharpen64(const BITMAPINFOHEADER* h, const uint8_t* s, uint8_t* d, int k) { return IP_Sharpen3x3Rgb64(h, s, d, k); }
int Soften24(const BITMAPINFOHEADER* h, const uint8_t* s, uint8_t* d, int k) { return IP_Soften3x3Rgb24(h, s, h, d, k); }
int Soften64(const BITMAPINFOHEADER* h, const uint8_t* s, uint8_t* d, int k) { return IP_Soften3x3Rgb64(h, s, h, d, k); }

struct Case {
    Routine routine;
    int bits;
};

class Kernel3x3 : public testing::TestWithParam<Case> {};

TEST_P(Kernel3x3, BordersFlatAreasShortImagesAndStrengths) {
    const auto [routine, bits] = GetParam();
    for (auto [w, h] : {std::pair{7, 5}, std::pair{9, 3}, std::pair{2, 6}, std::pair{1, 5}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        const CDIBPtr a = Noise(w, h, bits);
        CDIBPtr out = Blank(w, h, bits);
        ASSERT_EQ(routine(H(a), a->GetBits(), out->GetBits(), 50), 1);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const bool edge = y == 0 || y == h - 1 || x == 0 || x == w - 1 || h <= 3;
                if (!edge)
                    continue;
                const uint64_t colour = bits == 24 ? 0xFFFFFF : 0xFFFFFFFFFFFFull;
                ASSERT_EQ(Pixel(out, x, y) & colour, Pixel(a, x, y) & colour) << x << "," << y;
            }
    }
    CDIBPtr flat = Blank(7, 5, bits);
    std::memset(flat->GetBits(), 0x9A, flat->GetImageSize());
    CDIBPtr out = Blank(7, 5, bits);
    for (int strength : {0, 100}) {
        ASSERT_EQ(routine(H(flat), flat->GetBits(), out->GetBits(), strength), 1);
        EXPECT_EQ(Pixel(out, 3, 2) & 0xFFFFFF, Pixel(flat, 3, 2) & 0xFFFFFF);
    }
    EXPECT_EQ(routine(H(flat), flat->GetBits(), out->GetBits(), 101), 0);
    EXPECT_EQ(routine(H(flat), flat->GetBits(), out->GetBits(), -1), 0);
    const CDIBPtr other = Noise(7, 5, bits == 24 ? 64 : 24);
    EXPECT_EQ(routine(H(other), other->GetBits(), out->GetBits(), 50), 0);
}

INSTANTIATE_TEST_SUITE_P(All, Kernel3x3,
                         testing::Values(Case{Sharpen24, 24}, Case{Sharpen64, 64}, Case{Soften24, 24},
                                         Case{Soften64, 64}));

TEST(Kernel3x3Values, CentreOfADotByHand) {
    // One bright centre pixel (200) on 100: the centre and a side neighbour by hand.
    CDIBPtr a = Blank(5, 5, 24), out = Blank(5, 5, 24);
    std::memset(a->GetBits(), 100, a->GetImageSize());
    P24(a, 2, 2)[0] = 200;
    ASSERT_EQ(IP_Sharpen3x3Rgb24(H(a), a->GetBits(), out->GetBits(), 0), 1);
    EXPECT_EQ(P24(out, 2, 2)[0], (70 * 200 - 2 * 400 - 400 + 29) / 58);  // 220
    EXPECT_EQ(P24(out, 2, 1)[0], (70 * 100 - 2 * 500 - 400 + 29) / 58);  // 97
    ASSERT_EQ(IP_Sharpen3x3Rgb24(H(a), a->GetBits(), out->GetBits(), 100), 1);
    EXPECT_EQ(P24(out, 2, 2)[0], 255);  // (4000 - 1200 + 4) / 8 = 350, clamped
    ASSERT_EQ(IP_Soften3x3Rgb24(H(a), a->GetBits(), H(out), out->GetBits(), 100), 1);
    EXPECT_EQ(P24(out, 2, 2)[0], (2 * 400 + 400 + 6) / 12);  // centre weight 0: 100
    EXPECT_EQ(P24(out, 2, 1)[0], (2 * 500 + 400 + 6) / 12);  // 117
    ASSERT_EQ(IP_Soften3x3Rgb24(H(a), a->GetBits(), H(out), out->GetBits(), 0), 1);
    EXPECT_EQ(P24(out, 2, 2)[0], (50 * 200 + 2 * 400 + 400 + 31) / 62);
    // In place gives the same as into a second image.
    ASSERT_EQ(IP_Soften3x3Rgb24(H(a), a->GetBits(), H(a), a->GetBits(), 0), 1);
    EXPECT_TRUE(SamePixels(a, out));
}

}  // namespace
