// The drawn folders of the renderer: the classic manila folder (two gradients clipped to its
// outline), and the open folder in perspective, whose back and front are drawn with a graphics
// context around the tilted picture.
#pragma once

#include <memory>

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/graphics.h>

#include "Win/WinTypes.h"

// The classic folder into the box; `red` for folders of the second kind.
void DrawClassicFolderShape(wxDC& dc, const RECT& box, bool red);
// The graphics context the open folder is drawn with, over the DC (source-over); null when none
// can be made. One context serves the whole item.
std::unique_ptr<wxGraphicsContext> MakeFolderContext(wxDC& dc);
// The open folder's back (cast shadow, panel, label on the tab) and its half-transparent front
// (cover, page edges, cover shadow) for the picture rectangle P.
void DrawOpenFolderBack(wxGraphicsContext& gc, const RECT& P, bool red);
void DrawOpenFolderFront(wxGraphicsContext& gc, const RECT& P, bool red);
// The back or the front of the open folder for P drawn once onto a transparent layer, to be
// composited source-over at `origin` (the same pixels as drawing the shapes there); `origin`
// receives the layer's top-left in P's coordinates. Invalid when it cannot be made.
wxBitmap RenderOpenFolderLayer(const RECT& P, bool red, bool front, POINT* origin);
// The picture onto the parallelogram whose top edge falls by 5 degrees from the box's top-left.
void DrawTiltedPicture(wxGraphicsContext& gc, const wxBitmap& picture, const RECT& box);
