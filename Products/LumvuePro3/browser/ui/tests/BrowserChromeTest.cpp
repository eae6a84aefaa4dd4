// The browser frame's chrome across a restart: the customisation dialog's bar and keys, the
// docked layout, and the keys shared with the other browser frames.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include <wx/accel.h>

#include "BrowserUI/Browser.h"
#include "ChromeUI/ChromeState.h"
#include "ChromeUI/LumvueMenuBar.h"
#include "ChromeUI/LumvueToolBar.h"
#include "ChromeUI/LumvueToolbarCustomize.h"
#include "Registry/RegistryStore.h"
#include "WindowTesting.h"

namespace BrowserChromeTest_cpp {
namespace {
namespace {

const std::wstring kKey = L"Software\\Vyk Systems\\BrowserChromeTest";

class BrowserChrome : public testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() / ("browser-chrome-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        ::setenv("LUMVUE_REGISTRY_DIR", folder_.c_str(), 1);
    }
    void TearDown() override {
        registry::CloseHives();
        ::unsetenv("LUMVUE_REGISTRY_DIR");
        std::filesystem::remove_all(folder_);
    }
    static void Close(CBrowser* browser) {
        browser->Close(true);  // no close handler: saves, then destroys itself
        Settle(3);
    }
    std::filesystem::path folder_;
};

// Every item of a menu has a letter of its own, so that its key reaches it at once (merged menus
// have given two items one letter before), but for two known pairs: the strip skips disabled
// items, and Delete Category acts on the category pane, Toggle Tag on the file list, never both
// at one time; every letter of Selective Browsing is taken in the View menu, so its key reaches
// it after Calendar's; and every letter of Batch Processing and of Convert is taken in the Tools
// menu, so they share Plug-in Help's and the video disc wizard's (Colour Profile Conversion, Time
// Stamps and Generate File List, whose letters are all taken too, have none: Compare keeps its own).
TEST_F(BrowserChrome, EachMenuGivesEveryAccessLetterToOneItem) {
    auto* browser = new CBrowser("letters", kKey);
    browser->Show();
    Settle(3);
    EXPECT_EQ(browser->MenuStrip()->GetMenus().AccessLetterClashes(),
              (std::vector<std::wstring>{L"&Edit \u203a De&lete Category", L"&View \u203a Se&lective Browsing",
                                        L"&Tools \u203a Con&vert\u2026", L"&Tools \u203a Plug-in &Help"}));
    Close(browser);
}

TEST_F(BrowserChrome, CustomisedBarKeysAndLayoutComeBackAtTheNextStart) {
    auto* browser = new CBrowser("first", kKey);
    browser->Show();
    Settle(3);
    const std::vector<ShortcutEntry> defaultKeys{
        {wxACCEL_CTRL, 'Q', wxID_EXIT}, {0, WXK_F11, kViewFullScreenCommand}, {0, WXK_ESCAPE, kEscapeCommand},
        {0, WXK_TAB, kTabCommand},      {wxACCEL_SHIFT, WXK_TAB, kShiftTabCommand},
        {wxACCEL_ALT, WXK_LEFT, kBackCommand}, {wxACCEL_ALT, WXK_RIGHT, kForwardCommand}, {wxACCEL_ALT, WXK_UP, kUpCommand},
        {wxACCEL_CTRL, 'X', 2103},      {wxACCEL_CTRL, 'C', 2104}, {wxACCEL_CTRL, 'V', 2105},
        {wxACCEL_CTRL, '0', 2114},      {wxACCEL_CTRL, '1', 2115}, {wxACCEL_CTRL, '2', 2116},
        {wxACCEL_CTRL, '3', 2117},      {wxACCEL_CTRL, '4', 2118}, {wxACCEL_CTRL, '5', 2119},
        {0, WXK_BACK, kBackspaceCommand}, {0, WXK_F5, kRefreshCommand}, {wxACCEL_CTRL, 'F', 2035}, {wxACCEL_CTRL, 'A', 2037}};
    EXPECT_EQ(browser->Chrome().Shortcuts(), defaultKeys) << "the default keys";
    const std::vector<int> defaults = ButtonsOf(*browser->ToolBar());
    ASSERT_EQ(defaults, (std::vector<int>{kBackCommand, kForwardCommand, kUpCommand, int(wxID_HOME), 0,
                                          kAcquireButtonCommand}));
    // Their tips are the commands' names, with no access letter marked (the Acquire button's
    // drop-down comes from the bundle's string, which these tests do not load).
    for (const int command : {kBackCommand, kForwardCommand, kUpCommand, int(wxID_HOME)}) {
        const wxAuiToolBarItem* button = browser->ToolBar()->FindTool(command);
        ASSERT_NE(button, nullptr) << command;
        EXPECT_FALSE(button->GetShortHelp().empty()) << command;
        EXPECT_EQ(button->GetShortHelp().Find('&'), wxNOT_FOUND) << button->GetShortHelp();
    }

    // The View menu's command opens the dialog; the user drops the first button, moves Home
    // up front and gives Customize a key.
    bool opened = false;
    wxTheApp->CallAfter([&] {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<CLumvueToolbarCustomize*>(window);
            if (!dialog) continue;
            opened = true;
            dialog->SelectButton(0);
            dialog->RemoveSelected();
            for (int step = 0; step < 2; ++step) {
                dialog->SelectButton(2 - step);
                dialog->MoveSelected(-1);
            }
            dialog->SelectMenu(2);  // View (after File and Edit)
            dialog->SelectCommand(4);  // Customize...
            EXPECT_TRUE(dialog->AssignKey("Ctrl+Shift+C"));
            dialog->EndModal(wxID_CLOSE);
        }
    });
    wxCommandEvent command(wxEVT_MENU, kViewCustomizeCommand);
    browser->ProcessWindowEvent(command);
    ASSERT_TRUE(opened);
    const std::vector<int> customised{wxID_HOME, kForwardCommand, kUpCommand, 0, kAcquireButtonCommand};
    EXPECT_EQ(ButtonsOf(*browser->ToolBar()), customised);
    std::vector<ShortcutEntry> keys = defaultKeys;
    keys.push_back({wxACCEL_CTRL | wxACCEL_SHIFT, 'C', kViewCustomizeCommand});
    EXPECT_EQ(browser->Chrome().Shortcuts(), keys);
    browser->Manager().GetPane("FolderGroup").Right();
    browser->Manager().Update();
    Close(browser);
    registry::CloseHives();

