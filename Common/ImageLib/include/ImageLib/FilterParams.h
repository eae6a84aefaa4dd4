// Parameter records of the filters: the base that the band runner reads, and one record class per
// filter with its defaults. Records are plain values; the runner clones them for every worker.
#pragma once

#include "ImageLib/ConvolutionPreset.h"
#include "ImageLib/DIB.h"
#include "ImageLib/PixelFormat.h"

#include <memory>
#include <tuple>
#include <typeinfo>

// (data, done, total) -> non-zero to go on, 0 to stop.
using FilterProgressFunc = PixelProgressFunc;

class CFilterParams {
public:
    CFilterParams() = default;
    CFilterParams(const CFilterParams& other) { CopyFrom(other); }
    CFilterParams& operator=(const CFilterParams& other) {
        CopyFrom(other);
        return *this;
    }
    virtual ~CFilterParams() = default;

    // Same class and equal base fields; own fields of derived records are not compared.
    virtual int IsEqual(const CFilterParams& other) const;
    virtual std::unique_ptr<CFilterParams> Clone() const { return std::make_unique<CFilterParams>(*this); }
    void CopyFrom(const CFilterParams& other);

    // Percent progress within [progressStart, progressEnd] of the record; false = stop.
    bool ReportFraction(double fraction) const;

    int32_t allowThreads = 1;
    int32_t convertFormat = 1;
    CDIBPtr destination;  // set: write into this image (alternate split)
    int32_t firstRow = 0;  // inclusive, with destination
    int32_t endRow = 0;    // exclusive, with destination
    FilterProgressFunc progressFunc = nullptr;
    void* progressData = nullptr;
    double progressStart = 0.0;
    double progressEnd = 1.0;
    int32_t option = 0;
    int32_t inPlace = 0;
};

// Gives a record class its own Clone (a copy of every field, the destination shared).
template <class T>
class CFilterParamsOf : public CFilterParams {
public:
    std::unique_ptr<CFilterParams> Clone() const override { return std::make_unique<T>(static_cast<const T&>(*this)); }
};

// Records whose own fields key a result cache compare them with SameOwnFields.
#define LUMVUE_OWN_FIELDS(Class, ...)                                                          \
    auto OwnFields() const { return std::tie(__VA_ARGS__); }                                   \
    bool SameOwnFields(const Class& other) const { return OwnFields() == other.OwnFields(); }

struct CSobelParams : CFilterParamsOf<CSobelParams> {};
struct CNegativeParams : CFilterParamsOf<CNegativeParams> {};
struct CCrayonDrawingParams : CFilterParamsOf<CCrayonDrawingParams> {};
struct CPencilParams : CFilterParamsOf<CPencilParams> {};
struct CCrosshatchParams : CFilterParamsOf<CCrosshatchParams> {};
struct CEdgeDetectParams : CFilterParamsOf<CEdgeDetectParams> {};

// Changes in hundredths.
struct CHSLParams : CFilterParamsOf<CHSLParams> {
    int32_t hue = 0;
    int32_t saturation = 0;
    int32_t lightness = 0;
};

// Hue and saturation in hundredths.
struct CColorizeParams : CFilterParamsOf<CColorizeParams> {
    int32_t hue = 8;
    int32_t saturation = 24;
};

struct CConvolveParams : CFilterParamsOf<CConvolveParams> {
    const int32_t* kernel = nullptr;  // kernelSize x kernelSize weights, row by row; the caller's
    int32_t kernelSize = 3;
    int32_t divisor = 1;  // used when neither 0 nor 1
    int32_t bias = 0;
    int32_t copyBorder = 0;
};

struct CGaussianBlurParams : CFilterParamsOf<CGaussianBlurParams> {
    int32_t radius = 0;
    int32_t allowFast = 1;
};

// Method 0 box, 1 triangle, 2 Hermite, 3 bell, 4 B-spline, 5 Lanczos-3, 6 Mitchell, 7 the
// high-quality resampler (which alone reads sharpness and skin protection). A width of 0 keeps
// the source size.
struct CResampleParams : CFilterParamsOf<CResampleParams> {
    int32_t width = 0;
    int32_t height = 0;
    int32_t method = 5;
    float sharpness = 0.0f;
    int32_t skinProtection = 0;
    int32_t floatPath = 0;  // 64-bit sources summed in single precision where SSE2 is there
};

// Samples are raised to 1 / gamma. Indexed images take their colours from `palette` when it is
// given (the caller's, not kept), else from the source.
struct CGammaParams : CFilterParamsOf<CGammaParams> {
    double gamma = 1.0;
    const RGBQUAD* palette = nullptr;
    int32_t paletteSize = 0;
};

struct CUnsharpMaskParams : CFilterParamsOf<CUnsharpMaskParams> {
    int32_t amount = 200;
    int32_t radius = 4;
    int32_t threshold = 10;
    int32_t softThreshold = 1;
    int32_t value5 = 0;
};

