// Separable blur with weights (r + 1 - |d|)^2, radius 1..248, renormalised at the borders.
// The destination has the source's size and layout. Progress is (context, percent, 100), the
// range start..end (fractions) spread over the two passes; 0 cancels.
#pragma once

#include "Foundation/BitmapTypes.h"
#include "ImageLib/PixelFormat.h"

// 8-bit grey and 24-bit images.
int IP_SquaredTentBlur8(const BITMAPINFOHEADER* header, const uint8_t* sourceBits, uint8_t* destBits, int radius,
                        PixelProgressFunc progress, void* context, double progressStart, double progressEnd);
// 16-bit grey and 64-bit images (the fourth word of a result pixel is 0).
int IP_SquaredTentBlur16(const BITMAPINFOHEADER* header, const uint8_t* sourceBits, uint8_t* destBits, int radius,
                         PixelProgressFunc progress, void* context, double progressStart, double progressEnd);
