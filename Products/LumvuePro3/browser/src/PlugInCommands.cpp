/*
 * Works out whether a plug-in command is available for a selection, and adds plug-in items to a
 * menu. CmdExtSelectionOf condenses the selection into plain facts, which IsCmdExtCommandAvailable
 * tests against the bits in the command's record. PlaceCreatePlugInItems stands apart from these
 * two and edits a menu in place.
 */
#include "Browser/PlugInCommands.h"

#include <algorithm>

#include "Browser/SelectionProperties.h"

CmdExtSelection CmdExtSelectionOf(const CSelectionProperties& p, std::vector<uint32_t> formatTags) {
    CmdExtSelection s;
    s.count = p.GetItemCount();
    s.hasFiles = p.GetAnyFile() != 0;
    s.hasFolders = p.GetAnyFolder() != 0;
    s.hasDriveRoots = p.GetAnyVolumeRoot() != 0;
    // An empty selection never counts as all images, so bit 0x8 refuses it even when 0x400 admits
    // empty selections.
    s.allImageFiles = s.count > 0 && p.GetAllImages() != 0;
    s.hasUnwritableFiles = p.GetAnyNotEncodable() != 0;
    s.formatTags = std::move(formatTags);
    return s;
}

bool IsCmdExtCommandAvailable(const CXP_CommandInfo* record, const CmdExtSelection& s) {
    if (!record) return false;
    const uint32_t flags = record->availability;
    if (s.count == 0 && !(flags & 0x400)) return false;
    if (s.count == 1 && (flags & 0x1)) return false;
    if (s.count >= 2 && (flags & 0x2)) return false;
    if ((s.hasFiles && (flags & 0x4)) || (s.hasFolders && (flags & 0x10)) || (s.hasDriveRoots && (flags & 0x20)) ||
        (!s.allImageFiles && (flags & 0x8)))
        return false;
    // A file we cannot write disables the command before any format is looked at.
    if (flags & 0x200) return !s.hasUnwritableFiles;
    if (!(flags & 0x100)) return true;
    const uint32_t* tags = record->formatTags;
    // The tag list ends at its first 0 or after 16 entries. A list of 5, 9, 0 admits a selection
    // with tags 9 and 5 but not one with 9 and 7; a selection without tags passes.
    const uint32_t* end = std::find(tags, tags + 16, 0u);
    return std::all_of(s.formatTags.begin(), s.formatTags.end(),
                       [&](uint32_t tag) { return std::find(tags, end, tag) != end; });
}

void PlaceCreatePlugInItems(std::vector<MenuItem>& menu, const std::vector<int>& loadedFixedCommands,
                            const std::vector<PlugInMenuEntry>& entries) {
    const auto marker = [](const MenuItem& i) { return !i.popup && i.command == kCreatePlugInLocationCommand; };
    // The marker is erased below, so a second pass over the same menu changes nothing.
    if (std::none_of(menu.begin(), menu.end(), marker)) return;
    std::erase_if(menu, [&](const MenuItem& i) {
        if (marker(i)) return true;
        const bool fixed = std::ranges::find(kFixedCmdExtCommands, i.command) != std::end(kFixedCmdExtCommands);
        return !i.popup && fixed && std::ranges::find(loadedFixedCommands, i.command) == loadedFixedCommands.end();
    });
    if (entries.empty()) return;
    menu.push_back(MenuItem::Separator());
    for (const PlugInMenuEntry& e : entries) menu.push_back(MenuItem::Command(e.command, e.text));
}
