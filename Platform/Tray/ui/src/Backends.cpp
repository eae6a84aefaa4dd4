/*
 * Finds which back end can show an icon on this desktop and builds it. The toolkit's answer comes
 * first; the session bus is asked for a watcher only when the toolkit reports no tray. Any failure
 * on the way to the bus, from a missing address to a call that times out, counts as no watcher.
 */
#include "TrayUI/TrayIcon.h"

#include <sys/stat.h>

#include <cstdlib>

#include <gio/gio.h>
#include <wx/string.h>
#include <wx/taskbar.h>

#include "TrayBackends.h"

namespace tray {

Backend ChooseBackend(bool statusIconAvailable, bool watcherPresent) {
    if (statusIconAvailable) return Backend::StatusIcon;
    if (watcherPresent) return Backend::Indicator;
    return Backend::None;
}

namespace {

// The session bus's address without starting one: GLib would otherwise launch a bus daemon of its
// own for a session that has none.
std::string SessionBusAddress() {
    // An empty variable counts as unset, so the lookup goes on to the runtime folder.
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) return address;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return {};
    const std::string socket = std::string(runtime) + "/bus";
    // The path is used only if a socket exists there. Otherwise the empty result makes
    // HasStatusNotifierWatcher answer false without connecting.
    struct stat st {};
    if (stat(socket.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode)) return {};
    return "unix:path=" + socket;
}

}  // namespace

bool HasStatusNotifierWatcher(const std::string& busAddress) {
    const std::string address = busAddress.empty() ? SessionBusAddress() : busAddress;
    if (address.empty()) return false;
    GError* error = nullptr;
    // A connection of its own, not GLib's shared one, so it can be closed below without cutting
    // off other users of the bus. The message-bus flag makes GLib say Hello, which the bus
    // requires before other calls.
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    if (!bus) {
        g_clear_error(&error);
        return false;
    }
    bool owned = false;
    constexpr int kTimeoutMs = 500;
    if (GVariant* reply = g_dbus_connection_call_sync(
            bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
            g_variant_new("(s)", "org.kde.StatusNotifierWatcher"), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE,
            kTimeoutMs, nullptr, &error)) {
        // GVariant writes a whole gboolean, which is an int, so a bool's address must not be
        // passed here.
        gboolean has = FALSE;
        g_variant_get(reply, "(b)", &has);
        owned = has;
        g_variant_unref(reply);
    }
    g_clear_error(&error);
    g_dbus_connection_close_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
    return owned;
}

Backend DetectBackend() {
    const bool statusIcon = wxTaskBarIcon::IsAvailable();
    return ChooseBackend(statusIcon, !statusIcon && HasStatusNotifierWatcher());
}

std::string PlainMenuLabel(const std::wstring& text) {
    std::wstring plain;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\t') break;  // a shortcut's text
        // A mark with nothing after it is kept. After a skipped mark the next character is taken
        // literally: "A&&&B" gives "A&B", the third mark being dropped before the B.
        if (text[i] == L'&' && i + 1 < text.size()) ++i;  // "&&" is one "&"
        plain += text[i];
    }
    return wxString(plain).ToStdString(wxConvUTF8);
}

std::unique_ptr<TrayIcon> CreateTrayIcon(Backend backend, Handlers handlers, const std::string& id,
                                        const std::string& iconFolder) {
    switch (backend) {
        // Only the indicator needs the id and the folder.
        case Backend::StatusIcon: return CreateStatusIcon(std::move(handlers));
        case Backend::Indicator: return CreateIndicator(std::move(handlers), id, iconFolder);
        case Backend::None: break;
    }
    return nullptr;
}

}  // namespace tray
