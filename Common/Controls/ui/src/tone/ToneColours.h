// Colour conversions of the tone controls' windows.
#pragma once

#include "Win/WinTypes.h"

#include <wx/colour.h>
#include <wx/gdicmn.h>

#include <vector>

// Alpha defaults to opaque, as a COLORREF carries only red, green and blue.
inline wxColour ToneColour(COLORREF c, int alpha = 255) {
    return wxColour(GetRValue(c), GetGValue(c), GetBValue(c), wxColourBase::ChannelType(alpha));
}

// Drops alpha, so a round trip through ToneColour returns an opaque colour.
inline COLORREF ToneColorRef(const wxColour& c) { return RGB(c.Red(), c.Green(), c.Blue()); }

// Keeps the order of the points.
inline std::vector<wxPoint> TonePoints(const std::vector<POINT>& points) {
    std::vector<wxPoint> out;
    out.reserve(points.size());
    for (const POINT& p : points) out.emplace_back(p.x, p.y);
    return out;
}
