// The browser frame's chrome: the main tool bar's buttons and the keyboard shortcuts, the
// customisation dialog that changes them, the shared keys other frames hand over, and their saving
// with the layout under the application key. It reaches the frame only through
// IBrowserChromeHost, and the layout through the frame's CBrowserPaneLayout.
#pragma once

#include <string>
#include <vector>

#include "Chrome/ToolBarModel.h"
#include "ChromeUI/ChromeState.h"

class CBrowserPaneLayout;
class CLumvueMenuAndModeBar;
class CLumvueToolBar;
class IBrowser;
class wxAuiManager;
class wxWindow;

// The tool bar's commands until the frame's commands arrive with their subsystems: each with its
// art (a wxArtID) and its menu text, in the View menu's order.
struct BrowserToolCommand {
    int command;
    const char* art;
    const wchar_t* text;
};
const std::vector<BrowserToolCommand>& BrowserToolCommands();
// The tool bar's buttons of the first start (and of the customisation dialog's reset).
std::vector<int> DefaultToolBarButtons();

// What the chrome needs of the frame.
class IBrowserChromeHost {
public:
    virtual ~IBrowserChromeHost() = default;
    // The frame's window (the dialog's parent; its key hook applies the keys) and the frame as
    // the panes know it (it rebuilds the key table with the category keys).
    virtual wxWindow* Window() = 0;
    virtual IBrowser& Browser() = 0;
    // The application key the chrome is saved under.
    virtual const std::wstring& KeyPath() = 0;
    // The frame's layout of bars and panes, its menu strip and its main tool bar.
    virtual wxAuiManager& Manager() = 0;
    virtual CLumvueMenuAndModeBar* MenuStrip() = 0;
    virtual CLumvueToolBar* ToolBar() = 0;
    // The customisation dialog opens (true) and closes (false).
    virtual void Customizing(bool open) = 0;
    // The category tree's keys taken out of `keys`.
    virtual void RemoveCategoryKeys(std::vector<ShortcutEntry>& keys) = 0;
};

class CBrowserChrome {
public:
    CBrowserChrome(IBrowserChromeHost& host, CBrowserPaneLayout& layout) : host_(host), layout_(layout) {}

    // The tool bar with `commands` as its buttons.
    void SetButtons(const std::vector<int>& commands);
    // The tool bar's commands without those of the private folders while they are not allowed.
    static std::vector<int> AllowedButtons(const std::vector<int>& commands);
    // The keyboard shortcuts in force (the customisation dialog's, saved with the chrome).
    const std::vector<ShortcutEntry>& Shortcuts() const { return shortcuts_; }
    void SetShortcuts(std::vector<ShortcutEntry> shortcuts);
    // The key table without the category keys (what the user's keys are saved as).
    std::vector<ShortcutEntry> UserShortcuts() const;
    // Opens the customisation dialog (command 2016); on closing the bar and the shortcuts take
    // its choice, the chrome state is saved and the other browser frames get the shared keys.
    void Customize();
    // The tool bar's buttons and the shortcuts as the dialog leaves them.
    void ApplyCustomization(const std::vector<int>& buttons, const std::vector<ShortcutEntry>& shortcuts);
    // Shared shortcuts (commands 8000 to 9500) from another frame's dialog replace this frame's own.
    void TakeSharedShortcuts(const std::vector<ShortcutEntry>& shared);
    // Writes the layout, the bar's buttons and the shortcuts under the application key; without
    // the layout the one stored stays.
    bool Save(bool withLayout = true);
    // The stored chrome again (the frame's default keys at the first start).
    void Restore();
    // The layout, the tool bar's buttons and the user's keys as they are, and a state (a
    // workspace's) put in their place.
    ChromeState CurrentState() const;
    void ApplyState(const ChromeState& state);

private:
    // A layout record put in place (none: the layout stays) and the tool bar sized to its buttons.
    void PlaceLayout(const wxString& layout);

    IBrowserChromeHost& host_;
    CBrowserPaneLayout& layout_;
    std::vector<ShortcutEntry> shortcuts_;
};
