// What the export and optimisation runs report to the progress page: the state of a row, the bar,
// the status line, their texts, and a message. The runs call it from their worker and from the
// catalog's job threads, so an implementation posts to its window (the page) and is
// thread-safe; tests record the calls.
#pragma once

#include <string>

#include "Maintenance/MaintenanceWizard.h"

enum class RowState { kRunning, kDone, kFailed };

class CMaintenanceProgress {
public:
    virtual ~CMaintenanceProgress() = default;
    virtual void SetRow(int row, RowState state) = 0;
    virtual void ShowBar(bool shown) = 0;
    virtual void ShowStatus(bool shown) = 0;
    // The status line's text and the bar's position (0 leaves the bar where it is).
    virtual void SetText(const std::wstring& text, int position) = 0;
    // A message of the language resources, with OK.
    virtual void Tell(unsigned stringID) = 0;
};

// The result flags (MaintenanceResult) are the wizard frame's (Maintenance/MaintenanceWizard.h).
