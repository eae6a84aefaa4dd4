#include "Render/HiddenWindow.h"

#include <X11/Xlib.h>

namespace render {

CHiddenWindow::CHiddenWindow(int width, int height) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return;
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    window_ = XCreateWindow(display, DefaultRootWindow(display), 0, 0, unsigned(width), unsigned(height), 0,
                            CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect, &attributes);
    // Made before the device's own connection asks for it: the server may take another client's
    // requests before those of a flushed one, so it is a round trip.
    XSync(display, False);
    display_ = display;
}

CHiddenWindow::~CHiddenWindow() {
    if (!display_) return;
    Display* display = static_cast<Display*>(display_);
    XDestroyWindow(display, window_);
    XCloseDisplay(display);
}

}  // namespace render
