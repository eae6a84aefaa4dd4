// The arithmetic of the GL engine's slide displays and window, without a device: where each
// display puts its pictures, how pan and zoom moves, which slide-list entry fills which place,
// the collage's tilted photos and frames, the control window's rectangle and the copy of an
// item's picture into a texture's rows. The displays in SlideShowUI only issue device calls with
// these results (docs/slide-shows.md).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "Win/WinTypes.h"

class CDIB;

namespace slidegeom {

struct PointF {
    float x = 0, y = 0;
    bool operator==(const PointF&) const = default;
};

// The arguments of a 2-D transformation (scaling about a centre, then a rotation about a centre,
// then a translation); an absent centre is the origin.
struct Placement2D {
    std::optional<PointF> scalingCenter;
    PointF scale{1, 1};
    std::optional<PointF> rotationCenter;
    float rotation = 0;
    PointF translation;
};

// Where a picture of w × h sits centred in a W × H client, as the displays and transitions place
// it: the whole pixels of |W / 2 − w / 2| and |H / 2 − h / 2| (0, 0 for a client-size picture).
PointF CentredOrigin(float clientW, float clientH, int w, int h);

// One picture of w × h in a W × H client: scale 1, or with `fit` min(W / w, H / h), about the
// picture's centre; translated by the whole pixels of |W / 2 − w / 2| and |H / 2 − h / 2|.
Placement2D SingleImagePlacement(float clientW, float clientH, int w, int h, bool fit);

// A pan-and-zoom rectangle in client pixels, in the order the display keeps it.
struct PanRect {
    float top = 0, left = 0, bottom = 0, right = 0;
    bool operator==(const PanRect&) const = default;
};
// The picture scaled to the client height about its centre, centred as a single image is.
Placement2D PanZoomBase(float clientW, float clientH, int w, int h);
// `current` moved by (end − start) × elapsed / duration, value by value, without clamping.
PanRect AdvancePanRect(const PanRect& current, const PanRect& start, const PanRect& end, double elapsedSeconds,
                       double durationSeconds);
// The scale that makes the rectangle cover the client: max(W / width, H / height).
float PanZoomScale(float clientW, float clientH, const PanRect& rect);

// The multi-image display's margins: m = 0.008 W between and around the cells, t = 1.5 m.
struct MultiMargins {
    float m = 0, t = 0;
};
MultiMargins MultiImageMargins(float clientW);

// Which slide-list entry fills grid positions 1 to `layout` (index 0 unused); -1 for none. `slots`
// holds each entry's slot. Four: up to four entries from `first` (0 once past the end), the first
// at its slot's position and the others after it cyclically; two: entry `first` (else 0) at its
// slot (1 or 2) and the following entry (else 0) at the other. A slot outside the positions fills
// nothing.
std::array<int, 5> MultiImagePositions(const std::vector<int32_t>& slots, unsigned first, int layout);

// A picture's uniform scale (about its origin) and the translation of its top left.
struct CellPlacement {
    float scale = 1;
    PointF translation;
};
// Position 1 (left) or 2 (right) of the two-image layout in a W × H client.
CellPlacement TwoUpCell(float clientW, float clientH, int position, int w, int h);
// Position 1 to 4 (top left, top right, bottom left, bottom right) of the four-image layout.
CellPlacement FourUpCell(float clientW, float clientH, int position, int w, int h);
// The integer area of a position's texts: a half (layout 2) or a quarter (layout 4).
RECT MultiImageTextArea(float clientW, float clientH, int layout, int position);

// The collage: entry of tile j (0 to 3; 0 once past the last entry), and the entry whose texts are
// drawn (the newest tile's, tile count − 1; -1 when that is no tile).
struct CollageTiles {
    std::array<int, 4> entries{};
    int textEntry = -1;
};
CollageTiles CollageTileEntries(size_t entryCount, int tileCount);
// Tile i of w × h at rest with `rotation` radians and `scale` (a fraction of the client size):
// the photo centred on its quadrant's centre and tilted, and the 128 × 128 frame square stretched
// to a border 0.015 W wide around it, in world units from the client centre.
struct CollageTile {
    Placement2D photo;
    Placement2D frame;
};
CollageTile LayoutCollageTile(float clientW, float clientH, int quadrant, float rotation, float scale, int w, int h);
// The frame's colour: black on a pure white background, else white (0xAARRGGBB).
uint32_t CollageFrameColor(COLORREF background);

// The full-screen show's control window on a display at `monitor`: 80 high, its top a tenth of
// the height and 80 above the bottom, a quarter in from each side, widened to 650 about the same
// middle and clipped at the right edge.
RECT ControlWindowRect(const RECT& monitor);

// The slot of entry `position` (from 1) after the list is trimmed, for display kind `kind`:
// its position, except kind 2 past the second entry and kinds 3 and 4 past the fourth, slot 1.
int32_t TrimmedSlot(int position, int kind);

// An item's 24-bit picture into a texture's rows of four bytes (blue, green, red, 0), row 0 the
// picture's top: `pitch` bytes a row, at least 4 × width. False, and nothing written, for a
// picture that is not 24 bits or whose rows do not fit its stride.
bool CopyPictureToTexture(const CDIB& picture, uint8_t* texture, int pitch);
// The same over raw rows: `height` rows of `stride` bytes, the bottom row first unless `topDown`.
bool CopyBgrRowsToTexture(const uint8_t* bits, int stride, int width, int height, bool topDown, uint8_t* texture,
                          int pitch);

namespace testing {
// While set, the copy takes the portable path of a processor without SSSE3.
void UsePortableRowCopy(bool portable);
}  // namespace testing

}  // namespace slidegeom
