// Red, green, blue and luminance counting over a raw image (header with colour table, bits).
#pragma once

#include "Foundation/BitmapTypes.h"
#include "ImageLib/PixelFormat.h"

#include <cstdint>

// Compression 0 or 1001 with 1, 4, 8, 24 or 64 bits; arrays of 256 (65536 for 64 bits) counts,
// each may be null. Progress is (data, percent, 100) each time the whole percent grows.
int CountColorHistograms(const BITMAPINFOHEADER* header, const uint8_t* bits, int32_t* red, int32_t* green,
                         int32_t* blue, int32_t* luminance, PixelProgressFunc progress = nullptr,
                         void* data = nullptr);
// High bytes of 16-bit samples into 256 bins.
int CountGrey16Histogram(const BITMAPINFOHEADER* header, const uint8_t* bits, int32_t* luminance,
                         PixelProgressFunc progress = nullptr, void* data = nullptr);
// 8-bit index values (not their colours); 24-bit images count luminance.
int CountGreyHistogram(const BITMAPINFOHEADER* header, const uint8_t* bits, int32_t* luminance,
                       PixelProgressFunc progress = nullptr, void* data = nullptr);

// The names the image library's callers use.
inline constexpr auto& CountColorHistogram = CountColorHistograms;
inline constexpr auto& CountGray16Histogram = CountGrey16Histogram;
inline constexpr auto& CountGray8Histogram = CountGreyHistogram;
