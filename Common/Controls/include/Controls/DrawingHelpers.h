// Geometry of the shared drawing helpers; the ui library paints what these compute.
#pragma once

#include "Win/WinTypes.h"

#include <vector>

// One linear gradient band: `from` at the band's left (horizontal) or top edge, `to` at the other.
struct GradientBand {
    RECT rect;
    COLORREF from;
    COLORREF to;
};

// A single band, or, mirrored, two halves that meet in the middle of the rectangle (wherever the
// rectangle starts), `from` at both outer edges and `to` where they meet.
std::vector<GradientBand> GradientBands(const RECT& rect, COLORREF from, COLORREF to, bool horizontal, bool mirrored);
