#include "Develop/Gamma.h"

#include "ImageLibTesting/TestImages.h"

#include <gtest/gtest.h>

#include <cmath>

namespace GammaTest_cpp {
namespace {

using namespace testimg;

namespace {

CDIBPtr Apply(const CDIBPtr& source, double gamma, int inPlace = 0) {
    CGammaParams p;
    p.gamma = gamma;
    p.inPlace = inPlace;
    CGamma filter;
    return filter.RunBasic(source, p);
}

TEST(Gamma, TwentyFourBitSamplesFollowThePowerCurve) {
    const CDIBPtr src = Noise(7, 5, 24);
    EXPECT_TRUE(SamePixels(Apply(src, 1.0), src));
    const CDIBPtr out = Apply(src, 2.2);
    ASSERT_FALSE(out.IsNull());
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            for (int c = 0; c < 3; ++c) {
                const int v = P24(src, x, y)[c];
                ASSERT_EQ(P24(out, x, y)[c], int(255 * std::pow(v / 255.0, 1 / 2.2)));
            }
    CDIBPtr mid = Blank(1, 1, 24);
    P24(mid, 0, 0)[1] = 128;
    EXPECT_EQ(P24(Apply(mid, 2.2), 0, 0)[1], 186);
}

TEST(Gamma, FiveFiveFivePixelsLoseTheTopBit) {
    CDIBPtr src = GetDIBManager()->CreateDIB(3, 1, 16);
    uint16_t* p = reinterpret_cast<uint16_t*>(src->GetBits());
    p[0] = 0xFFFF, p[1] = 0x8000 | 16 << 10 | 8 << 5 | 1, p[2] = 0;
    const CDIBPtr out = Apply(src, 2.2);
    ASSERT_FALSE(out.IsNull());
    const uint16_t* q = reinterpret_cast<const uint16_t*>(out->GetBits());
    auto t5 = [](int v) { return int(31 * std::pow(v / 31.0, 1 / 2.2)); };
    EXPECT_EQ(q[0], 0x7FFF);
    EXPECT_EQ(q[1], t5(16) << 10 | t5(8) << 5 | t5(1));
    EXPECT_EQ(q[2], 0);
}

TEST(Gamma, IndexedImagesCorrectTheResultPaletteAndKeepTheirPixels) {
    const CDIBPtr src = Noise(9, 3, 8);
    for (int i = 0; i < 256; ++i)
        src->GetPalette()[i] = {BYTE(i), BYTE(255 - i), BYTE(i / 2), 7};
    const CDIBPtr out = Apply(src, 2.2);
    ASSERT_FALSE(out.IsNull());
    EXPECT_TRUE(SamePixels(out, src));
    EXPECT_EQ(src->GetPalette()[128].rgbBlue, 128);  // the source's table is left alone
    EXPECT_EQ(out->GetPalette()[128].rgbBlue, 186);
    EXPECT_EQ(out->GetPalette()[128].rgbReserved, 7);
}

TEST(Gamma, InPlaceChangesTheSourceAndBadInputFails) {
    CDIBPtr src = Blank(2, 2, 24);
    P24(src, 1, 1)[0] = 128;
    const CDIBPtr out = Apply(src, 2.2, 1);
    ASSERT_FALSE(out.IsNull());
    EXPECT_EQ(out.GetIdentity(), src.GetIdentity());
    EXPECT_EQ(P24(src, 1, 1)[0], 186);
    EXPECT_TRUE(Apply(Noise(3, 3, 64), 2.2).IsNull());
    EXPECT_TRUE(Apply(Noise(3, 3, 24), -1.0).IsNull());
}

}  // namespace
}  // namespace
}  // namespace GammaTest_cpp
