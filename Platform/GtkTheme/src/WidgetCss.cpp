/*
 * Gives one widget a CSS provider of its own, held in a slot that the caller keeps. The first
 * style creates and attaches it, later ones reload it, and an empty style detaches it and clears
 * the slot.
 */
#include "GtkTheme/WidgetCss.h"

#include <gtk/gtk.h>

bool SetWidgetCss(void* widget, void** provider, const std::string& css) {
    if (!widget || !provider)
        return false;
    GtkStyleContext* context = gtk_widget_get_style_context(GTK_WIDGET(widget));
    if (css.empty()) {
        if (*provider)
            gtk_style_context_remove_provider(context, GTK_STYLE_PROVIDER(*provider));
        // Comes after the detaching, which still needs the pointer that this sets to null.
        ReleaseWidgetCss(provider);
        return true;
    }
    if (!*provider) {
        *provider = gtk_css_provider_new();
        // Above the application's and the theme's styles.
        gtk_style_context_add_provider(context, GTK_STYLE_PROVIDER(*provider),
                                       GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
    }
    GError* error = nullptr;
    const bool ok = gtk_css_provider_load_from_data(GTK_CSS_PROVIDER(*provider), css.c_str(), gssize(css.size()), &error);
    if (error)
        g_error_free(error);
    return ok;
}

void ReleaseWidgetCss(void** provider) {
    if (provider && *provider) {
        g_object_unref(*provider);
        *provider = nullptr;
    }
}
