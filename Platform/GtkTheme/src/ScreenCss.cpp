/*
 * Keeps one CSS provider attached to the default screen and reloads it on each call, so a new
 * sheet replaces the last instead of adding to it.
 */
#include "GtkTheme/ScreenCss.h"

#include <gtk/gtk.h>

bool SetScreenCss(const std::string& css) {
    GdkScreen* screen = gdk_screen_get_default();
    if (!screen) return false;
    static GtkCssProvider* provider = nullptr;  // one per process, kept for the screen's life
    if (!provider) {
        provider = gtk_css_provider_new();
        gtk_style_context_add_provider_for_screen(screen, GTK_STYLE_PROVIDER(provider),
                                                  GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    }
    GError* error = nullptr;
    const bool ok = gtk_css_provider_load_from_data(provider, css.c_str(), gssize(css.size()), &error);
    // GTK sets the error when parsing fails, and the caller has to free it.
    if (error) g_error_free(error);
    return ok;
}
