// A status-notifier watcher on a bus of the test's own, standing for a desktop's panel: a
// program's tray icon registers with it, and a test reads and clicks the icon's menu over the bus.
#pragma once

#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include <gio/gio.h>

#include "ProgramTesting/ProgramHarness.h"

namespace testing_program {

// A status-notifier watcher on a bus of the test's own: the program's tray icon registers with it,
// and the test then clicks the icon's menu items over the bus as a panel would.
class FakeTrayPanel {
public:
    // Starts a private bus daemon, which prints its address on the first line and its pid on the
    // second, then serves on a thread. Without an address no thread starts and Ready() stays
    // false.
    FakeTrayPanel() {
        const std::string out = Output("dbus-daemon --session --fork --print-address=1 --print-pid=1");
        std::istringstream lines(out);
        std::string pid;
        std::getline(lines, address_);
        std::getline(lines, pid);
        daemon_ = std::atoi(pid.c_str());
        if (address_.empty()) return;
        thread_ = std::thread([this] { Serve(); });
        // Waits at most 2 s (200 times 10 ms) for Serve to have its bus name answered, so a
        // program started after the constructor finds the watcher there.
        for (int i = 0; i < 200 && !ready_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ~FakeTrayPanel() {
        if (loop_) {
            g_main_loop_quit(loop_);
        }
        // The thread uses this object's members, so it has to end before they are destroyed; it
        // also ends before the daemon, so that Serve closes its connection while the bus still
        // runs.
        if (thread_.joinable()) thread_.join();
        // The pid stays -1 or becomes 0 when none was read, and kill would take either as a whole
        // set of processes.
        if (daemon_ > 0) ::kill(daemon_, SIGTERM);
    }
    const std::string& Address() const { return address_; }
    bool Ready() const { return ready_; }
    // The bus name of the first icon that registered, once one has.
    std::string WaitForItem() {
        // Polls for at most 10 s (400 times 25 ms). The lock is released before each sleep, so
        // that OnCall can store the name meanwhile; an empty string means that no icon came.
        for (int i = 0; i < 400; ++i) {
            {
                std::lock_guard lock(lock_);
                if (!item_.empty()) return item_;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return {};
    }

private:
    static constexpr const char* kXml =
        "<node><interface name='org.kde.StatusNotifierWatcher'>"
        "<method name='RegisterStatusNotifierItem'><arg type='s' direction='in'/></method>"
        "<method name='RegisterStatusNotifierHost'><arg type='s' direction='in'/></method>"
        "<property name='RegisteredStatusNotifierItems' type='as' access='read'/>"
        "<property name='IsStatusNotifierHostRegistered' type='b' access='read'/>"
        "<property name='ProtocolVersion' type='i' access='read'/>"
        "</interface></node>";

    // Runs on thread_ until the destructor quits the loop. The context is made this thread's
    // default before the object is registered, because GDBus delivers an object's calls in the
    // context that was the default at registration.
    void Serve() {
        GMainContext* context = g_main_context_new();
        g_main_context_push_thread_default(context);
        loop_ = g_main_loop_new(context, FALSE);
        GError* error = nullptr;
        GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
            address_.c_str(),
            GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &error);
        if (bus) {
            GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kXml, nullptr);
            static const GDBusInterfaceVTable vtable = {&FakeTrayPanel::OnCall, &FakeTrayPanel::OnGet, nullptr, {}};
            // The object is registered before the name is requested: a program that sees the name
            // appear can call at once, and its call waits in the context until the loop runs.
            g_dbus_connection_register_object(bus, "/StatusNotifierWatcher", node->interfaces[0], &vtable, this, nullptr, nullptr);
            GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                                          "RequestName", g_variant_new("(su)", "org.kde.StatusNotifierWatcher", 0u),
                                                          G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
            if (reply) g_variant_unref(reply);
            ready_ = reply != nullptr;
            g_main_loop_run(loop_);
            g_dbus_node_info_unref(node);
            g_dbus_connection_close_sync(bus, nullptr, nullptr);
            g_object_unref(bus);
        }
        g_clear_error(&error);
        g_main_context_pop_thread_default(context);
        g_main_loop_unref(loop_);
        g_main_context_unref(context);
    }
    // Runs on the Serve thread, hence the lock around item_. The sender's unique bus name is kept
    // instead of the argument, and only the first registration counts.
    static void OnCall(GDBusConnection*, const gchar* sender, const gchar*, const gchar*, const gchar* method, GVariant*,
                       GDBusMethodInvocation* invocation, gpointer self) {
        if (std::strcmp(method, "RegisterStatusNotifierItem") == 0) {
            auto* panel = static_cast<FakeTrayPanel*>(self);
            std::lock_guard lock(panel->lock_);
            if (panel->item_.empty()) panel->item_ = sender;
        }
        // Every method gets an empty reply, a host's registration too; a call left unanswered
        // would keep its caller waiting until its timeout.
        g_dbus_method_invocation_return_value(invocation, nullptr);
    }
    // Tells the icon that a host is present. The final return serves the one other property kXml
    // declares, the item list, which reads as empty whether or not an icon has registered.
    static GVariant* OnGet(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* property, GError**, gpointer) {
        if (std::strcmp(property, "IsStatusNotifierHostRegistered") == 0) return g_variant_new_boolean(TRUE);
        if (std::strcmp(property, "ProtocolVersion") == 0) return g_variant_new_int32(0);
        return g_variant_new_strv(nullptr, 0);
    }

    std::string address_;
    pid_t daemon_ = -1;
    std::thread thread_;
    GMainLoop* loop_ = nullptr;
    std::atomic<bool> ready_ = false;
    std::mutex lock_;
    // Written on the Serve thread and read by the test's thread, both under lock_.
    std::string item_;
};

// The id of the menu item labelled `label` in a dbusmenu layout ((ia{sv}av)), -1 when none.
inline int FindMenuItem(GVariant* layout, const std::string& label) {
    gint32 id = 0;
    GVariant* properties = nullptr;
    GVariant* children = nullptr;
    // Each @ in the format hands out a new reference, which the two unrefs at the end give back.
    g_variant_get(layout, "(i@a{sv}@av)", &id, &properties, &children);
    int found = -1;
    // The text is borrowed from the properties, so it is compared while they are held. The whole
    // label must match, including an underscore that marks a mnemonic.
    if (const char* text = nullptr; g_variant_lookup(properties, "label", "&s", &text) && label == text) found = id;
    // Searches depth first and stops at the first match. With an unlabelled root 0 over 3 "Open"
    // and 7 "Exit", a search for "Exit" gets -1 from 3, then 7 from the next child, which ends the
    // loop.
    for (gsize i = 0; found < 0 && i < g_variant_n_children(children); ++i) {
        // The children array holds each child boxed in a variant, so it is unwrapped before the
        // recursion, which expects the bare layout tuple.
        GVariant* boxed = g_variant_get_child_value(children, i);
        GVariant* child = g_variant_get_variant(boxed);
        found = FindMenuItem(child, label);
        g_variant_unref(child);
        g_variant_unref(boxed);
    }
    g_variant_unref(properties);
    g_variant_unref(children);
    return found;
}

// Clicks the item labelled `label` of the menu of the icon `item` (a bus name on the panel's bus
// at `address`), as a panel does; empty on success, else what failed.
inline std::string ClickTrayMenuItem(const std::string& address, const std::string& item, const std::string& label) {
    GError* error = nullptr;
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    std::string failure;
    // Adds the GLib message when there is one, then clears the error: the next call that takes
    // &error needs it to be null.
    const auto fail = [&](const std::string& what) {
        failure = what + (error ? std::string(": ") + error->message : std::string());
        g_clear_error(&error);
    };
    if (!bus) {
        fail("no bus");
        return failure;
    }
    // The icon names its menu.
    GVariant* menuPath = g_dbus_connection_call_sync(
        bus, item.c_str(), "/org/ayatana/NotificationItem/lumvue_pro", "org.freedesktop.DBus.Properties", "Get",
        g_variant_new("(ss)", "org.kde.StatusNotifierItem", "Menu"), G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, 5000,
        nullptr, &error);
    std::string path;
    if (menuPath) {
        GVariant* pathValue = nullptr;
        g_variant_get(menuPath, "(v)", &pathValue);
        // Copied into a string of its own, since the characters belong to pathValue, which is
        // released next.
        path = g_variant_get_string(pathValue, nullptr);
        g_variant_unref(pathValue);
        g_variant_unref(menuPath);
    } else {
        fail("no menu");
    }
    int id = -1;
    if (!path.empty()) {
        // Asks for the tree from the root (0), at full depth (-1), with all properties (an empty
        // name list), waiting at most 5 s.
        GVariant* layout = g_dbus_connection_call_sync(bus, item.c_str(), path.c_str(), "com.canonical.dbusmenu",
                                                       "GetLayout", g_variant_new("(ii@as)", 0, -1, g_variant_new_strv(nullptr, 0)),
                                                       nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
        if (layout) {
            // The reply holds a revision number first and the layout second, so child 1 is the
            // root that FindMenuItem takes.
            GVariant* tree = g_variant_get_child_value(layout, 1);
            id = FindMenuItem(tree, label);
            g_variant_unref(tree);
            g_variant_unref(layout);
            if (id < 0) failure = "no " + label + " item in the tray menu";
        } else {
            fail("no menu layout");
        }
    }
    // An id is found only when the path, the layout and the item all were, so an earlier failure
    // passes by here with its text kept and still reaches the closing of the bus.
    if (id >= 0) {
        GVariant* clicked = g_dbus_connection_call_sync(
            bus, item.c_str(), path.c_str(), "com.canonical.dbusmenu", "Event",
            g_variant_new("(isvu)", id, "clicked", g_variant_new_int32(0), 0u), nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr,
            &error);
        if (clicked)
            g_variant_unref(clicked);
        else
            fail("the click was refused");
    }
    g_dbus_connection_close_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
    return failure;
}

}  // namespace testing_program
