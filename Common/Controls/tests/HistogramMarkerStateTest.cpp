// The levels marker strip: geometry, order of the markers, gamma and the mouse.
#include "Controls/tone/HistogramMarkerState.h"

#include <gtest/gtest.h>

namespace HistogramMarkerStateTest_cpp {
namespace {
namespace {

using M = CHistogramMarkerState;

// A strip 20 high whose axis is 264 pixels: x0 18.
M Strip() {
    M m;
    m.SetGeometry(300, 20);
    return m;
}

}  // namespace

// The margin x0 is half the triangle, 18 pixels each side of the tip's own column, which makes 37.
// Taking it off both ends of 300 leaves the 264 axis, so 255 lands on 18 + 264 = 282.
TEST(HistogramMarker, GeometryAndTriangles) {
    M m = Strip();
    EXPECT_EQ(m.x0, 18);
    EXPECT_EQ(m.axisWidth, 264);
    EXPECT_EQ(m.markerHeight, 19);
    EXPECT_EQ(m.markerBase, 37);
    const auto t = m.Triangle(M::kBlack);
    EXPECT_EQ(t[1].x - t[2].x + 1, 37);
    EXPECT_EQ(t[1].y - t[0].y + 1, 19);
    EXPECT_EQ(t[0].x, 18);
    EXPECT_EQ(m.ValueToX(255), 282);
    EXPECT_EQ(m.XToValue(282), 255);
    EXPECT_EQ(m.XToValue(-40), 0);
    EXPECT_EQ(m.XToValue(900), 255);

    // No axis, or no range: every mapping answers 0.
    M narrow;
    // A width of 30 is less than the two 18-pixel margins, so no axis remains.
    narrow.SetGeometry(30, 20);
    EXPECT_EQ(narrow.ValueToX(200), 0);
    EXPECT_EQ(narrow.XToValue(25), 0);
    M flat = Strip();
    flat.SetMaximum(0);
    EXPECT_EQ(flat.ValueToX(200), 0);
    EXPECT_EQ(flat.XToValue(100), 0);
}

TEST(HistogramMarker, DraggingBlackCarriesGreyAndStopsBelowWhite) {
    M m = Strip();
    // White stays at 255 while the maximum grows to 264, which is why black stops at 253 below:
    // grey still needs 254 between them.
    m.SetMaximum(264);  // one value per pixel
    EXPECT_EQ(m.HitTest(18, 5), M::kBlack);
    // The result tells whether a value changed, not whether a drag began: the press returns false,
    // yet black is held.
    EXPECT_FALSE(m.ButtonDown(18, 5)) << "already at its value";
    EXPECT_EQ(m.GetDragged(), M::kBlack);
    EXPECT_TRUE(m.MouseMove(18 + 100, 5));
    EXPECT_EQ(m.GetMarker(M::kBlack), 100);
    EXPECT_EQ(m.GetMarker(M::kGrey), 177);  // 100 + 155 × 128/255
    EXPECT_TRUE(m.MouseMove(295, 5));
    EXPECT_EQ(m.GetMarker(M::kBlack), 253);
    EXPECT_EQ(m.GetMarker(M::kGrey), 254);
    m.ButtonUp();
    EXPECT_FALSE(m.MouseMove(100, 5));

    // Black going back to 0 would pull grey along by its ratio; with this off, grey keeps 254.
    m.proportional = false;
    m.SetMarker(M::kBlack, 0);
    EXPECT_EQ(m.GetMarker(M::kGrey), 254);
}

TEST(HistogramMarker, GreyStaysBetweenAndSetsTheRatio) {
    M m = Strip();
    m.SetMarker(M::kBlack, 50);
    m.SetMarker(M::kWhite, 150);
    const int greyX = m.ValueToX(m.GetMarker(M::kGrey));
    ASSERT_EQ(m.HitTest(greyX, 3), M::kGrey);
    m.ButtonDown(greyX, 3);
    m.MouseMove(0, 3);
    EXPECT_EQ(m.GetMarker(M::kGrey), 51);
    // The drag stores a new ratio: (51 - 50) / (150 - 50) = 0.01.
    EXPECT_DOUBLE_EQ(m.GetGreyRatio(), 0.01);
    m.MouseMove(299, 3);
    EXPECT_EQ(m.GetMarker(M::kGrey), 149);
    m.ButtonUp();
    // The last drag left the ratio at 99/100, so grey goes to 50 + 200 × 0.99 = 248.
    m.SetMarker(M::kWhite, 250);  // grey follows the new ratio
    EXPECT_EQ(m.GetMarker(M::kGrey), 248);
    m.SetMarker(M::kWhite, 999);
    EXPECT_EQ(m.GetMarker(M::kWhite), 255);
}

TEST(HistogramMarker, GammaPlacesGrey) {
    M m = Strip();
    struct Case {
        double gamma;
        int grey;
    };
    // Gammas beyond 0.1 and 10 give the same grey as those two ends, and grey stays one value
    // clear of black at 0 and white at 255.
    for (const Case& c : {Case{1.0, 127}, Case{10.0, 1}, Case{0.1, 254}, Case{100.0, 1}, Case{0.001, 254}}) {
        m.SetGamma(c.gamma);
        EXPECT_EQ(m.GetMarker(M::kGrey), c.grey) << c.gamma;
    }
    m.SetGamma(1.0);
    EXPECT_NEAR(m.GetGamma(), 1.0, 0.02);
    for (double bad : {0.0, -2.0}) {
        m.SetGamma(bad);
        // A gamma of zero or below rejects the whole call: black stays at 0 instead of going to
        // 10.
        m.SetLevels(10, 20, bad);
        EXPECT_EQ(m.GetMarker(M::kGrey), 127) << bad;
        EXPECT_EQ(m.GetMarker(M::kBlack), 0) << bad;
    }
    m.SetLevels(10, 210, 10.0);
    EXPECT_EQ(m.GetMarker(M::kGrey), 11);
    EXPECT_NEAR(m.GetGamma(), 10.0, 1e-9);
    // Between 10 and 12 only 11 is free for grey. One above black reads back as 10.0, as it did
    // for 10 to 210, although 1.0 was passed here.
    m.SetLevels(10, 12, 1.0);
    EXPECT_EQ(m.GetMarker(M::kGrey), 11);
    EXPECT_DOUBLE_EQ(m.GetGamma(), 10.0);
}

TEST(HistogramMarker, ClicksMoveTheNearestMarker) {
    M m = Strip();
    m.SetMaximum(264);  // one value per pixel
    // White goes first: moving it carries grey along by the ratio, so setting it after grey would
    // shift the 100.
    m.SetMarker(M::kWhite, 200);
    m.SetMarker(M::kGrey, 100);
    struct Case {
        int value, type;
    };
    // 150 and 50 lie halfway between two markers, and the tie goes to the one on the right.
    for (const Case& c : {Case{150, M::kWhite}, Case{50, M::kGrey}, Case{20, M::kBlack}, Case{190, M::kWhite}})
        EXPECT_EQ(m.Nearest(18 + c.value), c.type) << c.value;

    // In the empty row below the axis line away from any column, the nearest marker comes.
    EXPECT_EQ(m.HitTest(18 + 30, 0), M::kNone);
    EXPECT_TRUE(m.ButtonDown(18 + 30, 0));
    EXPECT_EQ(m.GetMarker(M::kBlack), 30);
    m.ButtonUp();
    EXPECT_FALSE(m.ButtonDown(18 + 30, 0)) << "already there";
    EXPECT_EQ(m.GetDragged(), M::kBlack);

    // Overlapping triangles: white wins, then grey.
    m.SetMarker(M::kWhite, 104);
    EXPECT_EQ(m.HitTest(m.ValueToX(102), 10), M::kWhite);
}

TEST(HistogramMarker, LimitsHoldWhenOn) {
    M m = Strip();
    m.limitsOn = true;
    m.blackLimit = 100;
    m.whiteLimit = 180;
    // Past the limits, black is held one below its own and white three above; grey ignores both.
    EXPECT_EQ(m.XToValue(290, M::kBlack), 99);
    EXPECT_EQ(m.XToValue(0, M::kWhite), 183);
    EXPECT_EQ(m.XToValue(0, M::kGrey), 0);
}

}  // namespace
}  // namespace HistogramMarkerStateTest_cpp
