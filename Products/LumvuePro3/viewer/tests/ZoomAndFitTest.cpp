// The zoom steps, the fit computation, the zoom to a selection, the pan position kept for pan
// lock and the fixed-zoom flag; continuous keyboard scrolling on a fake clock.
#include <gtest/gtest.h>

#include "Viewer/FitCalculator.h"
#include "Viewer/KeyboardScroll.h"
#include "Viewer/ZoomSteps.h"

namespace ZoomAndFitTest_cpp {
namespace {

TEST(ZoomSteps, StepsEitherSideAndTheEnds) {
    EXPECT_EQ(GetZoomStepCount(), 23);
    EXPECT_EQ(GetMinZoomPercent(), 1);
    EXPECT_EQ(GetMaxZoomPercent(), 10000);
    struct Row {
        int percent, above, below;
    } rows[] = {{100, 12, 10}, {10000, 22, 21}, {20000, 22, 22}, {1, 1, 0}, {0, 0, 0}, {-5, 0, 0}, {101, 12, 11}, {99, 11, 10}};
    for (const Row& row : rows) {
        EXPECT_EQ(StepAbove(row.percent), row.above) << row.percent;
        EXPECT_EQ(StepBelow(row.percent), row.below) << row.percent;
    }
    EXPECT_EQ(NextZoomPercent(1.0, true), 150);
    EXPECT_EQ(NextZoomPercent(1.0, false), 70);
    EXPECT_EQ(NextZoomPercent(100.0, true), 10000);
    EXPECT_EQ(NextZoomPercent(0.01, false), 1);
    // 99.5 + 0.5 is 100: the steps are those of 100 %.
    EXPECT_EQ(ZoomPercentOf(0.995), 100);
    EXPECT_EQ(StepAbove(0.995), 12);
    EXPECT_EQ(StepBelow(0.995), 10);
    EXPECT_EQ(ZoomPercentOf(0.994), 99);
}

TEST(ZoomSteps, AnIndexOutsideTheTableGivesItsNearestEnd) {
    EXPECT_EQ(GetZoomStep(0), 1);
    EXPECT_EQ(GetZoomStep(11), 100);
    EXPECT_EQ(GetZoomStep(22), 10000);
#ifdef NDEBUG
    EXPECT_EQ(GetZoomStep(23), 10000);
    EXPECT_EQ(GetZoomStep(-1), 1);
#else
    EXPECT_DEATH(GetZoomStep(23), "");
#endif
}

TEST(FitCalculator, FitModesAndTheirLimits) {
    struct Row {
        const char* name;
        FitInput in;
        double zoom;
    } rows[] = {
        {"whole, shrinks", {kFitWhole, 4000, 3000, 1000, 1000, 1.0, true, false}, 0.25},
        {"no auto-shrink stays at 100 %", {kFitWhole, 4000, 3000, 1000, 1000, 1.0, false, false}, 1.0},
        {"no auto-shrink from 50 % stays at 50 %", {kFitWhole, 4000, 3000, 1000, 1000, 0.5, false, false}, 0.5},
        {"small picture, no auto-zoom", {kFitWhole, 100, 100, 1000, 1000, 1.0, true, false}, 1.0},
        {"small picture, no auto-zoom, zoomed in before", {kFitWhole, 100, 100, 1000, 1000, 3.0, true, false}, 3.0},
        {"small picture, auto-zoom", {kFitWhole, 100, 100, 1000, 1000, 1.0, true, true}, 10.0},
        {"width never below 0.01", {kFitWidth, 1000000, 10, 1000, 1000, 1.0, true, true}, 0.01},
        {"width never above 100", {kFitWidth, 1, 10, 1000, 1000, 1.0, true, true}, 100.0},
        {"height", {kFitHeight, 4000, 2000, 1000, 1000, 1.0, true, false}, 0.5},
        {"actual size", {kFitActualSize, 4000, 3000, 1000, 1000, 0.3, true, false}, 1.0},
        {"kept zoom", {kFitKeepZoom, 4000, 3000, 1000, 1000, 0.3, true, false}, 1.0},
    };
    for (const Row& row : rows) {
        const auto zoom = ComputeFitZoom(row.in);
        ASSERT_TRUE(zoom) << row.name;
        EXPECT_DOUBLE_EQ(*zoom, row.zoom) << row.name;
    }
    EXPECT_FALSE(ComputeFitZoom(FitInput{kFitWhole, 0, 3000, 1000, 1000}));
}

TEST(FitCalculator, TurnedPagesSwapTheirSides) {
    EXPECT_EQ(ShownPageSize(4000, 3000, 90), (SIZE{3000, 4000}));
    EXPECT_EQ(ShownPageSize(4000, 3000, 270), (SIZE{3000, 4000}));
    EXPECT_EQ(ShownPageSize(4000, 3000, 180), (SIZE{4000, 3000}));
    EXPECT_EQ(ShownPageSize(4000, 3000, -90), (SIZE{3000, 4000}));
    const SIZE turned = ShownPageSize(1000, 4000, 90);
    EXPECT_DOUBLE_EQ(*ComputeFitZoom(FitInput{kFitWidth, int(turned.cx), int(turned.cy), 1000, 1000}), 0.25);
}

TEST(FitCalculator, ZoomToSelectionRoundsDownToHundredths) {
    // Bounds 49 apart are 50 pixels.
    EXPECT_DOUBLE_EQ(*ZoomForSelection(1000, 500, RECT{100, 100, 149, 149}), 10.0);
    EXPECT_DOUBLE_EQ(*ZoomForSelection(1000, 500, RECT{100, 100, 148, 148}), 10.2);
    // One pixel would be 500 times: the largest zoom step holds.
    EXPECT_DOUBLE_EQ(*ZoomForSelection(1000, 500, RECT{7, 7, 7, 7}), 100.0);
    // Bounds given the other way round count the same.
    EXPECT_DOUBLE_EQ(*ZoomForSelection(1000, 500, RECT{149, 149, 100, 100}), 10.0);
    EXPECT_FALSE(ZoomForSelection(0, 500, RECT{0, 0, 10, 10}));
    // The centre of a 50-pixel selection at 10 times lands in the middle; near the edge the
    // scroll stops at 0.
    EXPECT_EQ(ScrollToCentreSelection(RECT{100, 100, 149, 149}, 10.0, SIZE{1000, 500}, POINT{99000, 99000}),
              (POINT{750, 1000}));
    EXPECT_EQ(ScrollToCentreSelection(RECT{0, 0, 9, 9}, 10.0, SIZE{1000, 500}, POINT{99000, 99000}), (POINT{0, 0}));
    EXPECT_EQ(ScrollToCentreSelection(RECT{100, 100, 149, 149}, 10.0, SIZE{1000, 500}, POINT{300, 200}),
              (POINT{300, 200}));
}

TEST(FitCalculator, ZoomInAtThePressedPointCentresIt) {
    // Picture point (300, 200) is under the pointer at 100 %; after the step to 150 % it is at
    // 450, 300 in the zoomed picture, and with the view scrolled to 100, 50 the move centres it.
    const POINT move = ScrollToKeepPressedPoint(POINT{250, 180}, POINT{50, 20}, 1.0, POINT{100, 50}, 1.5, SIZE{800, 600});
    EXPECT_EQ(move, (POINT{450 - 100 - 400, 300 - 50 - 300}));
}

TEST(FitCalculator, PanPositionRecordAndRestore) {
    PanFacts facts{true, SIZE{6000, 4000}, 1.0, POINT{1500, 0}, POINT{4000, 3000}};
    EXPECT_EQ(RecordPanPosition(facts), (PanPosition{0.25, 0.0}));
    // At the far end of an axis that scrolls: 100.
    facts.scroll = POINT{4000, 3000};
    EXPECT_EQ(RecordPanPosition(facts), (PanPosition{kPanFarEnd, kPanFarEnd}));
    // An axis that does not scroll is never at its far end.
    facts.limit = POINT{0, 0};
    facts.scroll = POINT{0, 0};
    EXPECT_EQ(RecordPanPosition(facts), (PanPosition{0, 0}));
    facts.hasImage = false;
    facts.scroll = POINT{1500, 0};
    EXPECT_EQ(RecordPanPosition(facts), (PanPosition{0, 0}));
    // Turned by 90 degrees the zoomed width is the page's height.
    EXPECT_EQ(RecordPanPosition(PanFacts{true, ShownPageSize(6000, 4000, 90), 2.0, POINT{2000, 0}, POINT{9000, 9000}}),
              (PanPosition{0.25, 0.0}));

    // The next picture, shown with pan lock, lands at the same fractions: a quarter across and
    // half way down of a 3000 x 2000 page at 200 %, from a view at 0, 0.
    const PanPosition pan{0.25, 0.5};
    EXPECT_EQ(RestorePanScroll(pan, SIZE{3000, 2000}, 2.0, POINT{0, 0}, POINT{5000, 3000}), (POINT{1500, 2000}));
    // From a view scrolled elsewhere the move is the difference.
    EXPECT_EQ(RestorePanScroll(pan, SIZE{3000, 2000}, 2.0, POINT{500, 2500}, POINT{5000, 3000}), (POINT{1000, -500}));
    // Recorded at the far end: the far end of the new range.
    EXPECT_EQ(RestorePanScroll(PanPosition{kPanFarEnd, 0}, SIZE{3000, 2000}, 2.0, POINT{100, 0}, POINT{5000, 3000}),
              (POINT{4900, 0}));
}

TEST(FitCalculator, FixedZoomFlagRules) {
    struct Row {
        const char* name;
        int mode;
        bool panLockBefore, fixedBefore;
        bool panLockAfter, fixedAfter;
        int modeAfter;
    } rows[] = {
        {"off in mode 3 frees the zoom", kFitWhole, true, true, false, false, kFitWhole},
        {"off in mode 0 frees the zoom", kFitActualSize, true, true, false, false, kFitActualSize},
        {"off in mode 4 keeps it fixed", kFitKeepZoom, true, true, false, true, kFitKeepZoom},
        {"on in mode 4 fixes the zoom", kFitKeepZoom, false, false, true, true, kFitKeepZoom},
        {"on in mode 3 leaves the flag", kFitWhole, false, false, true, false, kFitWhole},
    };
    for (const Row& row : rows) {
        ZoomModeState state{row.mode, row.fixedBefore, row.panLockBefore};
        state.TogglePanLock();
        EXPECT_EQ(state.panLock, row.panLockAfter) << row.name;
        EXPECT_EQ(state.fixedZoom, row.fixedAfter) << row.name;
        EXPECT_EQ(state.mode, row.modeAfter) << row.name;
    }
    ZoomModeState state;
    EXPECT_TRUE(state.RefitsOnResize());
    state.ZoomStepped();
    EXPECT_FALSE(state.RefitsOnResize());
    state.ChooseFit(kFitWidth);
    EXPECT_TRUE(state.RefitsOnResize());
    EXPECT_TRUE(state.KeepZoom());
    EXPECT_FALSE(state.KeepZoom());
    EXPECT_FALSE(state.RefitsOnResize());
    state.ChooseFit(kFitWhole);
    state.ZoomFromSurvey(0.5);
    EXPECT_FALSE(state.fixedZoom);
    state.ZoomFromSurvey(1.0);
    EXPECT_TRUE(state.fixedZoom);
}

TEST(KeyboardScroll, HeldKeyScrollsSteadilyAndReleaseStops) {
    KeyboardScroller scroller;
    ScrollKeys keys;
    keys.right = true;
    const SIZE client{1000, 600};
    uint32_t now = 5000;
    // The first step has no interval yet: 101 x 2 / 50.
    EXPECT_EQ(scroller.Step(keys, now, client, false, false), (POINT{4, 0}));
    // At a steady 16 ms tick the average settles and every step is the same.
    std::vector<int> steps;
    for (int i = 0; i < 60; ++i) steps.push_back(int(scroller.Step(keys, now += 16, client, false, false).x));
    for (int i = 40; i < 60; ++i) EXPECT_EQ(steps[size_t(i)], steps[40]);
    EXPECT_GT(steps[40], 4);
    // A tick that comes late moves further, so the speed on screen holds.
    EXPECT_GT(scroller.Step(keys, now += 64, client, false, false).x, steps[40]);
    // Left and right together cancel and forget the timing.
    keys.left = true;
    EXPECT_EQ(scroller.Step(keys, now += 16, client, false, false), (POINT{0, 0}));
    EXPECT_EQ(scroller.AverageInterval(), 0);
    // Shift moves a sixteenth (at least one pixel), Ctrl four times as far, up is negative.
    ScrollKeys up;
    up.up = true;
    KeyboardScroller fine, coarse;
    EXPECT_EQ(fine.Step(up, 100, client, true, false), (POINT{0, -1}));
    EXPECT_EQ(coarse.Step(up, 100, client, false, true), (POINT{0, -(61 * 4 * 2 / 50)}));
    // Losing the focus clears all four flags: nothing more scrolls.
    ScrollKeys all{true, true, true, true};
    all.Clear();
    EXPECT_FALSE(all.Any());
    EXPECT_EQ(scroller.Step(all, now += 16, client, false, false), (POINT{0, 0}));
}

}  // namespace
}  // namespace ZoomAndFitTest_cpp
