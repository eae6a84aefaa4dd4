// Old photograph: the standard sepia matrix over a slightly flattened image, mixed in by the
// strength (0 .. 255). No grain, so the result depends on the pixels alone.
#pragma once

#include "ImageLib/FilterParams.h"
#include "ImageLib/ImageFilter.h"

// One pixel (blue, green, red, 0..255) at a strength held to 0..255.
void OldPhotoPixel(const float in[3], int strength, float out[3]);

class COld : public CImageFilter {
public:
    COld() { m_supportedFormats = {40, 48}; }
    CDIBPtr RunBasic(const CDIBPtr& source, const CFilterParams& params) override;
};
