// The arithmetic of the windows around the edit canvas: the preview bar's zoom requests and fit
// (strictly below the fit ratio), its layout, the survey window's offset and the scroll a point in
// it gives, the view tabs' zoom percent and fit, the on-screen message's place and timer, and the
// process-wide tab numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Edit/EditViewArithmetic.h"
#include "Edit/ViewTabIndex.h"

namespace EditViewArithmeticTest_cpp {
namespace {

TEST(PreviewBarZoom, RequestsFitOrClampAndCheckActualSizeAtOneHundredPercent) {
    struct Row {
        int request;
        PreviewZoomChoice choice;
    } rows[] = {{17, {false, 17, true}}, {kFitZoomRequest, {true, 0, false}}, {-5, {false, 0, false}},
                {40, {false, 34, false}}, {10, {false, 10, false}}, {34, {false, 34, false}}};
    for (const Row& r : rows) EXPECT_EQ(ChoosePreviewZoom(r.request), r.choice) << r.request;
}

TEST(PreviewBarZoom, FitChoosesTheLevelStrictlyBelowTheFitRatio) {
    struct Row {
        int iw, ih, cw, ch, level;
    } rows[] = {
        {200, 100, 100, 50, 14},      // exactly 1/2 gets 1/3
        {100, 100, 100, 100, 16},     // exactly 1/1 gets 2/3
        {100, 100, 101, 101, 17},     // just above 1/1
        {6000, 4000, 800, 600, 9},    // 0.133: 1/8
        {60000, 40000, 800, 600, 0},  // even 1/17 is too large
        {100, 100, 1, 1, 0},          // a tiny client
        {100, 100, 0, 0, 0},          // no client at all
        {10, 10, 170, 170, 33},       // exactly 17/1 gets 16/1
        {10, 10, 1000, 1000, 34},     // the largest level
        {300, 100, 900, 1000, 19},    // the narrow side decides: 3 exactly gets 2/1
        {0, 100, 800, 600, -1},       // no image: the bar keeps its level
    };
    for (const Row& r : rows)
        EXPECT_EQ(PreviewFitZoomLevel(r.iw, r.ih, r.cw, r.ch), r.level) << r.iw << "x" << r.ih << " in " << r.cw << "x" << r.ch;
}

TEST(PreviewBarZoom, LayoutStacksTheViewsAroundOneButtonRow) {
    const PreviewBarLayout l = LayoutPreviewBar(203, 320);
    EXPECT_EQ(l.upper.bottom, 150);
    EXPECT_EQ(l.zoomIn.top, 150);
    EXPECT_EQ(l.zoomIn.bottom, 170);
    EXPECT_EQ(l.lower.top, 170);
    EXPECT_EQ(l.lower.bottom, 320);
    EXPECT_EQ(l.zoomOut.left, 40);
    EXPECT_EQ(l.fit.left, 120);
    EXPECT_EQ(l.survey.left, 160);
    EXPECT_EQ(l.survey.right, 203);  // the survey button takes the rest of the width
}

TEST(SurveyPlacement, OffsetFollowsZoomAndScrollAndTruncatesTowardZero) {
    struct Row {
        SurveyView view;
        POINT offset;
    } rows[] = {
        {{200, 150, 400, 300, 1.0, 800, 600, {0, 0}}, {49, 17}},
        {{200, 150, 400, 300, 1.0, 800, 600, {400, 300}}, {149, 92}},
        {{200, 150, 400, 300, 0.5, 800, 600, {0, 0}}, {99, 36}},
        {{200, 150, 400, 300, 2.0, 800, 600, {100, 50}}, {37, 14}},
        {{200, 150, 0, 0, 1.0, 800, 600, {0, 0}}, {0, -1}},  // -0.3 and -1: toward zero
        {{200, 150, 400, 300, 1.0, 0, 600, {0, 0}}, {0, 0}},  // no image
    };
    for (const Row& r : rows) {
        const POINT p = SurveyWindowOffset(r.view);
        EXPECT_EQ(p.x, r.offset.x) << r.view.zoom << " " << r.view.scroll.x;
        EXPECT_EQ(p.y, r.offset.y) << r.view.zoom << " " << r.view.scroll.y;
    }
}

TEST(SurveyPlacement, APointInTheSurveyWindowGivesTheScrollItStandsFor) {
    const SurveyView view{200, 150, 400, 300, 2.0, 800, 600, {320, 240}};
    const POINT offset = SurveyWindowOffset(view);
    const POINT back = SurveyPointToScroll(view, offset.x, offset.y);
    // The offset was truncated: the scroll comes back within one survey pixel's worth.
    EXPECT_NEAR(back.x, 320, 2.0 * 800 / 200);
    EXPECT_NEAR(back.y, 240, 2.0 * 600 / 150);
    // Ten survey pixels to the right are 10 x (z x iw / sw) = 80 view pixels.
    EXPECT_EQ(SurveyPointToScroll(view, offset.x + 10, offset.y).x - back.x, 80);
}

TEST(ViewTabZoom, PercentRoundsHalfUp) {
    struct Row {
        int num, den, percent;
    } rows[] = {{1, 1, 100}, {2, 3, 67}, {1, 3, 33}, {1, 8, 13}, {1, 200, 1}, {1, 201, 0}, {17, 1, 1700}, {0, 1, 100}};
    for (const Row& r : rows) EXPECT_EQ(ZoomPercent(r.num, r.den), r.percent) << r.num << "/" << r.den;
}

TEST(ViewTabZoom, FitKeepsSmallImagesAtActualSizeAndLeavesRoomForTheOtherBar) {
    struct Row {
        ViewFit fit;
        double zoom;
    } rows[] = {
        {{800, 600, false, false, 16, 16, 100, 50, 1.0, 3, false}, 1.0},
        {{800, 600, false, false, 16, 16, 100, 50, 0.5, 3, false}, 1.0},   // small at any scale: 1/1
        {{805, 605, false, false, 16, 16, 100, 50, 1.0, 3, true}, 8.0},    // enlarging
        {{805, 605, false, false, 16, 16, 1600, 1200, 1.0, 3, false}, 0.5},
        {{805, 605, false, false, 16, 16, 1600, 1200, 0.5, 3, false}, 0.25},
        {{805, 605, false, false, 16, 16, 1600, 1200, 1.0, 0, false}, 0.5},  // mode 0 as mode 3
        {{405, 405, false, false, 16, 16, 800, 1600, 1.0, 1, false}, 0.48},  // width; the height scrolls
        {{405, 405, false, false, 16, 16, 1600, 800, 1.0, 2, false}, 0.48},  // height; the width scrolls
        {{389, 405, true, false, 16, 16, 1600, 800, 1.0, 3, false}, 0.25},   // the bar's room counts
        {{800, 600, false, false, 16, 16, 0, 50, 1.0, 3, false}, 0.0},
    };
    for (const Row& r : rows) EXPECT_DOUBLE_EQ(ViewFitZoom(r.fit), r.zoom) << r.fit.imageWidth << " mode " << r.fit.mode;
}

TEST(ScreenMessage, SitsCentredAboveTheBottomTenthAndTimesInMilliseconds) {
    struct Row {
        RECT client;
        int tw, th;
        RECT rect;
    } rows[] = {{{0, 0, 800, 600}, 100, 20, {300, 480, 500, 540}}, {{10, 0, 811, 333}, 50, 16, {360, 251, 460, 299}}};
    for (const Row& r : rows) {
        const RECT got = ScreenMessageRect(r.client, r.tw, r.th);
        EXPECT_EQ(got.left, r.rect.left);
        EXPECT_EQ(got.top, r.rect.top);
        EXPECT_EQ(got.right, r.rect.right);
        EXPECT_EQ(got.bottom, r.rect.bottom);
    }
    struct Timer {
        double seconds;
        int ms;
    } timers[] = {{2.5, 2500}, {0, 0}, {-1, 0}, {0.0001, 1}, {3e6, 0}, {std::numeric_limits<double>::quiet_NaN(), 0}};
    for (const Timer& t : timers) EXPECT_EQ(ScreenMessageTimerMs(t.seconds), t.ms) << t.seconds;
    EXPECT_EQ(ScreenMessageLabel(L"Rock & Roll && more"), L"Rock && Roll &&&& more");
}

TEST(ViewTabIndexes, RemovingTheOriginalTabShiftsTheOthers) {
    EXPECT_EQ(OriginalTabIndex(), 0);
    EXPECT_EQ(EditedTabIndex(), 1);
    EXPECT_EQ(ThirdTabIndex(), 2);
    SetOriginalTabPresent(false);
    EXPECT_EQ(OriginalTabIndex(), -1);
    EXPECT_EQ(EditedTabIndex(), 0);
    EXPECT_EQ(ThirdTabIndex(), 1);
    SetOriginalTabPresent(true);
    EXPECT_EQ(EditedTabIndex(), 1);
}

}  // namespace
}  // namespace EditViewArithmeticTest_cpp
