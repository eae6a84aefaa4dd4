/*
 * Rewrites a pop-up menu in place from the program's current state. ApplyPopupMenuHook recognises
 * a menu by the marker commands in it and hands it to the matching filler, which takes its content
 * from PopupMenuSources. Where a chosen id must later lead back to a record, the filler notes the
 * pair in PopupMenuMaps, and SyncJobOfCommand and SyncCardOfCommand read such pairs back. The maps
 * outlive a single call: they also carry the category menu's mode from one pop-up to the next.
 */
#include "Browser/PopupMenuHook.h"

#include <algorithm>
#include <cwctype>

namespace {

// Pop-ups and separators are passed over, so whatever their command field holds cannot be mistaken
// for a marker.
bool Has(const std::vector<MenuItem>& popup, int command) {
    return std::any_of(popup.begin(), popup.end(), [command](const MenuItem& i) { return !i.popup && !i.separator && i.command == command; });
}

std::vector<MenuItem>::iterator Find(std::vector<MenuItem>& popup, int command) {
    return std::find_if(popup.begin(), popup.end(), [command](const MenuItem& i) { return !i.popup && !i.separator && i.command == command; });
}

void Remove(std::vector<MenuItem>& popup, int command) {
    std::erase_if(popup, [command](const MenuItem& i) { return !i.popup && !i.separator && i.command == command; });
}

bool IsFixedCmdExtCommand(int command) {
    return std::ranges::find(kFixedCmdExtCommands, command) != std::end(kFixedCmdExtCommands);
}

// The built-in extensions' commands go unless their plug-in is loaded.
void RemoveUnloadedFixedCommands(std::vector<MenuItem>& popup, const std::vector<int>& loaded) {
    std::erase_if(popup, [&](const MenuItem& i) {
        return !i.popup && IsFixedCmdExtCommand(i.command) && std::ranges::find(loaded, i.command) == loaded.end();
    });
}

// A name is text, never an access letter.
std::wstring MenuText(const std::wstring& name) {
    std::wstring text;
    text.reserve(name.size());
    for (wchar_t c : name) {
        // The ampersand is doubled so that the menu draws it: "A&B" becomes "A&&B".
        if (c == L'&') text += L'&';
        text += c;
    }
    return text;
}

std::wstring Folded(const std::wstring& s) {
    std::wstring folded(s);
    // Folds one character at a time by the C locale's rules; the result serves only as a sort key
    // and is never shown.
    for (wchar_t& c : folded) c = wchar_t(std::towlower(wint_t(c)));
    return folded;
}

// Gives out ids depth first, with next shared by reference through the recursion, so an id is
// unique across the whole tree. Siblings "b" (with child "c") and "A" get the first id for A, the
// second for b and the third for c. Once the range is used up, the remaining nodes are left out.
void AddCategories(const std::vector<CategoryMenuNode>& nodes, std::vector<MenuItem>& menu, PopupMenuMaps& maps, int& next) {
    std::vector<std::wstring> keys;
    keys.reserve(nodes.size());
    for (const CategoryMenuNode& node : nodes) keys.push_back(Folded(node.name));
    std::vector<size_t> order(nodes.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Sorts indices rather than nodes, as the nodes are const. Names that differ only in case have
    // equal keys and keep their given order.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
    const auto command = [&](const CategoryMenuNode& node) {
        if (next > kCategoryMenuLastCommand) return false;
        maps.categoryCommands[next] = node.category;
        maps.categoryStates[next] = node.state;
        MenuItem item = MenuItem::Command(next++, MenuText(node.name));
        // The state shows as a tick, except in the menu that matches rather than assigns.
        item.checkable = !maps.categoryMatchMenu;
        menu.push_back(std::move(item));
        return true;
    };
    for (size_t i : order) {
        const CategoryMenuNode& node = nodes[i];
        if (node.children.empty()) {
            if (!command(node)) return;
            continue;
        }
        // A category with children leads its own pop-up.
        MenuItem sub = MenuItem::Popup(MenuText(node.name), {});
        // The helper appends to menu, so the new item is moved from there into the pop-up. The
        // parent takes its id before its children do.
        if (!command(node)) return;
        sub.items.push_back(std::move(menu.back()));
        menu.pop_back();
        sub.items.push_back(MenuItem::Separator());
        AddCategories(node.children, sub.items, maps, next);
        menu.push_back(std::move(sub));
    }
}

void FillPlugInHelp(std::vector<MenuItem>& popup, const PopupMenuSources& sources) {
    // The kinds in the order of the help ranges and their first ids.
    static constexpr int kPlaceholders[] = {2676, 2677, 2675, 2673, 2674, 2678};
    // Each range ends right before the next begins: 2679 + 32 = 2711, 2711 + 30 = 2741, 2741 + 20
    // = 2761. Names beyond a range's size are dropped, as their ids would run into the next
    // kind's.
    static constexpr int kFirstIds[] = {2679, 2711, 2741, 2761, 2791, 2821};
    static constexpr int kRangeSizes[] = {32, 30, 20, 30, 30, 30};
    for (int placeholder : kPlugInHelpPlaceholders) {
        if (!Has(popup, placeholder)) continue;
        // The position in kPlaceholders is the kind, which indexes the other two tables and
        // sources.plugIns alike: 2675 is at 2, so its names start at 2741.
        const size_t kind = size_t(std::ranges::find(kPlaceholders, placeholder) - std::begin(kPlaceholders));
        popup.clear();
        const std::vector<std::wstring>& names = sources.plugIns[kind];
        for (size_t i = 0; i < names.size() && int(i) < kRangeSizes[kind]; ++i)
            popup.push_back(MenuItem::Command(kFirstIds[kind] + int(i), MenuText(names[i])));
        return;
    }
}

void FillSyncJobs(std::vector<MenuItem>& popup, const PopupMenuSources& sources, PopupMenuMaps& maps) {
    // The model's menu is fresh at every opening; jobs of an earlier build are never in it.
    std::erase_if(popup, [](const MenuItem& i) { return i.command >= kFirstSyncJobCommand && i.command <= kLastSyncJobCommand; });
    maps.syncJobs.clear();
    // Taken after the erase above: the jobs go behind the menu's first item, or to the front of an
    // empty menu.
    const size_t at = popup.empty() ? 0 : 1;
    int n = 0;
    for (const SyncJobRecord& job : sources.syncJobs) {
        if (kFirstSyncJobCommand + n > kLastSyncJobCommand) break;
        maps.syncJobs[kFirstSyncJobCommand + n] = job;
        // Each job is inserted at the same place and pushes the earlier ones down, so they appear
        // in reverse. Jobs A and B in a menu of New and X give New, separator, B, A, X, with the
        // separator added last.
        popup.insert(popup.begin() + ptrdiff_t(at), MenuItem::Command(kFirstSyncJobCommand + n, MenuText(job.name)));
        ++n;
    }
    if (n > 0) popup.insert(popup.begin() + ptrdiff_t(at), MenuItem::Separator());
    // The memory cards follow the static items (no menu of their own names them).
    std::erase_if(popup, [](const MenuItem& i) { return i.command >= kFirstSyncCardCommand && i.command <= kLastSyncCardCommand; });
    maps.syncCards.clear();
    int c = 0;
    for (const SyncJobRecord& card : sources.syncCards) {
        if (kFirstSyncCardCommand + c > kLastSyncCardCommand) break;
        if (c == 0) popup.push_back(MenuItem::Separator());
        maps.syncCards[kFirstSyncCardCommand + c] = card;
        popup.push_back(MenuItem::Command(kFirstSyncCardCommand + c, MenuText(card.name)));
        ++c;
    }
}

void AppendEntries(std::vector<MenuItem>& popup, const std::vector<PlugInMenuEntry>& entries) {
    // These texts are taken as they are, without MenuText, so an ampersand in them is not doubled.
    for (const PlugInMenuEntry& e : entries) popup.push_back(MenuItem::Command(e.command, e.text));
}

// Each sort field shows a tick while the list is sorted by it.
MenuItem SortField(int command, const std::wstring& name) {
    MenuItem item = MenuItem::Command(command, MenuText(name));
    item.checkable = true;
    return item;
}

void FillArrange(std::vector<MenuItem>& popup, const PopupMenuSources& sources) {
    std::vector<MenuItem> menu = sources.arrangeMenu;
    // A column's id keeps its place in the column table; a column without a name is not listed.
    size_t at = 0;
    // Columns "Name", "" and "Size" give items at places 0 and 1 with ids first + 0 and first + 2:
    // the id follows the column, while at counts only what was inserted.
    for (size_t column = 0; column < sources.columnNames.size(); ++column) {
        if (kFirstArrangeCommand + int(column) > kLastArrangeCommand) break;
        if (sources.columnNames[column].empty()) continue;
        menu.insert(menu.begin() + ptrdiff_t(at++), SortField(kFirstArrangeCommand + int(column), sources.columnNames[column]));
    }
    const std::wstring& field = sources.userSortField;
    // The items' texts have been through MenuText, so the field must be too, or a name with an
    // ampersand would be listed twice.
    const bool listed = std::any_of(menu.begin(), menu.end(), [&](const MenuItem& i) { return i.text == MenuText(field); });
    if (!field.empty() && !listed) menu.insert(menu.begin() + ptrdiff_t(at), SortField(kUserSortFieldCommand, field));
    popup = std::move(menu);
}

// The menus that are neither the View, Arrange nor Modify pop-up.
void FillOtherMenus(std::vector<MenuItem>& popup, const PopupMenuSources& sources, PopupMenuMaps& maps) {
    if (Has(popup, kPrintLayoutCommand) && !sources.printLayoutLoaded) Remove(popup, kPrintLayoutCommand);
    if (Has(popup, kEditorsMarker)) {
        Remove(popup, kEditorsMarker);
        popup.insert(popup.end(), sources.editorsMenu.begin(), sources.editorsMenu.end());
        return;
    }
    if (const auto marker = Find(popup, kWorkspacesMarker); marker != popup.end()) {
        popup.erase(marker);
        // Measured after the marker is gone: the workspaces go before the last two items, so with
        // five items left they start at index 3.
        const size_t at = popup.size() < 2 ? 0 : popup.size() - 2;
        const std::vector<MenuItem> items = maps.workspaces.Build(sources.workspaces, sources.builtInWorkspaces);
        popup.insert(popup.begin() + ptrdiff_t(at), items.begin(), items.end());
        return;
    }
    if (const auto marker = Find(popup, kPlugInHelpMarker); marker != popup.end()) {
        popup.erase(marker);
        const PlugInKindCounts counts{int(sources.plugIns[0].size()), int(sources.plugIns[1].size()),
                                      int(sources.plugIns[2].size()), int(sources.plugIns[3].size()),
                                      int(sources.plugIns[4].size()), int(sources.plugIns[5].size())};
        // A title's position in this table is its kind: 710 is at 2 and takes the third kind's
        // title. The callback relies on being given one of these six ids.
        static constexpr int kTitles[] = {620, 709, 710, 711, 712, 713};
        const std::vector<MenuItem> kinds = BuildPlugInSettingsMenu(counts, [&](int title) {
            return sources.plugInKindTitles[size_t(std::ranges::find(kTitles, title) - std::begin(kTitles))];
        });
        popup.insert(popup.begin(), kinds.begin(), kinds.end());
        return;
    }
    if (std::ranges::any_of(kPlugInHelpPlaceholders, [&](int p) { return Has(popup, p); })) {
        FillPlugInHelp(popup, sources);
        return;
    }
    // Unlike the branches above, this one does not return, so the menu still passes the checks
    // below.
    if (Has(popup, kSendMarker)) {
        Remove(popup, kSendMarker);
        RemoveUnloadedFixedCommands(popup, sources.loadedFixedCommands);
    }
    if (Has(popup, kNewSyncJobCommand)) FillSyncJobs(popup, sources, maps);
    if (const auto photoFrame = Find(popup, kPhotoFrameCommand); photoFrame != popup.end() && !sources.photoFrameInstalled) {
        // The separator after the item goes with it, so that none is left dividing nothing.
        const auto next = popup.erase(photoFrame);
        if (next != popup.end() && next->separator) popup.erase(next);
    }
    if (!Has(popup, kCreatePlugInLocationCommand)) {
        if (const auto marker = Find(popup, kAcquireExtensionsMarker); marker != popup.end()) {
            // The erase yields the marker's old position, so the commands appear exactly where it
            // stood rather than at the end.
            const auto at = popup.erase(marker);
            std::vector<MenuItem> items;
            AppendEntries(items, sources.kind4Commands);
            popup.insert(at, items.begin(), items.end());
        } else if (Has(popup, kAcquireImagesCommand)) {
            if (!sources.acquireCommands.empty()) popup.push_back(MenuItem::Separator());
            AppendEntries(popup, sources.acquireCommands);
        } else if (Has(popup, kAcquirePopupMarker)) {
            popup = sources.acquireMenu;
        }
        if (!sources.privateFoldersAvailable)
            for (int command : kPrivateFolderCommands) Remove(popup, command);
        return;
    }
    // Commands come before panes. The marker is still in the menu here, and PlaceCreatePlugInItems
    // needs it to act at all.
    std::vector<PlugInMenuEntry> entries = sources.createCommands;
    entries.insert(entries.end(), sources.createPanes.begin(), sources.createPanes.end());
    PlaceCreatePlugInItems(popup, sources.loadedFixedCommands, entries);
}

}  // namespace

std::vector<MenuItem> DevelopPresetMenuItems(const std::vector<std::wstring>& names) {
    std::vector<MenuItem> items;
    // The id less kPresetMenuFirstCommand is the index into names, so the order must stay as
    // given.
    for (size_t i = 0; i < names.size() && int(i) < kMaxDevelopPresets; ++i)
        items.push_back(MenuItem::Command(kPresetMenuFirstCommand + int(i), MenuText(names[i])));
    return items;
}

std::vector<MenuItem> BuildCategoryMenuItems(const std::vector<CategoryMenuNode>& categories, PopupMenuMaps& maps) {
    maps.categoryCommands.clear();
    maps.categoryStates.clear();
    std::vector<MenuItem> menu;
    // The four extra places hold the two separators and two commands that ApplyPopupMenuHook may
    // append.
    menu.reserve(categories.size() + 4);
    int next = kCategoryMenuFirstCommand;
    AddCategories(categories, menu, maps, next);
    return menu;
}

void ApplyPopupMenuHook(std::vector<MenuItem>& popup, const PopupMenuSources& sources, PopupMenuMaps& maps) {
    if (sources.customizing) return;
    // The mode is stored in maps because the category menu is filled in from a different marker.
    // The pop-up that sets it must therefore come through here first; a menu with none of these
    // markers leaves the mode as it was.
    if (Has(popup, kCategoryMatchMarker))
        maps.categoryMatchMenu = true;
    else if (Has(popup, kCutMarker) || Has(popup, kViewImageMarker))
        maps.categoryMatchMenu = false;
    // The old ids are dropped even when the tree is not ready, so an empty menu leaves no command
    // leading to a category.
    if (Has(popup, kCategoryMenuMarker)) {
        popup.clear();
        maps.categoryCommands.clear();
        maps.categoryStates.clear();
        if (sources.categoryTreeReady) {
            popup = BuildCategoryMenuItems(sources.categories, maps);
            popup.push_back(MenuItem::Separator());
            popup.push_back(MenuItem::Command(kNoCategoryCommand, sources.noCategoryText));
            popup.push_back(MenuItem::Separator());
            if (!maps.categoryMatchMenu) popup.push_back(MenuItem::Command(kAllCategoriesCommand, sources.allCategoriesText));
        }
    }
    // The presets also wait for the category tree, and the menu stays empty until it is ready.
    if (Has(popup, kDevelopPresetsMarker)) {
        popup.clear();
        maps.categoryCommands.clear();
        maps.categoryStates.clear();
        if (sources.categoryTreeReady) popup = DevelopPresetMenuItems(sources.developPresets);
    }
    // The two blocks above do not return, so this chain tests the menu as they have refilled it.
    if (Has(popup, kViewPopupMarker))
        popup = sources.viewMenu;
    else if (Has(popup, kArrangePopupMarker))
        FillArrange(popup, sources);
    else if (Has(popup, kModifyPopupMarker))
        popup = sources.modifyMenu;
    else
        FillOtherMenus(popup, sources, maps);
}

// Null for an id that the last fill did not give out. The pointer leads into the map, so it must
// not be kept past the next FillSyncJobs, which clears it.
const SyncJobRecord* SyncJobOfCommand(const PopupMenuMaps& maps, int command) {
    const auto it = maps.syncJobs.find(command);
    return it == maps.syncJobs.end() ? nullptr : &it->second;
}

const SyncJobRecord* SyncCardOfCommand(const PopupMenuMaps& maps, int command) {
    const auto it = maps.syncCards.find(command);
    return it == maps.syncCards.end() ? nullptr : &it->second;
}
