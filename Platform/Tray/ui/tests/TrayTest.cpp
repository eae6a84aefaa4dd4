/*
 * Tests the choice of back end, the label conversion and the watcher query, without putting an
 * icon on a panel. The query runs against a dbus-daemon started for the test, whose address is
 * passed in explicitly, so the result does not depend on the desktop running the tests.
 */
#include "TrayUI/TrayIcon.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include <gio/gio.h>
#include <gtest/gtest.h>

#include "../src/TrayBackends.h"

namespace TrayTest_cpp {
namespace {
namespace {

TEST(TrayBackend, FirstThatCanShowAnIcon) {
    struct Case {
        bool statusIcon, watcher;
        tray::Backend expected;
    } cases[] = {
        {true, true, tray::Backend::StatusIcon},
        {true, false, tray::Backend::StatusIcon},
        {false, true, tray::Backend::Indicator},
        {false, false, tray::Backend::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tray::ChooseBackend(c.statusIcon, c.watcher), c.expected) << c.statusIcon << c.watcher;
    // Backend::None gives null even with empty handlers.
    EXPECT_EQ(tray::CreateTrayIcon(tray::Backend::None, {}, "test"), nullptr);
}

TEST(TrayBackend, MenuLabelsLoseTheirMnemonics) {
    EXPECT_EQ(tray::PlainMenuLabel(L"E&xit"), "Exit");
    EXPECT_EQ(tray::PlainMenuLabel(L"Fish && Chips"), "Fish & Chips");
    EXPECT_EQ(tray::PlainMenuLabel(L"&Open\tCtrl+O"), "Open");
    // The lone mark at the end stays, and the accented letter comes out as its two UTF-8 bytes.
    EXPECT_EQ(tray::PlainMenuLabel(L"Caf\u00e9 &"), "Caf\xc3\xa9 &");
}

// A bus of our own, so the test neither needs nor disturbs the session's.
class PrivateBus {
public:
    // Starts the daemon with its standard output on a pipe and reads the address it prints there.
    // A failure at any step leaves the address empty, which the test asserts on.
    PrivateBus() {
        int out[2];
        if (pipe(out) != 0) return;
        m_pid = fork();
        if (m_pid == 0) {
            dup2(out[1], 1);
            close(out[0]);
            // Without forking, the daemon keeps the child's process id, so the destructor can stop
            // it by m_pid.
            execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--print-address=1", nullptr);
            // Reached only when exec fails. _exit leaves without running the exit handlers copied
            // from the test process.
            _exit(127);
        }
        // The parent must drop its write end, or fgets would wait forever for end of file if the
        // child died without printing.
        close(out[1]);
        char buffer[512] = {};
        FILE* stream = fdopen(out[0], "r");
        if (stream && fgets(buffer, sizeof buffer, stream)) m_address = buffer;
        if (stream) fclose(stream);
        while (!m_address.empty() && (m_address.back() == '\n' || m_address.back() == '\r')) m_address.pop_back();
    }
    ~PrivateBus() {
        // The check matters: kill with -1, the value left by a failed pipe or fork, would signal
        // every process the user may signal.
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    const std::string& Address() const { return m_address; }

private:
    pid_t m_pid = -1;
    std::string m_address;
};

// Asks three times: before the name is taken, while a second connection owns it, and after that
// connection closes.
TEST(TrayBackend, WatcherIsSeenOnlyWhileItsNameIsOwned) {
    PrivateBus bus;
    ASSERT_FALSE(bus.Address().empty()) << "dbus-daemon did not start";
    EXPECT_FALSE(tray::HasStatusNotifierWatcher(bus.Address()));

    GError* error = nullptr;
    GDBusConnection* watcher = g_dbus_connection_new_for_address_sync(
        bus.Address().c_str(),
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    ASSERT_NE(watcher, nullptr) << (error ? error->message : "");
    // The bus grants the name to this connection, so it must stay open during the next query.
    GVariant* reply = g_dbus_connection_call_sync(
        watcher, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", "org.kde.StatusNotifierWatcher", 0u), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1,
        nullptr, &error);
    ASSERT_NE(reply, nullptr) << (error ? error->message : "");
    g_variant_unref(reply);
    EXPECT_TRUE(tray::HasStatusNotifierWatcher(bus.Address()));

    // Closing the connection makes the bus release the name, with no ReleaseName call.
    g_dbus_connection_close_sync(watcher, nullptr, nullptr);
    g_object_unref(watcher);
    EXPECT_FALSE(tray::HasStatusNotifierWatcher(bus.Address()));
}

TEST(TrayBackend, NoBusMeansNoWatcher) {
    // The address is not empty, so the session bus is not looked up; connecting fails and the
    // answer is false.
    EXPECT_FALSE(tray::HasStatusNotifierWatcher("unix:path=/nonexistent/lumvue-bus"));
}

}  // namespace
}  // namespace
}  // namespace TrayTest_cpp
