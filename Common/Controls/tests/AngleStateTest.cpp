// The angle control's arithmetic: conversions, the dial's change rule, the ball's spot, distance
// and colours, and the ball's picture.
#include "Controls/choosers/AngleState.h"

#include "ImageLib/ColorSpace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace AngleStateTest_cpp {
namespace {

TEST(AngleState, SetAndGetDegrees) {
    const struct {
        int set;
        int get;
    } cases[] = {{90, 90}, {0, 0}, {45, 45}, {359, 359}, {180, 180}, {1, 1}};
    for (const auto& c : cases) {
        CAngleState s(100, 100);
        s.SetAngle(c.set);
        EXPECT_EQ(s.GetAngle(), c.get) << c.set;
        EXPECT_NEAR(s.GetAngleDouble(), c.get, 1e-4) << c.set;
    }
    CAngleState s(100, 100);
    EXPECT_TRUE(s.SetAngleDouble(12.5));
    EXPECT_NEAR(s.GetAngleDouble(), 12.5, 1e-4);
}

TEST(AngleState, SmallChangesAreIgnored) {
    CAngleState s(100, 100);
    ASSERT_TRUE(s.SetAngle(90));
    const double before = s.Radians();
    // Half a degree is within 0.01 radian; a whole one is not.
    EXPECT_FALSE(s.SetAngleDouble(90.5));
    EXPECT_EQ(s.Radians(), before);
    EXPECT_TRUE(s.SetAngleDouble(91));
}

TEST(AngleState, DialFollowsTheDragAndReports) {
    CAngleState s(100, 100);  // size 100: margin 10, diameter 90, centre 45
    CAngleState::Report report;
    auto dial = s.PaintDial(report);
    EXPECT_EQ(dial.margin, 10);
    EXPECT_EQ(dial.diameter, 90);
    EXPECT_EQ(dial.centre, 45);
    EXPECT_EQ(dial.hub, 2);
    EXPECT_FALSE(report.angle) << "no drag, no report";

    // Straight up on screen is 90 degrees for the owners; the needle points there.
    ASSERT_TRUE(s.ButtonDown(45, 5));
    dial = s.PaintDial(report);
    EXPECT_TRUE(report.angle);
    EXPECT_EQ(report.rounded, 90);
    EXPECT_EQ(dial.tip.x, 45);
    EXPECT_EQ(dial.tip.y, 0);
    EXPECT_EQ(s.GetAngle(), 90) << "a negative angle reads back like the report";
    s.PaintDial(report);
    EXPECT_FALSE(report.angle) << "the same angle again is no change";
    s.MouseMove(90, 45);  // right: 0 degrees, reported as 360
    s.PaintDial(report);
    EXPECT_EQ(report.rounded, 360);
    s.MouseMove(45, 90);  // down: 270
    s.PaintDial(report);
    EXPECT_EQ(report.rounded, 270);
    EXPECT_EQ(s.GetAngle(), 270);
    s.ButtonUp();
    s.MouseMove(0, 45);
    s.PaintDial(report);
    EXPECT_FALSE(report.angle) << "moves after the release do nothing";
}

TEST(AngleState, BallSpotStaysOnTheRimAndDistanceIsBounded) {
    CAngleState s(120, 100);  // size 100, radius 50
    s.SetBallMode(true);
    CAngleState::Report report;
    s.PaintBall(report);
    EXPECT_TRUE(report.angle && report.distance) << "the first paint reports";
    s.PaintBall(report);
    EXPECT_FALSE(report.angle);

    const struct {
        int x, y;
        double spotX, spotY;
        double degrees;
        float distance;
    } cases[] = {
        {50, 50, 50, 50, 360, 0.0f},  // centre: atan2(0, 0) is 0
        {75, 40, 75, 40, 21.801409, 0.538516f},
        {300, 50, 100, 50, 360, 1.0f},  // far right: on the rim, distance limited per axis
        {200, -100, 50 + 50 / std::sqrt(2.0), 50 - 50 / std::sqrt(2.0), 45, std::sqrt(2.0f)},
        {50, 120, 50, 100, 270, 1.0f},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(s.ButtonDown(c.x, c.y));
        const auto ball = s.PaintBall(report);
        EXPECT_NEAR(ball.spotX, c.spotX, 1e-9) << c.x << "," << c.y;
        EXPECT_NEAR(ball.spotY, c.spotY, 1e-9) << c.x << "," << c.y;
        EXPECT_NEAR(report.value, c.degrees, 1e-5) << c.x << "," << c.y;
        EXPECT_NEAR(report.distanceValue, c.distance, 1e-6) << c.x << "," << c.y;
        EXPECT_LE(report.distanceValue, std::sqrt(2.0f));
        s.ButtonUp();
    }
}

TEST(AngleState, PolarPlacementInSinglePrecision) {
    CAngleState s(100, 80);
    s.SetBallMode(true);
    CAngleState::Report report;
    s.PaintBall(report);
    s.SetPolar(45, 0.5f);
    const float r = 50 * 0.5f, a = 45 * 0.0174532925f;
    EXPECT_EQ(s.Handle().x, LONG(50.0f + std::cos(a) * r));
    EXPECT_EQ(s.Handle().y, LONG(40.0f + std::sin(a) * r));
    EXPECT_EQ(s.Handle().x, 67);
    EXPECT_EQ(s.Handle().y, 57);
    s.PaintBall(report);
    EXPECT_TRUE(report.angle && report.distance) << "a placed handle reports at the next paint";
}

TEST(AngleState, NonInteractiveBallIsGreyAndIgnoresTheMouse) {
    CAngleState s(100, 100);
    s.SetBallMode(true);
    s.SetInteractive(false);
    const POINT before = s.Handle();
    EXPECT_FALSE(s.ButtonDown(10, 10));
    EXPECT_FALSE(s.MouseMove(20, 20));
    EXPECT_EQ(s.Handle().x, before.x);
    CAngleState::Report report;
    const auto ball = s.PaintBall(report);
    uint8_t r, g, b;
    HSLToRGB(0.6f, 0.1f, 0.6f, &r, &g, &b);
    EXPECT_EQ(ball.colors[2], RGB(r, g, b));
    EXPECT_LT(std::abs(int(r) - int(b)), 30) << "nearly grey";
    EXPECT_EQ(ball.discs[0], 42);
    EXPECT_EQ(ball.discs[1], 25);
    EXPECT_EQ(ball.discs[2], 12);
}

TEST(AngleState, ZeroSizeReportsDistanceZero) {
    CAngleState s(0, 0);
    s.SetBallMode(true);
    s.ButtonDown(10, 10);
    CAngleState::Report report;
    const auto ball = s.PaintBall(report);
    EXPECT_EQ(ball.size, 0);
    EXPECT_TRUE(report.distance);
    EXPECT_EQ(report.distanceValue, 0.0f);
    EXPECT_TRUE(RenderAngleBall(ball, 0, 0, 0).IsNull());
    s.PaintDial(report);  // nothing to divide by either
}

TEST(AngleState, BallPictureIsALitDiscOnTheBackground) {
    CAngleState s(64, 64);
    s.SetBallMode(true);
    CAngleState::Report report;
    const auto ball = s.PaintBall(report);
    const COLORREF background = RGB(10, 200, 30);
    const CDIBPtr image = RenderAngleBall(ball, 64, 64, background);
    ASSERT_FALSE(image.IsNull());
    ASSERT_EQ(image->GetBitCount(), 24);
    uint8_t corner[3], spot[3], rim[3];
    image->GetPixelRGB(0, 0, corner);
    EXPECT_EQ(RGB(corner[2], corner[1], corner[0]), background);
    // The light spot sits on the handle (30, 33) and is brighter than the ball near its rim.
    image->GetPixelRGB(int(ball.spotX), int(ball.spotY), spot);
    image->GetPixelRGB(32, 60, rim);
    EXPECT_GT(spot[0] + spot[1] + spot[2], rim[0] + rim[1] + rim[2] + 100);
    EXPECT_GT(spot[0], spot[2]) << "hue 0.6 is blue";
    // Blurred: inside the ball no step between neighbours is as sharp as a disc's edge.
    int steepest = 0;
    for (int x = 10; x < 54; ++x) {
        uint8_t a[3], b[3];
        image->GetPixelRGB(x, 32, a);
        image->GetPixelRGB(x + 1, 32, b);
        steepest = std::max(steepest, std::abs(int(a[0]) - int(b[0])));
    }
    EXPECT_LT(steepest, 20);
}

}  // namespace
}  // namespace AngleStateTest_cpp
