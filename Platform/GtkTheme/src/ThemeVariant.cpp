#include "GtkTheme/ThemeVariant.h"

#include <gio/gio.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// GTK_THEME ("name" or "name:variant") overrides the toolkit's settings whenever the toolkit
// loads its theme. The program keeps the variable for the programs it starts, and lifts it only
// while it loads the theme itself: its name stays the theme, its variant the desktop's preference.
struct UserTheme {
    std::optional<std::string> environment;  // GTK_THEME as the program was started with it
    std::string name;
    std::string variant;
};

const UserTheme& StartTheme() {
    static const UserTheme theme = [] {
        UserTheme t;
        if (const char* env = std::getenv("GTK_THEME"); env && *env) {
            t.environment = env;
            t.name = env;
            if (const auto colon = t.name.rfind(':'); colon != std::string::npos) {
                t.variant = t.name.substr(colon + 1);
                t.name.erase(colon);
            }
        }
        return t;
    }();
    return theme;
}

bool GSettingsPrefersDark() {
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (!source) return false;
    GSettingsSchema* schema = g_settings_schema_source_lookup(source, "org.gnome.desktop.interface", TRUE);
    if (!schema) return false;
    const bool known = g_settings_schema_has_key(schema, "color-scheme");
    g_settings_schema_unref(schema);
    if (!known) return false;
    GSettings* interface = g_settings_new("org.gnome.desktop.interface");
    gchar* scheme = g_settings_get_string(interface, "color-scheme");
    const bool dark = scheme && std::string(scheme) == "prefer-dark";
    g_free(scheme);
    g_object_unref(interface);
    return dark;
}

}  // namespace

bool DesktopPrefersDark() {
    const UserTheme& theme = StartTheme();
    if (theme.environment && !theme.variant.empty()) return theme.variant == "dark";
    return GSettingsPrefersDark();
}

bool SetThemeVariant(ThemeVariant variant) {
    GtkSettings* settings = gtk_settings_get_default();
    if (!settings) return false;
    const UserTheme& theme = StartTheme();
    const gboolean dark = variant == ThemeVariant::kDark || (variant == ThemeVariant::kDesktop && DesktopPrefersDark());
    if (!theme.environment) {
        g_object_set(settings, "gtk-application-prefer-dark-theme", dark, nullptr);
        return true;
    }
    // The toolkit loads its theme again when either setting changes; the first time the variable
    // was in force, so the load is forced by a change of the dark flag.
    static bool loaded = false;
    ::unsetenv("GTK_THEME");
    g_object_set(settings, "gtk-theme-name", theme.name.c_str(), nullptr);
    if (!loaded) g_object_set(settings, "gtk-application-prefer-dark-theme", !dark, nullptr);
    g_object_set(settings, "gtk-application-prefer-dark-theme", dark, nullptr);
    ::setenv("GTK_THEME", theme.environment->c_str(), 1);
    loaded = true;
    return true;
}
