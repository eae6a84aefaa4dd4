// LUMVUE_SHOT_THEME=dark draws the toolkit's widgets in the dark variant of the test theme (for
// looking at the pictures; references are the light ones). True when the dark variant is on.
#pragma once

#include <cstdlib>
#include <string>

#include <gtk/gtk.h>

inline bool UseShotTheme() {
    const char* variant = std::getenv("LUMVUE_SHOT_THEME");
    const bool dark = variant && std::string(variant) == "dark";
    if (dark) {
        // Above the theme and the program's own style sheets, which would otherwise keep the
        // light colours of the widgets they style.
        GtkCssProvider* provider = gtk_css_provider_new();
        gtk_css_provider_load_from_resource(provider, "/org/gtk/libgtk/theme/Adwaita/gtk-contained-dark.css");
        gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(provider),
                                                  GTK_STYLE_PROVIDER_PRIORITY_USER);
        g_object_unref(provider);
    }
    return dark;
}
