// A private session bus (dbus-daemon started by the test) and a stand-in for the desktop's
// org.freedesktop.ScreenSaver served on it from a thread of the test: what a show asks of the
// desktop's saver is written down, without touching the user's own bus.
#pragma once

#include <gio/gio.h>
#include <signal.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ProgramTesting/Commands.h"

namespace fake_screen_saver {

// A session bus of the test's own, ended with the object; address empty when none could start.
class PrivateSessionBus {
public:
    // With --fork the command returns once the daemon is running, having printed the address on
    // the first line and the pid on the second. Output such as "unix:path=/tmp/b\n1234\n" gives
    // that address and pid 1234.
    PrivateSessionBus() {
        const std::string started = testing_program::Output(
            "dbus-daemon --config-file=/usr/share/dbus-1/session.conf --fork --print-address=1 --print-pid=1");
        const size_t line = started.find('\n');
        if (line == std::string::npos) return;
        pid_ = std::atoi(started.c_str() + line + 1);
        // The address is stored only with a usable pid, so a non-empty address always belongs to a
        // daemon the destructor can end.
        if (pid_ > 0) address_ = started.substr(0, line);
    }
    ~PrivateSessionBus() {
        // The guard matters: kill with pid 0 would signal the test's own process group.
        if (pid_ > 0) kill(pid_, SIGTERM);
    }
    // A copy would hold the same pid and end the daemon while the other object still uses it.
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;
    const std::string& Address() const { return address_; }

private:
    std::string address_;
    int pid_ = 0;
};

constexpr const char* kInterface = R"(<node><interface name="org.freedesktop.ScreenSaver">
  <method name="Inhibit"><arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="u" direction="out"/></method>
  <method name="UnInhibit"><arg type="u" direction="in"/></method></interface></node>)";

// The desktop's saver as far as the calls go: each call is written down.
class FakeSaver {
public:
    // Returns only after the thread has asked the bus for the name, so calls made afterwards have
    // an object to reach.
    explicit FakeSaver(const std::string& address) {
        thread_ = std::thread([this, address] { Serve(address); });
        while (!ready_) std::this_thread::yield();
    }
    ~FakeSaver() {
        g_main_loop_quit(loop_);
        // Serve and OnCall use the members below, so the thread must be finished before they are
        // destroyed.
        thread_.join();
    }
    // Returns a copy, because the serving thread may append while the caller reads.
    std::vector<std::string> Calls() {
        std::scoped_lock lock(mutex_);
        return calls_;
    }

private:
    void Serve(const std::string& address) {
        GMainContext* context = g_main_context_new();
        // GDBus delivers method calls to the context that is the thread's default at registration,
        // so this must come first for OnCall to run in this loop.
        g_main_context_push_thread_default(context);
        loop_ = g_main_loop_new(context, FALSE);
        GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
            address.c_str(), GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                  G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
        GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kInterface, nullptr);
        static const GDBusInterfaceVTable vtable = {&FakeSaver::OnCall, nullptr, nullptr, {}};
        // The object is registered before the name is requested, so whoever finds the name also
        // finds the object.
        g_dbus_connection_register_object(bus, "/org/freedesktop/ScreenSaver", node->interfaces[0], &vtable, this,
                                          nullptr, nullptr);
        GVariant* owned = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                      "org.freedesktop.DBus", "RequestName",
                                                      g_variant_new("(su)", "org.freedesktop.ScreenSaver", 4u),
                                                      nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
        if (owned) g_variant_unref(owned);
        // Set after loop_ is assigned; the atomic store makes that pointer visible to the
        // destructor's thread.
        ready_ = true;
        g_main_loop_run(loop_);
        g_dbus_node_info_unref(node);
        g_object_unref(bus);
        g_main_loop_unref(loop_);
        g_main_context_pop_thread_default(context);
        g_main_context_unref(context);
    }
    static void OnCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                       GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self) {
        auto* saver = static_cast<FakeSaver*>(self);
        std::scoped_lock lock(saver->mutex_);
        if (g_strcmp0(method, "Inhibit") == 0) {
            const gchar *application = nullptr, *reason = nullptr;
            // The &s format borrows the strings from parameters, so nothing is freed here; only
            // the application is recorded.
            g_variant_get(parameters, "(&s&s)", &application, &reason);
            saver->calls_.push_back(std::string("Inhibit ") + application);
            // Every Inhibit gets the same cookie, so a caller that hands it back is recorded as
            // "UnInhibit 4711".
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", 4711u));
        } else {
            // The interface declares just two methods, so anything else here is UnInhibit.
            guint32 cookie = 0;
            g_variant_get(parameters, "(u)", &cookie);
            saver->calls_.push_back("UnInhibit " + std::to_string(cookie));
            g_dbus_method_invocation_return_value(invocation, nullptr);
        }
    }

    std::thread thread_;
    std::atomic<bool> ready_{false};
    GMainLoop* loop_ = nullptr;
    std::mutex mutex_;
    std::vector<std::string> calls_;
};

}  // namespace fake_screen_saver
