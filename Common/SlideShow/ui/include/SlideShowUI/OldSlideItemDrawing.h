// The CPU slide show's item drawing (the item's DrawToDC, kept beside the windows because the
// items' library has none) and the surfaces' way to and from the screen's bitmaps.
#pragma once

#include "ImageLib/DIB.h"
#include "Win/WinTypes.h"

class CSlideShowItem;
class wxBitmap;
class wxDC;

// Fills `area` with the item's background; for a still image decodes it for the area's size with
// the theme, fits it when `stretch` is set (FitSize), centres it (CentreRect), draws it by area
// averaging, then the header, sub-header and footer where LayoutSlideTexts puts them (the top
// margin 42 when the play bar covers the top). Either item kind is drawn. Always 1.
BOOL DrawSlideItemToDC(CSlideShowItem& item, const RECT& area, wxDC& dc, BOOL stretch, BOOL barShown, int theme);

// The item drawn on a bitmap of the surface's size and copied into the 32-bit surface.
bool DrawSlideItemIntoSurface(CSlideShowItem& item, CDIB& surface, BOOL stretch, BOOL barShown, int theme);

// A 32-bit surface (or a 24-bit picture) as a 24-bit bitmap to paint, and a bitmap's pixels into a surface of its size.
wxBitmap SurfaceToBitmap(const CDIB& surface);
// Paints a surface at (0, 0) of `dc`. A 32-bit surface's pixels (blue, green, red, unused) are
// Cairo's RGB24 layout: where the DC draws with Cairo they are painted from the surface's own
// memory, with no copy, which keeps a transition frame's paint as cheap as a bitmap's; other DCs
// get SurfaceToBitmap.
void PaintSurface(wxDC& dc, const CDIB& surface);
bool BitmapToSurface(const wxBitmap& bitmap, CDIB& surface);
