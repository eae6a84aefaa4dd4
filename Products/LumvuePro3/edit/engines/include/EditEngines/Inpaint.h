// CInpaint fills the selected region of a photo from its surroundings, in four stages on a copy:
// edges that meet the hole are continued into it with copied squares, the rest is filled ring by
// ring from the rim inward, what was filled may be softened, and squares near the rim may be given
// the texture of the pixels beside them.
//
// Runs as one band on the calling thread; every working image and list belongs to the run, so two
// filters may run at once on two threads.
#pragma once

#include "ImageLib/EffectParams.h"
#include "ImageLib/ImageFilter.h"

#include <cstdint>

class CInpaint : public CImageFilter {
public:
    CInpaint() = default;
    ~CInpaint() override;

    // A 24-bit image of the source's size. Empty for another depth, a mask that is missing or not
    // 8-bit of the source's size, a failed image, or a cancel while an edge map is built. Progress
    // is (data, 10, 100) after each filled pixel (not a cancel point), then (data, n, items) before
    // each texture item, where 0 stops the texture stage and keeps what was filled.
    CDIBPtr RunBasic(const CDIBPtr& source, const CFilterParams& params) override;

    // The record as a run reads it: outside values made safe to divide by and to size squares with.
    static CInpaintParams Clamped(const CInpaintParams& params);
};
