// Pixel rules of the thumbnail renderer that need no window: the alpha of the drop shadow's
// corners and the white checkerboard over the picture of an item cut to the clipboard.
#pragma once

#include <cstdint>

#include "ImageLib/DIB.h"

// The peak opacity of the drop shadow, of 255.
inline constexpr int kDropShadowPeak = 128;

// Which corner of the shadow, and so which of its own corners the opacity fades away from.
enum class ShadowCorner { kBottomLeft, kTopRight, kBottomRight };

// The alpha of the corner pixel at column x and row y (from the top) of a size x size corner.
int DropShadowCornerAlpha(ShadowCorner corner, int x, int y, int size);

// The strips' opacity at distance d (0 at the object's edge) for a shadow of `size`: falling
// linearly from the peak to 0 at `size`.
int DropShadowStripAlpha(int d, int size);

// Dims the picture in place for a cut item: in a 24-bit picture every pixel whose row and column
// are both even or both odd becomes white, in an 8-bit one palette index 255; rows count in the
// order the pixel buffer stores them. Other depths stay as they are; answers whether it dimmed.
bool ApplyCutCheckerboard(CDIB& picture);
