// CRepairBrush is the heal brush's step after a stroke: the painted area of the picture takes the
// smooth surroundings of its own place (COutsideIn along the stroke, blurred) with the fine texture
// of the source patch (the patch minus its own blur), composited in through the stroke mask.
#pragma once

#include "ImageLib/FilterParams.h"
#include "ImageLib/ImageFilter.h"

#include <cstdint>
#include <optional>
#include <vector>

// The rectangle and the offset are held by value, so that a cloned record never points into
// memory its maker has since released.
struct CRepairBrushParams : CFilterParamsOf<CRepairBrushParams> {
    int32_t edgeSoftness = 0;  // Gaussian radius of the stroke mask; below 1 a hard edge
    int32_t strokeWidth = 0;   // handed to COutsideIn
    CDIBPtr targetImage;       // the picture being healed, 24-bit or 16 bits a channel
    CDIBPtr strokeMask;        // 8-bit, the target's size, non-zero where painted
    std::optional<RECT> strokeRect;  // destination, top-down, right and bottom exclusive
    POINT sourceOffset{0, 0};        // from the destination to the source patch
    std::vector<POINT> strokePoints;
};

class CRepairBrush : public CImageFilter {
public:
    CRepairBrush() { m_supportedFormats = {40, 48}; }
    ~CRepairBrush() override;

    // Checks the source's header only and heals targetImage (the tool passes the same picture as
    // both): the target changes only in the final composite, and the result is a copy of it.
    // Empty on bad input, an empty rectangle, a failed step or a cancel.
    CDIBPtr RunBasic(const CDIBPtr& source, const CFilterParams& params) override;
    CDIBPtr HealStroke(const CDIBPtr& source, const CRepairBrushParams& params);

    // The destination (A) and source (B) rectangles of a stroke after clipping to a w x h picture,
    // kept of one size and aligned with each other; A is empty when nothing can be healed.
    struct Rectangles {
        RECT destination;
        RECT source;
    };
    static Rectangles ClipRectangles(RECT strokeRect, POINT offset, int width, int height);
};
