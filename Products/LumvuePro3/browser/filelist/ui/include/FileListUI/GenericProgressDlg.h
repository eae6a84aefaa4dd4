// The modal progress dialog that runs one routine on a worker thread: message 10143 from the
// routine ends it with OK, 10146 (or its Cancel button, after the cancel routine) with Cancel.
// The least of it the lists need: a text, a running bar and the Cancel button.
#pragma once

#include <functional>
#include <thread>

#include <wx/dialog.h>
#include <wx/timer.h>

class CGenericProgressDlg : public wxDialog {
public:
    static constexpr int kDoneMessage = 10143, kCancelledMessage = 10146;
    // `work` gets the dialog to post to; `cancel` asks it to stop (it still posts when it ends).
    CGenericProgressDlg(wxWindow* parent, int textID, int captionID, std::function<void(wxEvtHandler*)> work,
                        std::function<void()> cancel);
    ~CGenericProgressDlg() override;
    int ShowModal() override;

private:
    std::function<void(wxEvtHandler*)> m_work;
    std::function<void()> m_cancel;
    std::thread m_thread;
    // The bar's pulse: it goes with the dialog (a timer left running would call a dialog that is
    // gone).
    wxTimer m_pulse;
    bool m_cancelled = false;
};
