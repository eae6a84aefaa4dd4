// The windows of the browser frame's docking panes, by pane name (Browser/FrameLayout.h lists the
// panes, their commands and places). A subsystem that brings a pane's real window adds one entry
// to the table in BrowserPanes.cpp. A pane without an entry is not made: its View menu item is
// off (the burn basket's, whose content has no source yet).
#pragma once

#include <vector>

class CBrowser;
class CLumvueDockingControlBar;
class wxWindow;

struct BrowserPaneMaker {
    const char* name;  // the pane's name in FrameLayout's table
    CLumvueDockingControlBar* (*make)(CBrowser& frame, wxWindow* parent);
};
const std::vector<BrowserPaneMaker>& BrowserPaneMakers();

// The pane's window from its maker; null for a pane that has none.
CLumvueDockingControlBar* MakeBrowserPane(CBrowser& frame, wxWindow* parent, const char* name);
