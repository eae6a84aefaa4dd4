// The names other parts of the suite use for the image operations and their routines.
#pragma once

#include "Develop/AutoLevels.h"
#include "Effects/Composite.h"
#include "Effects/ImageHelpers.h"
#include "Effects/Sampling.h"
#include "Effects/SquaredTentBlur.h"
#include "ImageLib/BitDepth.h"
#include "ImageLib/DIBManager.h"
#include "ImageLib/HistogramCounting.h"
#include "ImageLib/PixelFormat.h"
#include "ImageOps/CanvasOps.h"
#include "ImageOps/DisplayOps.h"
#include "ImageOps/GeometryOps.h"
#include "ImageOps/ToneOps.h"

using LevelRecord = ToneLevels;

// Tone forms that hand the new image back (empty on failure); `clipWarning` paints the pixels the
// mapping clips in the warning colours (red at the top, green at the bottom).
inline CImagePtr ApplyToneDIB(const CDIBPtr& source, const ToneLevels& tone, PixelProgressFunc progress = nullptr,
                              void* context = nullptr, int clipWarning = 0) {
    CImagePtr result;
    return ApplyLevels(result, source, tone, progress, context, clipWarning);
}
inline CImagePtr ApplyToneRGBDIB(const CDIBPtr& source, const ToneLevels& red, const ToneLevels& green,
                                 const ToneLevels& blue, PixelProgressFunc progress = nullptr, void* context = nullptr,
                                 int clipWarning = 0) {
    CImagePtr result;
    return ApplyLevelsRGB(result, source, red, green, blue, progress, context, clipWarning);
}
inline CImagePtr ApplyCurveTablesDIB(const CDIBPtr& source, const int32_t* master, const int32_t* red,
                                     const int32_t* green, const int32_t* blue, PixelProgressFunc progress = nullptr,
                                     void* context = nullptr, int clipWarning = 0) {
    CImagePtr result;
    return ApplyCurves(result, source, master, red, green, blue, progress, context, clipWarning);
}

// Automatic contrast and colour (levels per channel) or contrast only (one record), measured on
// the source's histogram (counted when null) with the two clipping percentages.
inline CImagePtr AutoContrastColorDIB(const CDIBPtr& source, double darkPercent, double brightPercent,
                                      const ImageHistogram* histogram, PixelProgressFunc progress = nullptr,
                                      void* context = nullptr, int clipWarning = 0) {
    CImagePtr result;
    return AutoLevelsEx(result, source, darkPercent, brightPercent, histogram, progress, context, clipWarning);
}
inline CImagePtr AutoContrastDIB(const CDIBPtr& source, double darkPercent, double brightPercent,
                                 const ImageHistogram* histogram, PixelProgressFunc progress = nullptr,
                                 void* context = nullptr, int clipWarning = 0) {
    CImagePtr result;
    return AutoContrastEx(result, source, darkPercent, brightPercent, histogram, progress, context, clipWarning);
}
inline CImagePtr AutoContrastColorGreyDIB(const CDIBPtr& source, double darkPercent, double brightPercent,
                                          PixelProgressFunc progress = nullptr, void* context = nullptr) {
    return AutoContrastColorDIB(source, darkPercent, brightPercent, nullptr, progress, context);
}
inline CImagePtr AutoContrastGreyDIB(const CDIBPtr& source, double darkPercent, double brightPercent,
                                     PixelProgressFunc progress = nullptr, void* context = nullptr) {
    return AutoContrastDIB(source, darkPercent, brightPercent, nullptr, progress, context);
}

// Automatic levels per channel (8-bit grey: on the grey values) or on the luminance, measured on
// the histogram object (counted when null) and applied.
inline CImagePtr& AutoLevelsPerChannel(CImagePtr& result, const CDIBPtr& source, double darkPercent,
                                       double brightPercent, const ImageHistogram* histogram,
                                       PixelProgressFunc progress = nullptr, void* context = nullptr,
                                       int overlay = 0) {
    return AutoLevelsEx(result, source, darkPercent, brightPercent, histogram, progress, context, overlay);
}
inline CImagePtr& AutoLevelsOwnHistogram(CImagePtr& result, const CDIBPtr& source, double darkPercent,
                                         double brightPercent, PixelProgressFunc progress = nullptr,
                                         void* context = nullptr) {
    return AutoLevelsEx(result, source, darkPercent, brightPercent, nullptr, progress, context);
}
inline CImagePtr& AutoLevelsLuminanceOwnHistogram(CImagePtr& result, const CDIBPtr& source, double darkPercent,
                                                  double brightPercent, PixelProgressFunc progress = nullptr,
                                                  void* context = nullptr) {
    return AutoLevelsLuminance(result, source, darkPercent, brightPercent, nullptr, progress, context);
}

// Measures only. Black and white of red, green and blue clipping the percentages, counted into
// `work` (or a histogram of their own when null); 0 for depths other than 8, 24 and 64.
int AutoColorLevels(const CDIBPtr& image, ImageHistogram* work, double shadowPercent, double highlightPercent,
                    int* blackRed, int* whiteRed, int* blackGreen, int* whiteGreen, int* blackBlue, int* whiteBlue);
