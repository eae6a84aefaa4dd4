/*
 * Works out where the parts of one thumbnail item lie, in pixels, without drawing anything.
 * GetThumbSizes derives the paddings from the picture size and the switches; ThumbItemSize adds
 * them up to the size of the whole item, and the rectangle functions place frame, picture, label
 * and text with the same paddings. A change to one sum therefore has to be matched in the others.
 * Frame rectangles count from the item's own corner at 0,0, and S is combined with them directly,
 * so S must be in those coordinates too.
 */
#include "FileList/ThumbnailGeometry.h"

#include <algorithm>

namespace {

constexpr RECT kEmpty{0, 0, 0, 0};

}  // namespace

// Margin and border grow with the shorter side, by integer division. A 350 by 500 picture gets a
// margin of 3 + 5 = 8 and a border of 10; a 60 by 60 one gets 5 and the minimum border of 2.
ThumbSizes GetThumbSizes(const ThumbLayoutSwitches& sw, int w, int h) {
    ThumbSizes z;
    const int side = std::min(w, h);
    z.margin = std::max(5, side / 100 + 5);
    z.border = sw.border ? std::max(2, side / 35) : 0;
    z.shadow = sw.shadow ? 4 : 0;
    z.overlay = sw.overlays ? 10 : 0;
    // Two and a half info rows, the half cut down: an infoHeight of 15 gives 7 + 30 = 37 before
    // margin and overlay.
    z.tilesMinHeight = sw.infoHeight / 2 + 2 * sw.infoHeight + z.margin + z.overlay;
    return z;
}

RECT ThumbItemSize(const ThumbLayoutSwitches& sw, int w, int h, int mode) {
    const ThumbSizes z = GetThumbSizes(sw, w, h);
    // Border and margin count on both sides, the shadow once, since it falls only to the right and
    // below. A 100 by 100 picture with border and shadow gives 4 + 4 + 12 = 20.
    const int frame = 2 * z.border + z.shadow + 2 * z.margin;
    switch (mode) {
        case kThumbModeTiles:
            // The text column is as wide as the picture but at least 200. The overlay strip adds
            // no height here, because ThumbFrameRect leaves it out above a tile's picture.
            return {0, 0, w + std::max(w, 200) + frame, std::max(h + frame, z.tilesMinHeight)};
        case kThumbModeDetailsCell:
            return {0, 0, w + frame, h + z.overlay + frame};
        default: {
            int height = h + z.overlay + frame;
            if (sw.thumbsText) height += sw.thumbsLines * sw.infoHeight + 2;
            // Rounded to nearest, while ThumbLabelRect cuts off: a labelHeight of 15 reserves 23
            // pixels for a strip of 22.
            if (sw.labels) height += int(1.5 * sw.labelHeight + 0.5);
            return {0, 0, w + frame, height};
        }
    }
}

RECT ThumbFrameRect(const ThumbLayoutSwitches& sw, int w, int h, int mode) {
    const ThumbSizes z = GetThumbSizes(sw, w, h);
    const int top = mode == kThumbModeTiles ? z.margin : z.margin + z.overlay;
    return {z.margin, top, z.margin + w + 2 * z.border, top + h + 2 * z.border};
}

// The frame is the picture plus one border on each side, so taking the border off again gives
// exactly w by h.
RECT ThumbImageRect(const ThumbLayoutSwitches& sw, int w, int h, int mode) {
    const int b = GetThumbSizes(sw, w, h).border;
    return RectInflate(ThumbFrameRect(sw, w, h, mode), -b, -b);
}

// In tiles the label heads the text column right of the picture. Its top includes the margin but
// its bottom doesn't: a labelHeight of 16 and a margin of 6 leave 26 - 6 = 20 pixels.
RECT ThumbLabelRect(const ThumbLayoutSwitches& sw, int w, int h, int mode, const RECT& S) {
    if (mode == kThumbModeTiles) {
        const ThumbSizes z = GetThumbSizes(sw, w, h);
        const RECT F = ThumbFrameRect(sw, w, h, mode);
        // Without labels the bottom lies above the top: an empty rectangle that still places the
        // text column below it.
        return {F.right + z.shadow + z.margin, F.top + z.overlay + z.margin, S.right,
                F.top + z.overlay + (sw.labels ? int(1.6 * sw.labelHeight) + 1 : 0)};
    }
    if (mode == kThumbModeThumbnails && sw.labels && sw.labelUnderPicture) {
        const int top = ThumbFrameRect(sw, w, h, mode).bottom + GetThumbSizes(sw, w, h).shadow;
        return {S.left, top, S.right, top + int(1.5 * sw.labelHeight)};
    }
    // Here the strip starts at the lower edge of S and so lies outside it; ThumbBoundsRect widens
    // the item's bounds to take it in.
    if (mode == kThumbModeThumbnails && sw.labels)
        return {S.left, S.bottom, S.right, S.bottom + int(1.5 * sw.labelHeight)};
    return kEmpty;
}

