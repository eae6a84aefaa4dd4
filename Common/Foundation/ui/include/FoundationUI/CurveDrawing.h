// Drawing of curve control-point handles.
#pragma once

#include <wx/dc.h>

#include "Foundation/CurveInterpolation.h"

// The outline of the handle square in a solid one-pixel pen of the point's colour.
void DrawControlPoint(wxDC& dc, const ControlPoint& point);
void DrawControlPoints(wxDC& dc, const ControlPointList& points);
