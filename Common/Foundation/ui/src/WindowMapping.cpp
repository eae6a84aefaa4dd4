#include "FoundationUI/WindowMapping.h"

#include <gtk/gtk.h>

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
