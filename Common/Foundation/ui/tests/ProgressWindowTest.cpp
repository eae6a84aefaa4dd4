/*
 * Drives real progress windows over a parent frame made afresh for each test. Progress goes in
 * through the window itself, the plain callback or CBasicProgress, and is read back from the
 * position and the gauge. A shown window disables its parent, and cancelling or destroying it
 * enables the parent again. A cancel click is only queued, so it takes effect when messages are
 * next pumped; after that the calls answer 0 instead of 1.
 */
#include "FoundationUI/ProgressWindow.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/gauge.h>

namespace ProgressWindowTest_cpp {
namespace {
namespace {

class ParentFrame : public ::testing::Test {
protected:
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "parent", wxDefaultPosition, wxSize(400, 300));
        frame->Show();
    }
    void TearDown() override {
        frame->Destroy();
        // Runs the frame's delayed deletion and leftover events now, so that they do not reach the
        // next test.
        wxTheApp->Yield(true);
    }
    // Queues the click instead of handling it, so it stays pending until someone pumps; the tests
    // of cancelling and of early destruction both need that gap. The queue owns the clone, so the
    // local event may go.
    void PressCancel(ProgressWindow& w) {
        auto* button = dynamic_cast<wxButton*>(w.Dialog()->FindWindow(wxID_CANCEL));
        ASSERT_NE(button, nullptr);
        wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
        click.SetEventObject(button);
        wxQueueEvent(button, click.Clone());
    }
    wxFrame* frame = nullptr;
};

TEST_F(ParentFrame, DelayedWindowThatFinishesEarlyIsNeverShown) {
    {
        // The delay is 500 ms, far longer than these eleven reports take, so the window goes
        // before it is due. The callback's 1 means go on.
        ProgressWindow w(nullptr, frame, 500, 0, 0, 0, 0);
        for (int i = 0; i <= 10; ++i) {
            EXPECT_EQ(ProgressCallback(&w, i, 10), 1);
            EXPECT_FALSE(w.Dialog()->IsShown());
            EXPECT_TRUE(frame->IsEnabled());
        }
    }
    EXPECT_TRUE(frame->IsEnabled());
}

TEST_F(ParentFrame, DelayedWindowAppearsAfterTheDelay) {
    ProgressWindow w(nullptr, frame, 30, 0, 0, 0, 0);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The 5 second limit turns a window that never appears into a failed check instead of a hang.
    // The loop has to pump, or the delay's end would go unnoticed.
    while (!w.Dialog()->IsShown() && std::chrono::steady_clock::now() < deadline) {
        w.PumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(w.Dialog()->IsShown());
    EXPECT_FALSE(frame->IsEnabled());
}

TEST_F(ParentFrame, WindowWithoutDelayShowsAndDisablesParentUntilDestroyed) {
    {
        ProgressWindow w(nullptr, frame, 0, 0, 0, 0, 0);
        EXPECT_TRUE(w.Dialog()->IsShown());
        EXPECT_FALSE(frame->IsEnabled());
        EXPECT_EQ(w.TemplateId(), 3003u);
    }
    EXPECT_TRUE(frame->IsEnabled());
}

TEST_F(ParentFrame, SubRangeAndRedundantReports) {
    ProgressWindow w(nullptr, frame, 0, 0, 0, 0, 0);
    // Later reports are scaled into 10 to 20 of a total of 21: 1 of 2 is half of that stretch, so
    // the position is 10 + 5 = 15.
    w.SetSubRange(10, 20, 21);
    w.SetProgress(1, 2);
    int pos = 0, range = 0;
    w.GetPosition(&pos, &range);
    EXPECT_EQ(pos, 15);
    EXPECT_EQ(range, 21);
    // Repeating the same report must leave the bar alone, which the unchanged update count shows.
    int updates = w.BarUpdates();
    w.SetProgress(1, 2);
    EXPECT_EQ(w.BarUpdates(), updates);
    w.ClearSubRange();
    w.SetProgress(40000, 80000);  // ranges past 16 bits
    w.GetPosition(&pos, &range);
    EXPECT_EQ(pos, 40000);
    EXPECT_EQ(range, 80000);
}

TEST_F(ParentFrame, TemplatesAndSecondText) {
    // Each row holds the constructor's last three arguments and the template they must select. The
    // second text is absent only from 3003 and 3013, where the first two are both 0.
    const int cases[][4] = {{0, 0, 0, 3003}, {0, 0, 1, 3013}, {1, 0, 0, 3007}, {1, 0, 1, 3016},
                            {0, 1, 0, 3008}, {1, 1, 1, 3014}};
    for (const auto& c : cases) {
        ProgressWindow w(nullptr, nullptr, 100, 0, c[0], c[1], c[2]);
        EXPECT_EQ(w.TemplateId(), UINT(c[3]));
        bool hasSub = w.Dialog()->FindWindow(IDC_PROGRESS_SUBTEXT) != nullptr;
        EXPECT_EQ(hasSub, c[3] != 3003 && c[3] != 3013);
        w.SetSubText(L"second");  // harmless without the control
    }
}

TEST_F(ParentFrame, CancelTurnsEveryLaterGoOnToZero) {
    CBasicProgress progress(nullptr, frame);
    progress.Start(L"Copying", 0, 10, 1, L"file 1", 1);
    EXPECT_EQ(progress.Step(1), 1);
    PressCancel(*progress.Window());
    // The queued click is handled inside this pump, which therefore already answers 0.
    EXPECT_EQ(progress.Window()->PumpMessages(), 0);
    EXPECT_FALSE(progress.Window()->Dialog()->IsShown());
    EXPECT_TRUE(frame->IsEnabled());
    EXPECT_EQ(progress.Step(1), 0);
    EXPECT_EQ(progress.SetPos(5), 0);
    EXPECT_EQ(progress.SetText(L"x"), 0);
    EXPECT_EQ(progress.StepWithText(L"y", 1), 0);
    EXPECT_EQ(progress.Finish(), 0);
    EXPECT_NE(progress.IsCancelled(), 0);
}

TEST_F(ParentFrame, ClickQueuedWhenTheWindowGoesIsHarmless) {
    {
        ProgressWindow w(nullptr, frame, 0, 0, 0, 0, 0);
        PressCancel(w);
    }
    // The click is still queued when its button is destroyed with the window; this pump must not
    // deliver it to the dead button.
    wxTheApp->Yield(true);
    EXPECT_TRUE(frame->IsEnabled());
}

TEST_F(ParentFrame, BasicProgressBarIsMonotoneAndFullAtTheEnd) {
    CBasicProgress progress(nullptr, frame);
    // From 5 to 25 in steps of 2 is a span of 20, so ten steps fill it: the first gives 2 / 20 =
    // 0.1, the tenth 1.0.
    progress.Start(L"Work", 5, 25, 2, L"", 0);
    auto* bar = dynamic_cast<wxGauge*>(progress.Window()->Dialog()->FindWindow(IDC_PROGRESS_BAR));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetValue(), 0);
    int last = -1;
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(progress.Step(1), 1);
        EXPECT_GT(bar->GetValue(), last);
        last = bar->GetValue();
        EXPECT_DOUBLE_EQ(progress.GetProgress(), (i + 1) * 2 / 20.0);
    }
    EXPECT_EQ(bar->GetValue(), bar->GetRange());

    progress.Start(L"Three", 0, 3, 1, L"", 1);
    // No step was made, so Finish alone has to carry the position from 0 to the end at 3.
    EXPECT_EQ(progress.Finish(), 1);
    EXPECT_EQ(progress.Position(), 3);
    EXPECT_DOUBLE_EQ(progress.GetProgress(), 1.0);
    EXPECT_EQ(bar->GetValue(), bar->GetRange());

    // An empty span does not divide by zero.
    progress.Start(L"Empty", 4, 4, 1, L"", 0);
    EXPECT_EQ(progress.Finish(), 1);
}

}  // namespace
}  // namespace
}  // namespace ProgressWindowTest_cpp
