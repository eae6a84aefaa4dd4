/*
 * Checks how a row of panes shares a length and how dragging a bar changes it. Each pane holds a
 * part of 32768, and Layout turns these shares into pixel positions after taking off the bars and
 * enforcing a minimum width. A drag runs from BeginDrag through TrackTo to EndDrag, and only
 * EndDrag moves the bar and writes new shares. Layout has to run before positions are read or a
 * drag starts.
 */
#include "Controls/SplitterLayout.h"

#include <gtest/gtest.h>

#include <numeric>

namespace SplitterLayoutTest_cpp {
namespace {
namespace {

int Sum(const std::vector<int>& shares) { return std::accumulate(shares.begin(), shares.end(), 0); }
// Position(i) is the start of pane i, just after the bar before it. The end counts as if one more
// bar followed, so a length of 306 has Position(3) at 309 and the same subtraction works for the
// last pane.
int PaneWidth(const CSplitterLayout& s, int i, int bar) { return s.Position(i + 1) - bar - s.Position(i); }

}  // namespace

TEST(SplitterLayout, SharesAndPositions) {
    CSplitterLayout one(1, 30, 3);
    one.Layout(200);
    EXPECT_EQ(one.Shares(), std::vector<int>{32768});
    EXPECT_EQ(PaneWidth(one, 0, 3), 200);

    CSplitterLayout three(3, 30, 3);
    EXPECT_EQ(three.Shares(), (std::vector<int>{10923, 10923, 10922}));
    three.Layout(306);  // 300 after the bars
    EXPECT_EQ(three.Position(1), 103);
    EXPECT_EQ(three.Position(2), 206);
    EXPECT_EQ(PaneWidth(three, 2, 3), 100);

    // The sizes are only proportions: 100 of 600 is 5461.3 parts, 300 is 16384 and 200 is 10922.7,
    // rounded so that the sum stays 32768.
    three.SetPaneSizes({100, 300, 200});
    EXPECT_EQ(three.Shares(), (std::vector<int>{5461, 16384, 10923}));
    EXPECT_EQ(PaneWidth(three, 0, 3), 50);
    three.SetPaneSizes({0, 0, 0});  // refused
    EXPECT_EQ(Sum(three.Shares()), 32768);
}

TEST(SplitterLayout, SmallPanesAreRaisedToTheMinimum) {
    CSplitterLayout s(2, 30, 3);
    // One percent of the 400 usable pixels is 4, so the first pane is raised to 30 and the other
    // one pays for it.
    s.SetPaneSizes({1, 99});
    s.Layout(403);
    EXPECT_EQ(PaneWidth(s, 0, 3), 30);
    EXPECT_EQ(PaneWidth(s, 1, 3), 370);
    EXPECT_EQ(Sum(s.Shares()), 32768);

    // Too narrow for every minimum: each pane asks the minimum's share, the later ones capped.
    CSplitterLayout narrow(3, 30, 3);
    // 64 pixels remain after two bars, so a minimum of 30 is 30 × 32768 / 64 = 15360 parts. Two
    // panes take 30720 and the third gets the remaining 2048.
    narrow.Layout(70);
    EXPECT_EQ(narrow.Shares(), (std::vector<int>{15360, 15360, 2048}));
    // A window not sized yet keeps its shares for when it is.
    CSplitterLayout empty(3, 30, 3);
    empty.Layout(4);  // less than the bars
    EXPECT_EQ(empty.Shares(), (std::vector<int>{10923, 10923, 10922}));
}

TEST(SplitterLayout, HugeLengthsSettle) {
    for (int length : {32770, 65536, 1 << 20}) {
        CSplitterLayout s(4, 30, 3);
        s.SetPaneSizes({1, 1, 1, 100000});
        s.Layout(length);
        // At 1 << 20 one part of the shares covers about 32 pixels.
        for (int i = 0; i < 4; ++i)
            EXPECT_GE(PaneWidth(s, i, 3), 29) << length << " pane " << i;
    }
}

TEST(SplitterLayout, DragIsLimitedByTheNeighbours) {
    CSplitterLayout s(3, 30, 3);
    s.Layout(306);  // bars end at 103 and 206
    s.BeginDrag(200);
    EXPECT_EQ(s.TrackedBar(), 2);
    EXPECT_EQ(s.TrackerPosition(), 206);
    s.TrackTo(500);
    EXPECT_EQ(s.TrackerPosition(), 309 - 30 - 3);
    s.TrackTo(0);
    EXPECT_EQ(s.TrackerPosition(), 103 + 30 + 3);
    s.TrackTo(188);
    EXPECT_EQ(s.TrackerPosition(), 194);  // the grab offset of -6 is kept
    s.EndDrag();
    EXPECT_FALSE(s.Dragging());
    EXPECT_EQ(s.Position(2), 194);
    EXPECT_EQ(PaneWidth(s, 1, 3), 88);
    // The new share comes from the pixel width, rounded by adding half of the 300 usable pixels.
    EXPECT_EQ(s.Shares()[1], (88 * 32768 + 150) / 300);

    // Crossed limits: above the upper limit takes it, anything else the lower one.
    CSplitterLayout tight(3, 40, 3);
    // Three minimums of 40 need 120 pixels but only 94 are left after the bars, so no place suits
    // both neighbours.
    tight.Layout(100);
    tight.BeginDrag(tight.Position(2));
    ASSERT_EQ(tight.TrackedBar(), 2);
    const int upper = tight.Position(3) - 43, lower = tight.Position(1) + 43;
    ASSERT_LT(upper, lower);
    tight.TrackTo(upper + 1);
    EXPECT_EQ(tight.TrackerPosition(), upper);
    tight.TrackTo(upper);
    EXPECT_EQ(tight.TrackerPosition(), lower);
}

TEST(SplitterLayout, ZeroLengthDragRecomputesTheTwoShares) {
    CSplitterLayout s(2, 30, 3);
    s.Layout(1003);
    const int before = s.Position(1);
    s.BeginDrag(before);
    s.EndDrag();
    EXPECT_EQ(s.Position(1), before);
    EXPECT_EQ(s.Shares()[0], ((before - 3) * 32768 + 500) / 1000);
    EXPECT_EQ(s.Shares()[1], ((1006 - before - 3) * 32768 + 500) / 1000);
}

}  // namespace
}  // namespace SplitterLayoutTest_cpp
