// The curve control's points, mouse rules and picture arithmetic.
#include "Controls/tone/CurveState.h"

#include <gtest/gtest.h>

#include "ToolOutput.h"

#include <sstream>

namespace CurveStateTest_cpp {
namespace {
namespace {

using Pairs = std::vector<CCurveState::Pair>;

// Reads the stored points directly, so a test can check them without going through GetPoints().
Pairs PointsOf(const CCurveState& curve) {
    Pairs pairs;
    for (int i = 0; i < curve.Points().GetSize(); ++i) pairs.push_back({curve.Points()[i].x, curve.Points()[i].y});
    return pairs;
}

}  // namespace

// Heights count down from the top, so the rising diagonal runs from (0, 120) to (200, 0), while
// the sampled values rise from about 0 to about 255.
TEST(CurveState, NewControlSamplesTheDiagonal) {
    CCurveState curve(200, 120);
    const std::vector<int> values = curve.Sample(256);
    ASSERT_EQ(values.size(), 256u);
    EXPECT_LE(values.front(), 1);
    EXPECT_GE(values.back(), 254);
    for (int i = 0; i < 256; ++i) ASSERT_NEAR(values[size_t(i)], i, 1) << i;
    EXPECT_EQ(curve.GetPoints(), (Pairs{{0, 120}, {200, 0}}));
    EXPECT_TRUE(curve.Points()[0].hot && curve.Points()[1].hot);
}

TEST(CurveState, SampleMatchesScipysNaturalSpline) {
    const Pairs points{{0, 256}, {40, 200}, {100, 150}, {180, 40}, {256, 10}};
    CCurveState curve(256, 256);
    curve.SetPoints(points);
    const std::vector<int> ours = curve.Sample(256);
    std::ostringstream script;
    // A natural spline has no curvature at its two ends. The script turns heights into values by
    // 256 - y, so the point (0, 256) gives 0 and a height of 10 would give 246.
    script << "/usr/bin/python3 -c \"from scipy.interpolate import CubicSpline\n"
              "import math\n"
              "xs=[0,40,100,180,256]; ys=[256,200,150,40,10]\n"
              "s=CubicSpline(xs, ys, bc_type='natural')\n"
              "print(' '.join(str(math.trunc(256 - float(s(min(max(i*256/256, 0), 256)))/256*256 + 0.5)) for i in range(256)))\"";
    std::istringstream theirs(ToolOutput(script.str()));
    int compared = 0;
    // If the tool prints nothing, this loop compares nothing and passes; the count after it is
    // what fails then.
    for (int value; theirs >> value; ++compared) ASSERT_NEAR(ours[size_t(compared)], value, 1) << compared;
    EXPECT_EQ(compared, 256) << "python3-scipy is needed (scripts/bootstrap)";
}

// A press left of the first point or right of the last moves that end to the press instead of
// adding a third point. With ends at x 50 and 150, a press at x 10 takes the left end and one at x
// 190 the right.
TEST(CurveState, PressesOutsideTheEndsReplaceThem) {
    CCurveState curve(200, 100);
    curve.SetPoints({{50, 100}, {150, 0}});
    EXPECT_TRUE(curve.ButtonDown(10, 60));
    EXPECT_TRUE(curve.IsDragging());
    EXPECT_EQ(PointsOf(curve), (Pairs{{10, 60}, {150, 0}}));
    EXPECT_TRUE(curve.Points()[0].hot);
    EXPECT_TRUE(curve.Points()[0].selected);
    curve.ButtonUp(10, 60);
    EXPECT_FALSE(curve.Points()[0].selected);

    EXPECT_TRUE(curve.ButtonDown(190, 30));
    curve.ButtonUp(190, 30);
    EXPECT_EQ(PointsOf(curve), (Pairs{{10, 60}, {190, 30}}));
    EXPECT_TRUE(curve.Points()[1].hot);
}

TEST(CurveState, InnerPointsDraggedOutAreRemovedEndsAreNot) {
    CCurveState curve(200, 100);
    curve.SetPoints({{0, 100}, {100, 50}, {200, 0}});
    EXPECT_FALSE(curve.ButtonDown(101, 52)) << "a hit starts a drag without a change";
    // The height of -30 is held at 0 during the drag, so the point can still be brought back.
    // Removal is decided at the release, from the raw position, and counts as a change.
    EXPECT_TRUE(curve.MouseMove(100, -30));
    EXPECT_EQ(curve.Points()[1].y, 0) << "held inside while dragged";
    EXPECT_TRUE(curve.ButtonUp(100, -30));
    EXPECT_EQ(PointsOf(curve), (Pairs{{0, 100}, {200, 0}}));

    // Both ends are released 30 pixels below the control and must stay, because the curve needs
    // two points.
    for (auto [x, y] : {std::pair{0, 100}, std::pair{200, 0}}) {
        curve.ButtonDown(x, y);
        curve.MouseMove(x, 130);
        EXPECT_FALSE(curve.ButtonUp(x, 130));
        EXPECT_EQ(curve.Points().GetSize(), 2);
    }
}

TEST(CurveState, PointsKeepTheirOrderAndDistinctX) {
    CCurveState curve(200, 100);
    curve.SetPoints({{0, 100}, {50, 50}, {100, 40}, {200, 0}});
    struct Case {
        int index, toX, x;
    };
    // An inner point stops one pixel short of its neighbours: point 1, between x 0 and 100, can
    // reach 1 to 99. The ends stop at the control's edge on their outer side, 0 or 200. Dragging
    // an inner point out sideways, to -10 or 400, holds it and does not remove it as dragging out
    // above or below does.
    const Case cases[] = {{1, 150, 99}, {1, -10, 1}, {2, 20, 51}, {2, 400, 199}, {0, -30, 0}, {0, 90, 49}, {3, 300, 200}};
    for (const Case& c : cases) {
        curve.SetPoints({{0, 100}, {50, 50}, {100, 40}, {200, 0}});
        // The point is copied before the drag, since the press and the moves change the stored
        // one.
        const ControlPoint p = curve.Points()[c.index];
        curve.ButtonDown(p.x, p.y);
        curve.MouseMove(c.toX, p.y);
        curve.ButtonUp(c.toX, p.y);
        EXPECT_EQ(curve.Points()[c.index].x, c.x) << c.index << " to " << c.toX;
    }
    // A press in an existing point's column adds nothing.
    curve.SetPoints({{0, 100}, {50, 50}, {100, 40}, {200, 0}});
    // Two points with the same x would give the curve two heights in one column.
    EXPECT_FALSE(curve.ButtonDown(50, 95));
    EXPECT_EQ(curve.Points().GetSize(), 4);
}

TEST(CurveState, ColourBackgroundsWrapTheEnds) {
    CCurveState curve(200, 100);
    EXPECT_TRUE(curve.SetBackground(1));
    EXPECT_FALSE(curve.SetBackground(1));
    curve.Reset();
    // With background 1 the reset curve is a flat line at half the height, 100 / 2 = 50, not the
    // diagonal.
    EXPECT_EQ(PointsOf(curve), (Pairs{{0, 50}, {200, 50}}));
    curve.ButtonDown(0, 50);
    EXPECT_TRUE(curve.MouseMove(0, 10));
    curve.ButtonUp(0, 10);
    // Dragging either end takes the other to the same height, so the curve meets itself where the
    // colour field wraps round.
    EXPECT_EQ(PointsOf(curve), (Pairs{{0, 10}, {200, 10}}));
    curve.ButtonDown(200, 10);
    curve.MouseMove(200, 70);
    EXPECT_EQ(curve.Points()[0].y, 70);

    CCurveState black(200, 100);
    black.ButtonDown(0, 100);
    black.MouseMove(0, 10);
    EXPECT_EQ(black.Points()[1].y, 0) << "on black the ends move alone";
}

TEST(CurveState, OffsetsMoveThePointsOnce) {
    CCurveState curve(200, 100);
    EXPECT_TRUE(curve.SetOffset(5));
    // A positive offset lifts the points, and the result is not held inside the control: the right
    // end goes from 0 to -5.
    EXPECT_EQ(PointsOf(curve), (Pairs{{0, 95}, {200, -5}}));
    EXPECT_FALSE(curve.SetOffset(5));
    curve.SetOffsetOnly(9);
    EXPECT_EQ(curve.GetOffset(), 9);
    EXPECT_EQ(PointsOf(curve), (Pairs{{0, 95}, {200, -5}}));
    // The move is the difference between the new and the stored offset. SetOffsetOnly left 9
    // stored without moving anything, so going to 0 lowers the points by 9: 95 becomes 104 and -5
    // becomes 4, not the starting 100 and 0.
    EXPECT_TRUE(curve.SetOffset(0));
    EXPECT_EQ(PointsOf(curve), (Pairs{{0, 104}, {200, 4}}));
    curve.Reset();
    EXPECT_EQ(curve.GetOffset(), 0);
}

TEST(CurveState, PointCountStaysBetweenTwoAnd256) {
    CCurveState curve(1000, 100);
    Pairs many;
    for (int i = 0; i < 300; ++i) many.push_back({i * 3, 50});
    curve.SetPoints(many);
    // The first 256 points are kept and the rest dropped. The last one kept, at x 765, becomes the
    // right end and is hot like any end.
    EXPECT_EQ(curve.Points().GetSize(), 256);
    EXPECT_EQ(curve.GetPoints().size(), 256u);
    EXPECT_EQ(curve.Points()[255].x, 255 * 3);
    EXPECT_TRUE(curve.Points()[255].hot);
    // Column 1 is free, between the points at x 0 and 3, so it is the full list that refuses this
    // press.
    EXPECT_FALSE(curve.ButtonDown(1, 90)) << "no 257th point";
    curve.ButtonUp(1, 90);
    EXPECT_EQ(curve.Points().GetSize(), 256);

    // With fewer than two points there is no curve, so the default diagonal takes over and a
    // single point given is dropped.
    for (const Pairs& few : {Pairs{}, Pairs{{10, 10}}}) {
        curve.SetPoints(few);
        EXPECT_EQ(PointsOf(curve), (Pairs{{0, 100}, {1000, 0}}));
    }
}

TEST(CurveState, PictureArithmetic) {
    CCurveState curve(160, 80);
    // The grid cuts each side into eighths, 160 / 8 = 20 and 80 / 8 = 10, and has no line at the
    // far edge.
    EXPECT_EQ(curve.GridX(), (std::vector<int>{0, 20, 40, 60, 80, 100, 120, 140}));
    EXPECT_EQ(curve.GridY(), (std::vector<int>{0, 10, 20, 30, 40, 50, 60, 70}));
    EXPECT_TRUE(curve.MarkerTriangle().empty());
    curve.ShowMarker(1);
    curve.SetMarkerPos(0.25f);
    // The tip lies at 0.25 x 160 = 40, 14 pixels down, and the base runs 7 pixels to each side
    // along the top edge.
    EXPECT_EQ(curve.MarkerTriangle(), (std::vector<POINT>{{33, 0}, {40, 14}, {47, 0}}));

    // The diagonal, drawn from the right end to the left.
    const std::vector<POINT> line = curve.CurveLine();
    ASSERT_EQ(line.size(), 257u);
    EXPECT_EQ(line.front(), (POINT{160, 0}));
    EXPECT_EQ(line.back(), (POINT{0, 80}));

    curve.ShowGamma(1);
    curve.SetGamma(1.0);
    const std::vector<POINT> gamma = curve.GammaLine();
    // One entry for each of the 160 columns and an extra one in front, so x 0 is entry 1 and x 80
    // is entry 81. A gamma of 1 is the straight diagonal, at half the height there.
    ASSERT_EQ(gamma.size(), 161u);
    EXPECT_EQ(gamma[1], (POINT{0, 80}));
    EXPECT_EQ(gamma[81], (POINT{80, 40}));
    // A gamma of 0 gives no line, even while the line is switched on.
    curve.SetGamma(0);
    EXPECT_TRUE(curve.GammaLine().empty());

    int reference[256];
    for (int i = 0; i < 256; ++i) reference[i] = i;
    curve.SetReference(reference);
    EXPECT_TRUE(curve.ReferenceLine().empty()) << "not shown";
    curve.ShowReference(1);
    const std::vector<POINT> ref = curve.ReferenceLine();
    ASSERT_EQ(ref.size(), 160u);
    EXPECT_EQ(ref[0].y, 0);
    EXPECT_EQ(ref[80].y, 40);

    // Hue by saturation: red at the top left, grey at the bottom.
    EXPECT_EQ(CCurveState::FieldColour(1, 0, 0, 160, 80), RGB(255, 0, 0));
    EXPECT_EQ(CCurveState::FieldColour(1, 0, 80, 160, 80), RGB(128, 128, 128));
    EXPECT_EQ(CCurveState::FieldColour(2, 0, 0, 160, 80), RGB(255, 255, 255));
    EXPECT_EQ(CCurveState::FieldColour(0, 5, 5, 160, 80), RGB(0, 0, 0));
    // A field without size still has to answer a colour, and answers black.
    EXPECT_EQ(CCurveState::FieldColour(3, 0, 0, 0, 0), RGB(0, 0, 0));
}

TEST(CurveState, HistogramIsCopiedAndNeedsAHeight) {
    std::vector<int32_t> counts(256);
    for (int i = 0; i < 256; ++i) counts[size_t(i)] = i;
    CCurveState curve(257, 100);
    {
        // The set is destroyed at the end of this block, so the polygons read later must come from
        // the curve's own copy.
        CHistogramSet set;
        set.SetData(counts.data(), counts.data(), counts.data(), counts.data(), 256, 256);
        curve.SetHistogram(&set);
    }
    EXPECT_TRUE(curve.HistogramPolygon().empty()) << "not shown";
    curve.ShowHistogram(2);
    EXPECT_TRUE(curve.HistogramPolygon().empty()) << "only exactly 1 shows it";
    curve.ShowHistogram(1);
    const std::vector<POINT> polygon = curve.HistogramPolygon();
    // The 256 bins come first, then two points that close the shape. Bin 0, with count 0, lies at
    // x 1 on the bottom edge; bin 255 has the largest count and reaches the top. The last point
    // returns to x 1 on row 99.
    ASSERT_EQ(polygon.size(), 258u);
    EXPECT_EQ(polygon[0], (POINT{1, 100}));
    EXPECT_EQ(polygon[255], (POINT{256, 0}));
    EXPECT_EQ(polygon[257], (POINT{1, 99}));
    // The histogram is still set and shown here; the height of 0 alone empties the polygon.
    curve.SetClientSize(257, 0);
    EXPECT_TRUE(curve.HistogramPolygon().empty());
    curve.SetChannel(1);
    EXPECT_EQ(curve.HistogramColour(), RGB(0, 0, 215));
}

// The owner reads the points in the change notice of the press, before any paint samples the
// curve: a point just added or removed is already in what it reads.
TEST(CurveState, PointsReadRightAfterAPressIncludeTheNewPoint) {
    CCurveState curve(153, 117);
    ASSERT_TRUE(curve.ButtonDown(76, 58));
    EXPECT_EQ(curve.GetPoints(), (Pairs{{0, 117}, {76, 58}, {153, 0}}));
    ASSERT_TRUE(curve.MouseMove(76, 20));
    // The move already reported the change, so a release inside the control reports none.
    ASSERT_FALSE(curve.ButtonUp(76, 20));
    EXPECT_EQ(curve.GetPoints(), (Pairs{{0, 117}, {76, 20}, {153, 0}}));
    // Dragged out below the control: the inner point goes at once.
    ASSERT_FALSE(curve.ButtonDown(76, 20));
    ASSERT_TRUE(curve.MouseMove(76, 200));
    ASSERT_TRUE(curve.ButtonUp(76, 200));
    EXPECT_EQ(curve.GetPoints(), (Pairs{{0, 117}, {153, 0}}));
}

}  // namespace
}  // namespace CurveStateTest_cpp
