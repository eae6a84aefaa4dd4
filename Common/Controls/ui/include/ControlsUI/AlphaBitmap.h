// Pictures with per-pixel alpha on wx bitmaps: made from 32-bit section pixels, drawn in a mode
// (`Grey`, `Normal`, `Dark`) with a constant alpha over the pixels' own.
#pragma once

#include "Controls/AlphaPixels.h"
#include "Controls/Icon.h"
#include "Foundation/ResourceModule.h"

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

// A bitmap with alpha from a 32-bit section (straight alpha); invalid for anything else.
wxBitmap AlphaBitmapFromSection(HBITMAP section);

// The 32-bit picture of icon group `id` (null module: the default one) at the size, with its
// alpha; invalid when the group has none of that size.
wxBitmap LoadAlphaIconBitmap(const ResourceModule* module, UINT id, int width, int height);

// An icon of icon group `id` (null module: the default one) on a background: the 32-bit image
// blended over `background` with fully transparent pixels black, and the group's mask, so that
// the mask keeps those pixels transparent. Null when the group has no 32-bit image of the size.
HICON CreateIconFromAlphaResource(const ResourceModule* module, UINT id, int width, int height,
                                  const wxColour& background);
// An icon of a picture with alpha (a 32-bit colour section; fully transparent pixels masked).
HICON CreateIconFromBitmap(const wxBitmap& bitmap);
// The icon as a bitmap with alpha: mask bits make pixels transparent.
wxBitmap BitmapFromIcon(HICON icon);
