/*
 * Checks curve evaluation between control points, the ordered list that holds such points, and the
 * screen hit areas of a single point. Interpolators are built through the Curve helper, which
 * loads the points, picks the mode and prepares the curve before it is evaluated or sampled.
 * Evaluate answers in curve units, while Sample fills an integer table whose rows count downwards
 * from the top. The list feeds an interpolator through SetPointsFromList, so the order it keeps is
 * the order the curve sees.
 */
#include "Foundation/CurveInterpolation.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace CurveInterpolationTest_cpp {
namespace {
namespace {

// The fixed buffer has kMaxPoints rows, so callers must not pass more points than that. Prepare
// comes last because it works on the points and the mode already set.
CurveInterpolator Curve(std::vector<std::array<int, 2>> pts, int mode) {
    CurveInterpolator c;
    int raw[CurveInterpolator::kMaxPoints][2];
    for (size_t i = 0; i < pts.size(); ++i) {
        raw[i][0] = pts[i][0];
        raw[i][1] = pts[i][1];
    }
    c.SetPoints(raw, int(pts.size()));
    c.SetMode(mode);
    c.Prepare();
    return c;
}

TEST(CurveInterpolator, TwoPointSplineIsTheDiagonalAndSamplesTopDown) {
    CurveInterpolator c = Curve({{{0, 0}}, {{256, 256}}}, CurveInterpolator::kSpline);
    for (double x : {0.0, 1.5, 100.0, 256.0}) EXPECT_DOUBLE_EQ(c.Evaluate(x), x);
    std::vector<int> table(256);
    // With x = k and y = k the table holds 256 - k, so entry 0 is 256 and entry 255 is 1.
    c.Sample(table.data(), 256, 0, 256, 0, 256);
    for (int k = 0; k < 256; ++k) ASSERT_EQ(table[size_t(k)], 256 - k) << k;
}

TEST(CurveInterpolator, OutsideThePointsEvaluatesToZeroButSamplingClamps) {
    CurveInterpolator c = Curve({{{10, 50}}, {{20, 60}}}, CurveInterpolator::kLinear);
    // Both ends are inclusive: 20 still gives 60, while 20.01 is already outside and gives 0.
    EXPECT_EQ(c.Evaluate(9.99), 0);
    EXPECT_EQ(c.Evaluate(20.01), 0);
    EXPECT_DOUBLE_EQ(c.Evaluate(20), 60);
    std::vector<int> table(4);
    c.Sample(table.data(), 100, 0, 40, 0, 4);  // x = 0, 10, 20, 30 -> clamped to 10..20
    EXPECT_EQ(table, (std::vector<int>{2, 2, 2, 2}));  // 4 - y/100*4 + .5: 50 -> 2, 60 -> 2
    // A single point spans no segment, so even its own x yields 0 and not 5.
    CurveInterpolator one = Curve({{{5, 5}}}, CurveInterpolator::kSpline);
    EXPECT_EQ(one.Evaluate(5), 0);
}

TEST(CurveInterpolator, ModesThroughThreePoints) {
    const std::vector<std::array<int, 2>> pts = {{{0, 0}}, {{100, 80}}, {{200, 40}}};
    for (int mode : {0, 1, 2}) {
        CurveInterpolator c = Curve(pts, mode);
        for (const auto& p : pts) EXPECT_NEAR(c.Evaluate(p[0]), p[1], 1e-9) << mode;
    }
    CurveInterpolator linear = Curve(pts, 0);
    // Halfway from 80 to 40 is 60, and halfway from 0 to 80 is 40.
    EXPECT_DOUBLE_EQ(linear.Evaluate(50), 40);
    EXPECT_DOUBLE_EQ(linear.Evaluate(150), 60);

    // Cosine: flat tangent at every point.
    CurveInterpolator cosine = Curve(pts, 1);
    // These two slopes are taken forwards. At 200 the difference must be taken backwards, since
    // anything past the last point evaluates to 0.
    for (double x : {0.0, 100.0}) {
        const double slope = (cosine.Evaluate(x + 1e-3) - cosine.Evaluate(x)) / 1e-3;
        EXPECT_NEAR(slope, 0, 1e-3) << x;
    }
    EXPECT_NEAR((cosine.Evaluate(200) - cosine.Evaluate(200 - 1e-3)) / 1e-3, 0, 1e-3);
    EXPECT_DOUBLE_EQ(cosine.Evaluate(50), CosineInterpolate(0, 80, 0.5));

    // Natural spline: continuous first derivative at the inner point, zero
    // second derivative at the ends.
    CurveInterpolator spline = Curve(pts, 2);
    const double h = 1e-4;
    const double left = (spline.Evaluate(100) - spline.Evaluate(100 - h)) / h;
    const double right = (spline.Evaluate(100 + h) - spline.Evaluate(100)) / h;
    EXPECT_NEAR(left, right, 1e-2);
    // A second difference with step 1, centred on x = 1. The natural spline through these points
    // has second derivative -0.018 at x = 100 and grows to it linearly from 0, so about -0.00018
    // is expected here.
    const double second = spline.Evaluate(0) - 2 * spline.Evaluate(1) + spline.Evaluate(2);
    EXPECT_NEAR(second, 0, 1e-2);
}

TEST(CurveInterpolator, CosineUsesSinglePrecisionPi) {
    // The constant is pi rounded to a float, slightly above the true value. Its cosine is
    // therefore a hair above -1 and the result a hair below 1.
    EXPECT_DOUBLE_EQ(CosineInterpolate(0, 1, 1), (1 - std::cos(3.1415927410125732)) / 2);
    EXPECT_NE(CosineInterpolate(0, 1, 1), 1.0);
}

TEST(CurveInterpolator, DegeneratePointsStayDefined) {
    // Two points share x = 0, which makes a segment of zero width; dividing by that width would
    // give NaN.
    CurveInterpolator repeated = Curve({{{0, 0}}, {{0, 10}}, {{10, 10}}}, 2);
    EXPECT_FALSE(std::isnan(repeated.Evaluate(5)));
    std::vector<int> table(8);
    repeated.Sample(table.data(), 0, 0, 10, 0, 8);  // zero range
    int raw[300][2] = {};
    for (int i = 0; i < 300; ++i) raw[i][0] = i;
    CurveInterpolator many;
    // Points beyond kMaxPoints are dropped, not refused.
    many.SetPoints(raw, 300);
    EXPECT_EQ(many.GetCount(), CurveInterpolator::kMaxPoints);
}

TEST(ControlPointList, KeepsPointsOrderedByX) {
    ControlPointList list;
    for (int x : {50, 10, 30}) EXPECT_EQ(list.Insert(x, x * 2), 1);
    list.Insert(30, 1);  // equal x goes behind
    ASSERT_EQ(list.GetSize(), 4);
    EXPECT_EQ(list[0].x, 10);
    EXPECT_EQ(list[1].x, 30);
    EXPECT_EQ(list[1].y, 60);
    EXPECT_EQ(list[2].y, 1);
    EXPECT_EQ(list[3].x, 50);
    // With two points at x = 30 the search reports the first one, index 1.
    EXPECT_EQ(list.FindX(30), 1);
    EXPECT_EQ(list.FindX(31), -1);
    EXPECT_EQ(list.Remove(4), 0);
    EXPECT_EQ(list.Remove(-1), 0);
    // Removes x = 50, leaving 10, 30, 30 for the interpolator below.
    EXPECT_EQ(list.Remove(3), 1);
    EXPECT_EQ(list.GetSize(), 3);

    CurveInterpolator c;
    c.SetPointsFromList(list);
    EXPECT_EQ(c.GetCount(), 3);
    int out[3][2];
    c.CopyPointsTo(out, list);
    EXPECT_EQ(out[2][0], 30);
    EXPECT_EQ(out[2][1], 1);
    ControlPointList empty;
    EXPECT_EQ(empty.Remove(0), 0);
}

TEST(ControlPoint, HandleAndWidenedHitSquares) {
    ControlPoint p(100, 100);
    // The handle reaches 3 units each way and its right and bottom edges are exclusive: 102 is on
    // it, 103 is not. The hit square adds 5 units per side, so it covers 92 to 107.
    EXPECT_EQ(p.left, 97);
    EXPECT_EQ(p.bottom, 103);
    struct Case {
        int x, y;
        bool onHandle, hit;
    } cases[] = {
        {97, 97, true, true},    {102, 102, true, true}, {103, 100, false, true}, {107, 100, false, true},
        {92, 92, false, true},   {108, 100, false, false}, {100, 108, false, false}, {91, 100, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(p.IsOnHandle(c.x, c.y), c.onHandle) << c.x << "," << c.y;
        EXPECT_EQ(p.HitTest(c.x, c.y), c.hit) << c.x << "," << c.y;
    }
    ControlPointList list;
    list.Insert(100, 100);
    list.Insert(200, 100);
    // The second point is hit from 192 to 207, so 196 finds index 1; 150 lies between both
    // squares.
    EXPECT_EQ(list.HitTest(196, 100), 1);
    EXPECT_EQ(list.HitTest(150, 100), -1);

    EXPECT_EQ(p.GetPenColor(), RGB(255, 255, 255));
    p.hot = 1;
    EXPECT_EQ(p.GetPenColor(), RGB(255, 255, 0));
    // hot is still set here, so blue shows that selected takes precedence.
    p.selected = 1;
    EXPECT_EQ(p.GetPenColor(), RGB(0, 0, 255));
}

}  // namespace
}  // namespace
}  // namespace CurveInterpolationTest_cpp
