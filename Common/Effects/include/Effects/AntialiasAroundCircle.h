// Keeps the centred disc of a 24-bit image, fills the rest with one colour and blends a
// one-pixel rim between the two (the round face of the angle dial).
#pragma once

#include "ImageLib/FilterParams.h"
#include "ImageLib/ImageFilter.h"

struct CAntialiasAroundCircleParams : CFilterParamsOf<CAntialiasAroundCircleParams> {
    COLORREF color = 0;  // the fill outside the disc
};

// The disc: centre (W / 2, H / 2), radius min(W, H) / 2.1.
class CAntialiasAroundCircle : public CImageFilter {
public:
    CDIBPtr RunBasic(const CDIBPtr& source, const CFilterParams& params) override;
    int GetTypeId() const override { return 32; }
    int SupportsThreads() const override { return 1; }
    int UseAlternateSplit() const override { return 1; }
    std::wstring GetDisplayName() const override { return L"Antialias around circle"; }
    static int Antialias(BITMAPINFOHEADER* destHeader, uint8_t* destBits, const BITMAPINFOHEADER* sourceHeader,
                         const uint8_t* sourceBits, const CAntialiasAroundCircleParams& params);
};
