// The browser frame's layout decisions that need no window: its docking panes and their commands,
// the Tab order between panes, the named workspaces' registry keys and their menu, and the menu
// of plug-in kinds.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Browser/FrameRules.h"
#include "Chrome/MenuModel.h"

// Where a pane docks first.
enum class DockSide { left, right, top, bottom };

// One docking pane of manage mode. `toggleCommand` shows and hides it (View menu); `showCommand`
// only shows it (the task pane's links), 0 when none does.
struct DockingPaneSpec {
    PaneKind kind;
    const char* name;     // the pane's name in the layout
    int toggleCommand;
    int showCommand;
    int captionString;
    int width, height;
    DockSide side;
    bool privateOnly;     // only while private folders are allowed
};

// The panes in the order the frame creates them.
const std::vector<DockingPaneSpec>& DockingPanes();
// The pane of a toggle (1997-2008) or show (1568-1577) command; null for none (2004 is nobody's).
const DockingPaneSpec* PaneOfCommand(int command);

inline constexpr int kFirstPaneToggle = 1997, kLastPaneToggle = 2008;
inline constexpr int kFirstPaneShow = 1568, kLastPaneShow = 1577;

// What a pane toggle does with the pane's current state.
enum class ToggleAction { none, show, hide };
ToggleAction DecidePaneToggle(int command, bool exists, bool visible, bool privateFoldersAllowed);
// The toggle's check mark: the pane exists and is visible or auto-hidden. nullopt: the command's
// state is left alone (1998 without private folders, 2004).
std::optional<bool> PaneToggleCheck(int command, bool exists, bool visibleOrAutoHidden, bool privateFoldersAllowed);

// The panes Tab walks, in order.
const std::vector<PaneKind>& FocusOrder();
// The pane that gets the focus after `current` (forward) or before it, skipping panes that are not
// visible and wrapping around; `current` itself when the walk comes back to it. A pane outside the
// order (kPaneNone too) gives the file list.
PaneKind NextFocusPane(PaneKind current, bool forward, const std::function<bool(PaneKind)>& visible);

// -- Workspaces ---------------------------------------------------------------------------------

inline constexpr const wchar_t* kWorkspaceBaseRoot = L"30Beta1";
inline constexpr const wchar_t* kLastWorkspaceValue = L"LastWorkspaceName";
// The workspace names' strings: the default one, the current one, the second built-in one.
inline constexpr int kDefaultWorkspaceString = 2386;
inline constexpr int kCurrentWorkspaceString = 2387;
inline constexpr int kSecondWorkspaceString = 21778;

// The kit's base of workspace `name`: "30Beta1\<product>\<name>".
std::wstring WorkspaceBase(const std::wstring& product, const std::wstring& name);
// The HKCU key of workspace `name`: the application key `appKey`, then the product, then the name.
std::wstring WorkspaceKeyPath(const std::wstring& appKey, const std::wstring& product, const std::wstring& name);
// The key whose sub-keys are the workspaces of `product`.
std::wstring WorkspaceListKeyPath(const std::wstring& appKey, const std::wstring& product);
// A name a workspace can be saved under: not empty, at most 256 characters, no backslash (a
// backslash would make it a key path of its own).
bool IsValidWorkspaceName(const std::wstring& name);

inline constexpr int kFirstWorkspaceCommand = 34000, kLastWorkspaceCommand = 34999;
// The toolkit's menu ids end below 32767: in its menus the list's items have ids from 28000.
inline constexpr int kWorkspaceMenuIdBase = 28000;
inline constexpr int WorkspaceMenuId(int command) { return command - kFirstWorkspaceCommand + kWorkspaceMenuIdBase; }
inline constexpr int WorkspaceCommandOfMenuId(int id) { return id - kWorkspaceMenuIdBase + kFirstWorkspaceCommand; }

// The workspace list's commands: filled when its pop-up is built, so that a command loads the
// workspace that was clicked even when workspaces were saved or deleted since.
class WorkspaceCommandMap {
public:
    // Gives the names (the built-in ones are skipped) ids from 34000 on; returns the menu items.
    std::vector<MenuItem> Build(const std::vector<std::wstring>& names, const std::vector<std::wstring>& builtIn);
    // The name of `command`; nullopt for an id the last build did not give.
    std::optional<std::wstring> NameOf(int command) const;
    size_t Size() const { return names_.size(); }

private:
    std::map<int, std::wstring> names_;
};

// The commands of the private folders, which neither the tool bar nor the customisation dialog
// offers while private folders are not allowed.
inline constexpr int kPrivateFolderCommands[] = {21261, 21260, 1998};
// Removes the commands from every menu and pop-up (a pop-up left empty goes too).
void RemoveMenuCommands(std::vector<MenuItem>& items, const std::vector<int>& commands);
// The commands without those.
std::vector<int> WithoutCommands(std::vector<int> commands, const std::vector<int>& removed);

// -- Plug-in settings menu ----------------------------------------------------------------------

// How many plug-ins of each kind are loaded.
struct PlugInKindCounts {
    int decoders = 0, encoders = 0, paneExtensions = 0, commandExtensions = 0, cameras = 0, archives = 0;
};
// A sub-menu per kind that has a plug-in, titled by the kind's string (through `text`), each with
// one placeholder item of a single blank that the pop-up code replaces with the plug-ins' entries.
std::vector<MenuItem> BuildPlugInSettingsMenu(const PlugInKindCounts& counts,
                                              const std::function<std::wstring(int)>& text);
