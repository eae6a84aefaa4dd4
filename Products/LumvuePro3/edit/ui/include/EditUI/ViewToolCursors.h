// What the small view tools share of the window system: their cursors, made from 32-pixel icon
// groups of the resources with a hot spot, and the system's drag distance.
#pragma once

#include <wx/cursor.h>

#include "Win/WinTypes.h"

// Invalid when the icon is missing: the tool then leaves the cursor as it is.
wxCursor LoadIconCursor(UINT iconId, int hotX, int hotY);

// wxSYS_DRAG_X and wxSYS_DRAG_Y, 4 where the system gives none.
int SystemDragX();
int SystemDragY();