    browser = new CBrowser("second", kKey);
    EXPECT_EQ(ButtonsOf(*browser->ToolBar()), customised);
    EXPECT_EQ(browser->Chrome().Shortcuts(), keys);
    EXPECT_EQ(browser->Manager().GetPane("FolderGroup").dock_direction, wxAUI_DOCK_RIGHT);
    // The key is in the frame's key table, which its key hook applies.
    const std::vector<ShortcutEntry>* table = browser->GetAccelTable();
    ASSERT_TRUE(table);
    EXPECT_EQ(*table, keys);
    Close(browser);
}

TEST_F(BrowserChrome, SharedKeysReplaceOnlyTheSharedRange) {
    auto* first = new CBrowser("first", kKey);
    auto* second = new CBrowser("second", kKey);
    first->Chrome().ApplyCustomization(ButtonsOf(*first->ToolBar()),
                              {{wxACCEL_CTRL, 'K', 8200}, {wxACCEL_CTRL, 'B', kBackCommand}});
    second->Chrome().ApplyCustomization(ButtonsOf(*second->ToolBar()),
                               {{wxACCEL_CTRL, 'J', 8100}, {wxACCEL_CTRL, 'U', kUpCommand}});
    second->Chrome().TakeSharedShortcuts(ShareableShortcuts(first->Chrome().Shortcuts()));
    EXPECT_EQ(second->Chrome().Shortcuts(),
              (std::vector<ShortcutEntry>{{wxACCEL_CTRL, 'K', 8200}, {wxACCEL_CTRL, 'U', kUpCommand}}));
    Close(first);
    Close(second);
}

TEST_F(BrowserChrome, TheStartEndsWithTheFirstCompletedPaint) {
    auto* browser = new CBrowser("paint", kKey);
    EXPECT_GT(browser->GetStartupSplit().artMs, 0);
    EXPECT_FALSE(browser->GetStartupSplit().painted) << "nothing is on screen yet";
    browser->InitialShow();
    for (int round = 0; round < 100 && !browser->GetStartupSplit().painted; ++round) Settle(1);
    EXPECT_TRUE(browser->GetStartupSplit().painted);
    EXPECT_GT(browser->GetStartupSplit().paintMs, 0);
    Close(browser);
}

}  // namespace
}  // namespace
}  // namespace BrowserChromeTest_cpp
