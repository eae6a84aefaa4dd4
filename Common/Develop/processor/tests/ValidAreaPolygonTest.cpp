// The valid-area polygon's questions: points on and off the outline, rectangles fitted, moved and
// grown inside a convex outline (a square turned by 45 degrees) and a concave one (an L), checked
// against rectangles worked out by hand or by sampling the L's two arms.
#include "DevelopProcessor/ValidAreaPolygon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace ValidAreaPolygonTest_cpp {
namespace {
namespace {

// |x - 200| + |y - 200| <= 100.
const std::vector<POINT> kDiamond = {{200, 100}, {300, 200}, {200, 300}, {100, 200}};
// Two arms: (0, 0)-(40, 200) and (0, 160)-(200, 200).
const std::vector<POINT> kL = {{0, 0}, {40, 0}, {40, 160}, {200, 160}, {200, 200}, {0, 200}};

bool InL(double x, double y) {
    return (x >= 0 && x <= 40 && y >= 0 && y <= 200) || (x >= 0 && x <= 200 && y >= 160 && y <= 200);
}

// Every point of a fine grid over the rectangle lies in one of the L's arms.
bool SampledInsideL(const RECT& r) {
    for (int i = 0; i <= 40; ++i)
        for (int j = 0; j <= 40; ++j)
            if (!InL(r.left + (r.right - r.left) * i / 40.0, r.top + (r.bottom - r.top) * j / 40.0)) return false;
    return true;
}

long Area(const RECT& r) { return long(r.right - r.left) * (r.bottom - r.top); }

}  // namespace

TEST(ValidAreaPolygon, PointsOnTheOutlineAreInside) {
    struct Row {
        const char* what;
        double x, y;
        bool inside;
    } rows[] = {
        {"centre", 200, 200, true},          {"corner", 300, 200, true},
        {"on an edge", 250, 150, true},      {"just outside an edge", 251, 150, false},
        {"outside the bounds", 20, 20, false}, {"inside near a corner", 298, 200.5, true},
    };
    for (const Row& r : rows)
        EXPECT_EQ(PointInPolygon(kDiamond.data(), 4, kPolygonAlternate, r.x, r.y), r.inside) << r.what;
    EXPECT_TRUE(PointInPolygon(kL.data(), 6, kPolygonAlternate, 20, 100));
    EXPECT_FALSE(PointInPolygon(kL.data(), 6, kPolygonAlternate, 100, 100)) << "the notch";
    EXPECT_FALSE(PointInPolygon(kDiamond.data(), 2, kPolygonAlternate, 200, 200)) << "two points hold nothing";

    // A five-pointed star drawn in one line: its middle is covered twice.
    const std::vector<POINT> star = {{100, 0}, {159, 181}, {5, 69}, {195, 69}, {41, 181}};
    EXPECT_FALSE(PointInPolygon(star.data(), 5, kPolygonAlternate, 100, 100));
    EXPECT_TRUE(PointInPolygon(star.data(), 5, kPolygonWinding, 100, 100));
}

TEST(ValidAreaPolygon, RectanglesCrossingTheNotchAreOutside) {
    EXPECT_TRUE(RectInPolygon(kL.data(), 6, kPolygonAlternate, {0, 0, 40, 200})) << "along the outline";
    EXPECT_FALSE(RectInPolygon(kL.data(), 6, kPolygonAlternate, {0, 100, 60, 200})) << "reaching into the notch";
    EXPECT_FALSE(RectInPolygon(kL.data(), 6, kPolygonAlternate, {10, 10, 10, 50})) << "empty";
    EXPECT_TRUE(RectInPolygon(kDiamond.data(), 4, kPolygonAlternate, {150, 150, 250, 250}));
    EXPECT_FALSE(RectInPolygon(kDiamond.data(), 4, kPolygonAlternate, {149, 150, 250, 250}));
}

TEST(ValidAreaPolygon, FitKeepsTheAnchoredSideAndTheRatio) {
    // About the centre: a 200 x 200 square shrinks to the largest square in the diamond, 100 x 100.
    RECT r{100, 100, 300, 300};
    ASSERT_TRUE(FitRectInPolygon(kDiamond.data(), 4, kPolygonAlternate, &r, {200, 200}, 0, 0, kFitAboutCentre));
    EXPECT_NEAR(r.right - r.left, 100, 1);
    EXPECT_NEAR((r.left + r.right) / 2.0, 200, 1);
    EXPECT_TRUE(RectInPolygon(kDiamond.data(), 4, kPolygonAlternate, r));

    // Anchor 4 keeps the bottom-right corner; with ratio 2 the rectangle takes it first.
    r = {160, 120, 240, 240};
    ASSERT_TRUE(FitRectInPolygon(kDiamond.data(), 4, kPolygonAlternate, &r, {}, 1, 2.0, 4));
    EXPECT_EQ(r.right, 240);
    EXPECT_EQ(r.bottom, 240);
    EXPECT_NEAR(double(r.right - r.left) / (r.bottom - r.top), 2.0, 0.1);
    EXPECT_TRUE(RectInPolygon(kDiamond.data(), 4, kPolygonAlternate, r));

    // Concave: a rectangle over the notch, anchored on its left edge, shrinks into the L.
    r = {0, 100, 120, 200};
    ASSERT_TRUE(FitRectInPolygon(kL.data(), 6, kPolygonAlternate, &r, {}, 0, 0, 6));
    EXPECT_EQ(r.left, 0);
    EXPECT_NEAR((r.top + r.bottom) / 2.0, 150, 1);
    EXPECT_TRUE(SampledInsideL(r));

    // Nothing fits around a centre outside: refused, the rectangle as it was.
    r = {90, 90, 110, 110};
    EXPECT_FALSE(FitRectInPolygon(kL.data(), 6, kPolygonAlternate, &r, {100, 100}, 0, 0, kFitAboutCentre));
    EXPECT_EQ(r, (RECT{90, 90, 110, 110}));
}

TEST(ValidAreaPolygon, MovedRectanglesComeBackTheShortestWay) {
    const std::vector<POINT> square = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    struct Row {
        RECT moved, expected;
    } rows[] = {
        {{90, 40, 110, 60}, {80, 40, 100, 60}},
        {{-5, -7, 15, 13}, {0, 0, 20, 20}},
        {{30, 30, 50, 50}, {30, 30, 50, 50}},
    };
    for (const Row& row : rows) {
        RECT out{};
        ASSERT_TRUE(ConstrainMovedRect(square.data(), 4, kPolygonAlternate, row.moved.left, row.moved.top,
                                       row.moved.right, row.moved.bottom, &out));
        EXPECT_EQ(out, row.expected);
    }
    // Into the L's notch: the nearer arm is the upright one, 30 pixels to the left.
    RECT out{};
    ASSERT_TRUE(ConstrainMovedRect(kL.data(), 6, kPolygonAlternate, 50, 60, 70, 90, &out));
    EXPECT_EQ(out, (RECT{20, 60, 40, 90}));
    EXPECT_FALSE(ConstrainMovedRect(square.data(), 4, kPolygonAlternate, 0, 0, 120, 20, &out)) << "wider than the outline";
}

TEST(ValidAreaPolygon, LargestRectangleOfARatioFromTheAnchor) {
    // In |x| + |y| <= a, the largest 3:2 rectangle about the centre has half sides 0.6 a and 0.4 a.
    RECT r{};
    ASSERT_TRUE(LargestRectInPolygon(kDiamond.data(), 4, kPolygonAlternate, {200, 200}, 1, 1.5, &r));
    EXPECT_NEAR(r.left, 140, 1);
    EXPECT_NEAR(r.right, 260, 1);
    EXPECT_NEAR(r.top, 160, 1);
    EXPECT_NEAR(r.bottom, 240, 1);

    // In the L's foot, anchored at (120, 180): the foot's height, 40, bounds it (2:1 gives 80 x 40).
    ASSERT_TRUE(LargestRectInPolygon(kL.data(), 6, kPolygonAlternate, {120, 180}, 1, 2.0, &r));
    EXPECT_NEAR(r.bottom - r.top, 40, 1);
    EXPECT_NEAR(r.right - r.left, 80, 2);
    EXPECT_TRUE(SampledInsideL(r));
    RECT wider{};
    ASSERT_TRUE(LargestRectInPolygon(kL.data(), 6, kPolygonAlternate, {120, 180}, 1, 1.0, &wider));
    EXPECT_LT(Area(wider), Area(r));

    EXPECT_FALSE(LargestRectInPolygon(kL.data(), 6, kPolygonAlternate, {100, 100}, 1, 1.5, &r)) << "anchor in the notch";
}

// Star-shaped outlines about (500, 500), seeded: the rectangle found lies inside as RectInPolygon
// sees it, and one that is six pixels wider about the same anchor, of the same ratio, does not.
TEST(ValidAreaPolygon, LargestRectangleIsInsideAndTheNextSizeIsNot) {
    std::mt19937 random(17);
    std::uniform_real_distribution<double> radius(150, 450), ratio(0.5, 2.0);
    for (int round = 0; round < 200; ++round) {
        const int count = 3 + round % 61;
        std::vector<POINT> outline;
        for (int i = 0; i < count; ++i) {
            const double angle = 2 * M_PI * i / count, r = radius(random);
            outline.push_back({LONG(std::lround(500 + r * std::cos(angle))), LONG(std::lround(500 + r * std::sin(angle)))});
        }
        const double q = ratio(random);
        RECT r{};
        ASSERT_TRUE(LargestRectInPolygon(outline.data(), count, kPolygonWinding, {500, 500}, 1, q, &r)) << round;
        EXPECT_TRUE(RectInPolygon(outline.data(), count, kPolygonWinding, r)) << round;
        const double half = (r.right - r.left) / 2.0 + 3;
        const RECT larger{LONG(std::lround(500 - half)), LONG(std::lround(500 - half / q)), LONG(std::lround(500 + half)),
                          LONG(std::lround(500 + half / q))};
        EXPECT_FALSE(RectInPolygon(outline.data(), count, kPolygonWinding, larger)) << round;
    }
}

}  // namespace
}  // namespace ValidAreaPolygonTest_cpp
