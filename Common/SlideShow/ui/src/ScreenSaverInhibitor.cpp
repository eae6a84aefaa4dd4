/*
 * Keeps the screen saver off during a show through D-Bus and calls back when the machine is about
 * to sleep. The session bus carries the inhibit request, the system bus the sleep signal; either
 * may be absent, and its part then does nothing.
 */
#include "SlideShowUI/ScreenSaverInhibitor.h"

#include <gio/gio.h>

#include <utility>

namespace {

constexpr const char* kSaverName = "org.freedesktop.ScreenSaver";
constexpr const char* kSaverPath = "/org/freedesktop/ScreenSaver";

// Returns null when the bus cannot be reached; otherwise the caller owns a reference and must
// release it.
GDBusConnection* Bus(GBusType type) {
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(type, nullptr, &error);
    if (error) g_error_free(error);
    return bus;
}

void OnPrepareForSleep(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                       gpointer self) {
    gboolean starting = FALSE;
    g_variant_get(parameters, "(b)", &starting);
    // The signal comes before sleep with true and again after waking with false; only the first is
    // passed on.
    if (starting) static_cast<CScreenSaverInhibitor*>(self)->Sleeping();
}

}  // namespace

CScreenSaverInhibitor::CScreenSaverInhibitor(std::function<void()> onSleep) : m_onSleep(std::move(onSleep)) {
    // Only ask for a bus that is there: without an address the library would try to start one.
    if (g_getenv("DBUS_SESSION_BUS_ADDRESS")) m_session = Bus(G_BUS_TYPE_SESSION);
    // Without a callback nobody would hear the signal, so the system bus is not opened.
    if (m_onSleep && g_file_test("/run/dbus/system_bus_socket", G_FILE_TEST_EXISTS)) m_system = Bus(G_BUS_TYPE_SYSTEM);
    if (m_system)
        m_subscription = g_dbus_connection_signal_subscribe(
            static_cast<GDBusConnection*>(m_system), "org.freedesktop.login1", "org.freedesktop.login1.Manager",
            "PrepareForSleep", "/org/freedesktop/login1", nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
            OnPrepareForSleep, this, nullptr);
}

CScreenSaverInhibitor::~CScreenSaverInhibitor() {
    Inhibit(false);
    if (m_system) {
        // Unsubscribed while the connection is still held, because the handler was given a raw
        // pointer to this object.
        if (m_subscription) g_dbus_connection_signal_unsubscribe(static_cast<GDBusConnection*>(m_system), m_subscription);
        g_object_unref(m_system);
    }
    if (m_session) g_object_unref(m_session);
}

// A nonzero m_cookie means the saver is held off, so repeated calls with the same value do
// nothing. Each call blocks for at most 2000 ms.
void CScreenSaverInhibitor::Inhibit(bool on) {
    if (!m_session || on == (m_cookie != 0)) return;
    auto* bus = static_cast<GDBusConnection*>(m_session);
    GError* error = nullptr;
    if (on) {
        GVariant* answer = g_dbus_connection_call_sync(bus, kSaverName, kSaverPath, kSaverName, "Inhibit",
                                                       g_variant_new("(ss)", "Lumvue", "Slide show"),
                                                       G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 2000,
                                                       nullptr, &error);
        if (answer) {
            // If the call fails, the cookie stays 0 and a later Inhibit(true) tries again.
            g_variant_get(answer, "(u)", &m_cookie);
            g_variant_unref(answer);
        }
    } else {
        GVariant* answer = g_dbus_connection_call_sync(bus, kSaverName, kSaverPath, kSaverName, "UnInhibit",
                                                       g_variant_new("(u)", m_cookie), nullptr,
                                                       G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, &error);
        if (answer) g_variant_unref(answer);
        // Forgotten even when the call failed, so the object counts as not inhibiting either way.
        m_cookie = 0;
    }
    if (error) g_error_free(error);
}
