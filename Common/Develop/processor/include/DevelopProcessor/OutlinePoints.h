// Point lists of the develop mode's crop outline and of the edit mode's brush strokes.
#pragma once

#include "Win/WinTypes.h"

#include <vector>

// Joins consecutive points (the last to the first as well: the outline is closed) with one point
// per pixel step, so the outline has no gaps. Repeated points are dropped.
void DensifyOutline(std::vector<POINT>& points);
// Every point into 0 .. width - 1 and 0 .. height - 1.
void ClampPoints(POINT* points, int count, int width, int height);

// Joins consecutive points of an open stroke (a brush's recorded mouse positions) into a chain of
// 8-neighbours: while a point lies farther than 1.5 from the next, a point one step from it
// towards the next (each coordinate by -1, 0 or +1) is put between them. Repeated points are
// dropped, so that every pair of neighbours gives the stroke a direction.
void DensifyStrokePoints(std::vector<POINT>& points);
// Every point but the last into 0 .. box.right - 1 and 0 .. box.bottom - 1.
void ClampStrokePoints(std::vector<POINT>& points, const RECT& box);
