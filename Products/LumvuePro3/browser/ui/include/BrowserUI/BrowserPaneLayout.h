// The browser frame's layout of panes and bars: the docking panes with their tab groups, the
// pane and bar toggles, the saved layout's groups, full screen and the maximised file list. It
// reaches the frame only through IBrowserLayoutHost.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include <wx/string.h>

#include "Browser/FrameLayout.h"

class CLumvueDockingControlBar;
class CLumvueMenuAndModeBar;
class CLumvueStatusBar;
class CLumvueToolBar;
class CSearchBar;
class CVykTabbedControlBar;
class wxAuiManager;
class wxFrame;
class wxWindow;

// What the layout needs of the frame.
class IBrowserLayoutHost {
public:
    virtual ~IBrowserLayoutHost() = default;
    // The frame's top-level window (full screen, its placement) and its layout of bars and panes.
    virtual wxFrame& TopFrame() = 0;
    virtual wxAuiManager& Manager() = 0;
    // The frame's menu strip, main tool bar and status bar, and the window of the file-list area
    // (there are always these while the frame lives).
    virtual CLumvueMenuAndModeBar* MenuStrip() = 0;
    virtual CLumvueToolBar* ToolBar() = 0;
    virtual CLumvueStatusBar* StatusBar() = 0;
    virtual wxWindow* FileListArea() = 0;
    // The window of the pane of that name, made for the frame; null for a pane that has none.
    virtual CLumvueDockingControlBar* MakePane(const char* name) = 0;
    // A pane that just came fills itself from the options.
    virtual void FillShownPane() = 0;
    // The stored chrome again: the tool bar, the keys and the saved layout.
    virtual void RestoreChrome() = 0;
};

class CBrowserPaneLayout {
public:
    explicit CBrowserPaneLayout(IBrowserLayoutHost& host) : host_(host) {}

    // The pane windows the frame has (those of private folders only where they are allowed), and
    // them docked: the tab groups of the default layout, then every other pane, all hidden.
    void CreateDockingPanes();
    void DockPanes();
    // The pane window of a docking pane (a tab group's member too); null when it was not made.
    CLumvueDockingControlBar* FindDockingPane(const char* name) const;
    // Shown: its own pane, or a tab of a shown group.
    bool IsPaneVisible(const DockingPaneSpec& pane) const;
    // Shown and, for a tab of a group, the group's front tab.
    bool IsPaneInFront(const DockingPaneSpec& pane) const;
    // The pane is a tab of a group, which comes to the front when the pane is shown.
    bool IsGroupTab(const DockingPaneSpec& pane) const { return groupMembers_.count(pane.name) > 0; }
    void ShowPane(const DockingPaneSpec& pane, bool show, bool activate);
    // Shows or hides the pane (its tab in a group) without laying the frame out again.
    void ShowPaneQuietly(const DockingPaneSpec& pane, bool show, bool activate);
    // Shows the pane in front (its tab too); a pane that just came fills itself from the options.
    void BringPaneForward(const DockingPaneSpec& pane);
    // The View menu's toggle of the pane of `command`.
    void TogglePane(int command);
    // The search pane shown and active with its content made; null when the frame has none.
    CSearchBar* ShowSearchPane();
    // The folder tree, preview, category tree, calendar, favourites and the main tool bar.
    void ShowMainPanes();
    // The menu strip, the tool bar or the status bar shown or hidden.
    void ToggleBar(wxWindow* bar);
    // The tab groups' membership as a layout record keeps it.
    void ApplyGroupRecord(const wxString& layout);
    // The layout saved under the current workspace, the folder tree shown when it is hidden.
    void LoadDockState();

    bool IsFullScreenMode() const { return fullScreen_; }
    void SetFullScreenMode(bool on);
    bool IsFileListMaximized() const { return fileListMaximized_; }
    void MaximizeFileList(bool on);
    // The maximised file list ends without giving its bars back: a loaded workspace decides
    // what shows.
    void DropMaximizedFileList();

private:
    struct GroupMember {
        CVykTabbedControlBar* group = nullptr;
        wxString caption;
        int order = 0;
    };

    IBrowserLayoutHost& host_;
    std::map<std::string, CLumvueDockingControlBar*> panes_;
    std::map<std::string, GroupMember> groupMembers_;
    bool fullScreen_ = false, wasZoomed_ = false;
    std::vector<std::pair<wxWindow*, bool>> fullScreenBars_;
    bool fileListMaximized_ = false;
    std::vector<std::pair<std::string, bool>> savedBars_;
};
