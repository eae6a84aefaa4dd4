/*
 * Holds the rules for the frame's panes, workspaces and menus. The table in DockingPanes ties
 * commands to panes; PaneOfCommand searches it, and the toggle decision and its check mark both
 * build on that search. Visibility, permissions and texts are handed in by the caller, who gets
 * back a decision or a menu to apply. WorkspaceCommandMap keeps state between calls: Build gives
 * out command numbers, and NameOf turns them back into names until the next Build.
 */
#include "Browser/FrameLayout.h"

#include <algorithm>

// The table is built on the first call and lives until the program ends, so the pointers
// PaneOfCommand returns into it stay valid. The Preview row carries kPaneNone and can therefore be
// told apart by its commands, not by its kind.
const std::vector<DockingPaneSpec>& DockingPanes() {
    static const std::vector<DockingPaneSpec> panes = {
        {kPaneFavorites, "Favorites", 1997, 1577, 1550, 226, 600, DockSide::left, false},
        {kPanePrivateFolders, "PrivateFolders", 1998, 1576, 1584, 226, 600, DockSide::left, true},
        {kPaneFolderTree, "FolderTree", 2001, 1568, 984, 226, 600, DockSide::left, false},
        {kPaneCategoryTree, "CategoryTree", 2002, 1569, 985, 226, 600, DockSide::right, false},
        {kPaneCalendar, "Calendar", 2005, 1571, 986, 226, 600, DockSide::top, false},
        {kPaneProperties, "Properties", 2003, 1573, 988, 200, 100, DockSide::right, false},
        {kPaneNone, "Preview", 2006, 1572, 987, 226, 200, DockSide::left, false},
        {kPaneSearch, "Search", 2007, 1570, 983, 226, 600, DockSide::right, false},
        {kPaneImageBasket, "ImageBasket", 2008, 1574, 1011, 120, 140, DockSide::bottom, false},
        {kPaneBurnBasket, "BurnBasket", 2000, 1575, 3977, 120, 300, DockSide::bottom, false},
        {kPaneTaskPane, "TaskPane", 1999, 0, 88, 200, 100, DockSide::right, false},
    };
    return panes;
}

const DockingPaneSpec* PaneOfCommand(int command) {
    // Without this test a command of 0 would match any row with a 0 in one of its command fields.
    if (command <= 0) return nullptr;
    for (const DockingPaneSpec& pane : DockingPanes())
        if (pane.toggleCommand == command || pane.showCommand == command) return &pane;
    return nullptr;
}

ToggleAction DecidePaneToggle(int command, bool exists, bool visible, bool privateFoldersAllowed) {
    const DockingPaneSpec* pane = PaneOfCommand(command);
    // PaneOfCommand also finds a pane by its show command, so the toggle command is compared
    // again. A pane that has not been created is left alone.
    if (!pane || pane->toggleCommand != command || !exists) return ToggleAction::none;
    if (pane->privateOnly && !privateFoldersAllowed) return ToggleAction::none;
    return visible ? ToggleAction::hide : ToggleAction::show;
}

// An empty result means that there is no check state to give; false means an unchecked one. A pane
// that is auto-hidden counts as checked here, though DecidePaneToggle goes by visibility.
std::optional<bool> PaneToggleCheck(int command, bool exists, bool visibleOrAutoHidden, bool privateFoldersAllowed) {
    const DockingPaneSpec* pane = PaneOfCommand(command);
    if (!pane || pane->toggleCommand != command) return std::nullopt;
    if (pane->privateOnly && !privateFoldersAllowed) return std::nullopt;
    return exists && visibleOrAutoHidden;
}

const std::vector<PaneKind>& FocusOrder() {
    static const std::vector<PaneKind> order = {kPaneFolderTree,  kPaneCategoryTree, kPaneCalendar,   kPaneFavorites,
                                                kPanePrivateFolders, kPaneFileList,  kPaneImageBasket, kPaneBurnBasket,
                                                kPaneProperties,  kPaneSearch,       kPaneTaskPane};
    return order;
}

