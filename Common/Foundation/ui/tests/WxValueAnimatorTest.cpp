/*
 * These tests run the animator against a live event loop and check both ways it reports: as
 * command events to a target window, or through a callback when there is no target. Values are
 * collected in a vector, and the last one must equal the end value exactly.
 */
#include "FoundationUI/WxValueAnimator.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>
#include <wx/app.h>
#include <wx/frame.h>

namespace WxValueAnimatorTest_cpp {
namespace {
namespace {

struct Report {
    int id;
    long firstParameter;
    int value;
};

class ValueAnimatorWindow : public ::testing::Test {
protected:
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "fader");
        frame->Bind(EVT_VALUE_ANIMATOR, [this](wxCommandEvent& e) {
            reports.push_back({e.GetId(), e.GetExtraLong(), e.GetInt()});
        });
    }
    void TearDown() override {
        frame->Destroy();
        wxTheApp->Yield(true);
    }
    // Runs the event loop until the animator has finished (or a generous deadline).
    void RunUntilDone(const WxValueAnimator& animator) {
        // Yield lets queued reports reach the frame. The deadline keeps a stuck animation from
        // hanging the run, so callers check IsRunning afterwards to detect a time-out.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (animator.IsRunning() && std::chrono::steady_clock::now() < deadline) {
            wxTheApp->Yield(true);
            wxMilliSleep(2);
        }
    }

    wxFrame* frame = nullptr;
    std::vector<Report> reports;
};

TEST_F(ValueAnimatorWindow, ReportsArriveAsEventsWithTheMessageNumber) {
    WxValueAnimator animator;
    ASSERT_NE(animator.Start(0.3, 0.03, 0, 255, frame, 1024 + 7, 42), 0);
    RunUntilDone(animator);
    ASSERT_FALSE(animator.IsRunning());
    ASSERT_GE(reports.size(), 2u);
    for (size_t i = 0; i < reports.size(); ++i) {
        EXPECT_EQ(reports[i].id, 1024 + 7);
        EXPECT_EQ(reports[i].firstParameter, 42);
        if (i) {
            EXPECT_GE(reports[i].value, reports[i - 1].value);
        }
    }
    EXPECT_EQ(reports.back().value, 255);
    // Stop returns 0 because the animation has already ended.
    EXPECT_EQ(animator.Stop(), 0);
}

TEST_F(ValueAnimatorWindow, WithoutTargetTheCallbackReports) {
    std::vector<double> values;
    WxValueAnimator animator;
    // A lambda without captures converts to a plain function pointer, so the vector travels
    // through the untyped argument.
    animator.SetCallback([](void* self, double v) { static_cast<std::vector<double>*>(self)->push_back(v); }, &values);
    // Equal ends leave nothing to animate, so Start returns 0.
    EXPECT_EQ(animator.Start(0.2, 0.02, 3, 3), 0);
    ASSERT_NE(animator.Start(0.2, 0.02, 10, -10), 0);
    RunUntilDone(animator);
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values.back(), -10);
    EXPECT_TRUE(reports.empty());
}

}  // namespace
}  // namespace
}  // namespace WxValueAnimatorTest_cpp
