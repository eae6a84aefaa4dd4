// The frame's rules for the commands of command-extension plug-ins: when a command may run on
// the selection, and where the plug-in commands go in the Create menu.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Chrome/MenuModel.h"
#include "PlugInABI/CommandPlugIn.h"

class CSelectionProperties;

// The ids the command extensions and pane extensions take in the frame's menus.
inline constexpr int kCmdExtFirstCommand = 2548, kCmdExtLastCommand = 2600;
inline constexpr int kPaneExtFirstCommand = 2601, kPaneExtLastCommand = 2620;
// Marks where the Create menu receives the plug-in commands; never shown.
inline constexpr int kCreatePlugInLocationCommand = 2158;
// The commands of the built-in extensions, shown only when their plug-in is loaded.
inline constexpr int kFixedCmdExtCommands[] = {2070, 2073, 2071, 2072, 21803, 2066, 2074, 2397};

// What the availability rule reads of a selection, with every selected item's format tag.
struct CmdExtSelection {
    int count = 0;
    bool hasFiles = false, hasFolders = false, hasDriveRoots = false, allImageFiles = false,
         hasUnwritableFiles = false;
    std::vector<uint32_t> formatTags;
};
CmdExtSelection CmdExtSelectionOf(const CSelectionProperties& properties, std::vector<uint32_t> formatTags);

// Whether the command of this record may run on the selection (a missing record: never).
bool IsCmdExtCommandAvailable(const CXP_CommandInfo* record, const CmdExtSelection& selection);

// One plug-in item of a menu: its id and its menu text.
struct PlugInMenuEntry {
    int command;
    std::wstring text;
};
// Fills the menu that carries the plug-in marker: the fixed commands whose plug-in is not loaded
// and the marker go; the plug-in entries follow at the end, after a separator (none without
// entries). A menu without the marker stays as it is.
void PlaceCreatePlugInItems(std::vector<MenuItem>& menu, const std::vector<int>& loadedFixedCommands,
                            const std::vector<PlugInMenuEntry>& entries);
