// The windows of the browser frame's docking panes, by pane name (Browser/FrameLayout.h lists the
// panes, their commands and places). A subsystem that brings a pane's real window adds one entry
// to the table in BrowserPanes.cpp; a pane without an entry gets a stand-in that names it.
#pragma once

#include <vector>

#include <wx/string.h>

class CBrowser;
class CLumvueDockingControlBar;
class wxWindow;

struct BrowserPaneMaker {
    const char* name;  // the pane's name in FrameLayout's table
    CLumvueDockingControlBar* (*make)(CBrowser& frame, wxWindow* parent);
};
const std::vector<BrowserPaneMaker>& BrowserPaneMakers();

// The pane's window: its maker's, else a stand-in captioned `caption`.
CLumvueDockingControlBar* MakeBrowserPane(CBrowser& frame, wxWindow* parent, const char* name, const wxString& caption);
