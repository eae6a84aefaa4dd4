// Woven strips: horizontal and vertical strips of the picture cross over and under each other in
// a checkerboard order, gaps show a flat colour, and a strip darkens where it dives under another.
#pragma once

#include "ImageLib/EffectParams.h"
#include "ImageLib/ImageFilter.h"

#include <cstdint>

// Strip width d (per mille of the smaller side), gap e (per mille of 4 d, even, at least 2),
// shade distance s = d / 2 and period p = d + e.
struct WeaveLattice {
    int64_t strip = 0, gap = 2, shade = 0, period = 2;
};
WeaveLattice MakeWeaveLattice(int stripWidth, int gapWidth, int width, int height);

// value1 strip width, value2 gap width, value3 gap colour. Runs in one pass.
class CWeave : public CImageFilter {
public:
    CDIBPtr RunBasic(const CDIBPtr& source, const CFilterParams& params) override;
    int GetTypeId() const override { return 35; }
    static int Weave(BITMAPINFOHEADER* destHeader, uint8_t* destBits, const BITMAPINFOHEADER* sourceHeader,
                     const uint8_t* sourceBits, const CWeaveParams& params);
};
