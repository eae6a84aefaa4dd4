// The screen-saver inhibition against a private session bus (dbus-daemon started by the test)
// and a stand-in org.freedesktop.ScreenSaver served on a thread of the test: Inhibit once while
// on, UnInhibit with the same cookie when released or destroyed; nothing without a bus.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "FakeScreenSaver.h"
#include "SlideShowUI/ScreenSaverInhibitor.h"

namespace ScreenSaverInhibitorTest_cpp {
namespace {

using fake_screen_saver::FakeSaver;

TEST(ScreenSaverInhibitorTest, InhibitsOnceAndReleasesWithItsCookie) {
    fake_screen_saver::PrivateSessionBus bus;
    ASSERT_FALSE(bus.Address().empty());
    const std::string& address = bus.Address();
    setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    {
        FakeSaver saver(address);
        {
            CScreenSaverInhibitor inhibitor;
            inhibitor.Inhibit(true);
            inhibitor.Inhibit(true);
            EXPECT_TRUE(inhibitor.IsInhibited());
            inhibitor.Inhibit(false);
            EXPECT_FALSE(inhibitor.IsInhibited());
            inhibitor.Inhibit(true);
        }  // released as it goes
        EXPECT_EQ(saver.Calls(), (std::vector<std::string>{"Inhibit Lumvue", "UnInhibit 4711", "Inhibit Lumvue",
                                                           "UnInhibit 4711"}));
    }
    unsetenv("DBUS_SESSION_BUS_ADDRESS");

    CScreenSaverInhibitor without;  // no bus: nothing to call, nothing held
    without.Inhibit(true);
    EXPECT_FALSE(without.IsInhibited());
}

}  // namespace
}  // namespace ScreenSaverInhibitorTest_cpp
