// How the viewer chooses its zoom without windows: the fit modes, the zoom that fits a picture
// into the image area, the zoom to a selection, zooming in at a pressed point, the pan position
// kept for pan lock and the fixed-zoom flag.
#pragma once

#include <optional>

#include "Win/WinTypes.h"

// The fit modes ("ViewerZoomMode").
enum : int {
    kFitActualSize = 0,
    kFitWidth = 1,
    kFitHeight = 2,
    kFitWhole = 3,
    kFitKeepZoom = 4,
};

inline constexpr double kMinFitZoom = 0.01, kMaxFitZoom = 100.0;

struct FitInput {
    int mode = kFitWhole;
    int imageWidth = 0, imageHeight = 0;  // the page as shown (turned pages already swapped)
    int areaWidth = 0, areaHeight = 0;
    double currentZoom = 1.0;
    bool autoShrink = true;  // "ViewerAutoShrink"
    bool autoZoom = false;   // "ViewerAutoZoom"
};

// The zoom of the fit mode; none when the picture has no size.
std::optional<double> ComputeFitZoom(const FitInput& in);

// The picture's width and height on screen when the page is turned by `rotation` degrees.
SIZE ShownPageSize(int width, int height, int rotation);

// The largest zoom that shows `selection` (image pixels, inclusive bounds) whole in the area,
// at most the largest zoom step, rounded down to hundredths; none for an empty area.
std::optional<double> ZoomForSelection(int areaWidth, int areaHeight, const RECT& selection);
// The scroll position that puts the selection's centre in the middle of the client area at
// `zoom`, each axis within 0 and the limit.
POINT ScrollToCentreSelection(const RECT& selection, double zoom, SIZE client, POINT limit);

// The scroll move after a zoom step that brings the picture point under `pressed` (client
// coordinates before the step, scrolled by `scrollBefore` at `zoomBefore`) to the middle of the
// client area at the new zoom and scroll.
POINT ScrollToKeepPressedPoint(POINT pressed, POINT scrollBefore, double zoomBefore, POINT scrollAfter,
                               double zoomAfter, SIZE client);

// Where the view's top-left corner lies in the zoomed picture, per axis: a fraction of the
// zoomed size, or kPanFarEnd when scrolled to the far end of an axis that scrolls.
inline constexpr double kPanFarEnd = 100.0;
struct PanPosition {
    double x = 0, y = 0;
    bool operator==(const PanPosition&) const = default;
};
struct PanFacts {
    bool hasImage = false;
    SIZE shownPage{};  // ShownPageSize of the page
    double zoom = 1.0;
    POINT scroll{}, limit{};
};
PanPosition RecordPanPosition(const PanFacts& facts);
// The scroll move that brings the recorded point of the page (`page` as ShownPageSize gives it)
// to the view's top-left corner, or to the far end of an axis recorded at its end.
POINT RestorePanScroll(const PanPosition& pan, SIZE page, double zoom, POINT scroll, POINT limit);

// The fit mode with the fixed-zoom flag (resizing does not fit again while it is set) and pan
// lock ("ViewerPanLock").
struct ZoomModeState {
    int mode = kFitWhole;
    bool fixedZoom = false;
    bool panLock = false;

    // Actual size and the three fits clear the flag; a zoom step, keeping the zoom and a zoom to
    // a selection set it.
    void ChooseFit(int fitMode) { mode = fitMode, fixedZoom = false; }
    void ZoomStepped() { fixedZoom = true; }
    // True when the mode changed (to 4).
    bool KeepZoom();
    // Pan lock on or off; in mode 4 turning it on keeps the zoom, in modes 0-3 turning it off
    // frees the zoom.
    void TogglePanLock();
    // A zoom from the survey pane: from exactly 100 % the zoom becomes fixed.
    void ZoomFromSurvey(double previous) {
        if (previous == 1.0) fixedZoom = true;
    }
    // Resizing fits again only in the fit modes and while the zoom is not fixed.
    bool RefitsOnResize() const { return mode >= kFitWidth && mode <= kFitWhole && !fixedZoom; }
};
