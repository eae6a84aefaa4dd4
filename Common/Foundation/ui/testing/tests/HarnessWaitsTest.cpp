// The harness's input waits for the window's state, however late a busy machine brings it: keys
// given to a window that the server maps only later reach it, a window that takes longer than a
// quiet machine gives it is still found, and one that goes is told gone as it goes.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "ProgramTesting/ProgramHarness.h"

namespace HarnessWaitsTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::ReadFile;
using testing_program::WaitUntil;

// A GTK window titled argv[1], made at once (its id written to argv[3] + ".id", whole once the file
// is there) but mapped only argv[2] seconds later, or with argv[2] "on:<file>" once that file
// exists; each key it takes is appended to argv[3], one a line.
constexpr const char* kLateWindow = R"(
import os, sys, gi
gi.require_version('Gtk', '3.0')
gi.require_version('GdkX11', '3.0')
from gi.repository import Gtk, Gdk, GdkX11, GLib
title, when, out = sys.argv[1], sys.argv[2], sys.argv[3]
def took(what):
    with open(out, 'a') as f:
        f.write(what + '\n')
window = Gtk.Window(title=title)
window.set_default_size(240, 160)
window.connect('key-press-event', lambda w, e: took(Gdk.keyval_name(e.keyval)))
window.connect('destroy', Gtk.main_quit)
window.realize()
with open(out + '.id.part', 'w') as f:
    f.write(str(window.get_window().get_xid()))
os.replace(out + '.id.part', out + '.id')
def show():
    window.show_all()
    return False
if when.startswith('on:'):
    GLib.timeout_add(20, lambda: not os.path.exists(when[3:]) or show())
else:
    GLib.timeout_add(int(float(when) * 1000), show)
Gtk.main()
)";

class HarnessWaits : public testing_program::ProgramHarness {
protected:
    HarnessWaits() : ProgramHarness("/usr/bin/python3", "harness-waits") {}
    // The late window started: its program, the X id it has before it is mapped, and the file of
    // what it took.
    pid_t StartLateWindow(const std::string& title, const std::string& when, std::string& id) {
        fs::remove(Took());
        fs::remove(Took().string() + ".id");
        const pid_t pid = Start({"-c", kLateWindow, title, when, Took().string()}, root_ / "late.log");
        WaitUntil([&] { return fs::exists(Took().string() + ".id"); }, testing_program::kHangBound);
        id = ReadFile(Took().string() + ".id");
        return pid;
    }
    fs::path Took() const { return root_ / "took.txt"; }
};

struct LateInput {
    const char* what;
    std::function<void(const std::string& window)> give;
    const char* taken;  // the line the window writes for it
};

TEST_F(HarnessWaits, InputGivenBeforeTheWindowIsMappedReachesIt) {
    const LateInput cases[] = {
        {"keys", [](const std::string& window) { PressKeys(window, "a"); }, "a"},
        {"typed text", [](const std::string& window) { TypeText(window, "b"); }, "b"},
    };
    for (const LateInput& c : cases) {
        SCOPED_TRACE(c.what);
        std::string window;
        const fs::path mapNow = root_ / "map-now";
        fs::remove(mapNow);
        const pid_t pid = StartLateWindow("Late", "on:" + mapNow.string(), window);
        ASSERT_FALSE(window.empty()) << ReadFile(root_ / "late.log");
        ASSERT_FALSE(testing_program::IsWindowViewable(window)) << "the window is not mapped yet";
        // The input is given while the window is unmapped; the window maps while it waits.
        std::thread giver([&] { c.give(window); });
        std::ofstream(mapNow).put('1');
        giver.join();
        EXPECT_TRUE(WaitUntil([&] { return ReadFile(Took()).find(std::string(c.taken) + "\n") != std::string::npos; }, 10s))
            << ReadFile(Took()) << ReadFile(root_ / "late.log");
        EXPECT_TRUE(CloseWindow(window));
        EXPECT_EQ(Wait(pid), 0) << ReadFile(root_ / "late.log");
    }
}

// A window that shows after longer than a quiet machine takes for any step (12 s) is found.
TEST_F(HarnessWaits, AWindowThatComesLateIsFound) {
    std::string id;
    const pid_t pid = StartLateWindow("Slow to come", "12", id);
    const std::string found = FindWindow(pid, "^Slow to come$");
    EXPECT_EQ(found, id) << ReadFile(root_ / "late.log");
    EXPECT_TRUE(CloseWindow(id));
    EXPECT_EQ(Wait(pid), 0) << ReadFile(root_ / "late.log");
}

// The wait for a window to go tells that it stays while it is shown, and that it has gone once it
// is closed, as it goes rather than once a wait for a window to come (kHangBound) has run out.
TEST_F(HarnessWaits, AWindowThatGoesIsToldGoneAsItGoes) {
    std::string id;
    const pid_t pid = StartLateWindow("Going", "0", id);
    ASSERT_EQ(FindWindow(pid, "^Going$"), id) << ReadFile(root_ / "late.log");
    EXPECT_FALSE(WaitForWindowGone(pid, "^Going$", 2s)) << "shown, yet told gone";
    EXPECT_TRUE(CloseWindow(id));
    const auto closed = std::chrono::steady_clock::now();
    EXPECT_TRUE(WaitForWindowGone(pid, "^Going$"));
    EXPECT_LT(std::chrono::steady_clock::now() - closed, testing_program::kHangBound / 2);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(root_ / "late.log");
}

}  // namespace
}  // namespace HarnessWaitsTest_cpp
