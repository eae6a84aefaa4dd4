// The arithmetic of the windows around the edit canvas, without a window: the preview bar's zoom
// requests, its fit and its layout, where the survey window goes under the cursor and the scroll
// that a point in it stands for, the view tabs' fit zoom and zoom percent, and where the on-screen
// message sits and how long it stays.
#pragma once

#include <string>

#include "Win/WinTypes.h"

// The zoom request that means "fit the window" (the preview bar's and the filter dialogs').
inline constexpr int kFitZoomRequest = 999999;

// What a zoom request does to the preview bar: fit, or a level with the actual-size button checked
// exactly at 100 %.
struct PreviewZoomChoice {
    bool fit = false;
    int level = 0;
    bool actualSizeChecked = false;
    friend bool operator==(const PreviewZoomChoice&, const PreviewZoomChoice&) = default;
};
PreviewZoomChoice ChoosePreviewZoom(int request);

// The preview bar's fit: the level whose factor lies strictly below min(client w / image w,
// client h / image h) and closest to it, level 0 when none does; -1 without an image (the bar then
// keeps its level).
int PreviewFitZoomLevel(int imageWidth, int imageHeight, int clientWidth, int clientHeight);

// The preview bar's children for its client size: the before view above, the button row of
// 20 pixels (zoom in, zoom out, actual size, fit, survey with the rest of the width), the after view
// below.
struct PreviewBarLayout {
    RECT upper{}, lower{};
    RECT zoomIn{}, zoomOut{}, actualSize{}, fit{}, survey{};
};
PreviewBarLayout LayoutPreviewBar(int width, int height);

// The survey window's point that lies under the cursor when it opens: the visible part's place in
// the survey picture (horizontally its centre, vertically a quarter down, as the window is dragged
// by it), truncated toward zero. The zoom is the view's factor; scroll the view's scroll position.
struct SurveyView {
    int surveyWidth = 0, surveyHeight = 0;  // the survey window's client
    int viewWidth = 0, viewHeight = 0;      // the window the views fill
    double zoom = 1.0;
    int imageWidth = 0, imageHeight = 0;
    POINT scroll{};
};
POINT SurveyWindowOffset(const SurveyView& view);
// The scroll position that puts the survey point (x, y) where SurveyWindowOffset would place it:
// a drag in the survey window scrolls the views with it.
POINT SurveyPointToScroll(const SurveyView& view, int x, int y);

// The zoom as the tab manager reports it: factor x 100 + 0.5, truncated.
int ZoomPercent(int num, int den);

// The view tabs' fit (ZoomToFit): mode 1 fits the width, 2 the height, 3 (and 0) the whole image;
// without `enlarge` an image smaller than the view stays at 1/1. The zoom is of the edited image
// (the views show it at `scale`); 0 when there is nothing to fit.
struct ViewFit {
    int clientWidth = 0, clientHeight = 0;
    bool verticalBar = false, horizontalBar = false;  // the view has a scroll bar of that kind
    int barWidth = 0, barHeight = 0;                 // a vertical bar's width, a horizontal one's height
    int imageWidth = 0, imageHeight = 0;
    double scale = 1.0;
    int mode = 3;
    bool enlarge = false;
};
double ViewFitZoom(const ViewFit& fit);

// The on-screen message: the text as the label shows it ("&" doubled so that it shows), its window
// centred over the client, twice the text's width, its bottom at 90 % of the client's bottom and
// three text lines high, and its timer (0: none, the message stays until hidden).
std::wstring ScreenMessageLabel(const std::wstring& text);
RECT ScreenMessageRect(const RECT& client, int textWidth, int textHeight);
int ScreenMessageTimerMs(double seconds);
