// Square integer kernel over a 24-bit image: weighted sum, divided, offset and clamped. A 64-bit
// image gets the 24-bit result of its high bytes, converted row by row inside the bands.
#pragma once

#include "ImageLib/ImageFilter.h"

class CConvolve : public CImageFilter {
public:
    CConvolve() { m_acceptedFormats = {PF_RGB48}; }
    CDIBPtr RunBasic(const CDIBPtr& source, const CFilterParams& params) override;
    int GetTypeId() const override { return 4; }
    int SupportsThreads() const override { return 1; }
    // Every band reads the whole source and writes its rows of the one output, so it needs no
    // overlap rows of its own.
    int UseAlternateSplit() const override { return 1; }
    std::wstring GetDisplayName() const override { return L"Convolution"; }
};

// The pixel routine: 1 on success, 0 for an invalid kernel or a cancel.
int ConvolveRoutine(BITMAPINFOHEADER* destHeader, uint8_t* destBits, const BITMAPINFOHEADER* sourceHeader,
                    const uint8_t* sourceBits, const CConvolveParams& params);
