// The browser frame's chrome: the main tool bar's buttons, the keyboard shortcuts, their
// customisation and their saving.
#include "BrowserUI/BrowserChrome.h"

#include <algorithm>

#include <wx/accel.h>
#include <wx/artprov.h>
#include <wx/aui/framemanager.h>
#include <wx/menuitem.h>

#include "Browser/FrameLayout.h"
#include "Browser/IBrowser.h"
#include "Browser/PopupMenuHook.h"
#include "BrowserUI/Browser.h"
#include "BrowserUI/BrowserPaneLayout.h"
#include "ChromeUI/DockingPanes.h"
#include "ChromeUI/LumvueMenuBar.h"
#include "ChromeUI/LumvueToolBar.h"
#include "ChromeUI/LumvueToolbarCustomize.h"
#include "Foundation/ResourceModule.h"

namespace {
// The chrome state's values are "Browser…" beside those of the other frame kinds.
constexpr const wchar_t* kChromeKind = L"Browser";
constexpr const char* kToolBarName = "ToolBar";
// The default keys, as the chrome stores keys: Ctrl+Q exits (the key the File menu shows).
// F11 enters full screen and Escape leaves it; Tab and Shift+Tab walk the panes; Alt+Left and
// Alt+Right go back and forward, Alt+Up up as in a file manager; Ctrl+0 to Ctrl+5 rate the
// selection; Ctrl+F shows the search pane; Ctrl+A selects all.
constexpr const wchar_t* kDefaultShortcuts =
    L"2:81:5006;0:350:2075;0:27:2162;0:9:2235;4:9:2229;1:314:2172;1:316:2021;1:315:2022;2:88:2103;2:67:2104;2:86:2105;"
    L"2:48:2114;2:49:2115;2:50:2116;2:51:2117;2:52:2118;2:53:2119;0:8:2157;0:344:2143;2:70:2035;2:65:2037";
static_assert(wxACCEL_CTRL == 2 && wxACCEL_SHIFT == 4 && wxID_EXIT == 5006 && WXK_F11 == 350 && WXK_ESCAPE == 27 &&
              WXK_TAB == 9);
// Alt+Left and Alt+Right go back and forward, Backspace up, F5 refreshes.
static_assert(wxACCEL_ALT == 1 && WXK_LEFT == 314 && WXK_RIGHT == 316 && WXK_UP == 315 && kUpCommand == 2022 &&
              kBackCommand == 2172 &&
              kForwardCommand == 2021 && WXK_BACK == 8 && WXK_F5 == 344 && kBackspaceCommand == 2157 &&
              kRefreshCommand == 2143);

const BrowserToolCommand kToolCommands[] = {{kBackCommand, wxART_GO_BACK, L"&Back"},
                                            {kForwardCommand, wxART_GO_FORWARD, L"&Forward"},
                                            {kUpCommand, wxART_GO_UP, L"&Up"},
                                            {wxID_HOME, wxART_GO_HOME, L"&Home"}};

void AddButton(CLumvueToolBar& bar, int command) {
    const auto it = std::find_if(std::begin(kToolCommands), std::end(kToolCommands),
                                 [command](const BrowserToolCommand& c) { return c.command == command; });
    const wxArtID art = it != std::end(kToolCommands)          ? wxArtID(it->art)
                        : command == kAcquireButtonCommand ? wxArtID(wxART_REMOVABLE)
                                                           : wxArtID(wxART_EXECUTABLE_FILE);
    // The command's string gives its tip, and its drop-down, text and image flags.
    std::wstring text = LoadResourceString(nullptr, UINT(command));
    // The menu's text has its access letter marked; a tip shows none.
    if (text.empty() && it != std::end(kToolCommands))
        text = wxStripMenuCodes(wxString(it->text), wxStrip_Mnemonics).ToStdWstring();
    bar.AddCommand(command, wxArtProvider::GetBitmapBundle(art, wxART_TOOLBAR, wxSize(16, 16)), text);
}
}  // namespace

const std::vector<BrowserToolCommand>& BrowserToolCommands() {
    static const std::vector<BrowserToolCommand> commands(std::begin(kToolCommands), std::end(kToolCommands));
    return commands;
}

std::vector<int> DefaultToolBarButtons() {
    std::vector<int> commands;
    for (const BrowserToolCommand& c : kToolCommands) commands.push_back(c.command);
    // The Acquire drop-down, after a separator: its menu only, the commands listed in it.
    commands.insert(commands.end(), {0, kAcquireButtonCommand});
    return commands;
}

void CBrowserChrome::SetButtons(const std::vector<int>& commands) {
    RebuildToolBar(*host_.ToolBar(), commands, AddButton);
}

