// Where the comparison windows' tests leave their pictures to be looked at, and the dark variant
// of the test theme when LUMVUE_SHOT_THEME=dark (the toolkit's dark preference as well, which the
// pinned theme honours).
#pragma once

#include <cstdlib>
#include <string>

#include <gtk/gtk.h>
#include <wx/image.h>

#include "ShotTheme.h"

inline bool UseCompareShotTheme() {
    const bool dark = UseShotTheme();
    if (dark) {
        GtkCssProvider* provider = gtk_css_provider_new();
        gtk_css_provider_load_from_resource(provider, "/org/gtk/libgtk/theme/Adwaita/gtk-contained-dark.css");
        gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(provider),
                                                  GTK_STYLE_PROVIDER_PRIORITY_USER);
        g_object_unref(provider);
    }
    return dark;
}

inline std::string ShotVariant() {
    const char* variant = std::getenv("LUMVUE_SHOT_THEME");
    return variant && std::string(variant) == "dark" ? "dark" : "light";
}

inline void SaveShot(const wxImage& shot, const std::string& name) {
    shot.SaveFile("/tmp/" + name + "-" + ShotVariant() + ".png", wxBITMAP_TYPE_PNG);
}
