// The valid-area polygon of the develop crop: the part of the picture that still holds pixels
// after straightening, perspective or lens correction (CDevelopProcessor::GetGeometryOutline),
// and the questions the crop tools ask of it. Points and rectangles are pixels of the picture the
// outline was made for; a rectangle is the closed area from (left, top) to (right, bottom), and
// the outline's edges belong to the inside, so a crop may run along them.
#pragma once

#include "Win/WinTypes.h"

// The mode word: how a self-overlapping outline is filled, as polygon regions are.
inline constexpr int kPolygonAlternate = 1;  // even-odd
inline constexpr int kPolygonWinding = 2;    // nonzero winding number

// The anchor kinds of FitRectInPolygon: the rectangle handle that stays where it is (1 top-left,
// 2 top-right, 3 bottom-left, 4 bottom-right, 5 top, 6 left, 7 right, 8 bottom edge); 0 shrinks
// about the given centre.
inline constexpr int kFitAboutCentre = 0;

// Whether the point lies inside the polygon or on its outline. Fewer than 3 points hold nothing.
bool PointInPolygon(const POINT* points, int count, int mode, double x, double y);
// Whether the whole rectangle lies inside (its edges may touch the outline); an empty rectangle
// never does.
bool RectInPolygon(const POINT* points, int count, int mode, const RECT& rect);
// Moves and shrinks `rect` until it lies inside: kind 0 centres it on `centre`, the others keep
// the named handle of the rectangle in place; with `ratioOn` the rectangle first takes the width
// to height ratio `ratio` inside its own bounds. False, and `rect` unchanged, when no rectangle of
// at least one pixel fits.
bool FitRectInPolygon(const POINT* points, int count, int mode, RECT* rect, POINT centre, int ratioOn, double ratio,
                      int anchorKind);
// The position nearest to the moved rectangle (left, top, right, bottom) at which it lies
// inside, its size kept; false when there is none.
bool ConstrainMovedRect(const POINT* points, int count, int mode, int left, int top, int right, int bottom,
                        RECT* out);
// The largest rectangle centred on `anchor` that lies inside, with the width to height ratio
// `ratio` when `ratioOn` is set, else with the ratio of the outline's bounds; false when the
// anchor is outside or nothing of a pixel fits.
bool LargestRectInPolygon(const POINT* points, int count, int mode, POINT anchor, int ratioOn, double ratio,
                          RECT* out);
