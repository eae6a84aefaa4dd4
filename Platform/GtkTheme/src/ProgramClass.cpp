#include "GtkTheme/ProgramClass.h"

#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <X11/Xutil.h>
#include <gdk/gdkx.h>
#endif

#include <string>

namespace {

// After a window is realised and before it is mapped, where a window manager reads the class.
gboolean AfterRealize(GSignalInvocationHint*, guint, const GValue* params, gpointer data) {
#ifdef GDK_WINDOWING_X11
    GtkWidget* widget = GTK_WIDGET(g_value_get_object(&params[0]));
    GdkWindow* window = GTK_IS_WINDOW(widget) ? gtk_widget_get_window(widget) : nullptr;
    if (window && GDK_IS_X11_WINDOW(window)) {
        auto* name = const_cast<char*>(static_cast<const std::string*>(data)->c_str());
        XClassHint hint{name, name};
        XSetClassHint(GDK_WINDOW_XDISPLAY(window), GDK_WINDOW_XID(window), &hint);
    }
#endif
    return TRUE;  // stay for the next window
}

}  // namespace

void KeepProgramClass(const char* name) {
    static std::string* kept = nullptr;
    if (kept) {
        *kept = name;
    } else {
        kept = new std::string(name);  // read by the hook for the program's life
        g_signal_add_emission_hook(g_signal_lookup("realize", GTK_TYPE_WIDGET), 0, AfterRealize, kept, nullptr);
    }
    g_set_prgname(name);
    gdk_set_program_class(name);
}

void SetWindowRole(void* window, const char* role) {
    if (window && GTK_IS_WINDOW(window)) gtk_window_set_role(GTK_WINDOW(window), role);
}
