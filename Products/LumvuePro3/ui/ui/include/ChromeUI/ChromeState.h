// The frames' chrome state under the application key: the perspective with its tab groups, each
// tool bar's buttons and the keyboard shortcuts, one value each, beside one another.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <wx/aui/framemanager.h>

#include "Chrome/ToolBarModel.h"
#include "ChromeUI/DockingPanes.h"

class CLumvueToolBar;

struct ChromeState {
    wxString layout;  // SaveLayout's text
    std::vector<std::pair<wxString, std::vector<int>>> buttons;  // bar name and its commands
    std::vector<ShortcutEntry> shortcuts;
};

// The commands of a bar's buttons (0 for a separator).
std::vector<int> ButtonsOf(const CLumvueToolBar& bar);
// Rebuilds a bar from its commands; `addButton` gives each command its image and text.
void RebuildToolBar(CLumvueToolBar& bar, const std::vector<int>& commands,
                    const std::function<void(CLumvueToolBar&, int command)>& addButton);

// Writes the state of the frame kind `kind` ("Browser", "Viewer") under `keyPath`; true when
// every value was written.
bool SaveChromeState(const std::wstring& keyPath, const std::wstring& kind, const ChromeState& state);
// Reads it back; values that are missing or broken stay empty (the frame keeps its defaults).
ChromeState LoadChromeState(const std::wstring& keyPath, const std::wstring& kind);
