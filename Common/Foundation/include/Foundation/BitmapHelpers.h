// Free functions over bitmaps and colours: colour-table sizes of packed bitmaps, copies of
// bitmap rectangles, alpha handling in 32-bit sections, lightening a colour, text
// that reads on a fill, rectangle helpers.
#pragma once

#include "Foundation/DibSection.h"

#include <cstdint>
#include <vector>

// Entries of the colour table after a BITMAPCOREHEADER (size 12) or a BITMAPINFOHEADER.
WORD DIBNumColors(const void* header);
// Bytes of that table: 3 per entry after a core header, 4 otherwise.
WORD DIBPaletteSize(const void* header);
// The same in 32 bits, so that a used-colour count read from a file above 16 bits is not cut.
DWORD DibColorTableSize(const void* header);

// A packed bitmap (information header, colour table, rows) of any bitmap; 15- and 16-bit pixels
// become 24-bit. The colour table comes from `palette` when given, else from the section.
// Empty on failure. (Packed bitmaps travel as byte blocks here, not global-memory handles.)
std::vector<uint8_t> BitmapToDIB(HBITMAP bitmap, const PALETTEENTRY* palette = nullptr, int paletteCount = 0);

// A new bitmap of the same kind and depth holding the source's rectangle at (x, y); parts
// outside the source stay zero. Null on failure.
HBITMAP CopyBitmapRect(HBITMAP bitmap, int x, int y, int width, int height);

// 32-bit sections only (1 done, 0 otherwise).
BOOL PremultiplyAlpha(HBITMAP bitmap, BOOL colourKey);
BOOL HasAlpha(HBITMAP bitmap);
BOOL SetAlpha(HBITMAP bitmap, BYTE alpha);
inline BOOL HasAnyAlpha(HBITMAP bitmap) { return HasAlpha(bitmap); }
inline BOOL SetAlphaChannel(HBITMAP bitmap, BYTE alpha) { return SetAlpha(bitmap, alpha); }

// Each channel c becomes round(c + factor x (255 - c)) for 0 < factor <= 1; else unchanged.
COLORREF LightenColor(COLORREF colour, double factor);

// Text drawn on `fill`: `preferred` where it stands out from the fill (a contrast of 4.5:1, as
// normal text needs), else black or white, whichever stands out more. A scheme's text colour and
// its selection fill were chosen apart: white text on the dark scheme's light selection would be
// hard to read.
COLORREF ReadableTextOn(COLORREF fill, COLORREF preferred);
// Each channel is (int)(weight x first + (1 - weight) x second), truncated.
COLORREF BlendColors(COLORREF first, COLORREF second, double weight);
// The colour of a cell with colour label `label` (0 for none) over `back` for highlight style
// `style`: the back colour for style 0 or no label, the scheme's label colour `schemeLabel` for
// style 1, else the label's hue with saturation min(1, 1.2 - V) at the value V of `labelBase`,
// blended half and half with `labelBase`.
COLORREF TintLabelColor(int style, COLORREF back, COLORREF label, COLORREF schemeLabel, COLORREF labelBase);

void NormalizeRect(RECT* out, int x1, int y1, int x2, int y2);
// Orders the rectangle, then clips it to the bounds; the result may be empty.
void ClipRect(RECT* out, int x1, int y1, int x2, int y2, int left, int top, int right, int bottom);
