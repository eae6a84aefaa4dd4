// Drawing helpers shared by the controls.
#pragma once

#include <wx/dc.h>
#include <wx/window.h>

// A two-colour linear gradient; mirrored, `from` at both outer edges and `to` in the middle.
void DrawGradientFill(wxDC& dc, const wxRect& rect, const wxColour& from, const wxColour& to, bool horizontal,
                      bool mirrored);
// A one-pixel frame of checkerboard dots just inside the rectangle, drawn in the dot colour; unless
// transparent, the gaps take the background colour. Drawn once: callers repaint to remove it.
void DrawDottedFrame(wxDC& dc, const wxRect& rect, const wxColour& dot, bool transparent, const wxColour& background);
// Recomputes and repaints the window's frame and, when asked, its client area.
void RefreshWindowFrame(wxWindow* window, bool invalidate, bool frameChanged);
