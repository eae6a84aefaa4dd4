// The contact sheet's drop shadow right of and below an object: a solid strip, then a band that
// fades into what lies under it, or on a printer (whose pixels cannot be read back) a flat
// darker fill. The soft form mixes the pixels of a buffer; PrintUI/PrintDrawing.h runs it on a
// device context.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Win/WinTypes.h"

struct SoftShadowSize {
    int d = 0;       // the band's width
    int e = 0;       // the solid strip's width
    double g = 0.0;  // the background's weight step per column of the band
};

// For an object of `width` x `height` pixels: d = 5 % of the smaller side, 6 to 100.
SoftShadowSize ShadowSize(int width, int height);

// Rows of 3 (blue, green, red) or 4 (and a fourth byte, left alone) bytes per pixel. Pixel
// (x, y) of the device lies at column x - originX and row y - originY; what falls outside is
// skipped.
struct PixelCanvas {
    uint8_t* bits = nullptr;
    ptrdiff_t stride = 0;
    int width = 0;
    int height = 0;
    int bytesPerPixel = 3;
    int originX = 0;
    int originY = 0;
};

// Pixel (x, y) of the device, or null when it lies outside the canvas.
inline uint8_t* PixelAt(const PixelCanvas& canvas, int x, int y) {
    x -= canvas.originX;
    y -= canvas.originY;
    if (x < 0 || y < 0 || x >= canvas.width || y >= canvas.height) return nullptr;
    return canvas.bits + y * canvas.stride + ptrdiff_t(x) * canvas.bytesPerPixel;
}

// `right` and `bottom` are the object's last pixels.
void DrawSoftShadow(PixelCanvas& canvas, int left, int top, int right, int bottom, COLORREF color, bool flat);

// The flat shadow's colour: each channel times 0.6, truncated.
COLORREF FlatShadowColor(COLORREF color);
