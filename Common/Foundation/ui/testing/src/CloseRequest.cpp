// Xlib stays in this file: its macros (None, Bool, Status) would break the headers of the tests.
#include <X11/Xlib.h>

#include <string>

namespace testing_program {

bool SendCloseRequest(const std::string& window) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = Window(std::stoul(window));
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const bool sent = XSendEvent(display, event.xclient.window, False, NoEventMask, &event) != 0;
    XFlush(display);
    XCloseDisplay(display);
    return sent;
}

void TakeSelections() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return;
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    for (const char* selection : {"PRIMARY", "SECONDARY", "CLIPBOARD"})
        XSetSelectionOwner(display, XInternAtom(display, selection, False), window, CurrentTime);
    XSync(display, False);
    // The window's end leaves the selections without an owner.
    XDestroyWindow(display, window);
    XCloseDisplay(display);
}

}  // namespace testing_program