RECT ThumbTextRect(const ThumbLayoutSwitches& sw, int w, int h, int mode, const RECT& S) {
    switch (mode) {
        case kThumbModeTiles: {
            const RECT label = ThumbLabelRect(sw, w, h, mode, S);
            // Relies on the label's bottom even when labels are off, which is why ThumbLabelRect
            // must not return kEmpty for tiles.
            return {label.left, label.bottom + 5, S.right, S.bottom - 5};
        }
        case kThumbModeDetailsCell:
            return sw.thumbsText ? S : kEmpty;
        default: {
            if (!sw.thumbsText) return kEmpty;
            if (sw.labels && sw.labelUnderPicture)
                return {S.left, ThumbLabelRect(sw, w, h, mode, S).bottom, S.right, S.bottom};
            // Without a label under the picture, the text starts below the frame, its shadow and
            // one margin.
            const ThumbSizes z = GetThumbSizes(sw, w, h);
            const RECT F = ThumbFrameRect(sw, w, h, mode);
            return {S.left, F.bottom + z.shadow + z.margin, S.right, S.bottom};
        }
    }
}

RECT ThumbInfoColumnRect(const ThumbLayoutSwitches& sw, int w, int h, int mode, const RECT& S) {
    if (mode != kThumbModeTiles) return S;
    const ThumbSizes z = GetThumbSizes(sw, w, h);
    return {ThumbFrameRect(sw, w, h, mode).right + z.shadow + z.margin, S.top, S.right, S.bottom};
}

RECT ThumbBoundsRect(const ThumbLayoutSwitches& sw, int w, int h, int mode, const RECT& S) {
    RECT bounds = S;
    // The larger bottom wins, so a label that lies within S leaves the bounds as they are.
    if (mode == kThumbModeThumbnails && sw.labels)
        bounds.bottom = std::max<LONG>(bounds.bottom, ThumbLabelRect(sw, w, h, mode, S).bottom);
    return bounds;
}

RECT ThumbOverlayRect(const ThumbLayoutSwitches& sw, int w, int h, int mode, const RECT& S) {
    RECT r = S;
    if (mode == kThumbModeTiles) r.left = ThumbInfoColumnRect(sw, w, h, mode, S).left;
    return r;
}

// The first zone that contains the point wins, so the order matters where zones overlap: in a
// details cell the text zone is all of S and covers the frame. A miss returns 0 and leaves *rect
// untouched; rect may be null.
int ThumbHitTest(POINT pt, const RECT& label, const RECT& text, const RECT& frame, RECT* rect) {
    const struct {
        const RECT& zone;
        int code;
    } zones[] = {{label, kThumbHitLabel}, {text, kThumbHitText}, {frame, kThumbHitFrame}};
    for (const auto& z : zones)
        if (RectContains(z.zone, pt)) {
            if (rect) *rect = z.zone;
            return z.code;
        }
    return 0;
}

// Scales the picture to fit P with its proportions kept, then centres it. A 200 by 100 picture in
// a 100 by 100 place has factors 0.5 and 1; the smaller one gives 100 by 50.
RECT ThumbPictureRect(const RECT& P, int picWidth, int picHeight, const std::function<SIZE()>& originalSize) {
    if (picWidth <= 0 || picHeight <= 0) return kEmpty;
    const int pw = P.right - P.left, ph = P.bottom - P.top;
    // Single precision, as the list has always scaled.
    const float fx = float(pw) / float(picWidth), fy = float(ph) / float(picHeight);
    float f = std::min(fx, fy);
    // Only an enlargement asks for the original's size, so the callback isn't run for pictures
    // that shrink. If the original is smaller than the place in either direction, the picture
    // keeps its size; without a callback it is enlarged.
    if (f > 1.0f && originalSize) {
        const SIZE full = originalSize();
        if (full.cx < pw || full.cy < ph) f = 1.0f;
    }
    const int dw = int(float(picWidth) * f + 0.5f), dh = int(float(picHeight) * f + 0.5f);
    const int left = (P.left + P.right) / 2 - dw / 2 + 1, top = (P.top + P.bottom) / 2 - dh / 2 + 1;
    return {left, top, left + dw, top + dh};
}
