// Operations on two pictures: difference pictures and blending one onto another, and the
// colour-cast correction and scaling routines the image operations hand their work to.
#pragma once

#include "Develop/ColorFilters.h"
#include "ImageLib/DIB.h"
#include "ImageLib/PixelFormat.h"
#include "ImageOps/ImagePtr.h"

#include <cstdint>

// Difference kinds: 0 hue, 1 saturation, 2 lightness (red where the first is greater, green
// where not, |difference| x 255 truncated), 3 each channel |first - second| x amplification,
// 255 from 256 on. Both images 24-bit of one size; non-zero when the output was filled.
int ComputeDifferencePixels(const BITMAPINFOHEADER* outHeader, uint8_t* outBits, const BITMAPINFOHEADER* firstHeader,
                            const uint8_t* firstBits, const BITMAPINFOHEADER* secondHeader, const uint8_t* secondBits,
                            int amplification, int kind, PixelProgressFunc progress, void* context);
inline constexpr auto& DifferenceRoutine = ComputeDifferencePixels;
// A new image like the first, filled by ComputeDifferencePixels; empty on failure.
CImagePtr& DifferenceDIB(CImagePtr& result, const CDIBPtr& first, const CDIBPtr& second, int amplification, int kind,
                         PixelProgressFunc progress = nullptr, void* context = nullptr);
inline CDIBPtr MakeDifferenceImage(CDIBPtr& out, const CDIBPtr& first, const CDIBPtr& second, int amplification,
                                   int kind, PixelProgressFunc progress = nullptr, void* context = nullptr) {
    CImagePtr result;
    out = DifferenceDIB(result, first, second, amplification, kind, progress, context).GetDIB();
    return out;
}

// How CombineImages lays the second picture over the first: a blend mode of the composite
// routine and an opacity in percent.
struct CombineRecord {
    int32_t mode = 0;
    int32_t opacity = 100;
};
// The result (the first's layout) is the first with the second composited at its top-left.
int CombineImages(const BITMAPINFOHEADER* resultHeader, uint8_t* resultBits, const BITMAPINFOHEADER* firstHeader,
                  const uint8_t* firstBits, const BITMAPINFOHEADER* secondHeader, const uint8_t* secondBits,
                  const CombineRecord& record, PixelProgressFunc progress, void* context);
// Both made 8-bit grey when the first is grey, else 24-bit; the result has the first's size.
CImagePtr& CombineDIBs(CImagePtr& result, const CDIBPtr& first, const CDIBPtr& second, const CombineRecord& record,
                       PixelProgressFunc progress = nullptr, void* context = nullptr);

// Colour-cast correction into a new image; `data` is reserved for lookup data (none needed).
CImagePtr& AdjustColorCast(CImagePtr& result, const CDIBPtr& source, const CColorCastParams& cast,
                           const void* data = nullptr, PixelProgressFunc progress = nullptr, void* context = nullptr);

// 24-bit scaling into the result's size by the high-quality resampler; 1 on success.
int ScaleRGB24(const BITMAPINFOHEADER* sourceHeader, const uint8_t* sourceBits, const BITMAPINFOHEADER* resultHeader,
               uint8_t* resultBits, double factor, int flag, PixelProgressFunc progress, void* context);
