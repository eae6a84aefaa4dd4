// The browser frame's status bar: its texts from the focused list's selection (one rebuild for a
// burst of notices), the list's total size the list-size worker answers, the busy indicator at
// its right end, and the task pane's state that follows the focus (timer 9). It owns no command:
// what it shows follows the frame's messages.
#pragma once

#include <functional>
#include <vector>

#include <wx/string.h>

#include "Browser/StatusTexts.h"
#include "Browser/WorkerRules.h"
#include "BrowserUI/BrowserCommandGroup.h"

class CAnimateControl;

class CBrowserStatus : public CBrowserCommandGroup {
public:
    using CBrowserCommandGroup::CBrowserCommandGroup;
    const char* Name() const override { return "status"; }
    std::vector<CommandRange> Commands() const override { return {}; }
    void Run(wxCommandEvent& event) override { event.Skip(); }

    // The busy indicator on the status bar; a click on it runs `clicked`.
    void MakeBusyIndicator(std::function<void()> clicked);
    // Rebuilds the status bar from `selection` (the focused list's).
    void UpdateStatusBar(const CDirRefTable& selection);
    // One rebuild of the bar from the focused list's selection, after the events queued now.
    void ScheduleStatusBar();
    // The list-size worker's answer: the count text shows the list's size.
    void ShowListSize(const wxString& text);
    // The busy indicator at the status bar's right end, at least as wide as the bar's last pane.
    void PlaceBusyAnimation();
    // The animation's state from a worker's report, shown by the status bar's indicator.
    void SetBusyAnimation(const BusyAnimationState& state);
    void StopBusyAnimation() { SetBusyAnimation({}); }
    void UpdateTaskPaneState();

    const StatusTextArray& StatusTexts() const { return texts_; }
    int StatusBarRebuilds() const { return rebuilds_; }
    const BusyAnimationState& BusyAnimation() const { return busyAnimation_; }
    // The status bar's busy indicator (made with the status bar).
    CAnimateControl* GetBusyAnimation() const { return busyIndicator_; }
    // The status text of the file list's total size (the list-size worker's answer).
    const wxString& ListSizeText() const { return listSizeText_; }

private:
    StatusTextArray texts_;
    int rebuilds_ = 0;
    bool rebuildScheduled_ = false;
    wxString listSizeText_;
    BusyAnimationState busyAnimation_;
    CAnimateControl* busyIndicator_ = nullptr;  // a window of the status bar
};
