// Pixel-format codes: flags 32 RGB, 64 grey, 128 indexed, 256 alpha, plus the bits per channel.
#pragma once

#include "Foundation/BitmapTypes.h"

#include <cstdint>

// Progress of the raw routines: (context, rows done, rows in all); 0 cancels.
using PixelProgressFunc = int (*)(void* context, int done, int total);

enum PixelFormatCode : int {
    PF_RGB555 = 37,
    PF_RGB24 = 40,
    PF_RGB48 = 48,
    PF_GRAY1 = 65,
    PF_GRAY4 = 68,
    PF_GRAY8 = 72,
    PF_GRAY16 = 80,
    PF_INDEXED1 = 129,
    PF_INDEXED4 = 132,
    PF_INDEXED8 = 136,
    PF_RGBA32 = 296,
};

// The code of a header followed by its colour table; 0 for a layout without a code.
int GetPixelFormatOfHeader(const BITMAPINFOHEADER* header);

// Cost 0..9 of converting source into target, -1 when there is no conversion; *lossy gets 1
// when information is lost.
int GetFormatConversionCost(int source, int target, int* lossy = nullptr);

// The cheapest reachable target, scanning from the last entry so that later entries win ties.
int ChooseBestPixelFormat(int source, const int* targets, int count);
inline int ChooseNearestFormat(int source, const int* targets, int count) { return ChooseBestPixelFormat(source, targets, count); }

// Converts a header and its rows into a new pair of C-heap blocks (header with colour table,
// bits). For equal formats above 8 bits, or without a target palette, the out pointers are the
// inputs themselves. Returns 1, or 0 on failure or cancel (nothing stays allocated).
int ConvertBitmapBits(int sourceFormat, const BITMAPINFOHEADER* header, const uint8_t* bits,
                      int targetFormat, BITMAPINFOHEADER** outHeader, uint8_t** outBits,
                      PixelProgressFunc progress = nullptr, void* context = nullptr,
                      const RGBQUAD* palette = nullptr, int colorCount = 0);

// The name the image library's callers use.
inline constexpr auto& ConvertPixels = ConvertBitmapBits;
