// Lossless moves on raw images at 1, 4, 8, 16, 24 and 64 bits a pixel: quarter turns, mirroring,
// cropping and pasting. The destination is created by the caller in the right size and format;
// it is checked, and a mismatch returns 0 before anything is written.
#pragma once

#include "Foundation/BitmapTypes.h"
#include "ImageLib/PixelFormat.h"

// 90 turns clockwise, 270 counter-clockwise; -90 is 270; angles that are no multiple of 90
// after (angle + 360) % 360 are refused.
int IP_RotateRightAngle(const BITMAPINFOHEADER* sourceHeader, const uint8_t* sourceBits,
                        const BITMAPINFOHEADER* destHeader, uint8_t* destBits, int angle,
                        PixelProgressFunc progress = nullptr, void* context = nullptr);
int IP_Mirror(const BITMAPINFOHEADER* sourceHeader, const uint8_t* sourceBits,
              const BITMAPINFOHEADER* destHeader, uint8_t* destBits, int horizontal, int vertical,
              PixelProgressFunc progress = nullptr, void* context = nullptr);
// Rectangle top-down, right and bottom exclusive; the destination is its size.
int IP_CropRect(const BITMAPINFOHEADER* sourceHeader, const uint8_t* sourceBits,
                const BITMAPINFOHEADER* destHeader, uint8_t* destBits, const RECT* rect,
                PixelProgressFunc progress = nullptr, void* context = nullptr);
// The source's top-left corner lands at `position` (top-down destination coordinates), clipped.
int IP_Paste(const BITMAPINFOHEADER* destHeader, uint8_t* destBits, const BITMAPINFOHEADER* sourceHeader,
             const uint8_t* sourceBits, const POINT* position);

void RotatePointsRightAngle(int width, int height, int angle, POINT* points, int count);
SIZE* RotateSizeRightAngle(SIZE* out, int width, int height, int angle);

// The names the image library's operations use.
inline int RotateImage(const BITMAPINFOHEADER* s, const uint8_t* sb, const BITMAPINFOHEADER* d, uint8_t* db, int angle,
                       PixelProgressFunc p = nullptr, void* c = nullptr) { return IP_RotateRightAngle(s, sb, d, db, angle, p, c); }
inline int FlipImage(const BITMAPINFOHEADER* s, const uint8_t* sb, const BITMAPINFOHEADER* d, uint8_t* db, int h, int v,
                     PixelProgressFunc p = nullptr, void* c = nullptr) { return IP_Mirror(s, sb, d, db, h, v, p, c); }
inline int CropImage(const BITMAPINFOHEADER* s, const uint8_t* sb, const BITMAPINFOHEADER* d, uint8_t* db, const RECT* r,
                     PixelProgressFunc p = nullptr, void* c = nullptr) { return IP_CropRect(s, sb, d, db, r, p, c); }
inline int PasteImage(const BITMAPINFOHEADER* d, uint8_t* db, const BITMAPINFOHEADER* s, const uint8_t* sb,
                      const POINT* position) { return IP_Paste(d, db, s, sb, position); }
