// Glowing edges: the Sobel edge map with a Gaussian glow around it, on black.
#pragma once

#include "ImageLib/FilterParams.h"
#include "ImageLib/ImageFilter.h"

// The strength is the brightness in thousandths of twice the edge magnitude (500: as measured,
// 1000: doubled); the second field is the glow colour, 0 for the image's own colours.
class CGlowingEdges : public CImageFilter {
public:
    CGlowingEdges() { m_supportedFormats = {40, 48}; }
    CDIBPtr RunBasic(const CDIBPtr& source, const CFilterParams& params) override;
    int GetTypeId() const override { return 16; }
};
