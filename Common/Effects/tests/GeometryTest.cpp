/*
 * Checks plane geometry helpers and a squared-tent blur against values worked out by hand. The
 * geometry calls return 1 or 0 and write their result through a pointer, so the tests look at
 * both. The blur is checked for its weights, for flat images that must stay flat, for refused
 * input and for the progress it reports through a callback.
 */
#include "Effects/Geometry.h"
#include "Effects/SquaredTentBlur.h"

#include "ImageLibTesting/TestImages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace GeometryTest_cpp {
namespace {

using namespace testimg;

// Both lines count as endless, so a crossing outside the segments is still reported. The exception
// is a crossing exactly at either end of the first segment, which gives 0 just as parallel lines
// do.
TEST(Geometry, IntersectionsDistancesAndSlopes) {
    double p[2] = {-1, -1};
    EXPECT_EQ(IP_IntersectLines(0, 0, 10, 0, 5, -5, 5, 5, p), 1);
    EXPECT_DOUBLE_EQ(p[0], 5);
    EXPECT_DOUBLE_EQ(p[1], 0);
    EXPECT_EQ(IP_IntersectLines(0, 0, 10, 0, 0, 1, 10, 1, p), 0);   // parallel
    EXPECT_EQ(IP_IntersectLines(0, 0, 10, 0, 0, -5, 0, 5, p), 0);   // at the first start (t = 0)
    EXPECT_EQ(IP_IntersectLines(0, 0, 10, 0, 10, -5, 10, 5, p), 0); // at the first end (t = 1)
    EXPECT_EQ(IP_IntersectLines(0, 0, 1, 0, 20, -5, 20, -1, p), 1); // beyond both segments
    EXPECT_DOUBLE_EQ(p[0], 20);

    int32_t q[2] = {7, 7};
    // Halves round upwards, as floor(x + 0.5) does: 2.5 becomes 3 and -2.5 becomes -2, where
    // std::round would give -3.
    EXPECT_EQ(IP_IntersectLinesRounded(0, 0, 2, 0, 5, 1, 0, -1, q), 1);  // x = 2.5
    EXPECT_EQ(q[0], 3);
    EXPECT_EQ(IP_IntersectLinesRounded(0, 0, -2, 0, -5, 1, 0, -1, q), 1);  // x = -2.5
    EXPECT_EQ(q[0], -2);
    // A call that returns 0 must leave the output as it was, so the 7 has to survive.
    q[0] = 7;
    EXPECT_EQ(IP_IntersectLinesRounded(0, 0, 2, 0, 0, 1, 2, 1, q), 0);
    EXPECT_EQ(q[0], 7);

    EXPECT_DOUBLE_EQ(IP_PointDistance(1, 1, 4, 5), 5);
    EXPECT_DOUBLE_EQ(IP_SlopeAngle(0, 0, 5, 0), 0);
    EXPECT_DOUBLE_EQ(IP_SlopeAngle(0, 0, 0, 5), std::numbers::pi / 2);
    EXPECT_TRUE(std::isnan(IP_SlopeAngle(2, 2, 2, 2)));

    // Centre 2, height 10, and both width and offset 1. The peak is 10 + 1 = 11, and one step away
    // the value is about 7.07 on either side.
    float curve[5];
    IP_GaussianCurve(2, 1, 10, 1, curve, 5);
    EXPECT_FLOAT_EQ(curve[2], 11);
    EXPECT_NEAR(curve[3], 10 * std::exp(-0.5) + 1, 1e-5);
    EXPECT_FLOAT_EQ(curve[1], curve[3]);
}

TEST(SquaredTentBlur, WeightsBordersFlatnessAndRefusals) {
    // Radius 1: weights 1, 4, 1; at the border 4, 1 over 5.
    CDIBPtr row = Blank(3, 1, 8), out = Blank(3, 1, 8);
    // The weights are the squares of the tent 1, 2, 1. A neighbour beyond the edge leaves both the
    // sum and the divisor, so the results are 48, 30 and 96.
    row->GetScanLine(0)[0] = 60, row->GetScanLine(0)[1] = 0, row->GetScanLine(0)[2] = 120;
    ASSERT_EQ(IP_SquaredTentBlur(H(row), row->GetBits(), nullptr, out->GetBits(), 1, nullptr, nullptr, 0, 1), 1);
    EXPECT_EQ(out->GetScanLine(0)[0], (4 * 60 + 0) / 5);
    EXPECT_EQ(out->GetScanLine(0)[1], (60 + 0 + 120) / 6);
    EXPECT_EQ(out->GetScanLine(0)[2], (0 + 4 * 120) / 5);

    // The brightest flat gives the largest sums, where an inexact division would show first.
    for (int bits : {8, 16, 24, 64})
        for (int fill : {0x5C, 0xFF}) {
            SCOPED_TRACE(testing::Message() << bits << " bits, fill " << fill);
            // The output starts as noise, so a pixel the blur fails to write cannot pass as flat.
            CDIBPtr flat = Blank(9, 3, bits), blurred = Noise(9, 3, bits);
            std::memset(flat->GetBits(), fill, flat->GetImageSize());
            const uint64_t word = uint64_t(fill) * 0x0101u;
            // 1 and 248 are the ends of the accepted range; 0 and 249 are refused below. Radius
            // 248 also reaches far beyond the 9 by 3 image on every side.
            for (int radius : {1, 4, 5, 248}) {
                ASSERT_EQ(IP_SquaredTentBlur(H(flat), flat->GetBits(), nullptr, blurred->GetBits(), radius, nullptr,
                                             nullptr, 0, 1), 1);
                for (int y = 0; y < 3; ++y)
                    for (int x = 0; x < 9; ++x)
                        if (bits == 64)
                            ASSERT_EQ(Pixel(blurred, x, y), word | word << 16 | word << 32);  // fourth word 0
                        else
                            ASSERT_EQ(Pixel(blurred, x, y), Pixel(flat, x, y));
            }
            // Kept to prove that a refused call writes nothing to the output.
            const CDIBPtr before = GetDIBManager()->CopyDIB(blurred);
            for (int radius : {0, 249})
                EXPECT_EQ(IP_SquaredTentBlur(H(flat), flat->GetBits(), nullptr, blurred->GetBits(), radius, nullptr,
                                             nullptr, 0, 1), 0);
            EXPECT_TRUE(SamePixels(before, blurred));
        }
    const CDIBPtr deep = Noise(7, 5, 64);
    CDIBPtr deepOut = Blank(7, 5, 64);
    EXPECT_EQ(IP_SquaredTentBlur8(H(deep), deep->GetBits(), deepOut->GetBits(), 2, nullptr, nullptr, 0, 1), 0);
    const CDIBPtr odd = Noise(7, 5, 32);
    EXPECT_EQ(IP_SquaredTentBlur(H(odd), odd->GetBits(), nullptr, deepOut->GetBits(), 2, nullptr, nullptr, 0, 1), 0);

    std::vector<int> seen;
    auto record = [](void* c, int p, int) {
        static_cast<std::vector<int>*>(c)->push_back(p);
        return 1;
    };
    const CDIBPtr a = Noise(7, 5, 24);
    CDIBPtr b = Blank(7, 5, 24);
    // Progress runs from 0.2 towards 0.6 in ten steps of 4 percent, reported as 20 + 4k for k = 0
    // to 9. The end value 60 is not reported.
    ASSERT_EQ(IP_SquaredTentBlur8(H(a), a->GetBits(), b->GetBits(), 2, record, &seen, 0.2, 0.6), 1);
    EXPECT_EQ(seen, (std::vector<int>{20, 24, 28, 32, 36, 40, 43, 48, 52, 56}));  // 43.999 truncates
}

}  // namespace
}  // namespace GeometryTest_cpp
