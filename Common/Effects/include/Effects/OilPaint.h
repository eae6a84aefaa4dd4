// A painted look: every pixel takes the mean colour of the most frequent brightness class of its
// square window, with an optional boost of the dominant channel.
#pragma once

#include "ImageLib/FilterParams.h"
#include "ImageLib/ImageFilter.h"

#include <array>

// The shift that maps a brightness to its class for a number of levels (9 classes above 255).
int OilPaintShift(int levels);
// Boosts the dominant channel of a (blue, green, red) mean, each result held to 0..255.
void OilPaintBoost(int bgr[3], int boost);

// radius (window 2 radius + 1), value2 levels, value3 boost (may be negative; 0 none).
class COilPaint : public CImageFilter {
public:
    CDIBPtr RunBasic(const CDIBPtr& source, const CFilterParams& params) override;
    int GetTypeId() const override { return 17; }
    // Its rows go to the library's threads inside one run (EffectPlanes' row loop), not in bands.
    int SupportsThreads() const override { return 0; }
    int GetBandOverlap(int bandHeight, const CFilterParams& params) const override;
    std::wstring GetDisplayName() const override { return L"Oil paint"; }
    static int Paint(BITMAPINFOHEADER* destHeader, uint8_t* destBits, const BITMAPINFOHEADER* sourceHeader,
                     const uint8_t* sourceBits, const COilPaintParams& params);
};
