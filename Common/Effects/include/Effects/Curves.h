// A master curve combined with per-channel curves (optionally marking pixels pushed to pure
// white or black), and a texture laid over an image.
#pragma once

#include "Foundation/BitmapTypes.h"
#include "ImageLib/PixelFormat.h"

#include <cstdint>

// Curves have 256 entries for 24-bit images and 65536 for 64-bit ones. The destination has the
// source's size and format. 0 for a missing argument, another depth or a cancel.
int IP_ApplyCurves(const BITMAPINFOHEADER* destHeader, uint8_t* destBits, const BITMAPINFOHEADER* sourceHeader,
                   const uint8_t* sourceBits, const int32_t* master, const int32_t* red, const int32_t* green,
                   const int32_t* blue, PixelProgressFunc progress, void* context, int markClipping);

struct TextureParams {
    int32_t opacity = 50;  // texture share in percent
    int32_t tile = 1;      // 1 repeats the texture, 0 places one copy at x, y
    int32_t useKey = 0;    // texture pixels of the key colour are transparent
    int32_t keyFromTexture = 0;
    int32_t keyRed = 0, keyGreen = 0, keyBlue = 0;
    int32_t x = 0, y = 0;  // placed mode: column and stored row of the texture's first pixel
};

// Source and texture both 8-bit grey or both 24-bit; the destination has the source's size and
// format. 1, or 0 for other layouts or a cancel.
int IP_TextureOverlay(const BITMAPINFOHEADER* destHeader, uint8_t* destBits, const BITMAPINFOHEADER* sourceHeader,
                      const uint8_t* sourceBits, const BITMAPINFOHEADER* textureHeader, const uint8_t* textureBits,
                      const TextureParams* params, PixelProgressFunc progress, void* context);

// The name the image library's curves operation uses.
inline constexpr auto& CurvesRoutine = IP_ApplyCurves;
