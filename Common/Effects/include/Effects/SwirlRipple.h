// Polar distortions around a centre, sampled at the nearest pixel: the swirl turns the picture,
// most at the centre; the ripple pushes pixels along the radius with a sine of the distance and
// shades the rings. Bands read the whole source and write their rows of one result.
#pragma once

#include "ImageLib/EffectParams.h"
#include "ImageLib/FilterParams.h"
#include "ImageLib/ImageFilter.h"

// value1, value2 centre (per mille, 0..1000), value3 radius (per mille of the diagonal, 0..1000),
// value4 twist (-200..200; 200 is half a turn), value5 power (1..100), value6/value7 warp
// columns/rows, value8 keep inside, value9 background.
class CSwirl : public CImageFilter {
public:
    CDIBPtr RunBasic(const CDIBPtr& source, const CFilterParams& params) override;
    int GetTypeId() const override { return 19; }
    int SupportsThreads() const override { return 1; }
    int UseAlternateSplit() const override { return 1; }
    std::wstring GetDisplayName() const override { return L"Swirl"; }
    static int Swirl(BITMAPINFOHEADER* destHeader, uint8_t* destBits, const BITMAPINFOHEADER* sourceHeader,
                     const uint8_t* sourceBits, const CSwirlParams& params);
};

// centre (per mille, 0..1000), value3 amplitude (1..100), strength wavelength (1..100), value5
// shading (0..100), value6/value7 warp columns/rows, value8 keep inside, value9 background.
class CRipple : public CImageFilter {
public:
    CDIBPtr RunBasic(const CDIBPtr& source, const CFilterParams& params) override;
    int GetTypeId() const override { return 6; }
    int SupportsThreads() const override { return 1; }
    int UseAlternateSplit() const override { return 1; }
    std::wstring GetDisplayName() const override { return L"Ripple"; }
    static int Ripple(BITMAPINFOHEADER* destHeader, uint8_t* destBits, const BITMAPINFOHEADER* sourceHeader,
                      const uint8_t* sourceBits, const CRippleParams& params);
};
