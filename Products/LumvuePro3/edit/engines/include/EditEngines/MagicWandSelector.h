// CMagicWandSelector builds the magic wand's selection: from a 24-bit picture and a clicked point,
// an 8-bit mask of the picture's size that is 255 where a pixel matches the reference colour within
// the tolerance and 0 elsewhere. Contiguous runs flood-fill from the seed; otherwise every matching
// pixel of the picture is selected by one parallel pass over the rows.
#pragma once

#include "ImageLib/FilterParams.h"
#include "ImageLib/ImageFilter.h"

#include <cstdint>

struct CMagicWandSelectorParams : CFilterParamsOf<CMagicWandSelectorParams> {
    RGBQUAD colour{};   // blue, green, red, 0: the clicked pixel's colour
    int32_t tolerance = 0;  // unit set by matchMode
    int32_t seedX = 0;
    int32_t seedY = 0;      // counted from the top
    int32_t matchMode = 0;  // 0 hue, 1 luminance, 2 RGB; others match nothing
    int32_t contiguous = 0;  // non-zero: flood fill from the seed; 0: every matching pixel
};

struct MagicWandReference {
    uint8_t blue = 0, green = 0, red = 0;
    float hue = -1.0f;  // RGBToHSL's hue in 0..1, -1 for grey
    int luminance = 0;  // trunc(0.59 G + 0.30 R + 0.11 B)
};

MagicWandReference MakeMagicWandReference(RGBQUAD colour);
// Pixel bytes blue, green, red; non-zero for a match.
int MatchesReference(const uint8_t* pixel, const MagicWandReference& reference, int tolerance, int matchMode);

class CMagicWandSelector : public CImageFilter {
public:
    ~CMagicWandSelector() override;

    // The mask, or empty for a missing or non-24-bit source or a failed image. A seed outside the
    // picture, or one whose own pixel does not match, selects nothing: an all-zero mask.
    CDIBPtr RunBasic(const CDIBPtr& source, const CFilterParams& params) override;

    // 1 with the mask filled; 0 for missing headers or bits, a source that is not 24-bit or a
    // mask that is not 8-bit of the source's size.
    static int SelectRegion(const BITMAPINFOHEADER* maskHeader, uint8_t* maskBits,
                            const BITMAPINFOHEADER* sourceHeader, const uint8_t* sourceBits,
                            const CMagicWandSelectorParams& params);
};
