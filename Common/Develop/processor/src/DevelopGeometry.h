// Geometry helpers shared by the geometry stage and the output-size prediction.
#pragma once

#include "DevelopProcessor/DevelopRunState.h"
#include "ImageLib/DevelopParams.h"

namespace develop {

// The right-angle turn of the settings (Rotate90 -1, 1, 2 as -90, 90, 180), plus the RAW
// orientation when `withRaw` and the data is RAW.
int RightAngleOf(const CDevelopParams& p, const CDevelopRunState& r, bool withRaw);
SIZE RotatedRightAngleSize(int width, int height, int angle);
SIZE StraightenedSize(int width, int height, double angle);
// Whether the perspective correction will map (a convex quadrilateral) rather than copy.
bool IsConvexQuad(const POINT quad[4], int width, int height);

}  // namespace develop