PaneKind NextFocusPane(PaneKind current, bool forward, const std::function<bool(PaneKind)>& visible) {
    const std::vector<PaneKind>& order = FocusOrder();
    const auto at = std::find(order.begin(), order.end(), current);
    // A pane outside the order, such as kPaneNone, sends the focus to the file list without asking
    // whether that is visible.
    if (at == order.end()) return kPaneFileList;
    const size_t n = order.size();
    const size_t start = size_t(at - order.begin());
    // Stopping before n keeps the search from coming back to the current pane, which is returned
    // below when no other is visible.
    for (size_t step = 1; step < n; ++step) {
        // n is added before the subtraction because the index is unsigned. With 11 panes, one step
        // back from index 0 gives (0 + 11 - 1) % 11 = 10, the last one.
        const size_t i = forward ? (start + step) % n : (start + n - step) % n;
        if (visible && visible(order[i])) return order[i];
    }
    return current;
}

std::wstring WorkspaceBase(const std::wstring& product, const std::wstring& name) {
    return std::wstring(kWorkspaceBaseRoot) + L"\\" + product + L"\\" + name;
}

std::wstring WorkspaceListKeyPath(const std::wstring& appKey, const std::wstring& product) {
    return appKey + L"\\" + product;
}

std::wstring WorkspaceKeyPath(const std::wstring& appKey, const std::wstring& product, const std::wstring& name) {
    return WorkspaceListKeyPath(appKey, product) + L"\\" + name;
}

// A backslash would split the name into two key levels in WorkspaceKeyPath. Names of up to 256
// characters pass, but not one made of spaces alone.
bool IsValidWorkspaceName(const std::wstring& name) {
    return !name.empty() && name.size() <= 256 && name.find(L'\\') == std::wstring::npos &&
           name.find_first_not_of(L' ') != std::wstring::npos;
}

// Numbers from an earlier menu lose their meaning here, so menu and map must be renewed together.
std::vector<MenuItem> WorkspaceCommandMap::Build(const std::vector<std::wstring>& names,
                                                 const std::vector<std::wstring>& builtIn) {
    names_.clear();
    std::vector<MenuItem> items;
    int command = kFirstWorkspaceCommand;
    for (const std::wstring& name : names) {
        // Names that find no free number are left out of both menu and map.
        if (command > kLastWorkspaceCommand) break;
        // A built-in name uses up no number: with "A", "B" and "C" where "B" is built in, "C" gets
        // the number right after "A".
        if (std::find(builtIn.begin(), builtIn.end(), name) != builtIn.end()) continue;
        names_[command] = name;
        items.push_back(MenuItem::Command(command, name));
        ++command;
    }
    return items;
}

std::optional<std::wstring> WorkspaceCommandMap::NameOf(int command) const {
    const auto it = names_.find(command);
    if (it == names_.end()) return std::nullopt;
    return it->second;
}

std::vector<MenuItem> BuildPlugInSettingsMenu(const PlugInKindCounts& counts,
                                              const std::function<std::wstring(int)>& text) {
    struct Kind {
        int count;
        int title;
        int placeholder;
    };
    const Kind kinds[] = {{counts.decoders, 620, 2676},          {counts.encoders, 709, 2677},
                          {counts.paneExtensions, 710, 2675},    {counts.commandExtensions, 711, 2673},
                          {counts.cameras, 712, 2674},           {counts.archives, 713, 2678}};
    std::vector<MenuItem> menu;
    // Each popup starts with one blank placeholder command, so it is not empty; RemoveMenuCommands
    // would drop an empty popup. Kinds with a count of 0 get no popup at all.
    for (const Kind& kind : kinds)
        if (kind.count > 0)
            menu.push_back(MenuItem::Popup(text ? text(kind.title) : std::wstring(),
                                           {MenuItem::Command(kind.placeholder, L" ")}));
    return menu;
}

void RemoveMenuCommands(std::vector<MenuItem>& items, const std::vector<int>& commands) {
    // The inner menus are cleared first, so a popup that loses its last item goes in the same
    // call, at any depth. Separators stay, and a popup holding one is not empty.
    for (MenuItem& item : items)
        if (item.popup) RemoveMenuCommands(item.items, commands);
    std::erase_if(items, [&commands](const MenuItem& item) {
        if (item.popup) return item.items.empty();
        return !item.separator && std::find(commands.begin(), commands.end(), item.command) != commands.end();
    });
}

std::vector<int> WithoutCommands(std::vector<int> commands, const std::vector<int>& removed) {
    // Entries of 0 are kept even if 0 is among the removed commands. The list comes by value, so
    // the caller's own is unchanged.
    std::erase_if(commands, [&removed](int c) { return c && std::find(removed.begin(), removed.end(), c) != removed.end(); });
    return commands;
}
