// Whole-image colour and tone operations: levels, curves, gains, gamma range, soften and sharpen,
// masks. Each makes its result through the image manager (result empty on failure) or, in the
// ...ToBitmap family, a headless DIB section (null on failure).
#pragma once

#include "Develop/Levels.h"
#include "ImageLib/ColorSpace.h"
#include "ImageLib/PixelFormat.h"
#include "ImageOps/ImagePtr.h"

#include <cstdint>

// Depths 8, 24 and 64; one mapping for every channel; the result keeps the source's palette.
// `clipMarks` paints clipped pixels in the warning colour.
CImagePtr& ApplyLevels(CImagePtr& result, const CDIBPtr& source, const ToneLevels& levels,
                       PixelProgressFunc progress = nullptr, void* context = nullptr, int clipMarks = 0);
// Depths 24 and 64; one mapping per channel.
CImagePtr& ApplyLevelsRGB(CImagePtr& result, const CDIBPtr& source, const ToneLevels& red, const ToneLevels& green,
                          const ToneLevels& blue, PixelProgressFunc progress = nullptr, void* context = nullptr,
                          int clipMarks = 0);

// Depths 24 (tables of 256) and 64 (tables of 65,536): entry i = master[i] - i + channel[i],
// limited to the channel's range.
CImagePtr& ApplyCurves(CImagePtr& result, const CDIBPtr& source, const int32_t* master, const int32_t* red,
                       const int32_t* green, const int32_t* blue, PixelProgressFunc progress = nullptr,
                       void* context = nullptr, int markClipping = 0);
HBITMAP ApplyCurvesToBitmap(const CDIBPtr& source, const int32_t* master, const int32_t* red, const int32_t* green,
                            const int32_t* blue, PixelProgressFunc progress = nullptr, void* context = nullptr,
                            int markClipping = 0);

// Channel values x (1 + change / 100), rounded and limited. 24-bit through 256-entry tables;
// 64-bit words scaled alike, the fourth word copied. 1 done, 0 for other depths or a cancel.
int RGBGainRoutine(const BITMAPINFOHEADER* sourceHeader, const uint8_t* sourceBits, const BITMAPINFOHEADER* resultHeader,
                   uint8_t* resultBits, int red, int green, int blue, PixelProgressFunc progress, void* context);
// Depths 24 and 64; other depths are made 24-bit first.
CImagePtr& AdjustRGBGain(CImagePtr& result, const CDIBPtr& source, int red, int green, int blue,
                         PixelProgressFunc progress = nullptr, void* context = nullptr);

// 24-bit: v = low + (high - low) x (i / 255)^(1 / gamma), rounded, so 255 maps to high.
int GammaRangeRoutine(const BITMAPINFOHEADER* resultHeader, uint8_t* resultBits, const BITMAPINFOHEADER* sourceHeader,
                      const uint8_t* sourceBits, float gamma, int high, int low, PixelProgressFunc progress,
                      void* context);
CImagePtr& ApplyGammaRange(CImagePtr& result, const CDIBPtr& source, float gamma, int high, int low,
                           PixelProgressFunc progress = nullptr, void* context = nullptr);

// Adds (offset - 98) to each channel of a 24-bit image in place, limited to 0..255. The offsets
// are an 8-bit image of the same size. 1 done, 0 refused.
int AddOffsetMap(const CDIBPtr& image, const CDIBPtr& offsets);
inline int AddRelief(const CDIBPtr& image, const CDIBPtr& offsets) { return AddOffsetMap(image, offsets); }
inline int AddEmbossShading(const CDIBPtr& image, const CDIBPtr& offsets) { return AddOffsetMap(image, offsets); }

// Strength 0..100 on 24-bit, 48-bit and 16-bit grey images (the grey one through 48 bits).
CImagePtr& SoftenDIB(CImagePtr& result, const CDIBPtr& source, int strength, PixelProgressFunc progress = nullptr,
                     void* context = nullptr);
CImagePtr& SharpenDIB(CImagePtr& result, const CDIBPtr& source, int strength, PixelProgressFunc progress = nullptr,
                      void* context = nullptr);
HBITMAP SoftenToBitmap(const CDIBPtr& source, int strength, PixelProgressFunc progress = nullptr,
                       void* context = nullptr);
