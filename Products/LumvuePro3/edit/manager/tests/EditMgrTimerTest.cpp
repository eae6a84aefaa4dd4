/*
 * Drives the edit manager over fakes with no clock: the fake filter host keeps each set timer as
 * an id with its delay, and a test plays the tick by calling FilterImage with that id. To act
 * while the manager is busy, a test hangs a function on the fake dialog's duringRun and starts a
 * preview or an apply; the function then runs inside the filter run. What the manager did is read
 * back from the host's call list, its history, the canvas and TimerRuns. Order matters: a filter
 * group has to be open before a preview or an apply can reach the dialog.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "EditManagerFakes.h"
#include "ImageLibTesting/TestImages.h"

namespace EditMgrTimerTest_cpp {
namespace {
namespace {

// The working image is in place before a test starts; the menu test below shows that without one
// even Save As is refused.
struct Timed : ManagerOverFakes {
    Timed() { manager.SetWorkingImage(testimg::Noise(4, 3, 24, 1)); }
};

// The host commands the dialogs post, with the timer each sets and its delay.
struct Posted {
    const char* name;
    // A member of the interface, not of the manager, so the call goes through IFilterCB as a
    // dialog's would. PostGoTo takes an argument and does not fit this type, which is why timer 8
    // is tested after the loop.
    void (IFilterCB::*post)();
    int timer, delay;
};
const Posted kPosted[] = {
    {"previous", &IFilterCB::PostPrevious, 6, 25},       {"next", &IFilterCB::PostNext, 7, 25},
    {"save as", &IFilterCB::PostSaveAs, 9, 50},          {"settings", &IFilterCB::PostCopySettingsToHost, 10, 50},
    {"plus key", &IFilterCB::PostPlusKeyCommand, 13, 25},
    {"minus key", &IFilterCB::PostMinusKeyCommand, 14, 25},
    {"multiply key", &IFilterCB::PostMultiplyKeyCommand, 15, 25},
    {"divide key", &IFilterCB::PostDivideKeyCommand, 16, 25},
};

TEST(EditMgrTimerTest, PostedCommandsSetTheirTimersAndRunOnceWhenTheyFire) {
    for (const Posted& posted : kPosted) {
        SCOPED_TRACE(posted.name);
        // A new bench for each row: timers and run counts of the row before would otherwise add to
        // this one's.
        Timed bench;
        (static_cast<IFilterCB&>(bench.manager).*posted.post)();
        // Checked before the delay is read, because indexing a map with a missing id would insert
        // it with delay 0 and hide that the timer was never set.
        ASSERT_EQ(bench.filterHost.timers.count(posted.timer), 1u);
        EXPECT_EQ(bench.filterHost.timers[posted.timer], posted.delay);
        // The tick, by hand. The host's timers repeat until killed, so the manager has to kill the
        // timer itself to make the command run once.
        bench.manager.FilterImage(posted.timer);
        EXPECT_EQ(bench.filterHost.timers.count(posted.timer), 0u) << "an idle manager kills the timer";
        EXPECT_EQ(bench.manager.TimerRuns(posted.timer), 1);
    }
    Timed bench;
    bench.manager.PostGoTo(17);
    // The tick carries the timer's id and nothing else: the 17 has to have been kept by the
    // manager since the post.
    bench.manager.FilterImage(8);
    EXPECT_EQ(bench.host.calls, std::vector<std::string>{"go to 17"});
}

// The edit-mode page's menu: Save As whenever there is a picture, Save only for an item the host
// can write back, sending a reduced copy never; a command whose answer is no does nothing.
TEST(EditMgrTimerTest, ThePageMenusSaveCommandsGoToTheHostsSave) {
    struct Row {
        int savable;  // -1: no current item
        bool picture;
        int saveAs, save, sendCopy;
    };
    // Naming Row in the first entry gives the list its type. The last row has a savable item but
    // no picture, and both saves are refused: Save needs the two together, Save As the picture
    // alone.
    for (const Row& row : {Row{1, true, 1, 1, 0}, {0, true, 1, 0, 0}, {-1, true, 1, 0, 0}, {1, false, 0, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << row.savable << " " << row.picture);
        ManagerOverFakes bench;
        bench.host.savable = row.savable;
        if (row.picture) bench.manager.SetWorkingImage(testimg::Noise(4, 3, 24, 1));
        EXPECT_EQ(bench.manager.CanRunPageCommand(CEditMgr::kPageSaveAsCommand), row.saveAs);
        EXPECT_EQ(bench.manager.CanRunPageCommand(CEditMgr::kPageSaveCommand), row.save);
        EXPECT_EQ(bench.manager.CanRunPageCommand(CEditMgr::kPageSendCopyCommand), row.sendCopy);
        // Run in each row, also where the answer above was 0: the refused command must leave
        // neither a host call nor a message.
        bench.manager.RunPageCommand(CEditMgr::kPageSaveCommand);
        bench.manager.RunPageCommand(CEditMgr::kPageSendCopyCommand);
        EXPECT_EQ(bench.host.calls, row.save ? std::vector<std::string>{"save"} : std::vector<std::string>{});
        EXPECT_EQ(bench.manager.messages.size(), row.save ? 1u : 0u) << "the saved picture says so";
    }
    // Save As goes through timer 9: the host's save that asks where.
    Timed bench;
    bench.manager.PostSaveAs();
    bench.manager.FilterImage(CEditMgr::kTimerSaveAs);
    EXPECT_EQ(bench.host.calls, std::vector<std::string>{"save as"});
    EXPECT_FALSE(bench.host.saved.has_value()) << "nothing of develop mode";
    EXPECT_EQ(bench.manager.messages.size(), 1u);
}

// A tick that arrives during a run is remembered, not counted: TimerRuns stays 0 for the waiting
// timers until the run is over. The test never fires them again afterwards, so the manager itself
// makes up for them before the apply's FilterImage returns, and two ticks of one timer become one
// run.
TEST(EditMgrTimerTest, TimersThatFireDuringARunWorkOnceItHasEnded) {
    Timed bench;
    ASSERT_EQ(bench.manager.OpenFilterGroup(L"COLOR", 0, 0, 0), 1);
    // The timers whose work is put off. Preview, apply and close act on the run itself and have
    // their own tests below.
    const std::vector<int> waiting = {6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18};
    std::vector<int> runsDuring;
    bench.dialog->duringRun = [&] {
        // As the run's progress pump would: each timer fires twice while the filter runs.
        for (int round = 0; round < 2; ++round)
            for (int timer : waiting) bench.manager.FilterImage(timer);
        for (int timer : waiting) runsDuring.push_back(bench.manager.TimerRuns(timer));
        EXPECT_EQ(bench.host.calls, std::vector<std::string>{"progress modal"}) << "no host command inside the run";
    };
    bench.manager.ScheduleApply();
    // Scheduling an apply must leave no preview timer set, or a preview would still be due beside
    // the commit.
    EXPECT_EQ(bench.filterHost.timers.count(CEditMgr::kTimerPreview), 0u);
    bench.manager.FilterImage(CEditMgr::kTimerApply);
    EXPECT_EQ(runsDuring, std::vector<int>(waiting.size(), 0));
    for (int timer : waiting) EXPECT_EQ(bench.manager.TimerRuns(timer), 1) << "timer " << timer;
    // The run's own three calls come first, then the waiting commands in rising order of timer: 6,
    // 7, 8, 9 and 18. The item is 0 because no PostGoTo came before timer 8. The other waiting
    // timers add nothing to this list.
    EXPECT_EQ(bench.host.calls,
              (std::vector<std::string>{"progress modal", "end progress", "applied", "previous", "next", "go to 0",
                                        "save as", "refresh tools"}));
}

TEST(EditMgrTimerTest, PreviewAndApplyTimersWhileBusyAskTheRunToStop) {
    Timed bench;
    ASSERT_EQ(bench.manager.OpenFilterGroup(L"COLOR", 0, 0, 0), 1);
    EXPECT_EQ(bench.manager.UpdatePreview(1), 1);
    EXPECT_EQ(bench.filterHost.timers[CEditMgr::kTimerPreview], 10) << "the preview delay";
    // Neither of the callback's two answers, so the check after the run also fails if duringRun
    // was never called.
    int stopAnswer = -1;
    bench.dialog->duringRun = [&] {
        EXPECT_EQ(bench.manager.UpdatePreview(1), 0) << "no new preview while busy";
        bench.manager.ScheduleApply();
        bench.manager.FilterImage(CEditMgr::kTimerApply);
        // The answer 0 asks the filter to stop; a run that nobody interrupts gets 1, as the pump
        // test checks.
        stopAnswer = CEditMgr::ProgressCallback(&bench.manager, 1, 2);
    };
    bench.manager.FilterImage(CEditMgr::kTimerPreview);
    EXPECT_EQ(stopAnswer, 0) << "the run stops at its next progress call";
    // Unlike a waiting host command, an apply that met a busy manager is not made up for at the
    // end of the run: its timer stays set and the next tick does the work.
    EXPECT_EQ(bench.filterHost.timers.count(CEditMgr::kTimerApply), 1u) << "the apply timer fires again";
    EXPECT_TRUE(bench.canvas.preview.IsNull()) << "a stopped preview shows nothing";
    // The second run has to go through undisturbed. Its single history entry also shows that the
    // stopped preview left none.
    bench.dialog->duringRun = nullptr;
    bench.manager.FilterImage(CEditMgr::kTimerApply);
    EXPECT_EQ(bench.host.history.size(), 1u);
}

TEST(EditMgrTimerTest, ClosingWhileBusyWaitsForTheRun) {
    Timed bench;
    ASSERT_EQ(bench.manager.OpenFilterGroup(L"COLOR", 0, 0, 0), 1);
    bench.dialog->duringRun = [&] {
        // While busy this sets timer 4 and no more: the dialog is in the middle of its run, and
        // destroying it here would pull it from under the code that is executing.
        bench.manager.EndFilterDialog(1);
        EXPECT_NE(bench.manager.GetOpenFilter(), nullptr);
        EXPECT_EQ(bench.filterHost.timers[CEditMgr::kTimerCloseDialog], 100);
        bench.manager.FilterImage(CEditMgr::kTimerCloseDialog);
        EXPECT_NE(bench.manager.GetOpenFilter(), nullptr) << "timer 4 waits while busy";
    };
    bench.manager.UpdatePreview(1);
    bench.manager.FilterImage(CEditMgr::kTimerPreview);
    // The end of the run does not close the dialog either; that takes the next tick of timer 4.
    EXPECT_NE(bench.manager.GetOpenFilter(), nullptr);
    bench.manager.FilterImage(CEditMgr::kTimerCloseDialog);
    EXPECT_EQ(bench.manager.GetOpenFilter(), nullptr);
}

// Opening another group while a filter runs (the run's pump let a command through) keeps the
// running dialog alive until its run has ended; timer 4 then closes it, and only it.
TEST(EditMgrTimerTest, AGroupOpenedDuringARunReplacesTheDialogOnlyAfterIt) {
    // The two runs deliver differently: a preview goes to the canvas, a commit to the working
    // image and the history. Neither may get the result of a replaced dialog.
    for (const char* run : {"preview", "commit"}) {
        SCOPED_TRACE(run);
        Timed bench;
        ASSERT_EQ(bench.manager.OpenFilterGroup(L"COLOR", 0, 0, 0), 1);
        FakeDialog* running = bench.dialog;
        // These live outside the dialog, so they can still be read after it has been destroyed.
        int runningEnded = 0, runningClosings = 0;
        running->destroyed = &runningEnded;
        running->duringRun = [&] {
            // A failed ASSERT in here leaves the lambda, not the test, which goes on to its own
            // checks after the run.
            ASSERT_EQ(bench.manager.OpenFilterGroup(L"EXPOSURE", 0, 0, 0), 1);
            EXPECT_EQ(runningEnded, 0) << "the running dialog lives on";
            runningClosings = running->closings;
        };
        // Held from before the run, so that IsSameBlock can tell the untouched image from a new
        // one with equal pixels.
        const CDIBPtr before = bench.manager.GetWorkingImage();
        if (std::string(run) == "preview") {
            bench.manager.UpdatePreview(1);
            bench.manager.FilterImage(CEditMgr::kTimerPreview);
            EXPECT_TRUE(bench.canvas.preview.IsNull()) << "the replaced dialog's preview is not shown";
        } else {
            EXPECT_EQ(bench.manager.ApplyFilter(0), 0);
            EXPECT_TRUE(bench.manager.GetWorkingImage().IsSameBlock(before)) << "nothing committed";
            EXPECT_TRUE(bench.host.history.empty());
        }
        EXPECT_EQ(runningEnded, 0);
        EXPECT_EQ(runningClosings, 0);
        ASSERT_NE(bench.manager.GetOpenFilter(), nullptr);
        EXPECT_EQ(bench.manager.GetOpenFilter()->GetGroup(), L"EXPOSURE");
        // The replaced dialog is still alive at this point although GetOpenFilter already answers
        // with the new one; timer 4 is what ends it.
        ASSERT_EQ(bench.filterHost.timers.count(CEditMgr::kTimerCloseDialog), 1u);
        bench.manager.FilterImage(CEditMgr::kTimerCloseDialog);
        EXPECT_EQ(runningEnded, 1);
        ASSERT_NE(bench.manager.GetOpenFilter(), nullptr) << "the new dialog stays open";
        EXPECT_EQ(bench.manager.GetOpenFilter()->GetGroup(), L"EXPOSURE");
    }
}

}  // namespace

// After the view scrolled the preview is made again for the part now shown, unless refreshes are
// suspended or the second view stands in for the main one.
TEST(EditMgrTimerTest, AScrollAsksForAPreviewUnlessSuspendedOrTheSecondViewIsShown) {
    // Declared before the bench and so destroyed after it: the host keeps a pointer to it.
    struct Tabs : IViewTabNavigation {
        int second = 0;
        int ShowsSecondView() override { return second; }
        void SwitchToSecondView(int show) override { second = show; }
        void TakeOverPan(int, int) override {}
        void PassScroll(int, int, int) override {}
    } tabs;
    Timed bench;
    bench.host.tabs = &tabs;
    EXPECT_EQ(bench.manager.RefreshAfterScroll(1, 0), 0) << "no filter open";
    ASSERT_EQ(bench.manager.OpenFilterGroup(L"COLOR", 0, 0, 0), 1);
    // Whatever opening the group set is dropped, so the preview timer counted below can come only
    // from the scroll.
    bench.filterHost.timers.clear();
    EXPECT_EQ(bench.manager.RefreshAfterScroll(1, 0), 1);
    EXPECT_EQ(bench.filterHost.timers.count(CEditMgr::kTimerPreview), 1u);
    bench.filterHost.timers.clear();
    tabs.second = 1;
    EXPECT_EQ(bench.manager.RefreshAfterScroll(1, 0), 0);
    // Back to the main view, so that the next refusal is due to the suspension alone.
    tabs.second = 0;
    bench.manager.SetRefreshSuspended(1);
    EXPECT_EQ(bench.manager.RefreshAfterScroll(1, 0), 0);
    EXPECT_TRUE(bench.filterHost.timers.empty());
}

// The frame's switch from develop to edit mode, refused while the manager is busy: timer 18 makes
// it, once, after the run (or at once on an idle manager).
TEST(EditMgrTimerTest, ASwitchToEditModeRefusedWhileBusyIsMadeOnTimer18) {
    for (const bool duringRun : {false, true}) {
        SCOPED_TRACE(duringRun ? "during a run" : "idle");
        Timed bench;
        ASSERT_EQ(bench.manager.OpenFilterGroup(L"COLOR", 0, 0, 0), 1);
        // Asks for the switch and fires its timer. On an idle manager that tick does the work;
        // inside a run it is put off like the other host commands.
        const auto rearm = [&] {
            bench.manager.RearmSwitchTimer();
            ASSERT_EQ(bench.filterHost.timers.count(CEditMgr::kTimerRefreshTools), 1u);
            EXPECT_EQ(bench.filterHost.timers[CEditMgr::kTimerRefreshTools], 25);
            bench.manager.FilterImage(CEditMgr::kTimerRefreshTools);
        };
        if (duringRun) {
            bench.dialog->duringRun = [&] {
                rearm();
                EXPECT_EQ(bench.host.calls, std::vector<std::string>{"progress modal"}) << "not inside the run";
            };
            bench.manager.ScheduleApply();
            bench.manager.FilterImage(CEditMgr::kTimerApply);
        } else {
            rearm();
        }
        // Guards the step back by two below, which would leave a shorter list. The last two calls
        // are compared because the run puts its progress calls ahead of them.
        ASSERT_GE(bench.host.calls.size(), 2u);
        EXPECT_EQ(std::vector<std::string>(bench.host.calls.end() - 2, bench.host.calls.end()),
                  (std::vector<std::string>{"refresh tools", "switch to edit"}));
        bench.host.calls.clear();
        // An ordinary refresh uses the same timer 18, so a switch request that outlived its first
        // tick would show up here as a second "switch to edit".
        bench.manager.ScheduleRefreshTools();
        bench.manager.FilterImage(CEditMgr::kTimerRefreshTools);
        EXPECT_EQ(bench.host.calls, std::vector<std::string>{"refresh tools"}) << "the switch is made once";
    }
}

}  // namespace
}  // namespace EditMgrTimerTest_cpp
