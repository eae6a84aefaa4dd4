#include "GtkTheme/ProgramClass.h"

#include <gtk/gtk.h>

#include <string>

namespace {

gboolean BeforeRealize(GSignalInvocationHint*, guint, const GValue* params, gpointer data) {
    // Emission hooks run before the class handler that makes the window and reads the class.
    if (GTK_IS_WINDOW(g_value_get_object(&params[0]))) gdk_set_program_class(static_cast<const std::string*>(data)->c_str());
    return TRUE;  // stay for the next window
}

}  // namespace

void KeepProgramClass(const char* name) {
    static std::string* kept = nullptr;
    if (kept) {
        *kept = name;
    } else {
        kept = new std::string(name);  // read by the hook for the program's life
        g_signal_add_emission_hook(g_signal_lookup("realize", GTK_TYPE_WIDGET), 0, BeforeRealize, kept, nullptr);
    }
    g_set_prgname(name);
    gdk_set_program_class(name);
}
