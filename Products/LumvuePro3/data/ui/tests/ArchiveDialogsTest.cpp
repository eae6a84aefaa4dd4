/*
 * Checks that a password asked for on a worker thread is typed into a dialog on the UI thread. A
 * DialogDriver plays the user from a timer, while AskFromWorker calls the prompt in a second
 * thread and pumps events in the first. The driver has to exist before the question is asked, as
 * it is what closes the dialog.
 */
#include "DataUI/ArchiveDialogs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

namespace ArchiveDialogsTest_cpp {
namespace {
namespace {

// Runs `act` on the password dialog once it is shown (from inside its modal loop).
class DialogDriver : public wxTimer {
public:
    // The timer repeats every 20 ms; ticks before the dialog is modal do nothing.
    explicit DialogDriver(std::function<void(CArcPasswordDlg&)> act) : m_act(std::move(act)) { Start(20); }
    void Notify() override {
        auto* dialog = dynamic_cast<CArcPasswordDlg*>(wxWindow::FindWindowById(CArcPasswordDlg::kTemplateID));
        if (!dialog || !dialog->IsModal()) return;
        // Stopped first, so that no further tick acts twice.
        Stop();
        sawOnUiThread = wxThread::IsMain();
        m_act(*dialog);
    }
    std::atomic<bool> sawOnUiThread{false};

private:
    std::function<void(CArcPasswordDlg&)> m_act;
};

// Gives up after 5000 rounds of at least a millisecond each.
void PumpUntil(const std::atomic<bool>& done) {
    for (int i = 0; i < 5000 && !done; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

struct Answer {
    std::atomic<bool> done{false};
    // Both start with values that a cancelled prompt must change, so the test can tell a written
    // result from an ignored one.
    bool given = true;
    std::string password = "untouched";
};

// The browse thread asks; the dialog runs on the UI thread while it waits.
void AskFromWorker(Answer& answer) {
    const ArchivePrompts prompts = MakeArchivePrompts(nullptr);
    std::thread worker([&] {
        answer.given = prompts.askPassword(L"trip.zip", answer.password);
        answer.done = true;
    });
    // Joining before the answer is in would block the very thread that has to run the dialog.
    PumpUntil(answer.done);
    worker.join();
}

}  // namespace

TEST(ArchiveDialogs, PasswordDialogRunsOnTheUiThreadAndCancelKeepsNothing) {
    bool okWasOff = false, okTurnedOn = false;
    DialogDriver driver([&](CArcPasswordDlg& dialog) {
        auto* ok = dynamic_cast<wxButton*>(dialog.FindWindow(wxID_OK));
        okWasOff = ok && !ok->IsEnabled();
        // SetValue sends a text event, which is what lets the dialog enable OK.
        dialog.GetEdit()->SetValue(L"typed secret");
        okTurnedOn = ok && ok->IsEnabled();
        wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
        dialog.ProcessWindowEvent(cancel);
    });
    Answer answer;
    AskFromWorker(answer);
    EXPECT_TRUE(driver.sawOnUiThread);
    EXPECT_TRUE(okWasOff);
    EXPECT_TRUE(okTurnedOn);
    EXPECT_FALSE(answer.given);
    EXPECT_TRUE(answer.password.empty());
}

TEST(ArchiveDialogs, OkGivesTheTypedPassword) {
    DialogDriver driver([](CArcPasswordDlg& dialog) {
        dialog.GetEdit()->SetValue(L"right");
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        dialog.ProcessWindowEvent(ok);
    });
    Answer answer;
    AskFromWorker(answer);
    EXPECT_TRUE(answer.given);
    EXPECT_EQ(answer.password, "right");
}

}  // namespace
}  // namespace ArchiveDialogsTest_cpp
