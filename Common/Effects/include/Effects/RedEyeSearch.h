// The red-eye search behind the editor's red-eye tool: from a click to the eye's rectangle.
#pragma once

#include "Foundation/BitmapTypes.h"

// Looks for a red pupil around (x, y) (image pixels, counted from the top for either row order)
// in a 24- or 64-bit image (64-bit pixels are measured on their high bytes). When a round
// red-eye component contains the click or lies near it, writes its rectangle grown for the rim
// (left, top, right, bottom; right and bottom exclusive, clipped to the image) and returns 1;
// 0 when none qualifies, the click lies outside the image or the image is not readable. The two
// trailing ints are reserved (pass 0).
int IP_RedeyeRectFromPoint(const BITMAPINFOHEADER* header, const void* bits, int x, int y, RECT* rect, int reserved1,
                           int reserved2);
