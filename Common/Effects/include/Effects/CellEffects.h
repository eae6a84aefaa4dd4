// Effects that cut a 24-bit image into pieces or move its pixels: pixelate (cells of their mean
// colour), scattered tiles (framed tiles moved at random) and spread (each pixel from a random
// neighbour). Sizes are fractions of the diagonal D.
#pragma once

#include "ImageLib/EffectParams.h"
#include "ImageLib/FilterParams.h"
#include "ImageLib/ImageFilter.h"

// Cell side in pixels for a setting of per cent of D / 10 (held to 1..100), at least 1.
int PixelateCellSize(int setting, double diagonal);

// strength cell width, value2 cell height (per cent of D / 10), value3 square cells.
class CPixelate : public CImageFilter {
public:
    CDIBPtr RunBasic(const CDIBPtr& source, const CFilterParams& params) override;
    static int Pixelate(BITMAPINFOHEADER* destHeader, uint8_t* destBits, const BITMAPINFOHEADER* sourceHeader,
                        const uint8_t* sourceBits, const CPixelateParams& params);
};

// value1 tile width, value2 tile height (per mille of D / 10), value3 square, value4 scatter (per
// mille of 0.3 D), value5 background, value6 seed (1..999).
class CScatteredTiles : public CImageFilter {
public:
    CDIBPtr RunBasic(const CDIBPtr& source, const CFilterParams& params) override;
    int GetTypeId() const override { return 34; }
    static int Scatter(BITMAPINFOHEADER* destHeader, uint8_t* destBits, const BITMAPINFOHEADER* sourceHeader,
                       const uint8_t* sourceBits, const CScatteredTilesParams& params);
};

// value1 horizontal, value2 vertical spread (per ten thousand of D, 1..1000), value3 seed.
class CSpread : public CImageFilter {
public:
    CDIBPtr RunBasic(const CDIBPtr& source, const CFilterParams& params) override;
    static int Spread(BITMAPINFOHEADER* destHeader, uint8_t* destBits, const BITMAPINFOHEADER* sourceHeader,
                      const uint8_t* sourceBits, const CSpreadParams& params);
};
