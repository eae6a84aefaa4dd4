// The schedule and settings of a synchronisation job's timer: one calendar expression a line (the
// timer's triggers), the run's priority and the longest a run may take. The scheduler shows it
// through its editor seam when a job is scheduled.
#pragma once

#include <wx/dialog.h>

#include "TaskScheduler/SyncTask.h"

class wxSpinCtrl;
class wxTextCtrl;

class CSyncScheduleDialog : public wxDialog {
public:
    CSyncScheduleDialog(wxWindow* parent, const std::wstring& jobName, const synctask::TaskSchedule& schedule);
    // What the controls hold: blank lines are left out.
    synctask::TaskSchedule Schedule() const;

private:
    synctask::TaskSchedule schedule_;
    wxTextCtrl* triggers_ = nullptr;
    wxSpinCtrl* priority_ = nullptr;
    wxSpinCtrl* maxHours_ = nullptr;
};

// Makes the scheduler show the dialog over the active window; Remove takes it away again.
void InstallSyncScheduleDialog();
void RemoveSyncScheduleDialog();
