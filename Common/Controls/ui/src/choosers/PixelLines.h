// Lines of whole pixels as the classic drawing calls give them: the end point is left out and
// nothing is smoothed across two pixels (the toolkit's lines fall between pixel centres).
#pragma once

#include <algorithm>
#include <wx/dc.h>

inline void FillPixels(wxDC& dc, int x, int y, int width, int height, const wxColour& colour) {
    if (width <= 0 || height <= 0) return;
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(colour));
    dc.DrawRectangle(x, y, width, height);
}

inline void PixelAt(wxDC& dc, int x, int y, const wxColour& colour) { FillPixels(dc, x, y, 1, 1, colour); }

// From (x1, y) towards (x2, y), without (x2, y).
inline void HorizontalLine(wxDC& dc, int x1, int x2, int y, const wxColour& colour) {
    const int first = x1 <= x2 ? x1 : x2 + 1;
    FillPixels(dc, first, y, std::abs(x2 - x1), 1, colour);
}

// From (x, y1) towards (x, y2), without (x, y2).
inline void VerticalLine(wxDC& dc, int x, int y1, int y2, const wxColour& colour) {
    const int first = y1 <= y2 ? y1 : y2 + 1;
    FillPixels(dc, x, first, 1, std::abs(y2 - y1), colour);
}

// A rectangle filled with `fill` and outlined one pixel wide with `outline`, (left, top)
// included and (right, bottom) left out.
inline void FramedRectangle(wxDC& dc, int left, int top, int right, int bottom, const wxColour& outline,
                            const wxColour& fill) {
    FillPixels(dc, left, top, right - left, bottom - top, outline);
    FillPixels(dc, left + 1, top + 1, right - left - 2, bottom - top - 2, fill);
}
