// The names other parts of the suite use for the image operations and their routines.
#pragma once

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

inline constexpr auto& ApplyToneDIB = ApplyLevels;
inline constexpr auto& ApplyToneRGBDIB = ApplyLevelsRGB;
inline constexpr auto& ApplyCurveTablesDIB = ApplyCurves;
inline constexpr auto& AutoContrastDIB = AutoContrast;
inline constexpr auto& AutoLevelsPerChannel = AutoLevels;
inline constexpr auto& AutoLevelsOwnHistogram = AutoLevelsEx;
inline constexpr auto& AutoContrastLevels = AutoContrastEx;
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
