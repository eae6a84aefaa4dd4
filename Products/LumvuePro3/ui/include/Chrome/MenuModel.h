// The frames' menus as data, before the strip turns them into buttons and native pop-ups, and
// their adaptation to the installed extensions; the mode bar's place in the strip.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Chrome/ToolBarModel.h"

struct MenuItem {
    int command = 0;  // 0 for a separator or a pop-up
    std::wstring text;
    bool separator = false;
    bool popup = false;
    std::vector<MenuItem> items;  // of a pop-up
    bool checkable = false;       // shown with a tick that its update handler sets
    std::wstring help;            // the status bar's text while the item is highlighted
    bool isDefault = false;       // the menu's default item, drawn bold
    std::wstring iconFile;        // a program whose small icon the item shows; empty for none

    static MenuItem Command(int id, std::wstring text) { return {id, std::move(text), false, false, {}, false, {}, false, {}}; }
    static MenuItem Separator() { return {0, L"", true, false, {}, false, {}, false, {}}; }
    static MenuItem Popup(std::wstring text, std::vector<MenuItem> items) {
        return {0, std::move(text), false, true, std::move(items), false, {}, false, {}};
    }
    MenuItem WithHelp(std::wstring text) && {
        help = std::move(text);
        return std::move(*this);
    }
};

// The top-level menus of a frame.
struct MenuModel {
    std::vector<MenuItem> menus;
    // Whether the command is anywhere in the menus.
    bool Contains(int command) const;
    // The items that share an access letter with an earlier item of the same menu (the strip
    // and the toolkit give a letter's key to the first), as "menu › item"; pop-ups are walked.
    std::vector<std::wstring> AccessLetterClashes() const;
};

// What the frame's command table gives the menus: the loaded extensions' commands, the file
// names of the installed extensions, and the top-level positions of menu groups 0 to 2 (-1:
// the frame has no such menu).
struct MenuCommandTable {
    std::vector<ExtensionCommand> commands;
    std::vector<std::wstring> installedFiles;
    int slotPositions[3] = {-1, -1, -1};
    bool IsInstalled(const std::wstring& file) const;
};

enum class FrameKind { none = 0, browser = 1, viewer = 2 };

// Adapts a freshly loaded menu: the browser drops command 2052 from its fourth menu; commands
// of the built-in extensions that are not installed go; the browser appends the extension
// commands of groups 1 and 2 (from the table, then from `extra`) after one separator, in place
// of the place-holders 2158 and 2159.
void PrepareMenu(MenuModel& menu, const MenuCommandTable& table, const std::vector<ExtensionCommand>* extra,
                 FrameKind kind);

// Runs the owner's update rule over every command, pop-ups included, and deletes the commands it
// disables and the pop-ups left empty, then the separators at the start, at the end and after
// another separator. False when nothing is left: such a menu is not shown.
bool UpdateMenuStates(std::vector<MenuItem>& items, const std::function<bool(const MenuItem& command)>& isEnabled);

// The strip's layout with the mode bar at its right end.
struct ModeBarPlacement {
    int menuWidth;
    int modeBarX;
};
ModeBarPlacement PlaceModeBar(int x, int width, int modeBarWidth);

// A frame's hook over a pop-up about to open: it fills or trims the entries. RunMenuHook gives it
// the pop-up and then every pop-up inside it, outer first, so that a pop-up it adds is visited too.
using MenuHook = std::function<void(std::vector<MenuItem>& popup)>;
void RunMenuHook(std::vector<MenuItem>& popup, const MenuHook& hook);

// The built-in extensions and their menu commands.
struct BuiltInExtension {
    const wchar_t* file;
    int slot;
    int command;
};
extern const BuiltInExtension kBuiltInExtensions[8];
