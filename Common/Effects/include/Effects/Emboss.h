// A grey relief lit from one direction: each pixel's 3 x 3 neighbourhood gives a surface normal
// and its brightness is the cosine between that normal and the light.
#pragma once

#include "ImageLib/EffectParams.h"
#include "ImageLib/ImageFilter.h"

// Light direction in whole levels (x 255.9, truncated) for azimuth and elevation in degrees.
struct EmbossLight {
    int x = 0, y = 0, z = 0;
};
EmbossLight MakeEmbossLight(int azimuth, int elevation);

// value1 azimuth, value2 elevation (degrees), value3 depth (the normal's vertical part is
// 1530 / depth; a depth of 0 counts as 1), value4 exactly 1 converts the grey result back to the
// source's format. Works on 8-bit grey; bands overlap by three rows.
class CEmboss : public CImageFilter {
public:
    CDIBPtr RunBasic(const CDIBPtr& source, const CFilterParams& params) override;
    int GetTypeId() const override { return 13; }
    int SupportsThreads() const override { return 1; }
    int GetBandOverlap(int, const CFilterParams&) const override { return 3; }
    std::wstring GetDisplayName() const override { return L"Emboss"; }

    // 8-bit grey source into an 8-bit result of its size, whose colour table becomes a grey ramp;
    // 0 for other images or on a cancel. The border rows and columns are the light's z.
    static int EmbossGrey(BITMAPINFOHEADER* destHeader, uint8_t* destBits, const BITMAPINFOHEADER* sourceHeader,
                          const uint8_t* sourceBits, const CEmbossParams& params);
};
