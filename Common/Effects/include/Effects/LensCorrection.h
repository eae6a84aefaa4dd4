// Lens distortion correction: straightens barrel and pincushion distortion with a cubic radial
// model and undoes a fisheye (tangent) projection.
#pragma once

#include "ImageLib/ImageFilter.h"

// Centre in thousandths of the width and height (500 = middle); amount in percent (0 copies);
// model 0 cubic +amount, 1 cubic -amount, 2 fisheye; keep edges: outside pixels keep their own
// position's pixel; interpolation 0 nearest, 1 bilinear, other bicubic; scale: zoom in percent.
struct CDistortionCorrectionParams : CFilterParamsOf<CDistortionCorrectionParams> {
    int32_t centreX = 500;
    int32_t centreY = 500;
    int32_t amount = 0;
    int32_t model = 0;
    int32_t keepEdges = 0;
    COLORREF background = 0;
    int32_t interpolation = 2;
    int32_t scale = 100;
};

class CDistortionCorrection : public CImageFilter {
public:
    CDistortionCorrection() { m_supportedFormats = {40, 48}; }

    CDIBPtr RunBasic(const CDIBPtr& source, const CFilterParams& params) override;
    int GetTypeId() const override { return 22; }
    std::wstring GetDisplayName() const override { return L"Distortion correction"; }

    // 1 when every row was written; 0 for bad arguments, a depth other than 24 or 64, a scale
    // that is not positive, an unknown model, or a cancel.
    static int Correct(const BITMAPINFOHEADER* destHeader, uint8_t* destBits, const BITMAPINFOHEADER* sourceHeader,
                       const uint8_t* sourceBits, const CDistortionCorrectionParams& params);
};

// Forward model for points of a width x height image (centre in the middle), in place.
void MapLensDistortionPoints(int width, int height, int amount, int model, int scale, POINT* points, int count);
// The normalised source radius t with t + k t^3 = r (k != 0): the physical root nearest to r.
double SolveLensRadius(double k, double r);
