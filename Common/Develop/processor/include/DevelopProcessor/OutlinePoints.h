// Point lists of the develop mode's crop outline.
#pragma once

#include "Win/WinTypes.h"

#include <vector>

// Joins consecutive points (the last to the first as well: the outline is closed) with one point
// per pixel step, so the outline has no gaps. Repeated points are dropped.
void DensifyOutline(std::vector<POINT>& points);
// Every point into 0 .. width - 1 and 0 .. height - 1.
void ClampPoints(POINT* points, int count, int width, int height);
