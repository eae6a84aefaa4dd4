// The selection tool's outline: when a freehand outline closes, and the mask it becomes.
#pragma once

#include <vector>

#include "ImageLib/DIB.h"
#include "Win/WinTypes.h"

// A freehand outline closes when its end lies nearer than this to its start, in client pixels,
// in whatever direction; a farther end leaves it open so that the user can come back.
inline constexpr int kOutlineCloseDistance = 55;
bool OutlineCloses(POINT start, POINT end);

// The mask of an outline: an image of `like`'s size and pixel format, black, with the polygon
// (image pixels, at least three points) filled white by the edit mode's one polygon fill
// (ForEachPolygonSpan: pixel centres, even-odd). White and black are the layout's own: every bit set, or for a
// palette the entries nearest to them. Empty when the image cannot be made.
CDIBPtr FillOutlineMask(const CDIBPtr& like, const std::vector<POINT>& points);
