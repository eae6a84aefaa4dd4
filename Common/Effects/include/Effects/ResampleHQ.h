// The high-quality resampler: a cubic of chosen sharpness (or an area cubic when shrinking by
// 2/3 or more), followed when the image grows by an edge-directed detail pass that restores edge
// detail from the source pixels. 24-bit (blue, green, red bytes) and 64-bit (red, green, blue,
// fourth word) images, rows in memory order.
#pragma once

#include "Foundation/BitmapTypes.h"
#include "ImageLib/PixelFormat.h"

#include <cstdint>

struct ResampleImageDesc {
    int32_t reserved = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;
    uint16_t planes = 1;
    uint16_t bitsPerPixel = 0;
    uint8_t* bits = nullptr;
};

// Tables shared by the passes, built once on first use.
struct ResampleHQTableSet {
    float lanczos[738];       // Lanczos-3 at i / 256
    int32_t lanczosInt[738];  // trunc(0.5 + 1024 value)
    float cubic[512];         // cubic convolution (a = -0.5) at i / 256
    int32_t cubicInt[512];
    int32_t log[256];  // trunc(106 log10(1 + i))
};
const ResampleHQTableSet& ResampleHQTables();
inline const float* LanczosTable() { return ResampleHQTables().lanczos; }
inline const float* CubicTable() { return ResampleHQTables().cubic; }
inline const int32_t* LogTable() { return ResampleHQTables().log; }

// Single-precision vector length by repeated reduction (Moler-Morrison).
float FastHypot(float a, float b);

// True when the first pass uses the cubic mode (both sides above 2/3 of the source), false for
// the reduction mode.
bool ResampleHQUsesCubic(int sourceWidth, int sourceHeight, int destWidth, int destHeight);
// The detail pass's contrast threshold of a 24-bit pixel: 8, or 16 and 24 for skin tones when
// skin protection is on.
float ResampleHQContrastThreshold(int red, int green, int blue, int skinProtection);

// The passes return 1 when every row was written, 0 when they did nothing (a side below 8
// pixels, a sharpness outside 0..1.5, mismatched depths) or were cancelled.
int IP_ResampleHQPass24(const ResampleImageDesc& source, const ResampleImageDesc& dest, float sharpness,
                        PixelProgressFunc progress, void* context);
int IP_ResampleHQPass64(const ResampleImageDesc& source, const ResampleImageDesc& dest, float sharpness,
                        PixelProgressFunc progress, void* context);
int IP_ResampleHQDetail24(const ResampleImageDesc& source, const ResampleImageDesc& dest, int skinProtection,
                          float sharpness, PixelProgressFunc progress, void* context);
int IP_ResampleHQDetail64(const ResampleImageDesc& source, const ResampleImageDesc& dest, int skinProtection,
                          float sharpness, PixelProgressFunc progress, void* context);

// The destination is the caller's, at the new size and the source's depth. Returns 1 when the
// destination was written in full (a copy at equal size), 0 when nothing or only part was done
// (depths other than 24 or 64 or unequal, a side below 8, sharpness outside 0..1.5, a cancel).
int IP_ResampleHQ(const BITMAPINFOHEADER* sourceHeader, const uint8_t* sourceBits, const BITMAPINFOHEADER* destHeader,
                  uint8_t* destBits, double sharpness, int skinProtection, PixelProgressFunc progress, void* context);
