// Normalised 3 x 3 sharpen and soften with one strength (0..100) for 24-bit and 64-bit images.
// The outermost rows and columns are copied; images of 3 rows or fewer are copied whole.
// Progress is (context, row, height) before each inner row; 0 cancels. Source and destination
// may be the same buffer.
#pragma once

#include "Foundation/BitmapTypes.h"
#include "ImageLib/PixelFormat.h"

int IP_Sharpen3x3Rgb24(const BITMAPINFOHEADER* header, const uint8_t* sourceBits, uint8_t* destBits, int strength,
                       PixelProgressFunc progress = nullptr, void* context = nullptr);
int IP_Sharpen3x3Rgb64(const BITMAPINFOHEADER* header, const uint8_t* sourceBits, uint8_t* destBits, int strength,
                       PixelProgressFunc progress = nullptr, void* context = nullptr);
// The destination header is not read: the destination has the source's layout.
int IP_Soften3x3Rgb24(const BITMAPINFOHEADER* header, const uint8_t* sourceBits, const BITMAPINFOHEADER* destHeader,
                      uint8_t* destBits, int strength, PixelProgressFunc progress = nullptr, void* context = nullptr);
int IP_Soften3x3Rgb64(const BITMAPINFOHEADER* header, const uint8_t* sourceBits, const BITMAPINFOHEADER* destHeader,
                      uint8_t* destBits, int strength, PixelProgressFunc progress = nullptr, void* context = nullptr);
