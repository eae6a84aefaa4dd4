// Darkens or replaces the edges of a 24-bit image: pixels inside an inner ellipse or rectangle
// stay, pixels beyond an outer one become the vignette pixel (a colour, or the pixel of an effect
// image made from the whole source by one of thirteen styles), and the band between blends.
#pragma once

#include "ImageLib/EffectParams.h"
#include "ImageLib/ImageFilter.h"

#include <cstdint>

// Radius at angle t (from the x axis) of the ellipse with semi-axes a along x and b along y,
// truncated: a at t = 0, b at t = pi / 2.
int CalcEllipseRadius(double a, double b, double angle);

// With the outline flag, opacities 0, 1, 2 and 253 mark the band's contours with `complement`
// (bytes blue, green, red); otherwise `vignette` is laid over `dest` at opacity 0..255.
void BlendVignettePixel(uint8_t* dest, const uint8_t* vignette, const uint8_t* complement, int opacity, bool outline);

// value1, value2 centre (per mille of width and of height, memory rows), value3 inner size (per
// mille of the diagonal), value4 falloff, value5 ellipse (else a rectangle with rounded outer
// corners), value6 outline, value7 colour, value8 style (0 colour, 1..13 effect), value9 aspect
// (positive lengthens the vertical extent, negative the horizontal), value10 effect strength.
class CVignette : public CImageFilter {
public:
    CDIBPtr RunBasic(const CDIBPtr& source, const CFilterParams& params) override;
    // The effect image of the style from the current source, or none.
    CDIBPtr EffectImage(const CVignetteParams& params);
    int Apply(BITMAPINFOHEADER* destHeader, uint8_t* destBits, const BITMAPINFOHEADER* sourceHeader,
              const uint8_t* sourceBits, const CVignetteParams& params);
};
