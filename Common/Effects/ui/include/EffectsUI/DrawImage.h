// Draws a rectangle of a raw image into a rectangle of a device context: at 1:1, enlarged with
// cubic interpolation, or reduced by area averaging.
#pragma once

#include "Foundation/BitmapTypes.h"

class wxDC;

// The source rectangle is in top-down picture coordinates; `flip` draws its rows reversed.
// Enlarging draws with DrawCubic, reducing with DrawReduced (no exposure marks, no gamma).
// Returns the rows drawn, and 0 when the destination is larger in one direction and smaller in
// the other, or for a bad rectangle or an unreadable image.
int IP_DrawImage(wxDC& dc, int x, int y, int width, int height, const BITMAPINFOHEADER* header, const uint8_t* bits,
                 int sourceX, int sourceY, int sourceWidth, int sourceHeight, int flip);

// The name the image library's drawing uses.
inline constexpr auto& DrawImageScaled = IP_DrawImage;
