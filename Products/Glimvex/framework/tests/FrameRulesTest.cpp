// The frame's placement as the settings keep it, and where its bars and view go.
#include <gtest/gtest.h>

#include "GlimvexFramework/FrameRules.h"

namespace FrameRulesTest_cpp {
namespace {

using namespace glimvex;

// Checks the frame's saved placement and its layout as plain calculations on numbers and
// rectangles. The placement rows pass a show state and two rectangles through SavePlacement and
// compare the result with what the settings should hold. The layout tests fill one input, then
// change a few fields at a time, so later results build on the earlier settings.
TEST(FramePlacementRules, WhatTheSettingsHoldAfterASave) {
    // State, left, top, width and height. They differ from both rectangles below, so each result
    // shows which source it came from.
    const StoredPlacement stored{1, 10, 20, 300, 200};
    const RECT normal{40, 50, 840, 650};
    const RECT current{0, 0, 1920, 1080};
    struct Row {
        const char* what;
        bool fullScreen;
        int remembered;
        FramePlacement placement;
        StoredPlacement expected;
    };
    // Edges become a corner and a size: 40, 50, 840, 650 is stored as 40, 50, 800, 600. The
    // remembered state counts only in the two full-screen rows, which keep the stored rectangle.
    const Row rows[] = {
        {"closed while maximised: 3 and the normal rectangle", false, 0, {3, false, normal, current}, {3, 40, 50, 800, 600}},
        {"minimised from maximised comes back maximised", false, 0, {2, true, normal, current}, {3, 40, 50, 800, 600}},
        {"minimised from normal comes back normal", false, 0, {2, false, normal, current}, {1, 40, 50, 800, 600}},
        {"shown normally: shown, at the current rectangle", false, 0, {1, false, normal, {5, 6, 405, 306}}, {5, 5, 6, 400, 300}},
        {"hidden: the normal rectangle", false, 0, {0, false, normal, current}, {5, 40, 50, 800, 600}},
        {"in full screen: the rectangle stays, the remembered state", true, 3, {3, false, normal, current}, {3, 10, 20, 300, 200}},
        {"in full screen from a normal frame", true, 1, {3, false, normal, current}, {1, 10, 20, 300, 200}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(SavePlacement(stored, row.fullScreen, row.remembered, row.placement), row.expected);
    }
    const RECT back = StoredNormalRect({3, 40, 50, 800, 600});
    EXPECT_EQ(back.left, 40);
    EXPECT_EQ(back.top, 50);
    EXPECT_EQ(back.right, 840);
    EXPECT_EQ(back.bottom, 650);
}

// The heights add up from the top: 20 + 2 = 22 for the menu bar, 22 + 32 = 54 for the tool bars,
// and the view ends at 600 - 22 = 578. The second bar keeps its width at the right, so the two
// meet at 800 - 250 = 550.
TEST(FrameLayoutRules, BarsAcrossTheTopAndTheViewDownToTheStatusBar) {
    FrameLayoutInput in;
    in.clientWidth = 800;
    in.clientHeight = 600;
    in.menuButtonHeight = 20;
    in.toolBarHeight = 32;
    in.secondBarWidth = 250;
    in.statusHeight = 22;
    const FrameLayout all = ComputeFrameLayout(in);
    EXPECT_TRUE(all.placeMenuBar);
    EXPECT_EQ(all.menuBar.bottom, 22) << "the first button and 2";
    EXPECT_EQ(all.firstBar.left, 0);
    EXPECT_EQ(all.firstBar.right, 550);
    EXPECT_EQ(all.secondBar.left, 550);
    EXPECT_EQ(all.secondBar.right, 800);
    EXPECT_EQ(all.secondBar.top, 22);
    EXPECT_EQ(all.secondBar.bottom, 54);
    ASSERT_TRUE(all.placeView);
    EXPECT_EQ(all.view.top, 54);
    EXPECT_EQ(all.view.bottom, 578);

    in.toolBarsShown = false;
    in.statusShown = false;
    const FrameLayout bare = ComputeFrameLayout(in);
    EXPECT_EQ(bare.view.top, 22);
    EXPECT_EQ(bare.view.bottom, 600);

    in.secondBarWidth = 1000;  // wider than the frame: the first bar gets nothing
    in.clientHeight = 10;      // less than the bars: an empty view, never a negative one
    // 800 - 1000 would be negative, so the split between the bars is held at 0.
    const FrameLayout narrow = ComputeFrameLayout(in);
    EXPECT_EQ(narrow.firstBar.right, 0);
    EXPECT_EQ(narrow.secondBar.left, 0);
    EXPECT_GE(narrow.view.bottom, narrow.view.top);

    in.fullScreen = true;
    EXPECT_FALSE(ComputeFrameLayout(in).placeView);
}

// Only the size is compared: the second case lies 50 lower but is still 200 by 100, so nothing
// moves. Both sides must exceed five pixels, hence 5 fails and 6 passes.
TEST(FrameLayoutRules, TheViewMovesOnlyForANewSizeOfMoreThanFivePixels) {
    EXPECT_TRUE(ViewNeedsMove(100, 100, {0, 0, 200, 100}));
    EXPECT_FALSE(ViewNeedsMove(200, 100, {0, 50, 200, 150})) << "same size";
    EXPECT_FALSE(ViewNeedsMove(100, 100, {0, 0, 5, 300})) << "5 wide";
    EXPECT_FALSE(ViewNeedsMove(100, 100, {0, 0, 300, 5})) << "5 high";
    EXPECT_TRUE(ViewNeedsMove(100, 100, {0, 0, 6, 6}));
}

}  // namespace
}  // namespace FrameRulesTest_cpp
