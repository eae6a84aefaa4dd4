// The drawn folders of the renderer: the classic manila folder (two gradients clipped to its
// outline), and the open folder in perspective, whose back and front are drawn with a graphics
// context around the tilted picture.
#pragma once

#include <wx/bitmap.h>
#include <wx/dc.h>

#include "Win/WinTypes.h"

// The classic folder into the box; `red` for folders of the second kind.
void DrawClassicFolderShape(wxDC& dc, const RECT& box, bool red);
// The open folder's back (cast shadow, panel, label on the tab) and its half-transparent front
// (cover, page edges, cover shadow) for the picture rectangle P. False when no graphics context
// could be made.
bool DrawOpenFolderBack(wxDC& dc, const RECT& P, bool red);
bool DrawOpenFolderFront(wxDC& dc, const RECT& P, bool red);
// The picture onto the parallelogram whose top edge falls by 5 degrees from the box's top-left.
bool DrawTiltedPicture(wxDC& dc, const wxBitmap& picture, const RECT& box);
