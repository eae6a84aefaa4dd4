/*
 * Checks the busy animation by calling Tick directly and reading its frame, interval and drawing
 * flag, so no step has to wait for the timer.
 */
#include <gtest/gtest.h>

#include <wx/frame.h>

#include "ChromeUI/ToolBarActivityAnimation.h"
#include "WindowTesting.h"

namespace ActivityAnimationTest_cpp {
namespace {
namespace {

// Stands in for the transfer source; the test flips its two flags between ticks.
struct FakeTransfers : IBusySource {
    bool pending = false, running = false;
    bool HasPendingTransfers() const override { return pending; }
    bool HasRunningTransfers() const override { return running; }
};

TEST(ActivityAnimation, TurnsWhileBusyAndRestsWhileIdle) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bar", wxPoint(0, 0), wxSize(200, 60));
    frame->Show();
    FakeTransfers transfers;
    CToolBarActivityAnimation animation(&transfers, wxRect(10, 4, 24, 24), frame);
    // The whole 16 x 16 frame around the button's centre.
    EXPECT_EQ(animation.Rect(), wxRect(14, 8, 16, 16));
    animation.Start();
    // A second Start must leave the running timer and its interval alone.
    animation.Start();
    EXPECT_EQ(animation.Interval(), CToolBarActivityAnimation::kBusyMs);

    animation.Tick();  // idle: nothing drawn, a slow check
    EXPECT_FALSE(animation.IsDrawing());
    EXPECT_EQ(animation.FrameIndex(), 0);
    EXPECT_EQ(animation.Interval(), CToolBarActivityAnimation::kIdleMs);

    transfers.running = true;
    // The loop runs one full turn, so its last tick also checks the wrap from the last frame back
    // to 0.
    for (int i = 1; i <= animation.FrameCount(); ++i) {
        animation.Tick();
        EXPECT_EQ(animation.FrameIndex(), i % animation.FrameCount());
    }
    EXPECT_TRUE(animation.IsDrawing());
    EXPECT_EQ(animation.Interval(), CToolBarActivityAnimation::kBusyMs);

    transfers.running = false;
    transfers.pending = true;
    animation.Tick();
    EXPECT_TRUE(animation.IsDrawing()) << "pending transfers count as busy";
    transfers.pending = false;
    animation.Tick();
    EXPECT_FALSE(animation.IsDrawing());
    animation.Stop();
    // A stopped animation reports an interval of 0.
    EXPECT_EQ(animation.Interval(), 0);
    frame->Destroy();
    // Destroy only queues a top-level window for deletion, so events are handled once more before
    // the test ends.
    Settle(2);
}

}  // namespace
}  // namespace
}  // namespace ActivityAnimationTest_cpp
