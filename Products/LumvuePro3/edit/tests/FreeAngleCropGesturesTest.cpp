// The free-angle crop's gestures: the first click and the drag of corner 4, a circular drag
// outside the quadrilateral whose rotation steps add up to the angle turned (across the west
// direction too), presses on the edge midpoints, and a move inside.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "Edit/FreeAngleCropGestures.h"
#include "Edit/Subject.h"

namespace FreeAngleCropGesturesTest_cpp {
namespace {
namespace {

// Stores each notification as plain values. What data points to depends on the code: one double
// for a rotation, two for a move or the first click, a FreeAnglePointDrag for a point. They are
// copied at once, so nothing relies on the pointer after the call; other codes keep zeros and
// index -1.
struct Recorder : IObserver {
    struct Event {
        int code;
        double a = 0, b = 0;
        int index = -1;
    };
    std::vector<Event> events;
    void Update(int code, void* data) override {
        Event e{code};
        if (code == kFreeAngleRotate) e.a = *static_cast<double*>(data);
        if (code == kFreeAngleMove || code == kFreeAngleFirstClick) {
            e.a = static_cast<double*>(data)[0];
            e.b = static_cast<double*>(data)[1];
        }
        if (code == kFreeAnglePointDrag) {
            const auto* d = static_cast<FreeAnglePointDrag*>(data);
            e.a = d->x, e.b = d->y, e.index = d->index;
        }
        events.push_back(e);
    }
};

struct FreeAngleTest : ::testing::Test {
    void SetUp() override {
        // A 400 x 300 image centred at 1/1 in 600 x 400: image pixel (x, y) is client (x + 100, y + 50).
        g.SetImageSize(400, 300);
        g.SetClientSize(600, 400);
        g.SetZoom(1, 1);
        g.Layout(nullptr);
        subject.Attach(&recorder);
        // Corners at image (100, 75), (300, 75), (300, 225), (100, 225); midpoints stale.
        quad.points[0] = {0.25, 0.75};
        // Even indices are corners and odd ones the midpoints between them. The vertical axis
        // points up, so 0.75 is image row 300 * (1 - 0.75) = 75, the upper edge.
        quad.points[2] = {0.75, 0.75};
        quad.points[4] = {0.75, 0.25};
        quad.points[6] = {0.25, 0.25};
        gestures.SetQuad(&quad);
    }
    CanvasGeometry g;
    CSubject subject;
    Recorder recorder;
    FreeAngleQuad quad;
    // Constructed from subject, which therefore has to stay declared above it.
    FreeAngleCropGestures gestures{subject};
};

}  // namespace

TEST_F(FreeAngleTest, FirstClickThenDragsCornerFour) {
    gestures.Press(g, 300, 200);  // image (200, 150): position (0.5, 0.5)
    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(recorder.events[0].code, kFreeAngleFirstClick);
    // The first click is reported 0.01 below the pressed position on both axes: 0.5 becomes 0.49.
    EXPECT_DOUBLE_EQ(recorder.events[0].a, 0.49);
    EXPECT_DOUBLE_EQ(recorder.events[0].b, 0.49);
    EXPECT_TRUE(gestures.IsStarted());
    gestures.Move(g, 1, 340, 170);
    ASSERT_EQ(recorder.events.size(), 2u);
    EXPECT_EQ(recorder.events[1].code, kFreeAnglePointDrag);
    EXPECT_EQ(recorder.events[1].index, 4);
    EXPECT_DOUBLE_EQ(recorder.events[1].a, 240 / 400.0);
    EXPECT_DOUBLE_EQ(recorder.events[1].b, (300 - 120) / 300.0);
    gestures.Release();
    EXPECT_EQ(recorder.events.back().code, kFreeAngleReleased);
    EXPECT_EQ(gestures.GetActivePoint(), -1);
}

TEST_F(FreeAngleTest, RotationStepsAddUpToTheTurnedAngle) {
    // Without this the press would count as the first click instead of being judged by its place.
    gestures.SetStarted(true);
    const FreeAnglePoint c = gestures.Centre();
    // Counter-clockwise on screen (the normalized axis points up) from east through west, 300 degrees.
    auto client = [](double degrees) {
        // The circle has a radius of 140 client pixels about the quadrilateral's centre (300,
        // 200). The corners lie 125 away, from offsets of 100 and 75, so every point on it is
        // outside.
        const double t = degrees * std::numbers::pi / 180;
        return POINT{LONG(std::lround(300 + 140 * std::cos(t))), LONG(std::lround(200 - 140 * std::sin(t)))};
    };
    const POINT first = client(0);
    gestures.Press(g, first.x, first.y);
    ASSERT_TRUE(gestures.IsRotating());
    POINT last = first;
    for (int d = 10; d <= 300; d += 10) {
        last = client(d);
        gestures.Move(g, 1, last.x, last.y);
    }
    double sum = 0;
    int steps = 0;
    for (const auto& e : recorder.events)
        if (e.code == kFreeAngleRotate) sum += e.a, ++steps;
    EXPECT_EQ(steps, 30);
    // The expected angle is measured from the same rounded pixels and in normalized units, where
    // 400 and 300 pixels both count as 1. The 300 degrees on screen therefore become about 293
    // here, and comparing with 300 would fail.
    const FreeAnglePoint a = FreeAngleCropGestures::Position(g, first.x, first.y);
    const FreeAnglePoint b = FreeAngleCropGestures::Position(g, last.x, last.y);
    double turned = std::atan2(b.y - c.y, b.x - c.x) - std::atan2(a.y - c.y, a.x - c.x);
    // atan2 ends at half a turn, so the final direction comes out negative, about -67 degrees; a
    // full turn is added to get the angle really travelled.
    if (turned < 0) turned += 2 * std::numbers::pi;
    EXPECT_NEAR(sum, turned, 1e-9);
    EXPECT_GT(sum, std::numbers::pi) << "the path went past west";
}

TEST_F(FreeAngleTest, MidpointPressesRefreshAndDragThatMidpoint) {
    gestures.SetStarted(true);
    // Middles of the corners in client pixels: (300, 125), (400, 200), (300, 275), (200, 200).
    const struct {
        int index;
        POINT at;
    } rows[] = {{1, {300, 125}}, {3, {400, 200}}, {5, {300, 275}}, {7, {200, 200}}};
    for (const auto& r : rows) {
        // The press must work out the midpoints from the corners, since with these values no
        // midpoint lies near the pressed place.
        for (int i = 1; i < 8; i += 2) quad.points[i] = {0.01, 0.01};  // stale
        recorder.events.clear();
        gestures.Press(g, r.at.x, r.at.y);
        EXPECT_EQ(gestures.GetActivePoint(), r.index);
        const FreeAnglePoint& a = quad.points[r.index - 1];
        // The remainder closes the ring: midpoint 7 lies between corner 6 and corner 0.
        const FreeAnglePoint& b = quad.points[(r.index + 1) % 8];
        EXPECT_DOUBLE_EQ(quad.points[r.index].x, (a.x + b.x) / 2) << r.index;
        EXPECT_DOUBLE_EQ(quad.points[r.index].y, (a.y + b.y) / 2) << r.index;
        gestures.Move(g, 1, r.at.x + 3, r.at.y + 2);
        // The events were cleared before the press, so a count of one also shows that the press
        // itself reports nothing.
        ASSERT_EQ(recorder.events.size(), 1u);
        EXPECT_EQ(recorder.events[0].index, r.index);
        gestures.Release();
    }
}

TEST_F(FreeAngleTest, PressInsideMovesAndCursorsFollowThePlace) {
    gestures.SetStarted(true);
    // With 0 as the second argument nothing is dragged, and the returned cursor depends only on
    // the place.
    EXPECT_EQ(gestures.Move(g, 0, 260, 180), kFreeAngleMoveCursor);
    EXPECT_EQ(gestures.Move(g, 0, 300, 125), kFreeAngleCrossCursor);
    EXPECT_EQ(gestures.Move(g, 0, 480, 200), 27217) << "east of the quadrilateral";
    EXPECT_EQ(gestures.Move(g, 0, 300, 60), 27220) << "north";
    EXPECT_EQ(gestures.Move(g, 0, 120, 340), 27223) << "south-west";
    gestures.Press(g, 260, 180);
    EXPECT_TRUE(gestures.IsMoving());
    gestures.Move(g, 1, 260, 180);
    EXPECT_TRUE(recorder.events.empty()) << "no move without a change";
    // A move reports the change since the last position and not the position itself: 20 pixels
    // right and 10 up, both positive because client y falls as the normalized axis rises.
    gestures.Move(g, 1, 280, 170);
    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(recorder.events[0].code, kFreeAngleMove);
    EXPECT_DOUBLE_EQ(recorder.events[0].a, 20 / 400.0);
    EXPECT_DOUBLE_EQ(recorder.events[0].b, 10 / 300.0);
}

}  // namespace
}  // namespace FreeAngleCropGesturesTest_cpp
