// The two windows through which the originals controller talks to the user: the question before
// kept originals are put back, and the progress of putting them back. The data layer reaches
// them through its confirmation and run-with-progress hooks, which InstallOriginalsDialogs fills.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <wx/dialog.h>

class wxGauge;
class wxStaticText;
struct RestoreWork;

inline constexpr int kOriginalsConfirmDialog = 21487, kOriginalsConfirmIcon = 21481;
inline constexpr int kRestoreProgressDialog = 21560, kRestoreProgressText = 21564, kRestoreProgressBar = 21565;

class COriginalsConfirmDlg : public wxDialog {
public:
    explicit COriginalsConfirmDlg(wxWindow* parent);
};

// Runs the restore worker while it shows how far the worker is. The worker reaches the dialog
// only through the work record's three calls, which post to the user-interface thread. Cancel,
// Escape and the close box stop the worker before its next item, unless it has finished already:
// the worker and the dialog each try to clear the record's `running`, and only the one that
// clears it decides how the run ends.
class CRestoreProgressDlg : public wxDialog {
public:
    enum State { kRunning = 0, kFinished = 1, kCancelled = 2 };

    // `start` lets the worker go; it is called once, when the dialog initialises.
    CRestoreProgressDlg(RestoreWork& work, std::function<void()> start);

    // On the user-interface thread.
    void SetRange(int32_t maximum, int32_t position, int32_t step);
    void Step(const std::wstring& text);
    void Finish();
    State GetState() const { return m_state; }

private:
    void Cancel();

    wxGauge* m_bar = nullptr;
    wxStaticText* m_text = nullptr;
    int32_t m_maximum = 0, m_position = 0, m_step = 1;
    State m_state = kRunning;
    RestoreWork& m_work;
    std::function<void()> m_start;
};

// Hook 18: the question over `owner` (a wxWindow*); true only for OK.
bool ConfirmOriginals(void* owner);
// Hook 19: runs `procedure` with `block` (a RestoreWork) on a thread of its own behind the
// progress dialog and waits for it. The record's `succeeded` after OK, else 0.
int32_t RunRestoreWithProgress(void* (*procedure)(void*), void* block);
// Puts both into the data manager's hooks, and the question before an original is rewritten
// with automatic levels.
void InstallOriginalsDialogs();
