// Pictures with per-pixel alpha on wx bitmaps: made from 32-bit section pixels, drawn in a mode
// (`Grey`, `Normal`, `Dark`) with a constant alpha over the pixels' own.
#pragma once

#include "Controls/AlphaPixels.h"

#include <cstdint>
#include <wx/bitmap.h>
#include <wx/dc.h>

// A bitmap with alpha from bottom-up 32-bit pixels in section order (straight alpha).
wxBitmap CreateAlphaBitmap(const uint8_t* bgra, int width, int height);

// Draws the source rectangle (zero width or height: the bitmap's) at (dstX, dstY). The toolkit's
// OVER compositing is the premultiplied blend; a constant alpha scales each pixel's alpha.
bool DrawAlphaBitmap(wxDC& dc, int srcX, int srcY, int width, int height, int dstX, int dstY, const wxBitmap& bitmap,
                     int mode, uint8_t constantAlpha = 255);
// As `DrawAlphaBitmap` at full alpha; with `transparentToBlack` fully transparent pixels are drawn
// opaque black.
bool BlendAlphaBitmap(wxDC& dc, int srcX, int srcY, int width, int height, int dstX, int dstY, const wxBitmap& bitmap,
                      int mode, bool transparentToBlack);