struct CSaturationParams : CFilterParamsOf<CSaturationParams> {
    int32_t amount = 0;
};

struct CChannelMixerParams : CFilterParamsOf<CChannelMixerParams> {
    int32_t red = 30;
    int32_t green = 59;
    int32_t blue = 11;
    int32_t constant = 0;
};

// Records of the effects whose results the filter caches hold. The meaning of each positional
// field belongs to the effect; the caches compare them all.
struct CCloudParams : CFilterParamsOf<CCloudParams> {
    int32_t octaves = 4;
    double value2 = 80.0;
    double value3 = 33.0;
    int32_t strength = 20;
    double value5 = 99.0;
    int32_t value6 = 0;
    int32_t value7 = 0;
    int32_t value8 = 0;
    COLORREF color = RGB(255, 255, 255);
    LUMVUE_OWN_FIELDS(CCloudParams, octaves, value2, value3, strength, value5, value6, value7, value8, color)
};

struct CRadialWavesParams : CFilterParamsOf<CRadialWavesParams> {
    int32_t centreX = 500;
    int32_t centreY = 500;
    int32_t amplitude = 200;
    int32_t waveSetting = 400;
    int32_t highlight = 30;
    int32_t applyX = 1;
    int32_t applyY = 1;
    int32_t keepEdges = 0;
    COLORREF background = 0;
    LUMVUE_OWN_FIELDS(CRadialWavesParams, centreX, centreY, amplitude, waveSetting, highlight, applyX, applyY,
                      keepEdges, background)
};

struct CRadialBlurParams : CFilterParamsOf<CRadialBlurParams> {
    int32_t centreX = 500;
    int32_t centreY = 500;
    int32_t angle = 45;
    int32_t quality = 1;
    LUMVUE_OWN_FIELDS(CRadialBlurParams, centreX, centreY, angle, quality)
};

struct CZoomBlurParams : CFilterParamsOf<CZoomBlurParams> {
    int32_t centreX = 500;
    int32_t centreY = 500;
    int32_t amount = 500;
    int32_t quality = 1;
    LUMVUE_OWN_FIELDS(CZoomBlurParams, centreX, centreY, amount, quality)
};

struct CDauberParams : CFilterParamsOf<CDauberParams> {
    int32_t strength = 500;
    int32_t value2 = 200;
    int32_t value3 = 1;
    int32_t value4 = 0;
    int32_t value5 = 1;
    LUMVUE_OWN_FIELDS(CDauberParams, strength, value2, value3, value4, value5)
};

struct CPixelateParams : CFilterParamsOf<CPixelateParams> {
    int32_t strength = 10;
    int32_t value2 = 10;
    int32_t value3 = 1;
    LUMVUE_OWN_FIELDS(CPixelateParams, strength, value2, value3)
};

struct COldParams : CFilterParamsOf<COldParams> {
    int32_t strength = 180;
    LUMVUE_OWN_FIELDS(COldParams, strength)
};

struct CGlowingEdgesParams : CFilterParamsOf<CGlowingEdgesParams> {
    int32_t strength = 500;
    int32_t value2 = 0;
    LUMVUE_OWN_FIELDS(CGlowingEdgesParams, strength, value2)
};

struct CRippleParams : CFilterParamsOf<CRippleParams> {
    int32_t centreX = 500;
    int32_t centreY = 500;
    int32_t value3 = 8;
    int32_t strength = 20;
    int32_t value5 = 30;
    int32_t value6 = 1;
    int32_t value7 = 1;
    int32_t value8 = 0;
    int32_t value9 = 0;  // set by the caller
    LUMVUE_OWN_FIELDS(CRippleParams, centreX, centreY, value3, strength, value5, value6, value7, value8, value9)
};

// Records of the effect filters without a cache slot that the band runner builds by type id.
struct CSolarizeParams : CFilterParamsOf<CSolarizeParams> {
    int32_t threshold = 200;
    int32_t value2 = 1;
};
struct CThresholdParams : CFilterParamsOf<CThresholdParams> {
    int32_t threshold = 128;
};
struct CPosterizeParams : CFilterParamsOf<CPosterizeParams> {
    int32_t levels = 7;
};
struct CAddNoiseParams : CFilterParamsOf<CAddNoiseParams> {
    int32_t amount = 100;
    int32_t value2 = 200;
    int32_t value3 = 0;
    int32_t value4 = 0;
    int32_t value5 = 1;
    int32_t tint = 0;
    COLORREF reference = 0;
    int32_t seed = 97;
};
struct COilPaintParams : CFilterParamsOf<COilPaintParams> {
    int32_t radius = 2;
    int32_t value2 = 20;
    int32_t value3 = 2;
};
// Set by the caller: the largest window diameter, and thresholds as fractions (x 100 gives 8-bit levels).
struct CHybridMedianNoiseRemovalParams : CFilterParamsOf<CHybridMedianNoiseRemovalParams> {
    int32_t size = 0;
    double luminanceThreshold = 0.0;
    double chrominanceThreshold = 0.0;
};
