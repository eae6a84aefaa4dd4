/*
 * Works on menus as a plain tree of items, in which a pop-up carries a list of its own that the
 * helpers recurse into. PrepareMenu fits the tree to the installed files and, for a browser frame,
 * puts extension commands where place-holders stood. RunMenuHook and UpdateMenuStates change one
 * list and its pop-ups in place. AccessLetterClashes only reads the tree.
 */
#include "Chrome/MenuModel.h"

#include <algorithm>
#include <cwctype>

#include "Win/CaseFold.h"

const BuiltInExtension kBuiltInExtensions[8] = {
    {L"CX_Obrindel.apl", 1, 2070},   {L"CX_Doverel.apl", 2, 2073},       {L"CX_Pirrolet.apl", 0, 2071},
    {L"CX_Tavrel.apl", 1, 2072},     {L"Ferrovane.apl", 0, 21803},       {L"CX_TavrelMobile.apl", 1, 2066},
    {L"CX_Brillotte.apl", 1, 2074},  {L"CX_Hobbrin.apl", 0, 2397},
};

namespace {

bool ContainsIn(const std::vector<MenuItem>& items, int command) {
    for (const MenuItem& item : items)
        if ((!item.popup && !item.separator && item.command == command) || ContainsIn(item.items, command))
            return true;
    return false;
}

// Removes the command wherever it stands in these items, pop-ups included.
void RemoveCommand(std::vector<MenuItem>& items, int command) {
    // A pop-up carrying the same number stays, since its number is not compared; its contents are
    // searched by the loop below.
    std::erase_if(items, [command](const MenuItem& i) { return !i.popup && !i.separator && i.command == command; });
    for (MenuItem& item : items) RemoveCommand(item.items, command);
}

MenuItem* TopMenu(MenuModel& menu, int position) {
    return position >= 0 && size_t(position) < menu.menus.size() ? &menu.menus[size_t(position)] : nullptr;
}

// Appends one separator, then the visible commands of the group from both lists.
void AppendGroup(std::vector<MenuItem>& items, int placement, const MenuCommandTable& table,
                 const std::vector<ExtensionCommand>* extra) {
    // The separator waits for the first visible command, so a group with nothing to show leaves no
    // stray line.
    bool separated = false;
    auto add = [&](const ExtensionCommand& c) {
        if (!separated) items.push_back(MenuItem::Separator());
        separated = true;
        items.push_back(MenuItem::Command(c.command, c.text));
    };
    for (const ExtensionCommand& c : table.commands)
        if (c.placement == placement && !c.hidden) add(c);
    if (extra)
        for (const ExtensionCommand& c : *extra)
            if (c.placement == placement && !c.hidden) add(c);
}

}  // namespace

bool MenuModel::Contains(int command) const { return ContainsIn(menus, command); }

namespace {
// The letter after the first single '&' ("&&" shows one '&'), lower-cased; 0 for none.
wchar_t AccessLetter(const std::wstring& text) {
    // In "Save && E&xit" the pair is stepped over as a whole and the result is 'x'. A lone '&' at
    // the very end has no letter and is not looked at.
    for (size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == L'&') {
            if (text[i + 1] != L'&') return wchar_t(std::towlower(text[i + 1]));
            ++i;
        }
    return 0;
}

void CollectClashes(const std::wstring& menu, const std::vector<MenuItem>& items, std::vector<std::wstring>& clashes) {
    std::vector<wchar_t> seen;
    for (const MenuItem& item : items) {
        if (item.separator) continue;
        if (const wchar_t letter = AccessLetter(item.text)) {
            if (std::find(seen.begin(), seen.end(), letter) != seen.end()) clashes.push_back(menu + L" \u203a " + item.text);
            // Recorded even when it clashed, so three items sharing a letter give two entries, one
            // for each item after the first.
            seen.push_back(letter);
        }
        // Each pop-up starts with an empty list of seen letters: the same letter in two different
        // menus is no clash.
        if (item.popup) CollectClashes(item.text, item.items, clashes);
    }
}
}  // namespace

std::vector<std::wstring> MenuModel::AccessLetterClashes() const {
    std::vector<std::wstring> clashes;
    CollectClashes(L"", menus, clashes);
    return clashes;
}

bool MenuCommandTable::IsInstalled(const std::wstring& file) const {
    return std::any_of(installedFiles.begin(), installedFiles.end(),
                       [&file](const std::wstring& f) { return win::EqualsNoCase(f, file); });
}

void PrepareMenu(MenuModel& menu, const MenuCommandTable& table, const std::vector<ExtensionCommand>* extra,
                 FrameKind kind) {
    // Positions count from 0, so 3 is the fourth menu.
    if (kind == FrameKind::browser)
        if (MenuItem* fourth = TopMenu(menu, 3)) RemoveCommand(fourth->items, 2052);
    for (const BuiltInExtension& ext : kBuiltInExtensions) {
        if (table.IsInstalled(ext.file)) continue;
        if (MenuItem* top = TopMenu(menu, table.slotPositions[ext.slot])) RemoveCommand(top->items, ext.command);
    }
    if (kind != FrameKind::browser) return;
    // Group 1: the first pop-up of its menu whose last item is the place-holder 2158.
    if (MenuItem* top = TopMenu(menu, table.slotPositions[1])) {
        for (MenuItem& popup : top->items) {
            if (!popup.popup || popup.items.empty() || popup.items.back().command != 2158) continue;
            // The place-holder goes first, so the group's separator takes its position at the end.
            // Only the pop-up's own list changes, which keeps the loop over top->items valid.
            popup.items.pop_back();
            AppendGroup(popup.items, 1, table, extra);
            break;
        }
    }
    // Group 2: straight into its top-level menu, in place of 2159.
    if (MenuItem* top = TopMenu(menu, table.slotPositions[2])) {
        // The place-holder is removed at any depth, but the group is appended at the end of the
        // top-level menu, wherever 2159 stood.
        RemoveCommand(top->items, 2159);
        AppendGroup(top->items, 2, table, extra);
    }
}

ModeBarPlacement PlaceModeBar(int x, int width, int modeBarWidth) {
    // With width 1000, a mode bar of 200 and x at 300 this gives 800, which sets the bar flush
    // right, and 500, the room between x and the bar. That room stops at 0 when x lies beyond.
    return {width - modeBarWidth, std::max(0, width - modeBarWidth - x)};
}

void RunMenuHook(std::vector<MenuItem>& popup, const MenuHook& hook) {
    // The hook runs before the loop, so pop-ups it adds here are visited too and the list is not
    // changed while it is being walked.
    hook(popup);
    for (MenuItem& item : popup)
        if (item.popup) RunMenuHook(item.items, hook);
}

bool UpdateMenuStates(std::vector<MenuItem>& items, const std::function<bool(const MenuItem& command)>& isEnabled) {
    std::vector<MenuItem> kept;
    for (MenuItem& item : items) {
        // A pop-up is judged by what is left inside it, not by isEnabled; one that ends up empty
        // is dropped.
        if (item.popup ? !UpdateMenuStates(item.items, isEnabled) : !item.separator && !isEnabled(item)) continue;
        // Separator, disabled A, separator, B, separator ends as B alone: the first two separators
        // find nothing kept before them, and the last is popped after the loop.
        if (item.separator && (kept.empty() || kept.back().separator)) continue;
        kept.push_back(std::move(item));
    }
    if (!kept.empty() && kept.back().separator) kept.pop_back();
    items = std::move(kept);
    return !items.empty();
}