HBITMAP SharpenToBitmap(const CDIBPtr& source, int strength, PixelProgressFunc progress = nullptr,
                        void* context = nullptr);

// 24-bit source and mask of one size: where the mask is white and the source is not, `first`;
// where the mask is black and the source is not, `second`; else the mask pixel (0x00BBGGRR).
int ColorMaskRoutine(const BITMAPINFOHEADER* resultHeader, uint8_t* resultBits, const BITMAPINFOHEADER* sourceHeader,
                     const uint8_t* sourceBits, const BITMAPINFOHEADER* maskHeader, const uint8_t* maskBits,
                     COLORREF first, COLORREF second, PixelProgressFunc progress, void* context);
CImagePtr& ColorMaskPixels(CImagePtr& result, const CDIBPtr& source, const CDIBPtr& mask, COLORREF first,
                           COLORREF second, PixelProgressFunc progress = nullptr, void* context = nullptr);

// 8-bit mask and result of one size: every inner non-zero pixel whose eight neighbours sum to
// 1..2039 becomes 80 in the result. 1 done, 0 refused.
int MarkMaskEdges(const CDIBPtr& mask, const CDIBPtr& result);

inline void RGB48ToHSL(int red, int green, int blue, float* hue, float* saturation, float* lightness) {
    RGBToHSL16(red, green, blue, hue, saturation, lightness);
}

// `count` curve values 0..count-1 through n control points (x, y in 0..1; y up). 0 for n > 256.
int BuildCurveTable(int n, const double* x, const double* y, int* out, int count);

// Two ends of a value that moves over a run.
struct InterpolationRecord {
    double start = 0.0;
    double end = 0.0;
};
// start + (end - start) x a / b, and x (a + b) / c; a divisor of 0 gives start.
double InterpolateRecord(const InterpolationRecord& record, double a, double b);
double InterpolateRecordOffset(const InterpolationRecord& record, double a, double b, double c);

struct ImageHistogram;

// Levels measured on the image (clipping darkPercent of the darkest and brightPercent of the
// brightest pixels), then applied. 8 bits: one record; 24 bits: one per channel.
CImagePtr& AutoLevels(CImagePtr& result, const CDIBPtr& source, double darkPercent, double brightPercent,
                      PixelProgressFunc progress = nullptr, void* context = nullptr);
// The same measured on `histogram` when given (its bin count the image's; 64-bit images without
// one are counted here); 64-bit images per channel.
CImagePtr& AutoLevelsEx(CImagePtr& result, const CDIBPtr& source, double darkPercent, double brightPercent,
                        const ImageHistogram* histogram, PixelProgressFunc progress = nullptr, void* context = nullptr,
                        int clipMarks = 0);
// One record for all channels from the black and white of the luminance (counted here when no
// histogram is given). 8, 24 and 64 bits.
CImagePtr& AutoLevelsLuminance(CImagePtr& result, const CDIBPtr& source, double darkPercent, double brightPercent,
                               const ImageHistogram* histogram, PixelProgressFunc progress = nullptr,
                               void* context = nullptr, int clipMarks = 0);
// One record for all channels (the darkest channel's black, the brightest channel's white), so
// colours keep their balance. 8, 24 and 64 bits.
CImagePtr& AutoContrastEx(CImagePtr& result, const CDIBPtr& source, double darkPercent, double brightPercent,
                          const ImageHistogram* histogram, PixelProgressFunc progress = nullptr,
                          void* context = nullptr, int clipMarks = 0);
CImagePtr& AutoContrast(CImagePtr& result, const CDIBPtr& source, double darkPercent, double brightPercent,
                        PixelProgressFunc progress = nullptr, void* context = nullptr);

struct RedEyeSettings;

// Red-eye correction inside `rect` into a new image (24 or 64 bits): by the red-eye measures, or
// by hue, saturation and lightness.
CImagePtr& RemoveRedEye(CImagePtr& result, const CDIBPtr& source, int amount, const RECT& rect, int reserved,
                        const RedEyeSettings* settings, PixelProgressFunc progress = nullptr, void* context = nullptr);
CImagePtr& RemoveRedEyeByHue(CImagePtr& result, const CDIBPtr& source, int amount, const RECT& rect, int hueTolerance,
                             int minSaturation, PixelProgressFunc progress = nullptr, void* context = nullptr);
