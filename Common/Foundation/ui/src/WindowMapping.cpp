#include "FoundationUI/WindowMapping.h"

#include <thread>

#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

#include <wx/toplevel.h>

namespace {

GdkWindow* MadeWindow(wxTopLevelWindow& window) {
    auto* widget = static_cast<GtkWidget*>(window.GetHandle());
    return widget ? gtk_widget_get_window(widget) : nullptr;
}

struct PendingCall {
    std::function<void()> call;
    wxTopLevelWindow* window;
    gulong handler = 0;
};

gboolean OnMapped(GtkWidget* widget, GdkEvent*, gpointer data) {
    auto* pending = static_cast<PendingCall*>(data);
    // Queued, not run here: the call may run a modal loop, which has no place inside a signal.
    std::function<void()> call = std::move(pending->call);
    wxTopLevelWindow* window = pending->window;
    g_signal_handler_disconnect(widget, pending->handler);  // frees `pending`
    window->CallAfter(std::move(call));
    return FALSE;
}

#ifdef GDK_WINDOWING_X11
// Whether the server shows `xid`, as the window manager's frame around it (its ancestor that is a
// child of the root window) or as itself where none runs: the client window is unmapped at once,
// its frame only once the window manager has read that.
bool ServerShows(GdkDisplay* display, Window xid) {
    Display* x = GDK_DISPLAY_XDISPLAY(display);
    gdk_x11_display_error_trap_push(display);
    bool shows = false;
    for (Window at = xid;;) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(x, at, &root, &parent, &children, &count)) break;
        if (children) XFree(children);
        if (parent && parent != root) {
            at = parent;
            continue;
        }
        XWindowAttributes attributes;
        shows = XGetWindowAttributes(x, at, &attributes) && attributes.map_state != IsUnmapped;
        break;
    }
    gdk_x11_display_error_trap_pop_ignored(display);
    return shows;
}
#endif

}  // namespace

void CallWhenMapped(wxTopLevelWindow& window, std::function<void()> call) {
    GdkWindow* made = MadeWindow(window);
    if (!made || !window.IsShown() || !(gdk_window_get_state(made) & GDK_WINDOW_STATE_WITHDRAWN)) {
        call();
        return;
    }
    auto* pending = new PendingCall{std::move(call), &window};
    pending->handler = g_signal_connect_data(static_cast<GtkWidget*>(window.GetHandle()), "map-event",
                                             G_CALLBACK(OnMapped), pending,
                                             [](gpointer data, GClosure*) { delete static_cast<PendingCall*>(data); },
                                             GConnectFlags(0));
}

bool HideFromScreen(wxTopLevelWindow& window, std::chrono::milliseconds within) {
    GdkWindow* made = MadeWindow(window);
    // Hidden as a window, not as a dialog: a modal one's loop keeps running.
    window.wxTopLevelWindow::Show(false);
    if (!made) return true;
    GdkDisplay* display = gdk_window_get_display(made);
    bool gone = true;
#ifdef GDK_WINDOWING_X11
    if (GDK_IS_X11_DISPLAY(display)) {
        const Window xid = GDK_WINDOW_XID(made);
        const auto until = std::chrono::steady_clock::now() + within;
        gdk_display_sync(display);
        while ((gone = !ServerShows(display, xid)) == false && std::chrono::steady_clock::now() < until) {
            // The window manager unmaps its frame when it has read the unmap: its turn.
            while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
#endif
    // What the window covered repaints: the exposures are read and painted, and the server has
    // the paint before anyone reads the screen.
    gdk_display_sync(display);
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    for (wxWindow* shown : wxTopLevelWindows)
        if (shown->IsShown()) shown->Update();
    gdk_display_sync(display);
    return gone;
}
