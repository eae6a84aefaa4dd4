#include "Develop/FreeAngleRotate.h"

#include "Effects/RightAngle.h"
#include "ImageLibTesting/TestImages.h"

#include <gtest/gtest.h>
#include <omp.h>

namespace FreeAngleRotateTest_cpp {
namespace {

using namespace testimg;

namespace {

CDIBPtr Turn(const CDIBPtr& source, double angle, int interpolation = 0, COLORREF background = 0,
             FilterProgressFunc progress = nullptr) {
    CFreeAngleRotateParams p;
    p.angle = angle;
    p.interpolation = interpolation;
    p.background = background;
    p.progressFunc = progress;
    CFreeAngleRotate filter;
    return filter.RunBasic(source, p);
}

TEST(FreeAngleRotate, SizesFollowTheAngle) {
    struct {
        int w, h;
        double angle;
        int cx, cy;
    } cases[] = {{100, 100, 45, 141, 141},  {200, 100, 90, 100, 200},   {200, 100, 450, 100, 200},
                 {3000, 2000, 180, 3000, 2000}, {3000, 2000, 270, 2000, 3000}, {200, 100, -90, 100, 200},
                 {200, 100, 0, 200, 100},   {200, 100, 30, 223, 186}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.angle);
        const SIZE s = GetRotatedSize(c.w, c.h, c.angle);
        EXPECT_EQ(s.cx, c.cx);
        EXPECT_EQ(s.cy, c.cy);
        CFreeAngleRotateParams p;
        p.angle = c.angle;
        const SIZE f = CFreeAngleRotate().GetOutputSize(Blank(c.w, c.h, 24), p);
        EXPECT_EQ(f.cx, c.cx);
        EXPECT_EQ(f.cy, c.cy);
    }
}

TEST(FreeAngleRotate, QuarterTurnsAreLosslessAndZeroIsTheIdentity) {
    for (int bits : {24, 64}) {
        const CDIBPtr src = Noise(9, 5, bits);
        EXPECT_TRUE(SamePixels(Turn(src, 0, 2), src));
        EXPECT_TRUE(SamePixels(Turn(src, 360, 1), src));
        for (int angle : {90, 180, 270, -90}) {
            const int q = (angle + 360) % 180 == 90;
            CDIBPtr want = Blank(q ? 5 : 9, q ? 9 : 5, bits);
            ASSERT_TRUE(IP_RotateRightAngle(H(src), src->GetBits(), H(want), want->GetBits(), angle));
            EXPECT_TRUE(SamePixels(Turn(src, angle, 2), want)) << angle;
        }
    }
}

TEST(FreeAngleRotate, AlmostQuarterTurnMatchesTheQuarterTurnAndCornersTakeTheBackground) {
    // A smooth ramp turned by 89.9 degrees stays close to the lossless quarter turn: both turn the
    // same way.
    CDIBPtr ramp = Blank(40, 30, 24);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            P24(ramp, x, y)[0] = uint8_t(4 * x), P24(ramp, x, y)[1] = uint8_t(6 * y);
    const CDIBPtr exact = Turn(ramp, 90), near = Turn(ramp, 89.9, 1);
    ASSERT_FALSE(near.IsNull());
    ASSERT_EQ(near->GetWidth(), 30);
    for (int y = 5; y < 35; ++y)
        for (int x = 5; x < 25; ++x)
            for (int c = 0; c < 2; ++c)
                ASSERT_NEAR(P24(near, x, y)[c], P24(exact, x, y)[c], 12) << x << "," << y;

    const CDIBPtr d24 = Turn(Noise(100, 100, 24), 45, 2, RGB(10, 20, 30));
    ASSERT_EQ(d24->GetWidth(), 141);
    const CDIBPtr d64 = Turn(Noise(100, 100, 64), 45, 1, RGB(10, 20, 30));
    for (auto [x, y] : {std::pair{0, 0}, std::pair{140, 0}, std::pair{0, 140}, std::pair{140, 140}}) {
        EXPECT_EQ(Pixel(d24, x, y), 0x0A141Eu);
        EXPECT_EQ(P64(d64, x, y)[0], 2560);
        EXPECT_EQ(P64(d64, x, y)[1], 5120);
        EXPECT_EQ(P64(d64, x, y)[2], 7680);
    }
}

int Cancel(void*, int, int) { return 0; }

TEST(FreeAngleRotate, RefusalsCancelAndThreadCounts) {
    EXPECT_TRUE(Turn(Noise(9, 5, 8), 30).IsNull());
    EXPECT_TRUE(Turn(Noise(9, 5, 16), 30).IsNull());
    EXPECT_TRUE(Turn(Noise(9, 5, 24), 30, 2, 0, Cancel).IsNull());
    const CDIBPtr src = Noise(301, 257, 24);
    const int saved = omp_get_max_threads();
    omp_set_num_threads(1);
    const CDIBPtr one = Turn(src, 7.5, 2);
    omp_set_num_threads(15);
    const CDIBPtr many = Turn(src, 7.5, 2);
    omp_set_num_threads(saved);
    EXPECT_TRUE(SamePixels(one, many));
}

TEST(FreeAngleRotate, PointsMoveWithTheImage) {
    // 180 degrees about the centre of a 10 x 6 image.
    POINT pts[] = {{0, 0}, {10, 6}, {5, 3}};
    RotatePoints(10, 6, 180, pts, 3);
    EXPECT_EQ(pts[0].x, 10);
    EXPECT_EQ(pts[0].y, 6);
    EXPECT_EQ(pts[1].x, 0);
    EXPECT_EQ(pts[1].y, 0);
    EXPECT_EQ(pts[2].x, 5);
    EXPECT_EQ(pts[2].y, 3);
}

}  // namespace
}  // namespace
}  // namespace FreeAngleRotateTest_cpp
