/*
 * Holds the arithmetic behind a tabbed batch view: which view sits at which tab, where the
 * controls go, and which zoom a newly shown tab receives. Tab positions shift by one when the
 * first tab is absent, and lookups in both directions read those shared positions. The other
 * functions keep no state and work from their arguments alone.
 */
#include "Edit/BatchViewTabs.h"

#include <algorithm>
#include <cmath>

#include "Edit/EditViewArithmetic.h"

void BatchTabPositions::SetFirstTabPresent(bool present) {
    const int shift = present ? 0 : -1;
    first = shift, second = 1 + shift, third = 2 + shift;
}

BatchView BatchTabPositions::ViewAt(int position) const {
    // This must come before the comparisons: with the first tab absent, first is -1, and a
    // position of -1 would otherwise match it.
    if (position < 0) return kBatchNoView;
    if (position == first) return kBatchFirstView;
    if (position == second) return kBatchSecondView;
    if (position == third) return kBatchThirdView;
    return kBatchNoView;
}

int BatchTabPositions::PositionOf(BatchView view) const {
    switch (view) {
        case kBatchFirstView: return first;
        case kBatchSecondView: return second;
        case kBatchThirdView: return third;
        default: return -1;
    }
}

int CompareTargetTab(const BatchTabPositions& positions, int selected) {
    return selected == positions.first ? positions.second : positions.first;
}

int TabAfterArrowKey(int selected, int count, bool right) {
    if (count <= 0) return selected;
    // The selection stops at the ends instead of wrapping: with 3 tabs, right from 2 stays at 2.
    return std::clamp(selected + (right ? 1 : -1), 0, count - 1);
}

std::wstring BatchTabLabel(const std::wstring& prefix, const std::wstring& name, bool noPrefix) {
    std::wstring label = noPrefix ? std::wstring() : prefix;
    if (!name.empty()) label += L" " + name;
    return label;
}

BatchViewsPlacement PlaceBatchViews(int width, int height, bool tabsShown) {
    const int t = tabsShown ? 30 : 0;
    BatchViewsPlacement p;
    p.strip = RECT{0, 0, width, std::max(0, height - 30)};
    // The view's bottom edge is height − 40 with or without tabs: 800 × 600 with tabs gives 15,
    // 40, 785, 560. The max calls keep a tiny window from producing an inverted rectangle.
    p.view = RECT{15, t + 10, 15 + std::max(0, width - 30), t + 10 + std::max(0, height - t - 50)};
    return p;
}

BatchBottomRow PlaceBatchBottomRow(int height, int sliderWidth) {
    const int y = height - 20, w = sliderWidth;
    BatchBottomRow row;
    row.compare = {0, y};
    row.zoomText = RECT{25, height - 17, 25 + 74, height};
    row.slider = {99, y};
    row.fit = {99 + w, y};
    row.actualSize = {119 + w, y};
    row.survey = {139 + w, y};
    row.stepLeft = {164 + w, y};
    row.stepRight = {184 + w, y};
    return row;
}

int BatchFitPercent(const BatchFitArea& area, int imageWidth, int imageHeight) {
    if (imageWidth <= 0 || imageHeight <= 0) return 100;
    ViewFit fit;
    fit.clientWidth = area.clientWidth, fit.clientHeight = area.clientHeight;
    fit.verticalBar = area.verticalBar, fit.horizontalBar = area.horizontalBar;
    fit.barWidth = area.barWidth, fit.barHeight = area.barHeight;
    fit.imageWidth = imageWidth, fit.imageHeight = imageHeight;
    fit.mode = 3;         // the whole image
    fit.enlarge = true;   // a small image is enlarged to fit, as the slider then shows
    // Truncating keeps the percentage from exceeding the fit, 0.337 giving 33, and the floor of 1
    // prevents a zero zoom.
    return std::max(1, int(std::trunc(ViewFitZoom(fit) * 100)));
}

BatchSwitchZoom ZoomForTabSwitch(BatchZoomMode mode, bool sliderReportsZoom, int num, int den, int viewNum, int viewDen) {
    if (sliderReportsZoom) {
        // Zooms below 100% are raised to it here, so 50/100 becomes 100/100 while 200/100 passes
        // unchanged; the mode is not consulted.
        if (den >= num) return {BatchSwitchZoom::kCopy, 100, 100};
        return {BatchSwitchZoom::kCopy, num, den};
    }
    switch (mode) {
        case BatchZoomMode::kFit: return {BatchSwitchZoom::kFit, num, den};
        case BatchZoomMode::kActualSize: return {BatchSwitchZoom::kActualSize, 100, 100};
        case BatchZoomMode::kManual: break;
    }
    // Cross-multiplying compares the two fractions exactly, so 1/2 matches 50/100 and the view
    // keeps its zoom. The 64-bit products avoid int overflow.
    if (int64_t(num) * viewDen == int64_t(viewNum) * den) return {BatchSwitchZoom::kKeep, num, den};
    return {BatchSwitchZoom::kCopy, num, den};
}

bool ZoomReachesViews(bool sliderReportsZoom, int num, int den) { return !(sliderReportsZoom && num < den); }
