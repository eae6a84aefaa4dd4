// Rotation by any angle into an image just large enough for the turned picture; the corners take
// a background colour. Turns by whole quarters move pixels losslessly and keep the exact size.
#pragma once

#include "ImageLib/ImageFilter.h"

// Degrees clockwise; interpolation 0 nearest, 1 bilinear, other bicubic; background COLORREF.
struct CFreeAngleRotateParams : CFilterParamsOf<CFreeAngleRotateParams> {
    double angle = 0.0;
    int32_t interpolation = 2;
    COLORREF background = 0;
};

class CFreeAngleRotate : public CImageFilter {
public:
    CFreeAngleRotate() { m_supportedFormats = {40, 48}; }

    CDIBPtr RunBasic(const CDIBPtr& source, const CFilterParams& params) override;
    int GetTypeId() const override { return 21; }
    SIZE GetOutputSize(const CDIBPtr& source, const CFilterParams& params) const override;
    std::wstring GetDisplayName() const override { return L"Free angle rotate"; }

    // 1 when every row was produced; 0 for bad arguments, a depth other than 24 or 64, or a cancel.
    static int Rotate(const BITMAPINFOHEADER* destHeader, uint8_t* destBits, const BITMAPINFOHEADER* sourceHeader,
                      const uint8_t* sourceBits, const CFreeAngleRotateParams& params);
};

// Size of a width x height image rotated by `angle` degrees (negative angles count from 360).
SIZE GetRotatedSize(int width, int height, double angle);
// Moves points of a width x height image into the image rotated by -angle, in place.
void RotatePoints(int width, int height, double angle, POINT* points, int count);
