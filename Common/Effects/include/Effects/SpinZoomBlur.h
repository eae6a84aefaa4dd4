// Spin (radial) and zoom blurs about a centre given in thousandths of the width and height
// (from the top left, held to 0 .. 1000).
//
// Both average 2^K bilinear samples along a path by successive doubling: pass k averages the
// previous result with a copy of itself moved by 1 / 2^k of the path, so after K passes every
// pixel holds the mean of 2^K evenly spaced samples while each pass costs two taps. K is the
// least that spaces the samples at most a pixel apart at the farthest corner (at most 16), so
// the cost grows with the logarithm of the blur length, not with its square.
#pragma once

#include "ImageLib/FilterParams.h"
#include "ImageLib/ImageFilter.h"

// Spin: the arc trails each pixel by strength x 0.5 degrees (strength 1 .. 100; 0 or less leaves
// the image as it is), clockwise on screen when the last field is not 0.
class CRadialBlur : public CImageFilter {
public:
    CRadialBlur() { m_supportedFormats = {40, 48}; }
    CDIBPtr RunBasic(const CDIBPtr& source, const CFilterParams& params) override;
};

// Zoom: the ray covers strength / 2000 of the distance from the centre (strength 1 .. 1000).
// Zooming in (last field not 0) gathers from the centre side, so light streaks outward; zooming
// out gathers from the far side, so it streaks towards the centre.
class CZoomBlur : public CImageFilter {
public:
    CZoomBlur() { m_supportedFormats = {40, 48}; }
    CDIBPtr RunBasic(const CDIBPtr& source, const CFilterParams& params) override;
};
