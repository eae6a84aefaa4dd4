// What the crop tools draw over their picture and the cursors of their handles, through a graphics context on their back buffer:
// the shade outside the crop, guide lines drawn twice (a shadow one pixel right and down, then the
// light line), a frame and the eight 8 x 8 handles. Rectangles in client pixels.
#pragma once

#include <wx/brush.h>
#include <wx/colour.h>
#include <wx/cursor.h>
#include <wx/graphics.h>

#include "Win/WinTypes.h"

// The cursor of a rectangle handle (1 to 9; the arrow for none).
wxStockCursor CropHandleCursor(int handle);

// The four bands of `area` above, below, left and right of `crop`.
void FillOutside(wxGraphicsContext& gc, const RECT& area, const RECT& crop, const wxColour& colour);
// Horizontal lines at the given y from crop.left to crop.right − 1 and vertical lines at the
// given x from crop.top to crop.bottom − 1, once shifted by (1, 1) in `shadow` and once in `light`.
void DrawGuides(wxGraphicsContext& gc, const RECT& crop, const int* ys, int yCount, const int* xs, int xCount,
                const wxColour& shadow, double shadowWidth, const wxColour& light, double lightWidth);
void StrokeRect(wxGraphicsContext& gc, const RECT& r, const wxColour& colour, double width);
// The eight handles of the crop, filled and outlined (outlineSide 8: the square, 7: one less).
void DrawHandles(wxGraphicsContext& gc, const RECT& crop, const wxColour& fill, const wxColour& outline,
                 int outlineSide);
