// The batch views' tab window without its windows: which tab shows which of its three views (each
// window keeps its own positions, so that removing a tab in one preview never renumbers another),
// the tab labels, the compare and arrow-key targets, the places of the views and of the bottom
// row, the fit percentage, and what the zoom mode makes of a tab switch.
#pragma once

#include <string>

#include "Win/WinTypes.h"

// The three views by role.
enum BatchView : int { kBatchNoView = -1, kBatchFirstView = 0, kBatchSecondView = 1, kBatchThirdView = 2 };

// The tab positions of the first, second and third view: 0, 1 and 2, or -1, 0 and 1 while the
// first tab is removed.
struct BatchTabPositions {
    int first = 0, second = 1, third = 2;

    void SetFirstTabPresent(bool present);
    // The view whose tab is at `position`; kBatchNoView where none is.
    BatchView ViewAt(int position) const;
    int PositionOf(BatchView view) const;
    bool operator==(const BatchTabPositions&) const = default;
};

// The tab the compare button shows from the selected one: the second view's while the first view's
// is selected, else the first view's.
int CompareTargetTab(const BatchTabPositions& positions, int selected);

// The arrow keys on the strip: the tab before (or after, `right`) the selected one, kept within
// 0 and count - 1.
int TabAfterArrowKey(int selected, int count, bool right);

// A tab's label: the prefix unless `noPrefix`, then, when the name is not empty, a space and the
// name.
std::wstring BatchTabLabel(const std::wstring& prefix, const std::wstring& name, bool noPrefix);

// The tab strip and the views for a client of `width` x `height`: the strip at the top-left, 30
// pixels short of the bottom; the views inset by 15 at the sides and below the strip's row when
// the tabs show.
struct BatchViewsPlacement {
    RECT strip{}, view{};
};
BatchViewsPlacement PlaceBatchViews(int width, int height, bool tabsShown);

// The bottom row's places for a client `height` high, `sliderWidth` the zoom slider's preferred
// width: every control's top 20 above the bottom, the zoom text's 17 (and 74 x 17 large).
struct BatchBottomRow {
    POINT compare{}, slider{}, fit{}, actualSize{}, survey{}, stepLeft{}, stepRight{};
    RECT zoomText{};
};
BatchBottomRow PlaceBatchBottomRow(int height, int sliderWidth);

// The percentage at which an image of that size fits the view's client (each side 5 less when
// larger than 5, plus the width of a vertical and the height of a horizontal scroll bar the view
// shows): min(h / image height, w / image width) x 100, truncated. 100 without an image size;
// at least 1, since a view cannot show a zoom of 0.
struct BatchFitArea {
    int clientWidth = 0, clientHeight = 0;
    bool verticalBar = false, horizontalBar = false;
    int barWidth = 0, barHeight = 0;
};
int BatchFitPercent(const BatchFitArea& area, int imageWidth, int imageHeight);

// The zoom commands' mode: the slider makes it manual, fit and actual size their own.
enum class BatchZoomMode : int { kManual = 0, kFit = 1, kActualSize = 2 };

// What a tab switch does to the zoom of the view it shows: runs the fit or the actual-size command,
// gives the view the zoom (num / den) of the view it replaces, or leaves it.
struct BatchSwitchZoom {
    enum Kind { kKeep, kCopy, kFit, kActualSize } kind = kKeep;
    int num = 100, den = 100;
    bool operator==(const BatchSwitchZoom&) const = default;
};
// `num` / `den` the zoom of the view left, `viewNum` / `viewDen` the new view's own. While the
// slider reports the zoom, the new view takes the zoom left, or 1 : 1 when that is not above 1.
BatchSwitchZoom ZoomForTabSwitch(BatchZoomMode mode, bool sliderReportsZoom, int num, int den, int viewNum, int viewDen);

// Whether a zoom set by the owner reaches the views: not a reduction while the slider reports
// the zoom.
bool ZoomReachesViews(bool sliderReportsZoom, int num, int den);
