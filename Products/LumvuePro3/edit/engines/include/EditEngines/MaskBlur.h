// CMaskBlur feathers a selection mask: only the marked pixels' bounding box, grown by the radius
// and clipped to the mask, is blurred; everything beyond it stays 0. Its cost follows the
// selection, not the image.
#pragma once

#include "ImageLib/FilterParams.h"
#include "ImageLib/ImageFilter.h"

#include <cstdint>

struct CMaskBlurParams : CFilterParamsOf<CMaskBlurParams> {
    int32_t radius = 0;  // feather radius in pixels; 0 (the default) feathers nothing
    int32_t value2 = 0;  // kept for the record's layout; the engine does not read it
};

// Rectangle of the non-zero bytes, rows from the top, right and bottom exclusive; empty (all 0)
// when the mask holds none.
RECT MaskBounds(const CDIBPtr& mask);

class CMaskBlur : public CImageFilter {
public:
    CMaskBlur() { m_supportedFormats = {72}; }
    ~CMaskBlur() override;

    // An 8-bit mask of the input's size. Empty for a source that is not 8-bit, a radius below 1, a
    // failed crop, blur or image, or a cancel; a mask without marks gives an all-zero mask.
    CDIBPtr RunBasic(const CDIBPtr& mask, const CFilterParams& params) override;
};
