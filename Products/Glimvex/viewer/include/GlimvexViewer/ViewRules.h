// The viewer window's arithmetic and key map, without windows: the zoom steps, the fit, the
// placement of the image's window, the zoom to a selection, and what a key or a wheel turn does.
#pragma once

#include <array>

#include "Win/WinTypes.h"

namespace glimvex {

// Zoom steps in percent; index 7 is 100 %.
inline constexpr std::array<int, 20> kZoomSteps = {5,   10,  15,   20,   30,   50,   70,   100,  150,  200,
                                                   300, 500, 700, 1000, 1500, 2000, 3000, 5000, 7000, 10000};
inline constexpr int kActualSizeStep = 7;

// The index of the step nearest `percent` (the first on ties).
int NearestZoomStep(int percent);
// The zoom after zooming in or out from `zoom`: the first step above (below) the rounded
// percentage, else the last (first) step.
double ZoomInFrom(double zoom);
double ZoomOutFrom(double zoom);
// Pictures are shrunk to fit the view, never enlarged; at least 0.01. 1.0 without a size.
double FitZoom(int viewWidth, int viewHeight, int imageWidth, int imageHeight);

struct WindowPlace {
    int x = 0, y = 0, width = 0, height = 0;
};
// The image's window centred in an area of `areaWidth` by `areaHeight` at `zoom`, no larger than
// the area and at least 5 by 5.
WindowPlace PlaceImage(int areaWidth, int areaHeight, int imageWidth, int imageHeight, double zoom);

// Zooming to a selection (file pixels) in the available area: the unrounded ratio, at most 100,
// so that a selection larger than the area zooms out instead of giving 0; the scroll position puts
// the selection's centre in the middle of a window of `client`, clamped to [0, limit].
struct SelectionZoom {
    double zoom = 1.0;
    POINT scroll{0, 0};
};
SelectionZoom ZoomToSelection(int availableWidth, int availableHeight, const RECT& selection, SIZE client,
                              POINT limit);

// What a key of the view does.
struct ViewKeyAction {
    enum Kind { kNone, kPost, kStepBack, kStepForward, kFit, kActualSize, kScroll, kCloseFrame };
    Kind kind = kNone;
    UINT command = 0;  // kPost
    int dx = 0, dy = 0;  // kScroll, pixels
    bool operator==(const ViewKeyAction&) const = default;
};
struct ViewKeyInput {
    WPARAM key = 0;
    bool shift = false, ctrl = false, alt = false;
    bool system = false;      // the key came with Alt (WM_SYSKEYDOWN)
    bool fullScreen = false;
    bool scrolls = false;     // the image view has a scroll range in either direction
    SIZE frameClient{0, 0};   // the client size of the window that got the key
};
ViewKeyAction MapViewKey(const ViewKeyInput& in);

// The frame command a wheel turn posts: Ctrl zooms, Shift pages, else the image changes; 0 for a
// zero delta.
UINT WheelCommand(int delta, bool ctrl, bool shift);

// Commands the view posts to its frame.
namespace view_command {
inline constexpr UINT kPrint = 4400, kWallpaperTiled = 4403, kWallpaperCentred = 4404, kWallpaperRestore = 4405,
                      kZoomOut = 4406, kZoomIn = 4407, kActualSize = 4408, kRefresh = 4410, kClose = 4412,
                      kCopy = 4414, kFullScreen = 4415, kSaveAs = 4416, kPrevious = 4417, kNext = 4418,
                      kFirst = 4420, kLast = 4421, kPagePrevious = 4422, kPageNext = 4423, kPageFirst = 4424,
                      kPageLast = 4425, kHelp = 4426, kWallpaperScaled = 32772, kDelete = 32778,
                      kToggleStatus = 32788, kToggleToolbar = 32795, kRotateRight = 32796, kRotateLeft = 32797,
                      kAssociations = 32800, kOptions = 32802, kFit = 32803, kOpenMain = 32804;
}

}  // namespace glimvex
