// Headless bitmaps behind handles: what core code uses where the window system has DIB sections
// and device bitmaps. A handle is an opaque number checked against a table, so a stale or
// foreign handle fails instead of touching freed memory. The user interface turns a section into
// a wxBitmap only to paint it.
#pragma once

#include "Foundation/BitmapTypes.h"

struct HBITMAP__;
using HBITMAP = HBITMAP__*;

struct BITMAP {
    LONG bmType = 0;
    LONG bmWidth = 0;
    LONG bmHeight = 0;
    LONG bmWidthBytes = 0;
    WORD bmPlanes = 0;
    WORD bmBitsPixel = 0;
    void* bmBits = nullptr;
};

struct DIBSECTION {
    BITMAP dsBm;
    BITMAPINFOHEADER dsBmih;
    DWORD dsBitfields[3] = {0, 0, 0};
    void* dshSection = nullptr;
    DWORD dsOffset = 0;
};

// A section with the header's geometry and colour table (biClrUsed entries, or 2^bits up to 8
// bits); its pixels start zeroed. Null for an impossible or oversized geometry.
HBITMAP CreateDIBSection(const BITMAPINFO* info, void** bits);

// A device bitmap: pixels exist but are not addressable (GetObject fills only a BITMAP).
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitCount, const void* bits);

// Frees the bitmap; FALSE for an unknown handle.
BOOL DeleteObject(HBITMAP bitmap);

// Fills a DIBSECTION (size >= sizeof(DIBSECTION), sections only) or a BITMAP; returns the
// bytes written, 0 for an unknown handle or a too small buffer.
int GetObject(HBITMAP bitmap, int size, void* out);

// Copies pixel rows out of / into any bitmap (memory order, rows padded to 4 bytes); returns the
// bytes copied, at most the bitmap's size.
LONG GetBitmapBits(HBITMAP bitmap, LONG size, void* bits);
LONG SetBitmapBits(HBITMAP bitmap, DWORD size, const void* bits);

// Copies up to count colour-table entries from start; returns the number copied.
UINT GetDIBColorTable(HBITMAP bitmap, UINT start, UINT count, RGBQUAD* colors);