std::vector<int> CBrowserChrome::AllowedButtons(const std::vector<int>& commands) {
    if (ArePrivateFoldersAllowed()) return commands;
    return WithoutCommands(commands, {std::begin(kPrivateFolderCommands), std::end(kPrivateFolderCommands)});
}

void CBrowserChrome::SetShortcuts(std::vector<ShortcutEntry> shortcuts) {
    shortcuts_ = std::move(shortcuts);
    // The frame's key hook applies them (after the rules for editing and dialogs), never the
    // toolkit's own table.
    host_.Window()->SetAcceleratorTable(wxNullAcceleratorTable);
}

std::vector<ShortcutEntry> CBrowserChrome::UserShortcuts() const {
    std::vector<ShortcutEntry> keys = shortcuts_;
    host_.RemoveCategoryKeys(keys);
    return keys;
}

void CBrowserChrome::Restore() {
    const ChromeState state = LoadChromeState(host_.KeyPath(), kChromeKind);
    for (const auto& [name, commands] : state.buttons)
        if (name == kToolBarName) SetButtons(AllowedButtons(commands));
    // Nothing stored yet (the first start): the frame's default keys.
    const bool firstStart = state.layout.empty() && state.buttons.empty() && state.shortcuts.empty();
    SetShortcuts(firstStart ? *ParseShortcuts(kDefaultShortcuts) : state.shortcuts);
    PlaceLayout(state.layout);
}

void CBrowserChrome::PlaceLayout(const wxString& layout) {
    wxAuiManager& manager = host_.Manager();
    if (!layout.empty()) {
        LoadLayout(manager, layout, nullptr);
        layout_.ApplyGroupRecord(layout);
    }
    manager.GetPane(host_.ToolBar()).BestSize(host_.ToolBar()->GetBestSize());
    manager.Update();
}

bool CBrowserChrome::Save(bool withLayout) {
    // Without the layout, the one stored stays (the tool bar and the keys are saved).
    const wxString layout =
        withLayout ? SaveLayout(host_.Manager()) : LoadChromeState(host_.KeyPath(), kChromeKind).layout;
    return SaveChromeState(host_.KeyPath(), kChromeKind,
                           ChromeState{layout, {{kToolBarName, ButtonsOf(*host_.ToolBar())}}, UserShortcuts()});
}

ChromeState CBrowserChrome::CurrentState() const {
    return ChromeState{SaveLayout(host_.Manager()), {{kToolBarName, ButtonsOf(*host_.ToolBar())}}, UserShortcuts()};
}

void CBrowserChrome::ApplyState(const ChromeState& state) {
    for (const auto& [name, commands] : state.buttons)
        if (name == kToolBarName) SetButtons(AllowedButtons(commands));
    if (!state.shortcuts.empty()) host_.Browser().RebuildAccelerators(state.shortcuts);
    PlaceLayout(state.layout);
}

void CBrowserChrome::Customize() {
    MenuModel menus = host_.MenuStrip()->GetMenus();
    if (!ArePrivateFoldersAllowed())
        RemoveMenuCommands(menus.menus, {std::begin(kPrivateFolderCommands), std::end(kPrivateFolderCommands)});
    wxWindow* frame = host_.Window();
    CLumvueToolbarCustomize dialog(frame, menus, ButtonsOf(*host_.ToolBar()), DefaultToolBarButtons(), shortcuts_, 0,
                                   [frame](int, const std::vector<ShortcutEntry>& shared) {
                                       for (wxWindow* window : wxTopLevelWindows)
                                           if (auto* other = dynamic_cast<CBrowser*>(window); other && other != frame)
                                               other->Chrome().TakeSharedShortcuts(shared);
                                   });
    host_.Customizing(true);
    dialog.ShowModal();
    host_.Customizing(false);
    ApplyCustomization(dialog.GetButtons(), dialog.GetShortcuts());
}

void CBrowserChrome::ApplyCustomization(const std::vector<int>& buttons, const std::vector<ShortcutEntry>& shortcuts) {
    if (buttons != ButtonsOf(*host_.ToolBar())) {
        SetButtons(buttons);
        PlaceLayout({});
    }
    SetShortcuts(shortcuts);
    Save();
}

void CBrowserChrome::TakeSharedShortcuts(const std::vector<ShortcutEntry>& shared) {
    std::vector<ShortcutEntry> keys = shared;
    const std::vector<ShortcutEntry> own = ShareableShortcuts(shortcuts_);
    for (const ShortcutEntry& s : shortcuts_)
        if (std::find(own.begin(), own.end(), s) == own.end()) keys.push_back(s);
    SetShortcuts(std::move(keys));
}
