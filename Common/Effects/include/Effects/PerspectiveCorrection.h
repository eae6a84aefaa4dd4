// Perspective (keystone) correction: the source's four corners go to four given points and
// everything between follows one projective mapping.
#pragma once

#include "ImageLib/ImageFilter.h"

#include <array>

// Corners x0, y0 .. x3, y3 (y from the top) receive the source's top-left, top-right,
// bottom-right and bottom-left corners; they are the caller's and must live through the run.
// The reference rectangle's width and height normalise them. A zero output size keeps the
// source's size.
struct CPerspectiveCorrectionParams : CFilterParamsOf<CPerspectiveCorrectionParams> {
    const int32_t* corners = nullptr;
    int32_t keepEdges = 0;
    COLORREF background = 0;
    int32_t interpolation = 2;
    RECT reference{};
    int32_t outputWidth = 0;
    int32_t outputHeight = 0;
};

// Normalised corners X0, Y0 .. X3, Y3 (Y upward from the bottom).
using PerspectiveQuad = std::array<double, 8>;
// The adjoint A0..A8 of the unit-square-to-quadrilateral mapping.
using PerspectiveMatrix = std::array<double, 9>;

PerspectiveMatrix ComputePerspectiveInverse(const PerspectiveQuad& quad);
// 1 when no turn of the outline exceeds pi.
int IsConvexQuadrilateral(const PerspectiveQuad& quad);
// Moves points (y from the top) of a width x height image to their corrected positions, in place.
void MapPerspectivePoints(int width, int height, const int32_t* corners, POINT* points, int count);

class CPerspectiveCorrection : public CImageFilter {
public:
    CPerspectiveCorrection() { m_supportedFormats = {40, 48}; }

    // A quadrilateral that is not convex, or that no projective mapping reaches (a zero
    // determinant), gives a copy of the source.
    CDIBPtr RunBasic(const CDIBPtr& source, const CFilterParams& params) override;
    std::wstring GetDisplayName() const override { return L"Perspective correction"; }

    const PerspectiveQuad& Quad() const { return m_quad; }

private:
    PerspectiveQuad m_quad{};
};
