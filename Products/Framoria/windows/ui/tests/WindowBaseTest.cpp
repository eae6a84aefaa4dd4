// The window base's own notice of the pointer: the pointer moved by XTest over a plain window of
// the base with a child of the base, on the test's own X server, and the messages the window got
// counted against the hover poll's ticks.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/window.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "FramoriaWindowsUI/WindowBase.h"
#include "ProgramTesting/ProgramHarness.h"
#include "ProgramTesting/ToolkitWaits.h"

namespace WindowBaseTest_cpp {
namespace {

using namespace std::chrono_literals;
using testing_program::Output;

namespace {

// Counts what the hover code sends and the poll's ticks.
class RecordingWnd : public TWnd {
public:
    void OnMouseHover(WPARAM, LPARAM) override { ++hovers; }
    void OnMouseLeave(WPARAM, LPARAM) override { ++leaves; }
    void OnTimer(WPARAM id, LPARAM lParam) override {
        TWnd::OnTimer(id, lParam);
        if (id == kHoverTimer) ++ticks;
    }
    int hovers = 0, leaves = 0, ticks = 0;
};

using testing_frame::PumpUntil;

void MovePointer(int x, int y) { Output("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y)); }

class WindowBaseHover : public ::testing::Test {
protected:
    void SetUp() override {
        MovePointer(1, 1);
        ASSERT_TRUE(window_.Create(0, L"HoverTest", L"hover", WS_VISIBLE, kLeft, kTop, 300, 200, nullptr, nullptr,
                                   nullptr));
        ASSERT_TRUE(child_.Create(0, L"HoverChild", L"", WS_CHILD | WS_VISIBLE, 50, 50, 60, 40, window_.GetHwnd(),
                                  nullptr, nullptr));
        ASSERT_TRUE(PumpUntil([&] { return window_.GetHwnd()->IsShownOnScreen() && window_.ticks >= 2; }));
    }
    void TearDown() override {
        child_.Destroy();
        window_.Destroy();
        PumpUntil([] { return false; }, 50ms);
    }
    // Waits for `count` more ticks of the window's hover poll.
    void WaitTicks(int count) {
        const int until = window_.ticks + count;
        ASSERT_TRUE(PumpUntil([&] { return window_.ticks >= until; }));
    }
    static constexpr int kLeft = 200, kTop = 150;
    RecordingWnd window_;
    RecordingWnd child_;
};

TEST_F(WindowBaseHover, OneHoverPerEntryALeaveWithinTwoPollsAndNoneOntoAChild) {
    for (int entry = 1; entry <= 2; ++entry) {
        SCOPED_TRACE("entry " + std::to_string(entry));
        MovePointer(kLeft + 200, kTop + 150);
        ASSERT_TRUE(PumpUntil([&] { return window_.hovers == entry; }));
        MovePointer(kLeft + 210, kTop + 160);
        MovePointer(kLeft + 220, kTop + 150);
        WaitTicks(3);
        EXPECT_EQ(window_.hovers, entry) << "moves inside are no new hover";
        EXPECT_EQ(window_.leaves, entry - 1);

        // The child is the window's own: the pointer on it has not left the window.
        MovePointer(kLeft + 70, kTop + 65);
        ASSERT_TRUE(PumpUntil([&] { return child_.hovers == entry; }));
        WaitTicks(3);
        EXPECT_EQ(window_.leaves, entry - 1) << "a move onto the child is no leave";
        MovePointer(kLeft + 200, kTop + 150);
        WaitTicks(2);
        EXPECT_EQ(window_.hovers, entry) << "coming back from the child is no new hover";

        const int ticksAtLeave = window_.ticks;
        MovePointer(kLeft + 500, kTop + 400);
        ASSERT_TRUE(PumpUntil([&] { return window_.leaves == entry; }));
        EXPECT_LE(window_.ticks - ticksAtLeave, 2) << "the leave comes within two polls";
        WaitTicks(3);
        EXPECT_EQ(window_.leaves, entry) << "one leave per departure";
        EXPECT_FALSE(window_.IsMouseInside());
    }
}

}  // namespace
}  // namespace
}  // namespace WindowBaseTest_cpp
