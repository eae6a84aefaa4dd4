/*
 * Picks a themed icon name for a file or folder and turns icons into integer indexes through one
 * table shared by the process. The table is only appended to, under g_iconLock, so an index once
 * given keeps naming the same icon.
 */
#include "Data/IconRef.h"

#include <gio/gio.h>

#include <mutex>
#include <vector>

#include "Win/TextCodec.h"

namespace {

std::mutex g_iconLock;
std::vector<IconRef>& IconTable() {
    static std::vector<IconRef> table;
    return table;
}

std::wstring ThemeNameOf(const std::string& name) {
    gboolean uncertain = FALSE;
    // No data is passed, so the guess rests on the name alone.
    gchar* type = g_content_type_guess(name.c_str(), nullptr, 0, &uncertain);
    std::wstring theme;
    if (type && !g_content_type_is_unknown(type)) {
        if (GIcon* icon = g_content_type_get_icon(type)) {
            if (G_IS_THEMED_ICON(icon)) {
                const gchar* const* names = g_themed_icon_get_names(G_THEMED_ICON(icon));
                // The names belong to the icon, so the first is converted before the icon is
                // released.
                if (names && names[0]) theme = win::Utf8ToWide(names[0]);
            }
            g_object_unref(icon);
        }
    }
    g_free(type);
    return theme;
}

}  // namespace

IconRef GetIconForName(const std::wstring& name, bool isFolder, bool large) {
    IconRef icon;
    icon.size = large ? IconRef::kLarge : IconRef::kSmall;
    icon.themeName = isFolder ? L"folder" : ThemeNameOf(win::WideToUtf8(name));
    if (icon.themeName.empty()) icon.themeName = L"text-x-generic";
    return icon;
}

int32_t GetSystemIconIndex(const IconRef& icon) {
    if (icon.IsNull()) return -1;
    // One lock covers search and append, so two threads cannot add the same icon twice.
    std::lock_guard lock(g_iconLock);
    std::vector<IconRef>& table = IconTable();
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i] == icon) return int32_t(i);
    table.push_back(icon);
    return int32_t(table.size() - 1);
}

IconRef GetSystemIcon(int32_t index) {
    std::lock_guard lock(g_iconLock);
    const std::vector<IconRef>& table = IconTable();
    return index >= 0 && size_t(index) < table.size() ? table[size_t(index)] : IconRef();
}
