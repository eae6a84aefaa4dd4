// The arithmetic of the batch preview tools. The crop tool shades everything outside a rectangle;
// the resize tool paints the source and the resized picture side by side, each scaled to fit the
// view with a caption band above and a size band below; the text tool keeps the overlay's text,
// box and both shadows as layers and redraws only those that a new record changes.
#pragma once

#include <cstdint>

#include "BatchOperations/OverlayDrawParams.h"
#include "Win/WinTypes.h"

// What the crop tool shows: the rectangle in the preview image's pixels, the shading's opacity
// (0 to 255) and the outline and shade colours.
struct CropOverlayParams {
    RECT rcCrop{0, 0, 0, 0};
    int32_t nOpacity = 128;
    COLORREF crOutline = RGB(255, 255, 255);
    COLORREF crShade = RGB(0, 0, 0);
    bool operator==(const CropOverlayParams& o) const {
        return rcCrop.left == o.rcCrop.left && rcCrop.top == o.rcCrop.top && rcCrop.right == o.rcCrop.right &&
               rcCrop.bottom == o.rcCrop.bottom && nOpacity == o.nOpacity && crOutline == o.crOutline &&
               crShade == o.crShade;
    }
};

// The sizes the resize tool is given: the source, the canvas after the resize and the scaled
// picture inside that canvas.
struct ResizePreviewSizes {
    int32_t sourceWidth = 0, sourceHeight = 0;
    int32_t newWidth = 0, newHeight = 0;
    int32_t contentWidth = 0, contentHeight = 0;
};

// Where the two pictures go in a view of clientWidth × clientHeight with bands of labelHeight.
// Empty (`valid` false) when a size is 0 or the view leaves no room: nothing is drawn then.
struct ResizePreviewLayout {
    bool valid = false;
    int32_t num = 0, den = 1;  // the common scale num ÷ den
    SIZE source{}, canvas{}, content{};  // scaled, each at least 1
    int32_t gap = 0;
    RECT sourceBox{}, canvasBox{};  // with their caption and size bands and the 1-pixel frame
    RECT sourcePicture{}, canvasPicture{};  // the pictures inside the frames
    POINT contentOffset{};  // the scaled content's corner inside the scaled canvas
};
inline constexpr int32_t kResizeLabelHeight = 16;
ResizePreviewLayout LayoutResizePreview(int32_t clientWidth, int32_t clientHeight, const ResizePreviewSizes& sizes,
                                        int32_t labelHeight = kResizeLabelHeight);

// Labels are white on a background whose green is below 100, else black.
COLORREF ResizeLabelColour(COLORREF background);
// A single-line label is drawn only where its box is at least as wide as the text.
inline bool LabelFits(int32_t boxWidth, int32_t textWidth) { return textWidth <= boxWidth; }

// What a new record changes for the text tool: the text unless the text parts are equal by the
// text test and the effect and shadow records are equal; the box unless the box parts are equal.
// A changed box redraws the box and box-shadow layers; the text-shadow layer is redrawn with
// every record, since the text is drawn again each time.
struct TextToolRedraws {
    bool textChanged = false, boxChanged = false;
    bool box = false, boxShadow = false, textShadow = false;
};
TextToolRedraws TextToolChanges(const TextOverlayDrawParams& current, const TextOverlayDrawParams& next);
