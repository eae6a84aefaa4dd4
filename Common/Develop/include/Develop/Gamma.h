// The gamma filter: a power-law correction through a lookup table, on 5-5-5 and 24-bit pixels
// and on indexed images through their colour table.
#pragma once

#include "ImageLib/ImageFilter.h"

class CGamma : public CImageFilter {
public:
    CGamma() { m_supportedFormats = {65, 129, 68, 132, 72, 136, 37, 40}; }

    // With the in-place flag the source itself is corrected and returned.
    CDIBPtr RunBasic(const CDIBPtr& source, const CFilterParams& params) override;

    // Rows of the source go through the table into the result (the same bits in place). Indexed
    // images keep their pixel bits and get the result header's colour table corrected. Returns 1,
    // or 0 for a missing argument, a bit count not handled or sizes that differ.
    static int ApplyGamma(BITMAPINFOHEADER* result, uint8_t* resultBits, const BITMAPINFOHEADER* source,
                          const uint8_t* sourceBits, const CGammaParams& params);
};
