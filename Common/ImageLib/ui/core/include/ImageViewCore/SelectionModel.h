// The selection rectangle's arithmetic, free of any window: its eight handles, dragging a handle
// (the grabbed handle follows the mouse when the frame turns inside out), auto-scroll at the window's
// edge and the mapping from the drawn frame to file pixels.
#pragma once

#include "Win/WinTypes.h"

// Handles 1 to 8: corners and edge middles, numbered row by row from the top left.
POINT HandleCentre(const RECT& frame, int handle);
// The first handle whose 8 x 8 square holds the point; 0 for none.
int HitTestHandle(const RECT& frame, POINT point);
// Moves the sides the handle moves by (dx, dy); when the frame turns inside out it is normalised
// and the handle re-mapped so that it stays the one under the mouse. Returns the handle now grabbed.
int MoveHandle(RECT& frame, int handle, int dx, int dy);

// The auto-scroll step for the cursor at `point` of a client of `client` pixels: a fortieth of the
// side towards the edge the cursor touches, 0 inside.
POINT AutoScrollDelta(POINT point, SIZE client);

// The drawn frame (client pixels) as a selection in file pixels: normalised, clamped to the zoomed
// page, then scaled; empty when it is at most 2 zoomed pixels wide or high.
RECT FrameToSelection(const RECT& frame, POINT scroll, double zoom, SIZE fileSize);
