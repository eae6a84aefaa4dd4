// LUMVUE_SHOT_THEME=dark draws the toolkit's widgets in the dark variant of the test theme (for
// looking at the pictures; references are the light ones). True when the dark variant is on.
#pragma once

#include <cstdlib>
#include <string>

#include <gtk/gtk.h>

inline bool UseShotTheme() {
    const char* variant = std::getenv("LUMVUE_SHOT_THEME");
    const bool dark = variant && std::string(variant) == "dark";
    if (dark)
        gtk_style_context_add_provider_for_screen(gdk_screen_get_default(),
                                                  GTK_STYLE_PROVIDER(gtk_css_provider_get_named("Adwaita", "dark")),
                                                  GTK_STYLE_PROVIDER_PRIORITY_THEME + 1);
    return dark;
}
