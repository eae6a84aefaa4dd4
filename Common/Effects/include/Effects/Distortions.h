// Geometric effects that map every destination pixel back to a source position: bulge, radial
// waves and shear. Bands read the whole source and write their rows of one result.
#pragma once

#include "Effects/RawImage.h"
#include "ImageLib/EffectParams.h"
#include "ImageLib/FilterParams.h"
#include "ImageLib/ImageFilter.h"

// A 24-bit source position (sx, sy) for a destination pixel, or the background; `delta` is added
// to every channel of the sample (clamped).
struct SourcePoint {
    bool inside = true;
    double x = 0.0, y = 0.0;
    int delta = 0;
};

// The row loop of these filters: the rows to compute of `params` (a band, or all), each pixel
// from `map(x, y)` by nearest (0), bilinear (1) or bicubic (other) sampling. 0 for images that
// are not two 24-bit images of one size, or on a cancel.
template <class Map>
int MapSourceRows(BITMAPINFOHEADER* destHeader, uint8_t* destBits, const BITMAPINFOHEADER* sourceHeader,
                  const uint8_t* sourceBits, const CFilterParams& params, int interpolation, COLORREF background,
                  Map map);

// value1, value2 centre (thousandths of width and height), value3 radius (thousandths of the
// diagonal), value4 strength (positive magnifies), value5/value6 apply in x/y, value7 keep edges,
// value8 background, value9 interpolation.
class CBulge : public CImageFilter {
public:
    CDIBPtr RunBasic(const CDIBPtr& source, const CFilterParams& params) override;
    int GetTypeId() const override { return 20; }
    int SupportsThreads() const override { return 1; }
    int UseAlternateSplit() const override { return 1; }
    std::wstring GetDisplayName() const override { return L"Bulge"; }
    static int Bulge(BITMAPINFOHEADER* destHeader, uint8_t* destBits, const BITMAPINFOHEADER* sourceHeader,
                     const uint8_t* sourceBits, const CBulgeParams& params);
};

// An angular wave of 500 - waveSetting periods around the centre, growing with the distance, and
// a highlight that follows it.
class CRadialWaves : public CImageFilter {
public:
    CDIBPtr RunBasic(const CDIBPtr& source, const CFilterParams& params) override;
    int GetTypeId() const override { return 23; }
    int SupportsThreads() const override { return 1; }
    int UseAlternateSplit() const override { return 1; }
    std::wstring GetDisplayName() const override { return L"Radial waves"; }
    static int Waves(BITMAPINFOHEADER* destHeader, uint8_t* destBits, const BITMAPINFOHEADER* sourceHeader,
                     const uint8_t* sourceBits, const CRadialWavesParams& params);
};

// value1 amount (slope amount / 500 x 1.5), value2 pivot position (-500..500 from the middle to
// the edge), value3 vertical, value4 interpolation, value5 background.
class CShear : public CImageFilter {
public:
    CDIBPtr RunBasic(const CDIBPtr& source, const CFilterParams& params) override;
    int GetTypeId() const override { return 24; }
    int SupportsThreads() const override { return 1; }
    int UseAlternateSplit() const override { return 1; }
    std::wstring GetDisplayName() const override { return L"Shear"; }
    static int Shear(BITMAPINFOHEADER* destHeader, uint8_t* destBits, const BITMAPINFOHEADER* sourceHeader,
                     const uint8_t* sourceBits, const CShearParams& params);
};

#include "Effects/EffectFrame.h"
#include "Effects/Sampling.h"

#include <cstring>

template <class Map>
int MapSourceRows(BITMAPINFOHEADER* dh, uint8_t* db, const BITMAPINFOHEADER* sh, const uint8_t* sb,
                  const CFilterParams& params, int interpolation, COLORREF background, Map map) {
    RawImage d, s;
    if (!d.Set(dh, db) || !s.Set(sh, sb) || s.bits != 24 || d.bits != 24 || !d.SameSize(s))
        return 0;
    const uint8_t fill[3] = {GetBValue(background), GetGValue(background), GetRValue(background)};
    const RowRange rows = RowsToCompute(params, s.height);
    for (int y = rows.first; y < rows.end; ++y) {
        uint8_t* out = d.Row(y);
        for (int x = 0; x < s.width; ++x) {
            uint8_t* p = out + 3 * size_t(x);
            const SourcePoint q = map(x, y);
            // Written so that a NaN position falls outside.
            if (!q.inside || !(q.x >= 0 && q.x < s.width) || !(q.y >= 0 && q.y < s.height)) {
                std::memcpy(p, fill, 3);
                continue;
            }
            if (interpolation == 0)
                std::memcpy(p, s.Row(int(q.y)) + 3 * size_t(int(q.x)), 3);
            else if (interpolation == 1)
                IP_SampleBilinear24(s.data, int(s.stride), p, s.width, s.height, q.x, q.y);
            else
                IP_SampleBicubic24(s.data, int(s.stride), p, s.width, s.height, q.x, q.y);
            if (q.delta)
                AddClamped(p, q.delta);
        }
        if (!ReportRow(params, y, s.height))
            return 0;
    }
    return 1;
}
