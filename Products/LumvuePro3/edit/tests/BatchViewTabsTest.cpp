// The batch views' tab window's rules without a window: tab positions through keep and remove
// sequences, per window; labels; the arrow keys with the first tab gone; the fit percentage; what
// a tab switch does to the zoom in each mode; the places of the views and the bottom row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Edit/BatchViewTabs.h"

namespace BatchViewTabsTest_cpp {
namespace {
namespace {

struct PositionCase {
    std::vector<bool> firstPresent;  // keep (true) or remove (false) the first tab, in turn
    BatchTabPositions expected;
};

class BatchTabPositionsTest : public ::testing::TestWithParam<PositionCase> {};

TEST_P(BatchTabPositionsTest, FollowTheFirstTab) {
    BatchTabPositions positions;
    for (bool present : GetParam().firstPresent) positions.SetFirstTabPresent(present);
    EXPECT_EQ(positions, GetParam().expected);
    // Every view is found at its own position; no view at -1.
    for (BatchView view : {kBatchFirstView, kBatchSecondView, kBatchThirdView}) {
        const int at = positions.PositionOf(view);
        EXPECT_EQ(positions.ViewAt(at), at < 0 ? kBatchNoView : view);
    }
    EXPECT_EQ(positions.ViewAt(-1), kBatchNoView);
    EXPECT_EQ(positions.ViewAt(3), kBatchNoView);
}

INSTANTIATE_TEST_SUITE_P(KeepAndRemove, BatchTabPositionsTest,
                         ::testing::Values(PositionCase{{}, {0, 1, 2}}, PositionCase{{false}, {-1, 0, 1}},
                                           PositionCase{{false, false}, {-1, 0, 1}},
                                           PositionCase{{false, true}, {0, 1, 2}},
                                           PositionCase{{true, false, true, false}, {-1, 0, 1}}));

TEST(BatchViewTabs, EachWindowKeepsItsOwnPositions) {
    // The wizard page removes its first tab; the progress dialog's views are not renumbered.
    BatchTabPositions wizard, progress;
    wizard.SetFirstTabPresent(false);
    EXPECT_EQ(wizard.ViewAt(0), kBatchSecondView);
    EXPECT_EQ(progress.ViewAt(0), kBatchFirstView);
    EXPECT_EQ(progress.ViewAt(1), kBatchSecondView);
    EXPECT_EQ(CompareTargetTab(progress, 0), 1);
}

TEST(BatchViewTabs, CompareShowsTheOtherOfFirstAndSecond) {
    const BatchTabPositions all;
    EXPECT_EQ(CompareTargetTab(all, all.first), all.second);
    EXPECT_EQ(CompareTargetTab(all, all.second), all.first);
    EXPECT_EQ(CompareTargetTab(all, all.third), all.first);
    // Without the first tab its target is -1, which no view has: the switch leaves the view.
    BatchTabPositions removed;
    removed.SetFirstTabPresent(false);
    EXPECT_EQ(CompareTargetTab(removed, removed.second), -1);
}

TEST(BatchViewTabs, ArrowKeysStayWithinTheTabs) {
    struct Case {
        int selected, count;
        bool right;
        int expected;
    };
    // With the first tab removed two tabs remain: left on 0 stays, right on the last stays.
    for (const Case& c : {Case{0, 2, false, 0}, Case{1, 2, true, 1}, Case{0, 2, true, 1}, Case{1, 2, false, 0},
                          Case{1, 3, true, 2}, Case{2, 3, true, 2}, Case{0, 1, true, 0}}) {
        SCOPED_TRACE(std::to_string(c.selected) + " of " + std::to_string(c.count));
        EXPECT_EQ(TabAfterArrowKey(c.selected, c.count, c.right), c.expected);
    }
}

TEST(BatchViewTabs, LabelsJoinPrefixAndName) {
    struct Case {
        const wchar_t* name;
        bool noPrefix;
        const wchar_t* expected;
    };
    for (const Case& c : {Case{L"", false, L"After"}, Case{L"Resize", false, L"After Resize"}, Case{L"", true, L""},
                          Case{L"Resize", true, L" Resize"}}) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(BatchTabLabel(L"After", c.name, c.noPrefix), c.expected);
    }
}

TEST(BatchViewTabs, FitPercentages) {
    struct Case {
        BatchFitArea area;
        int width, height, expected;
    };
    const int bar = 15;
    for (const Case& c : {
             Case{{505, 405}, 2000, 1000, 25},          // min(400 / 1000, 500 / 2000)
             Case{{505, 405}, 1000, 2000, 20},          // the height limits
             Case{{105, 105}, 50, 50, 200},             // a small image is enlarged
             Case{{505, 405, true, true, bar, bar}, 2000, 1000, 25},  // the bars' room counts: 515 / 2000
             Case{{305, 205, true, false, bar, bar}, 3000, 2000, 10},  // 200 / 2000 vs 315 / 3000
             Case{{4, 4}, 100, 100, 4},                 // a client of 5 or less keeps its size
             Case{{505, 405}, 100000, 100000, 1},       // never a zoom of 0
             Case{{505, 405}, -1, 1000, 100},           // no image size
             Case{{505, 405}, 2000, 0, 100},
         }) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        EXPECT_EQ(BatchFitPercent(c.area, c.width, c.height), c.expected);
    }
}

TEST(BatchViewTabs, TabSwitchZoomByMode) {
    using K = BatchSwitchZoom;
    struct Case {
        BatchZoomMode mode;
        bool sliderReports;
        int num, den, viewNum, viewDen;
        BatchSwitchZoom expected;
    };
    for (const Case& c : {
             Case{BatchZoomMode::kFit, false, 37, 100, 100, 100, {K::kFit, 37, 100}},
             Case{BatchZoomMode::kActualSize, false, 37, 100, 50, 100, {K::kActualSize, 100, 100}},
             Case{BatchZoomMode::kManual, false, 37, 100, 100, 100, {K::kCopy, 37, 100}},
             Case{BatchZoomMode::kManual, false, 1, 2, 50, 100, {K::kKeep, 1, 2}},  // the same zoom
             Case{BatchZoomMode::kFit, true, 300, 100, 100, 100, {K::kCopy, 300, 100}},
             Case{BatchZoomMode::kManual, true, 37, 100, 100, 100, {K::kCopy, 100, 100}},  // not above 1
             Case{BatchZoomMode::kManual, true, 100, 100, 50, 100, {K::kCopy, 100, 100}},
         }) {
        SCOPED_TRACE(std::to_string(int(c.mode)) + (c.sliderReports ? " slider" : ""));
        EXPECT_EQ(ZoomForTabSwitch(c.mode, c.sliderReports, c.num, c.den, c.viewNum, c.viewDen), c.expected);
    }
    EXPECT_TRUE(ZoomReachesViews(false, 1, 2));
    EXPECT_FALSE(ZoomReachesViews(true, 1, 2));
    EXPECT_TRUE(ZoomReachesViews(true, 2, 1));
}

TEST(BatchViewTabs, ViewsAndBottomRowPlaces) {
    const BatchViewsPlacement tabs = PlaceBatchViews(600, 400, true);
    EXPECT_EQ(tabs.strip.right, 600);
    EXPECT_EQ(tabs.strip.bottom, 370);
    EXPECT_EQ(tabs.view.left, 15);
    EXPECT_EQ(tabs.view.top, 40);
    EXPECT_EQ(tabs.view.right - tabs.view.left, 570);
    EXPECT_EQ(tabs.view.bottom - tabs.view.top, 320);
    const BatchViewsPlacement bare = PlaceBatchViews(600, 400, false);
    EXPECT_EQ(bare.view.top, 10);
    EXPECT_EQ(bare.view.bottom - bare.view.top, 350);

    const BatchBottomRow row = PlaceBatchBottomRow(400, 101);
    const std::vector<POINT> buttons{row.compare, row.slider, row.fit, row.actualSize, row.survey, row.stepLeft, row.stepRight};
    const std::vector<LONG> xs{0, 99, 200, 220, 240, 265, 285};
    for (size_t i = 0; i < buttons.size(); ++i) {
        EXPECT_EQ(buttons[i].x, xs[i]) << i;
        EXPECT_EQ(buttons[i].y, 380) << i;
    }
    EXPECT_EQ(row.zoomText.left, 25);
    EXPECT_EQ(row.zoomText.top, 383);
    EXPECT_EQ(row.zoomText.right - row.zoomText.left, 74);
    EXPECT_EQ(row.zoomText.bottom - row.zoomText.top, 17);
}

}  // namespace
}  // namespace
}  // namespace BatchViewTabsTest_cpp
