// Leaded glass: seeds on a jittered grid grow ring by ring over the unclaimed pixels, every cell
// takes its mean colour, and pixels claimed beside another cell become black seams.
#pragma once

#include "ImageLib/EffectParams.h"
#include "ImageLib/ImageFilter.h"

// Grid step of the seeds for a cell size in thousandths of the width and height, at least 3 x 3,
// and the number of cells (W / cw) x (H / ch + 1).
struct StainedGlassGrid {
    int cellWidth = 3, cellHeight = 3;
    int64_t cells = 0;
};
StainedGlassGrid MakeStainedGlassGrid(int cellSize, int width, int height);

// value1 cell size (thousandths), value2 seed.
class CStainedGlass : public CImageFilter {
public:
    CDIBPtr RunBasic(const CDIBPtr& source, const CFilterParams& params) override;
    // Runs the filter with the default record through the band runner.
    CDIBPtr RunWithDefaults(const CDIBPtr& source);
    static int Glaze(BITMAPINFOHEADER* destHeader, uint8_t* destBits, const BITMAPINFOHEADER* sourceHeader,
                     const uint8_t* sourceBits, const CStainedGlassParams& params);
};
