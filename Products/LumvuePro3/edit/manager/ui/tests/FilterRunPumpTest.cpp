// A filter that runs 300 ms on the user-interface thread, pumping from its progress callback:
// the timers of the host commands and a menu command that arrive meanwhile run once, after it.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/utils.h>

#include "EditManagerFakes.h"
#include "EditManagerUI/FilterHostWindow.h"
#include "ImageLibTesting/TestImages.h"

namespace FilterRunPumpTest_cpp {
namespace {
namespace {

constexpr int kMenuCommand = 5123;

// Runs the event loop by hand until `done` holds, for at most 5000 rounds of a millisecond's sleep
// each, so a condition that never comes true fails the test instead of hanging it. The condition
// is asked once more at the end, which counts one met in the last round.
template <class Done>
bool Pump(Done done) {
    for (int i = 0; i < 5000 && !done(); ++i) {
        wxTheApp->Yield(true);
        wxMilliSleep(1);
    }
    return done();
}

TEST(FilterRunPumpTest, CommandsArrivingDuringARunWaitAndRunOnceAfterIt) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "filter run", wxPoint(0, 0), wxSize(300, 200));
    frame->Show();
    FakeEditHost host;
    FakeCanvas canvas;
    FakePanel panel;
    CEditMgr manager;
    // Owned by its parent, the frame, which deletes it.
    auto* filterHost = new CFilterHostWindow(frame, manager);
    manager.Initialize(&canvas, &panel, filterHost, &host, 0, nullptr);
    BindEditManagerToToolkit(manager, frame);
    FakeDialog* dialog = nullptr;
    manager.SetDialogFactory([&](const FilterDialogRequest& request) {
        auto made = std::make_unique<FakeDialog>(request.className, 0);
        // The manager owns the dialog; this pointer serves to hang the run's function on it below.
        dialog = made.get();
        return std::unique_ptr<IFilterBase>(std::move(made));
    });
    manager.SetWorkingImage(testimg::Noise(64, 48, 24, 1));
    ASSERT_EQ(manager.OpenFilterGroup(L"COLOR", 0, 0, 0), 1);

    int menuRuns = 0, menuRunsWhileBusy = 0;
    frame->Bind(wxEVT_MENU, [&](wxCommandEvent&) {
        ++menuRuns;
        if (manager.IsBusy()) ++menuRunsWhileBusy;
    }, kMenuCommand);

    // One id for each command posted in the run below, in the order of the ids: 12 belongs to
    // PostOpenItem and 18 to ScheduleRefreshTools.
    const std::vector<int> waiting = {6, 7, 8, 9, 10, 12, 13, 14, 15, 16, 18};
    std::vector<int> runsDuring;
    int pumpedTimerTicks = 0;
    IFilterCB& callbacks = manager;
    dialog->duringRun = [&] {
        callbacks.PostPrevious();
        callbacks.PostNext();
        callbacks.PostGoTo(3);
        callbacks.PostSaveAs();
        callbacks.PostCopySettingsToHost();
        callbacks.PostOpenItem(2);
        callbacks.PostPlusKeyCommand();
        callbacks.PostMinusKeyCommand();
        callbacks.PostMultiplyKeyCommand();
        callbacks.PostDivideKeyCommand();
        manager.ScheduleRefreshTools();
        // Queued, not sent: the frame's handler would otherwise be called right here, inside the
        // run, whatever the pump lets through.
        wxQueueEvent(frame, new wxCommandEvent(wxEVT_MENU, kMenuCommand));
        // The filter's work: 300 ms of progress calls, each of which may pump.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        for (int done = 0; std::chrono::steady_clock::now() < end; ++done) {
            ASSERT_EQ(CEditMgr::ProgressCallback(&manager, done, 1000), 1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        for (int timer : waiting) {
            runsDuring.push_back(manager.TimerRuns(timer));
            // A stopped timer means its tick got through the pump and the manager killed it.
            // Together with a run count of 0 that shows the command was put off, not that its
            // timer was late.
            pumpedTimerTicks += filterHost->IsTimerRunning(timer) ? 0 : 1;
        }
    };
    manager.ScheduleApply();
    // Here the apply timer is a real one: the run starts from within this pumping, and the wait
    // ends once it is committed and the menu command has arrived.
    ASSERT_TRUE(Pump([&] { return host.history.size() == 1 && menuRuns > 0; }));
    EXPECT_EQ(runsDuring, std::vector<int>(waiting.size(), 0)) << "nothing ran inside the filter run";
    EXPECT_EQ(pumpedTimerTicks, int(waiting.size())) << "every timer fired during the run and was deferred";
    EXPECT_GT(host.progressReports, 0);
    // A little longer: nothing runs twice.
    const auto settle = std::chrono::steady_clock::now() + std::chrono::milliseconds(150);
    // The timers repeat, so one that was left running would tick again in this time and raise its
    // count.
    Pump([&] { return std::chrono::steady_clock::now() >= settle; });
    for (int timer : waiting) EXPECT_EQ(manager.TimerRuns(timer), 1) << "timer " << timer;
    EXPECT_EQ(menuRuns, 1);
    EXPECT_EQ(menuRunsWhileBusy, 0);
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "previous"), 1);
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "go to 3"), 1);
    // Destroy only marks a top-level window for deletion; the idle step below carries it out,
    // while the manager that the window's timers refer to still exists.
    frame->Destroy();
    wxTheApp->ProcessIdle();
}

}  // namespace
}  // namespace
}  // namespace FilterRunPumpTest_cpp
