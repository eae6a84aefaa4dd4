// Where the edit view draws a filter preview. A preview is often rendered for the visible part
// of the image only, or at another zoom than the view's (a reduced copy while a slider moves),
// or for a resize or rotation that changes the picture's size; these rules make it land where
// the full image would. The view passes the result to the canvas's image drawing as its source
// offset (zoomed pixels) and zoom. The integer truncations are part of the rules: a pixel off
// shows as a seam when the full-resolution preview replaces the quick one.
#pragma once

#include "Win/WinTypes.h"

struct PreviewDrawing {
    int x0 = 0, y0 = 0;  // source offset in zoomed pixels
    int num = 1, den = 1;
    bool operator==(const PreviewDrawing&) const = default;
};

struct PreviewPlacementInput {
    int num = 1, den = 1;                // the view's zoom
    int previewNum = 1, previewDen = 1;  // the zoom the preview was rendered at
    double ratioAtPreview = 0;           // the view's zoom as a ratio when the preview was set
    POINT scroll{};                      // the view's scroll position in zoomed pixels
    int spansFullWidth = 0;              // the preview's first column is the image's first column
    int spansFullHeight = 0;
    int atCurrentZoom = 0;               // the preview was rendered at the view's zoom
    int rescale = 0;                     // re-centre by the factors (resize and rotate previews)
    double rescaleX = 1, rescaleY = 1;
    int baseWidth = 0, baseHeight = 0;   // the view's (unfiltered) image
};

PreviewDrawing PreviewPlacement(const PreviewPlacementInput& in);

// The preview fitted into the client with a 10-pixel margin, never enlarged: a zoom over
// kFitDenominator and the offset. False for an empty client or preview (nothing is drawn).
inline constexpr int kFitDenominator = 10000;
inline constexpr int kFitMargin = 10;
bool FitPlacement(int clientWidth, int clientHeight, int previewWidth, int previewHeight, PreviewDrawing* out);
