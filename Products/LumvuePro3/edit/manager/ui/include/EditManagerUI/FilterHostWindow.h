// The window that owns the edit manager's timers until the filter host dialog takes its place in
// the edit panel: each timer's tick goes to the manager's FilterImage with the timer's id. Also
// the manager's bindings to the toolkit: its warning box, and the pump of its filter runs.
#pragma once

#include <map>
#include <memory>

#include <wx/timer.h>
#include <wx/window.h>

#include "Edit/FilterBase.h"

class CEditMgr;

class CFilterHostWindow : public wxWindow, public IFilterHostDialog {
public:
    CFilterHostWindow(wxWindow* parent, CEditMgr& manager);
    ~CFilterHostWindow() override;

    // A timer set again starts over with the new delay; it repeats until killed.
    void SetTimer(int id, int milliseconds) override;
    void KillTimer(int id) override;
    bool IsTimerRunning(int id) const;

private:
    class Timer;
    CEditMgr& m_manager;
    std::map<int, std::unique_ptr<Timer>> m_timers;
};

// While a filter runs on the user-interface thread its progress callback lets through only
// paint, timer and the progress window's own events: a menu command, a key or a second slider
// move waits until the run has ended, so nothing re-enters the filter.
void PumpFilterRunEvents();

// Binds the manager to the toolkit: the warning box of the filter dialogs and the run's pump.
void BindEditManagerToToolkit(CEditMgr& manager, wxWindow* boxParent);
