// What the tool bars compute without a window: the flags of a command's resource string, the
// process-wide list of bars with the search for a command's buttons, the online-print buttons
// to add, and the stretched bar's width.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

// A command string is "<tip>\n<text>\n<flags>"; the flags are letters: "D<n>" a drop-down with
// sub-menu n of menu 400, "N" no image, "T" the text shown.
struct ToolButtonFlags {
    std::wstring text;
    bool hasFlags = false;  // a third part was present
    int dropDownMenu = -1;  // sub-menu index of menu 400, -1 for none
    bool hideImage = false;
    bool showText = false;
};
ToolButtonFlags ParseToolButtonString(const std::wstring& resourceString);
// The command a drop-down button carries: its own for the commands whose click runs them (the
// arrow opens the menu), -1 for the others (the button only opens the menu).
int DropDownButtonCommand(int command);

// A bar's buttons as the search sees them: a command per button, or nullopt for a missing one.
class IToolBarButtons {
public:
    virtual ~IToolBarButtons() = default;
    virtual int GetButtonCount() const = 0;
    virtual std::optional<int> GetButtonCommand(int index) const = 0;
};

struct ToolButtonRef {
    const IToolBarButtons* bar;
    int index;
    bool operator==(const ToolButtonRef&) const = default;
};

// Every live bar, in order of construction (UI thread only).
class ToolBarList {
public:
    static ToolBarList& Instance();
    void Add(const IToolBarButtons* bar);
    void Remove(const IToolBarButtons* bar);
    const std::vector<const IToolBarButtons*>& Bars() const { return m_bars; }
    // Empties `found`, then lists the buttons of `command` on every bar in bar order; a bar's
    // walk stops at its first missing button. Command 0 finds nothing.
    int FindCommandButtons(int command, std::vector<ToolButtonRef>& found) const;

private:
    std::vector<const IToolBarButtons*> m_bars;
};

// A command that an extension brings, as the menus and tool bars see it.
struct ExtensionCommand {
    int command = 0;
    std::wstring text;
    int placement = 0;  // 1 and 2 menu groups, 4 online print
    bool hidden = false;
    std::wstring pluginFile;
};

// The online print commands to insert after button 2106, in table order and never twice:
// placement 4, not hidden, a plug-in file name ending (without case) in one of the endings of
// `endings` (";" or "," between them), not on the bar yet, and with a button on some bar.
std::vector<int> OnlinePrintCommands(const std::vector<ExtensionCommand>& commands,
                                     const std::optional<std::wstring>& endings,
                                     const std::function<bool(int)>& onThisBar,
                                     const std::function<bool(int)>& onSomeBar);

// A stretched bar asked for a width above 32000 takes its parent's client width.
int StretchedBarWidth(int requested, int parentClientWidth);

// A bar's buttons as stored beside the perspective: command ids joined by ",", 0 for a separator.
std::wstring FormatButtonList(const std::vector<int>& commands);
// Nullopt for a broken value (the bar then keeps its default buttons).
std::optional<std::vector<int>> ParseButtonList(const std::wstring& text);

// A keyboard shortcut: the toolkit's accelerator flags and key code, and the command.
struct ShortcutEntry {
    int flags = 0;
    int key = 0;
    int command = 0;
    bool operator==(const ShortcutEntry&) const = default;
};
// "flags:key:command" joined by ";".
std::wstring FormatShortcuts(const std::vector<ShortcutEntry>& shortcuts);
std::optional<std::vector<ShortcutEntry>> ParseShortcuts(const std::wstring& text);
// The shortcuts a closing customisation hands to the other frames of its kind: commands 8000 to 9500.
std::vector<ShortcutEntry> ShareableShortcuts(const std::vector<ShortcutEntry>& shortcuts);
