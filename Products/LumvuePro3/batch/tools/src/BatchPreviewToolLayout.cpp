#include "BatchTools/BatchPreviewToolLayout.h"

#include <algorithm>

#include "Win/MulDiv.h"

namespace {

int32_t ScaledAtLeast1(int32_t value, int32_t num, int32_t den) { return std::max(MulDiv(value, num, den), 1); }

// A picture box centred vertically in the view: the picture, its frame and a band above and below.
RECT PictureBox(int32_t left, int32_t pictureWidth, int32_t pictureHeight, int32_t clientHeight, int32_t label) {
    const int32_t height = pictureHeight + 2 * label + 2;
    const int32_t top = (clientHeight - height + 1) / 2;
    return {left, top, left + pictureWidth + 2, top + height};
}

// The picture inside its frame, below the caption band.
RECT PictureOf(const RECT& box, int32_t label) {
    return {box.left + 1, box.top + label + 1, box.right - 1, box.bottom - label - 1};
}

}  // namespace

ResizePreviewLayout LayoutResizePreview(int32_t clientWidth, int32_t clientHeight, const ResizePreviewSizes& s,
                                        int32_t label) {
    ResizePreviewLayout layout;
    const int32_t room = clientHeight - 2 * label - 2;
    // A picture without a size, or a view that leaves no room, has no scale to draw at.
    if (s.sourceWidth < 1 || s.sourceHeight < 1 || s.newWidth < 1 || s.newHeight < 1 || clientWidth - 15 < 1 ||
        room < 1)
        return layout;
    int64_t num = clientWidth - 15, den = int64_t(s.sourceWidth) + s.newWidth;
    if (s.sourceHeight * num > room * den) num = room, den = s.sourceHeight;
    if (s.newHeight * num > room * den) num = room, den = s.newHeight;
    if (den > INT32_MAX) return layout;
    layout.num = int32_t(num), layout.den = int32_t(den);
    layout.source = {ScaledAtLeast1(s.sourceWidth, layout.num, layout.den),
                     ScaledAtLeast1(s.sourceHeight, layout.num, layout.den)};
    layout.canvas = {ScaledAtLeast1(s.newWidth, layout.num, layout.den),
                     ScaledAtLeast1(s.newHeight, layout.num, layout.den)};
    layout.content = {ScaledAtLeast1(std::max(s.contentWidth, 1), layout.num, layout.den),
                      ScaledAtLeast1(std::max(s.contentHeight, 1), layout.num, layout.den)};
    layout.gap = (clientWidth - layout.source.cx - layout.canvas.cx - 3) / 3;
    layout.sourceBox = PictureBox(layout.gap, layout.source.cx, layout.source.cy, clientHeight, label);
    layout.canvasBox =
        PictureBox(clientWidth - layout.canvas.cx - layout.gap - 2, layout.canvas.cx, layout.canvas.cy, clientHeight, label);
    layout.sourcePicture = PictureOf(layout.sourceBox, label);
    layout.canvasPicture = PictureOf(layout.canvasBox, label);
    layout.contentOffset = {(layout.canvas.cx - layout.content.cx + 1) / 2, (layout.canvas.cy - layout.content.cy + 1) / 2};
    layout.valid = true;
    return layout;
}

COLORREF ResizeLabelColour(COLORREF background) {
    return GetGValue(background) < 100 ? RGB(255, 255, 255) : RGB(0, 0, 0);
}

TextToolRedraws TextToolChanges(const TextOverlayDrawParams& current, const TextOverlayDrawParams& next) {
    TextToolRedraws redraws;
    redraws.textChanged = !(next.text.IsTextEqual(current.text) && next.text.effect == current.text.effect &&
                            next.text.shadow == current.text.shadow);
    redraws.boxChanged = !next.box.IsEqual(current.box);
    redraws.box = redraws.boxShadow = redraws.boxChanged;
    // Every redraw with a record draws the text again (the renderer's caches spare the work), and
    // the shadow made from its mask with it.
    redraws.textShadow = true;
    return redraws;
}
