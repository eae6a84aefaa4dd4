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

// The coordinate spaces of a selection or a drag: client pixels of the inner window, file pixels
// of the page, zoomed-picture pixels (client plus the scroll position).
enum SelectionSpace { kClientSpace = 0, kFileSpace = 1, kZoomedSpace = 2 };

// A frame in client pixels as zoomed pixels: normalised, moved by the scroll position and clamped
// to the zoomed page.
RECT FrameToZoomed(const RECT& frame, POINT scroll, double zoom, SIZE fileSize);
// Zoomed pixels as file pixels, each side rounded half up.
RECT ZoomedToFile(const RECT& zoomed, double zoom);
// The drawn frame (client pixels) as a selection in file pixels: normalised, clamped to the zoomed
// page, then scaled; empty when it is at most 2 zoomed pixels wide or high.
RECT FrameToSelection(const RECT& frame, POINT scroll, double zoom, SIZE fileSize);
// A selection (file pixels) in `space`: zoomed multiplies each side (rounded half up), client
// then takes off the scroll position. An empty selection stays as it is.
RECT SelectionInSpace(const RECT& selection, int space, POINT scroll, double zoom);
// The rectangle being dragged from `anchor` to `mouse` (client pixels) in `space`, clamped to the
// zoomed page; an empty one stays in zoomed pixels.
RECT DragRectInSpace(POINT anchor, POINT mouse, int space, POINT scroll, double zoom, SIZE fileSize);

// The cursors of an image view. The four drawn ones are resource cursors of these numbers.
// `Hidden` shows no cursor at all.
enum class ViewCursor { Hidden, Arrow, ArrowBusy, OpenHand, GrabbingHand, Selection, Zoom, SizeNWSE, SizeNS, SizeNESW, SizeWE };
inline constexpr int kGrabbingHandCursor = 3201, kOpenHandCursor = 3202, kSelectionCursor = 3203, kZoomCursor = 3204;

struct CursorState {
    bool decoding = false;
    bool selecting = false, selectionEnabled = false, shift = false, selectionTool = false, zoomTool = false;
    int handle = 0;  // the grabbed handle, else the one under the point; 0 when handles are hidden
    bool insideSelection = false, scrollable = false, panning = false;
    // The hide-cursor option, and whether Ctrl or a mouse button is held (which keeps the cursor).
    bool hideCursor = false, ctrlOrButton = false;
};
// Selecting (or able to) shows the selection cursor or a handle's sizing cursor; inside the
// selection or with the zoom tool the magnifier; over a scrollable picture a hand; else an arrow,
// with an hourglass while the page decodes (which the hands do not replace), and none at all in
// that last case while the hide-cursor option is on and neither Ctrl nor a button is held.
ViewCursor ChooseViewCursor(const CursorState& state);
