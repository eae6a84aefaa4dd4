// Whether a compositing manager owns the screen's compositor selection, as the frames' tests ask
// before they look at translucency. Include it last: Xlib's macros clash with other names.
#pragma once

#include <X11/Xlib.h>

inline bool Composited() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    const bool owned = XGetSelectionOwner(display, XInternAtom(display, "_NET_WM_CM_S0", False)) != None;
    XCloseDisplay(display);
    return owned;
}
