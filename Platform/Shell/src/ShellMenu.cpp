/*
 * Builds the model of a menu for a set of chosen files and carries out its choices. BuildShellMenu
 * checks the paths, gathers their URIs and the applications common to their content types, and
 * asks the session bus whether a file manager can be called. The URIs and application ids it
 * leaves in the model have the form LaunchApplication and CallFileManager take. Both bus functions
 * open a private connection through SessionBus, end it with Release, and block until they are
 * answered or time out.
 */
#include "Shell/ShellMenu.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <algorithm>
#include <filesystem>

#include "Shell/ShellVerb.h"
#include "Win/TextCodec.h"
#include "Win/WidePath.h"

namespace shell {

namespace {

constexpr const char* kFileManagerName = "org.freedesktop.FileManager1";
constexpr const char* kFileManagerPath = "/org/freedesktop/FileManager1";

std::string UriOf(const std::wstring& path) {
    GFile* file = g_file_new_for_path(win::WideToUtf8(path).c_str());
    char* uri = g_file_get_uri(file);
    std::string out = uri ? uri : "";
    g_free(uri);
    g_object_unref(file);
    return out;
}

std::vector<std::string> AppsForType(const std::string& type) {
    std::vector<std::string> ids;
    GList* list = g_app_info_get_all_for_type(type.c_str());
    // The ids are copied before the list gives up its references, as the strings belong to the
    // applications. One without an id is left out.
    for (GList* l = list; l; l = l->next)
        if (const char* id = g_app_info_get_id(static_cast<GAppInfo*>(l->data))) ids.emplace_back(id);
    g_list_free_full(list, g_object_unref);
    return ids;
}

}  // namespace

bool BuildShellMenu(const std::vector<std::wstring>& paths, ShellMenuModel& model) {
    model = {};
    if (paths.empty()) return false;
    std::vector<std::string> types;
    for (const std::wstring& path : paths) {
        std::error_code ec;
        // One missing path fails the whole menu. The model may by then hold the paths before it,
        // so its contents count only when the result is true.
        if (!std::filesystem::exists(win::PathOfWide(path), ec)) return false;
        model.paths.push_back(path);
        model.uris.push_back(UriOf(path));
        const std::string type = ContentTypeOf(path);
        if (std::find(types.begin(), types.end(), type) == types.end()) types.push_back(type);
    }
    // Only the applications that take every chosen type, in the order of the first type's list.
    std::vector<std::string> common = types.front().empty() ? std::vector<std::string>() : AppsForType(types.front());
    for (size_t t = 1; t < types.size(); ++t) {
        const std::vector<std::string> other = types[t].empty() ? std::vector<std::string>() : AppsForType(types[t]);
        // With A, B, C for the first type and C, A for the second, B is erased and A, C stay in
        // that order. An unknown type has an empty list and so empties the whole result.
        std::erase_if(common, [&](const std::string& id) { return std::find(other.begin(), other.end(), id) == other.end(); });
    }
    for (const std::string& id : common) {
        GDesktopAppInfo* app = g_desktop_app_info_new(id.c_str());
        if (!app) continue;
        const char* name = g_app_info_get_display_name(G_APP_INFO(app));
        model.apps.push_back({id, win::Utf8ToWide(name ? name : id.c_str())});
        g_object_unref(app);
    }
    model.fileManager = FileManagerAvailable();
    return true;
}

bool LaunchApplication(const std::string& appId, const std::vector<std::string>& uris) {
    GDesktopAppInfo* app = g_desktop_app_info_new(appId.c_str());
    if (!app) return false;
    GList* list = nullptr;
    // Walking backwards while prepending keeps the order of uris without a search for the list's
    // end each time. The nodes borrow the strings, so g_list_free below frees the links alone.
    for (auto it = uris.rbegin(); it != uris.rend(); ++it) list = g_list_prepend(list, const_cast<char*>(it->c_str()));
    GError* error = nullptr;
    const bool done = g_app_info_launch_uris(G_APP_INFO(app), list, nullptr, &error);
    if (error) g_error_free(error);
    g_list_free(list);
    g_object_unref(app);
    return done;
}

namespace {

// A connection of its own for each call: the shared one would end the process when its bus goes.
GDBusConnection* SessionBus() {
    GError* error = nullptr;
    char* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    // Clearing also resets the pointer to null, which GLib requires before error is passed to the
    // second call.
    if (error) g_clear_error(&error);
    if (!address) return nullptr;
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        address, GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    if (error) g_error_free(error);
    g_free(address);
    return bus;
}

void Release(GDBusConnection* bus) {
    g_dbus_connection_close_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
}

}  // namespace

bool FileManagerAvailable() {
    GDBusConnection* bus = SessionBus();
    if (!bus) return false;
    bool found = false;
    // The first question finds a running file manager, the second one that the bus can start on
    // demand, and a yes to the first skips the second. A failed call counts as no answer; each may
    // take up to two seconds.
    for (const char* method : {"NameHasOwner", "ListActivatableNames"}) {
        GError* error = nullptr;
        const bool owner = std::string(method) == "NameHasOwner";
        GVariant* reply = g_dbus_connection_call_sync(
            bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", method,
            owner ? g_variant_new("(s)", kFileManagerName) : nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, &error);
        if (error) g_error_free(error);
        if (!reply) continue;
        if (owner) {
            gboolean has = FALSE;
            g_variant_get(reply, "(b)", &has);
            found = has;
        } else {
            GVariantIter* names = nullptr;
            const char* name = nullptr;
            g_variant_get(reply, "(as)", &names);
            // The &s format borrows each name from the reply, so no name is freed here.
            while (g_variant_iter_loop(names, "&s", &name))
                if (std::string(name) == kFileManagerName) found = true;
            g_variant_iter_free(names);
        }
        g_variant_unref(reply);
        if (found) break;
    }
    Release(bus);
    return found;
}

bool CallFileManager(const char* method, const std::vector<std::string>& uris) {
    if (uris.empty()) return false;
    GDBusConnection* bus = SessionBus();
    if (!bus) return false;
    GVariantBuilder list;
    g_variant_builder_init(&list, G_VARIANT_TYPE("as"));
    for (const std::string& uri : uris) g_variant_builder_add(&list, "s", uri.c_str());
    GError* error = nullptr;
    // g_variant_new ends the builder and the call takes over the floating variant, so neither is
    // freed here.
    GVariant* reply = g_dbus_connection_call_sync(bus, kFileManagerName, kFileManagerPath, kFileManagerName, method,
                                                  g_variant_new("(ass)", &list, ""), nullptr, G_DBUS_CALL_FLAGS_NONE,
                                                  5000, nullptr, &error);
    if (error) g_error_free(error);
    if (reply) g_variant_unref(reply);
    Release(bus);
    // The reply is already released; only whether there was one is tested.
    return reply != nullptr;
}

std::wstring LocationText(const std::vector<std::wstring>& paths) {
    std::wstring text;
    for (const std::wstring& path : paths) {
        // The newline goes between paths, so /a and /b give two lines with none trailing.
        if (!text.empty()) text += L'\n';
        text += path;
    }
    return text;
}

}  // namespace shell
