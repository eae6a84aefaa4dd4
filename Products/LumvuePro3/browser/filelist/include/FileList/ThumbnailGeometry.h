// Where the parts of a thumbnail item lie: the item size for a thumbnail box and view mode, the
// frame, the picture, the label, the text lines and the overlay band, the zone a point hits, and
// the rectangle a picture is drawn into. Rectangles are right- and bottom-exclusive and every
// division truncates toward zero.
#pragma once

#include <functional>

#include "Win/WinTypes.h"

// The view modes of a thumbnail item.
enum ThumbViewMode : int { kThumbModeThumbnails = 0, kThumbModeTiles = 1, kThumbModeDetailsCell = 2 };

// The switches and font heights the geometry reads from a view's owner.
struct ThumbLayoutSwitches {
    bool border = false;      // GetShowThumbBorder
    bool shadow = false;      // GetShowDropShadow
    bool overlays = false;    // IsAnyOverlayShown
    bool thumbsText = false;  // IsThumbsModeTextShown
    bool labels = false;      // GetShowLabels
    int thumbsLines = 0;      // GetThumbsModeLineCount
    int infoHeight = 0;       // L, the height of the text lines' font
    int labelHeight = 0;      // H, the height of the label font
    // Thumbnails mode: the label right under the picture inside the item, the text lines below
    // it, so that a name is nearer its own picture than the next row's (the file list's items).
    bool labelUnderPicture = false;
};

// The sizes every rectangle is built from, for a box of w x h pixels.
struct ThumbSizes {
    int margin = 0;          // m
    int border = 0;          // b
    int shadow = 0;          // s
    int overlay = 0;         // o
    int tilesMinHeight = 0;  // T
};
ThumbSizes GetThumbSizes(const ThumbLayoutSwitches& switches, int w, int h);

// The item at origin (0, 0) as {0, 0, width, height}.
RECT ThumbItemSize(const ThumbLayoutSwitches& switches, int w, int h, int mode);
RECT ThumbFrameRect(const ThumbLayoutSwitches& switches, int w, int h, int mode);
RECT ThumbImageRect(const ThumbLayoutSwitches& switches, int w, int h, int mode);
// The rectangles below take the item size S from the caller, so a renderer's own size rule
// carries through to them.
RECT ThumbLabelRect(const ThumbLayoutSwitches& switches, int w, int h, int mode, const RECT& itemSize);
RECT ThumbTextRect(const ThumbLayoutSwitches& switches, int w, int h, int mode, const RECT& itemSize);
RECT ThumbInfoColumnRect(const ThumbLayoutSwitches& switches, int w, int h, int mode, const RECT& itemSize);
RECT ThumbBoundsRect(const ThumbLayoutSwitches& switches, int w, int h, int mode, const RECT& itemSize);
// The overlay area relative to the item's top-left: the item, or in tiles mode its info column.
RECT ThumbOverlayRect(const ThumbLayoutSwitches& switches, int w, int h, int mode, const RECT& itemSize);

// Zone codes of a hit test.
enum : int { kThumbHitLabel = 0x1, kThumbHitText = 0x10, kThumbHitFrame = 0x100 };
// Tests pt against label, text and frame, in that order; the first hit copies its rectangle into
// `rect` and answers its code; no hit answers 0 and leaves `rect` alone.
int ThumbHitTest(POINT pt, const RECT& label, const RECT& text, const RECT& frame, RECT* rect);

// The rectangle a picture of picWidth x picHeight is drawn into inside the box P: fitted with its
// aspect kept, centred, one pixel right and down of the truncated centre. A thumbnail smaller
// than the box is enlarged only when `originalSize` reports a full-size image that fills the box.
// An empty picture answers an empty rectangle.
RECT ThumbPictureRect(const RECT& box, int picWidth, int picHeight, const std::function<SIZE()>& originalSize);

// Helpers on right- and bottom-exclusive rectangles.
inline bool RectContains(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}
inline bool RectIsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
inline RECT RectOffset(const RECT& r, int dx, int dy) { return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }
inline RECT RectInflate(const RECT& r, int dx, int dy) {
    return {r.left - dx, r.top - dy, r.right + dx, r.bottom + dy};
}