inline int AutoLevelsPerChannel(const CDIBPtr& image, double shadowPercent, double highlightPercent, int* blackRed,
                                int* whiteRed, int* blackGreen, int* whiteGreen, int* blackBlue, int* whiteBlue) {
    return AutoColorLevels(image, nullptr, shadowPercent, highlightPercent, blackRed, whiteRed, blackGreen,
                           whiteGreen, blackBlue, whiteBlue);
}
// One black and one white (in the image's scale) from the red, green and blue counts together.
int AutoContrastLevels(const CDIBPtr& image, ImageHistogram* work, double shadowPercent, double highlightPercent,
                       int* black, int* white);
// Mean colours of the darkest and brightest pixels by R + G + B; 8, 24 and 64 bits.
int AutoLevelsDarkestBrightest(const BITMAPINFOHEADER* header, const uint8_t* bits, int* blackRed, int* whiteRed,
                               int* blackGreen, int* whiteGreen, int* blackBlue, int* whiteBlue, double darkPercent,
                               double brightPercent);
inline constexpr auto& AutoLevelsChannelRanges = FindChannelLevelsFromHistogram;
inline constexpr auto& ClipLevels = FindChannelLevelsFromHistogram;
inline constexpr auto& AutoLevelsLuminanceRange = FindLevelsFromHistogram;
// Exposure correction in stops; the contrast estimate is 0. The dark percentage is not used.
inline int EstimateAutoExposure(const BITMAPINFOHEADER* header, const uint8_t* bits, double* exposureEv,
                                int* contrast, const ImageHistogram* histogram, double darkPercent,
                                double brightPercent, PixelProgressFunc progress = nullptr, void* context = nullptr) {
    return MeasureAutoExposure(header, bits, exposureEv, contrast, histogram, brightPercent, progress, context);
}

inline constexpr auto& ResampleIntoCanvasDIB = ResizeOntoCanvas;

inline int StartImageLibrary() { return InitDIBManager(); }
inline int StopImageLibrary() { return ShutdownDIBManager(); }
inline int ChooseNearestPixelFormat(int source, const int* targets, int count) {
    return ChooseNearestFormat(source, targets, count);
}
inline CDIBPtr WidenGreyTo16(const CDIBPtr& s, PixelProgressFunc p = nullptr, void* c = nullptr) {
    return ConvertGray8To16(s, p, c);
}
inline CDIBPtr WidenTo16PerChannel(const CDIBPtr& s, PixelProgressFunc p = nullptr, void* c = nullptr) {
    return ConvertImage24To48(s, p, c);
}

inline void ClampRect(RECT* rect, LONG left, LONG right, LONG top, LONG bottom) { IP_ClipRect(rect, left, right, top, bottom); }
inline void CopyRectOut(const CDIBPtr& s, const CDIBPtr& d, const RECT* r) { IP_GetRect24(s, d, r); }
inline void CopyRectIn(const CDIBPtr& s, const CDIBPtr& d, const RECT* r) { IP_PutRect24(s, d, r); }
inline COLORREF MeanColour(const CDIBPtr& image) { return IP_AverageColor24(image); }
inline int MeanBrightness(const CDIBPtr& image, const CDIBPtr& mask = CDIBPtr()) { return IP_MeanBrightness24(image, mask); }
inline int MeanGreyUnderMask(const CDIBPtr& image, const CDIBPtr& mask) { return IP_MeanBrightness24(image, mask); }
inline void SampleBilinear(const uint8_t* bits, int stride, uint8_t* out, int width, int height, double x, double y) {
    IP_SampleBilinear24(bits, stride, out, width, height, x, y);
}
inline void SampleBicubic(const uint8_t* bits, int stride, uint8_t* out, int width, int height, double x, double y) {
    IP_SampleBicubic24(bits, stride, out, width, height, x, y);
}
inline constexpr auto& SoftBlur = IP_SquaredTentBlur8;
inline constexpr auto& WeightedBlur = IP_SquaredTentBlur8;
inline constexpr auto& ComputeHistograms = CountColorHistograms;
inline void BlendPixel(uint8_t* dest, const uint8_t* source, int opacity, int mode) {
    IP_BlendPixel24(dest, source, opacity, mode);
}
// The source laid over the destination through the destination's mask and the source's alpha.
inline int PasteImage(const CDIBPtr& destination, const CDIBPtr& mask, const CDIBPtr& source, const CDIBPtr& alpha,
                      const CompositeParams& blend) {
    return CompositeDIB(destination, mask, source, alpha, blend);
}

// A copy of the base with the filtered image blended in through the base-sized mask (255: the
// filtered image fully) and the filtered image's own mask, with the record's mode and opacity.
// A filtered image or mask of another depth is converted to the base's first.
CImagePtr BlendThroughMask(const CDIBPtr& base, const CDIBPtr& mask, const CDIBPtr& filtered,
                           const CDIBPtr& filteredMask, const CompositeParams& blend,
                           PixelProgressFunc progress = nullptr, void* context = nullptr);
