// The browser frame's focus among its panes: the pane with the focus, the one the file commands
// are meant for, the pane that gets the focus back when the frame is activated, and Tab's walk.
// It is the frame's focus side, which answers IBrowser's operations of the subject; it reaches the
// frame only through IBrowserFocusHost.
#pragma once

#include <vector>

#include "Browser/BrowserSides.h"
#include "Browser/FileCommands.h"
#include "Browser/FrameRules.h"

class wxWindow;
struct DockingPaneSpec;

// What the focus needs of the frame.
class IBrowserFocusHost {
public:
    virtual ~IBrowserFocusHost() = default;
    // The frame's window and its file list's (there are always these while the frame lives).
    virtual wxWindow* Frame() = 0;
    virtual wxWindow* FileListWindow() = 0;
    // The pane window of a docking pane (a tab group's member too); null when it was not made.
    virtual wxWindow* DockingPaneWindow(const char* name) = 0;
    // Shown: its own pane, or a tab of a shown group.
    virtual bool IsPaneVisible(const DockingPaneSpec& pane) = 0;
    // Shown and, for a tab of a group, the tab in front: focusing a tab behind brings it forward.
    virtual bool IsPaneInFront(const DockingPaneSpec& pane) = 0;
    // The pane is a tab of a group, which comes to the front when the pane is shown.
    virtual bool IsGroupTab(const DockingPaneSpec& pane) = 0;
    virtual void ShowPane(const DockingPaneSpec& pane, bool show, bool activate) = 0;
    // The frame has the focus: it answers the component requests.
    virtual void FrameFocused() = 0;
};

class CBrowserFocus : public IBrowserFocusSide {
public:
    explicit CBrowserFocus(IBrowserFocusHost& host) : host_(host) {}

    // The pane window with the focus: the first pane met walking up from the focus window, else
    // the one found last.
    wxWindow* GetFocusedPaneWnd() override;
    // The kind of the pane with the focus (the file list when none has it).
    int FocusedPaneKind();
    // The pane the file commands are meant for (an ActivePane code), found as GetFocusedPaneWnd is.
    int ActivePane();
    // The pane kind the frame focuses when it is activated next; kPaneNone for none.
    int FocusPaneKind() const { return focusPane_; }
    void SetFocusPaneKind(int kind) { focusPane_ = kind; }
    // The pane that had the focus gets it back (once); the frame remembers it as it goes.
    void Restore();
    void Remember();
    // Tab and Shift+Tab: the next shown pane in the frame's order.
    void CycleFocus(bool forward) override;

private:
    std::vector<PaneWindow> PaneWindows();

    IBrowserFocusHost& host_;
    int focusPane_ = kPaneFileList;
    int activePane_ = kActiveFileList;
    wxWindow* lastFocusPane_ = nullptr;
};
