/*
 * Outlines control points as one-pixel rectangles, each in its own pen colour, in list order, so a
 * later point is drawn over an earlier one.
 */
#include "FoundationUI/CurveDrawing.h"

#include <wx/pen.h>

void DrawControlPoint(wxDC& dc, const ControlPoint& point) {
    const COLORREF c = point.GetPenColor();
    dc.SetPen(wxPen(wxColour(GetRValue(c), GetGValue(c), GetBValue(c)), 1, wxPENSTYLE_SOLID));
    // DrawLines does not close a figure, so the first corner is repeated to draw the left edge.
    const wxPoint corners[5] = {{point.left, point.top},
                                {point.right, point.top},
                                {point.right, point.bottom},
                                {point.left, point.bottom},
                                {point.left, point.top}};
    dc.DrawLines(5, corners);
}

void DrawControlPoints(wxDC& dc, const ControlPointList& points) {
    for (int i = 0; i < points.GetSize(); ++i) DrawControlPoint(dc, points[i]);
}
