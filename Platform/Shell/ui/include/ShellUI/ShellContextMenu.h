// The desktop's file menu for files and folders of our lists: "Open With" one entry per
// application that takes every chosen file, the desktop's application chooser, the file manager's
// own windows (left out when none answers on the session bus) and "Copy Location".
#pragma once

#include <string>
#include <vector>

#include <wx/menu.h>

class wxWindow;

namespace shell {
struct ShellMenuModel;
}

// Command ids of the menu's entries; the applications follow kShellMenuFirstApp.
enum : int {
    kShellMenuOtherApp = 1,
    kShellMenuShowInFolder = 2,
    kShellMenuProperties = 3,
    kShellMenuCopyLocation = 4,
    kShellMenuFirstApp = 100,
};

// Shows the menu at (x, y) in screen coordinates and runs the chosen entry. False for an empty
// table, a path that does not exist, or a failed command.
bool ShowShellContextMenu(wxWindow* owner, const std::vector<std::wstring>& paths, int x, int y);

// The menu of a model, and the run of one of its commands (the menu's tests call them apart).
void FillShellContextMenu(wxMenu& menu, const shell::ShellMenuModel& model);
bool RunShellMenuCommand(wxWindow* owner, const shell::ShellMenuModel& model, int command);

// GTK's application chooser for the file's content type; the chosen application opens the file.
// False when nothing was chosen or it could not be started.
bool ChooseApplicationFor(wxWindow* owner, const std::wstring& path);
