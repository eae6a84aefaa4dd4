// Painterly strokes: the dauber covers the picture with short random strokes, each painted in
// the mean colour under it; the furry edges grow strokes out of the picture's edges in one
// direction, each fading from its mean colour into the background. Both build 30 random-walk
// strokes (`StrokePointList`) from their seed first and then stamp them.
#pragma once

#include "Effects/StrokePointList.h"
#include "ImageLib/EffectParams.h"
#include "ImageLib/FilterParams.h"
#include "ImageLib/ImageFilter.h"

#include <array>

using StrokeSet = std::array<StrokePointList, 30>;

// strength brush size (per mille of half the diagonal D), value2 density, value3 keep source
// (else start from value4, the background colour), value5 seed.
class CDauber : public CImageFilter {
public:
    CDIBPtr RunBasic(const CDIBPtr& source, const CFilterParams& params) override;
    int GetTypeId() const override { return 5; }
    std::wstring GetDisplayName() const override { return L"Dauber"; }
    static int Daub(BITMAPINFOHEADER* destHeader, uint8_t* destBits, const BITMAPINFOHEADER* sourceHeader,
                    const uint8_t* sourceBits, const CDauberParams& params);
};

// value1 density (per mille, 1..1000), value2 edge threshold (1..255), value3 length (per mille
// of 0.2 D, 1..1000), value4 edge kernel, value5 source colours (else value6, the stroke colour),
// value7 keep source (else start from and fade into value8, the background), value9 direction
// (0..359 degrees), value10 spread (1..359), value11 seed (1..999).
class CFurryEdges : public CImageFilter {
public:
    CDIBPtr RunBasic(const CDIBPtr& source, const CFilterParams& params) override;
    // `edges` is the 8-bit edge map of the source.
    static int Grow(BITMAPINFOHEADER* destHeader, uint8_t* destBits, const BITMAPINFOHEADER* sourceHeader,
                    const uint8_t* sourceBits, const BITMAPINFOHEADER* edgeHeader, const uint8_t* edgeBits,
                    const CFurryEdgesParams& params);

};
