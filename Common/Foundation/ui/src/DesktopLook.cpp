/*
 * Reads the desktop's font smoothing and finds its icon for a file of unknown type, each with a
 * fixed fallback when the desktop gives no answer. GTK builds ask GIO first; other builds use the
 * fallback directly.
 */
#include "FoundationUI/DesktopLook.h"

#include <cstring>

#include <wx/artprov.h>
#include <wx/icon.h>

#ifdef __WXGTK__
#include <gio/gio.h>
#endif

#include "FoundationUI/SystemUI.h"

// Any other mode, null included, gives plain antialiasing, the same value GetFontQuality uses when
// there is no setting to read.
BYTE FontQualityOfAntialiasing(const char* mode) {
    if (mode && std::strcmp(mode, "none") == 0) return DEFAULT_QUALITY;
    if (mode && std::strcmp(mode, "rgba") == 0) return CLEARTYPE_QUALITY;
    return ANTIALIASED_QUALITY;
}

BYTE GetFontQuality() {
#ifdef __WXGTK__
    // The desktop's setting, when its schema is installed (it is not on a bare X server).
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    // The schema and its key are checked beforehand because GSettings aborts the whole program on
    // a missing schema or key instead of returning an error.
    GSettingsSchema* schema = source ? g_settings_schema_source_lookup(source, "org.gnome.desktop.interface", TRUE)
                                     : nullptr;
    BYTE quality = ANTIALIASED_QUALITY;
    if (schema && g_settings_schema_has_key(schema, "font-antialiasing")) {
        GSettings* settings = g_settings_new_full(schema, nullptr, nullptr);
        gchar* mode = g_settings_get_string(settings, "font-antialiasing");
        quality = FontQualityOfAntialiasing(mode);
        g_free(mode);
        g_object_unref(settings);
    }
    if (schema) g_settings_schema_unref(schema);
    return quality;
#else
    return ANTIALIASED_QUALITY;
#endif
}

wxIcon GetGenericFileIcon(int side) {
    const wxSize size(side, side);
#ifdef __WXGTK__
    // GIO names the theme icons of a content type, most specific first.
    gchar* type = g_content_type_from_mime_type("application/octet-stream");
    GIcon* icon = type ? g_content_type_get_icon(type) : nullptr;
    g_free(type);
    if (icon && G_IS_THEMED_ICON(icon)) {
        // The first name for which the art provider has an image wins; both ways out of the loop
        // release the GIcon.
        for (const gchar* const* name = g_themed_icon_get_names(G_THEMED_ICON(icon)); name && *name; ++name) {
            wxIcon themed = wxArtProvider::GetIcon(wxString::FromUTF8(*name), wxART_LIST, size);
            if (themed.IsOk()) {
                g_object_unref(icon);
                return themed;
            }
        }
    }
    if (icon) g_object_unref(icon);
#endif
    // Also reached in GTK builds, when the type has no themed icon or none of its names gives an
    // image.
    return wxArtProvider::GetIcon(wxART_NORMAL_FILE, wxART_LIST, size);
}

int DefaultIconIndex() { return GetDefaultFileIconIndex(); }
int GetGenericFileIconIndex() { return GetDefaultFileIconIndex(); }
