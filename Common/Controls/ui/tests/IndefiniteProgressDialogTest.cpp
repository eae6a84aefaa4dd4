// The progress dialog against a worker thread sharing its quit record (also run under TSan).
#include "ControlsUI/EZSnakeCtrl.h"
#include "ControlsUI/IndefiniteProgressDialog.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/timer.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace IndefiniteProgressDialogTest_cpp {
namespace {

TEST(IndefiniteProgressDialog, EndsWhenTheWorkerSetsTheFlag) {
    auto* dialog = new CIndefiniteProgressDialog("Working", "Please wait", nullptr, true);
    EXPECT_EQ(dialog->Snake()->GetMax(), 150);
    EXPECT_FALSE(dialog->FindWindow(wxID_CANCEL)->IsShown());
    // The worker sets the flag once the bar has run (a timer of the dialog's loop looks), so that
    // the bar's run is seen however slowly a loaded machine shows the dialog.
    std::atomic<bool> barRan{false};
    wxTimer watch;
    watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { barRan = barRan || dialog->Snake()->GetPos() > 0; });
    watch.Start(10);
    std::thread worker([quit = dialog->GetQuitRecord(), &barRan] {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!barRan && std::chrono::steady_clock::now() < giveUp) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        quit->SetQuitRequested(1);
    });
    EXPECT_EQ(dialog->ShowModal(), 0);
    watch.Stop();
    EXPECT_TRUE(barRan) << "the bar ran meanwhile";
    worker.join();
    dialog->Destroy();
    wxTheApp->Yield(true);
}

TEST(IndefiniteProgressDialog, CancelTellsThePollingWorker) {
    auto* dialog = new CIndefiniteProgressDialog("Working", "Please wait", nullptr, false);
    const auto record = dialog->GetQuitRecord();
    std::atomic<int> polls{0};
    std::thread worker([quit = dialog->GetQuitRecord(), &polls] {
        while (!quit->IsQuitRequested()) {
            ++polls;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    dialog->CallAfter([dialog] {
        wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
        cancel.SetEventObject(dialog->FindWindow(wxID_CANCEL));
        dialog->FindWindow(wxID_CANCEL)->GetEventHandler()->ProcessEvent(cancel);
    });
    const int result = dialog->ShowModal();
    EXPECT_TRUE(result == wxID_CANCEL || result == 0);
    worker.join();  // ends only when the flag is seen
    dialog->Destroy();
    wxTheApp->Yield(true);
    EXPECT_TRUE(record->IsQuitRequested());
}

}  // namespace
}  // namespace IndefiniteProgressDialogTest_cpp
