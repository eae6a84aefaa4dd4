// The themed menus' geometry and the menu bar's menu, without a window.
#include <gtest/gtest.h>

#include <string>

#include "GlimvexFramework/MenuRules.h"

namespace MenuRulesTest_cpp {
namespace {

using namespace glimvex;

// Checks menu item sizes, the parts of an item's rectangle, and the trimming of the menu bar's
// commands and button texts. A stand-alone measurer replaces real fonts, so the expected sizes
// follow from character counts. The trimming test builds a nested menu first, because commands
// must go from submenus too.
TEST(MenuRules, ItemSizeWithAFixedWidthMeasurer) {
    // Ten pixels a character, 14 high; the shortcut is 12 high.
    const auto measure = [](const std::wstring& text) {
        // Only the shortcut "CtlX" has four characters, so the length tells the two texts apart.
        return SIZE{LONG(text.size() * 10), text.size() == 4 ? 12 : 14};
    };
    EXPECT_EQ(MeasureThemedMenuItem(L"Zoom I", false, measure).cx, 60 + 0 + 44);
    // The tab splits the text into two parts that are measured separately, and is not itself
    // counted.
    const SIZE withShortcut = MeasureThemedMenuItem(L"Zoom I\tCtlX", false, measure);
    EXPECT_EQ(withShortcut.cx, 144) << "60 + 40 + 44";
    EXPECT_EQ(withShortcut.cy, 22) << "the taller text, 14, + 8";
    const SIZE separator = MeasureThemedMenuItem(L"", true, measure);
    EXPECT_EQ(separator.cx, 10);
    EXPECT_EQ(separator.cy, 9);
    // Without a measurer the text adds no width, leaving the fixed 44.
    EXPECT_EQ(MeasureThemedMenuItem(L"abc", false, nullptr).cx, 44);
}

// For this item the icon column is 24 wide, the check box sits 2 inside it, and the text starts 8
// after it and ends 12 before the right edge. The separator runs at mid-height: (20 + 42) / 2 =
// 31.
TEST(MenuRules, ItemLayout) {
    const ThemedItemLayout layout = LayoutThemedMenuItem({10, 20, 210, 42});
    EXPECT_EQ(layout.iconColumn, (RECT{10, 20, 34, 42}));
    EXPECT_EQ(layout.checkBox, (RECT{12, 22, 32, 40}));
    EXPECT_EQ(layout.text, (RECT{42, 24, 198, 38}));
    EXPECT_EQ(layout.separatorY, 31);
}

TEST(MenuRules, TheBarDropsItsThreeCommandsAtAnyDepthAndCutsLongTexts) {
    CMenu bar, file, deeper, help;
    bar.CreateMenu();
    file.CreatePopupMenu();
    deeper.CreatePopupMenu();
    help.CreatePopupMenu();
    file.AppendMenu(MF_STRING, 4427, L"&Open");
    file.AppendMenu(MF_STRING, 32801, L"Open in &Lumvue Pro");
    file.AppendMenu(MF_POPUP, MenuHandleId(&deeper), L"&More");
    deeper.AppendMenu(MF_STRING, 32798, L"Gone");
    deeper.AppendMenu(MF_STRING, 4403, L"&Tiled");
    // Command 32801 is also in the File menu, so dropping must not stop at the first match.
    deeper.AppendMenu(MF_STRING, 32801, L"Twice");
    help.AppendMenu(MF_STRING, 4426, L"&Help");
    help.AppendMenu(MF_STRING, 104, L"&About");
    bar.AppendMenu(MF_POPUP, MenuHandleId(&file), L"&File");
    bar.AppendMenu(MF_POPUP, MenuHandleId(&help), L"&Help");
    DropMenuBarCommands(&bar);
    for (UINT gone : kMenuBarDropped) EXPECT_EQ(bar.GetMenuState(gone, MF_BYCOMMAND), kMenuError) << gone;
    EXPECT_EQ(file.GetMenuItemCount(), 2);
    EXPECT_EQ(deeper.GetMenuItemCount(), 1);
    EXPECT_EQ(deeper.GetMenuItemID(0), 4403u);
    EXPECT_EQ(help.GetMenuItemCount(), 1);
    DropMenuBarCommands(nullptr);

    // Forty characters with the ampersand, which counts towards the 31 that are kept.
    const std::wstring forty = L"&" + std::wstring(39, L'x');
    EXPECT_EQ(MenuBarButtonText(forty), forty.substr(0, 31));
    EXPECT_EQ(MenuBarButtonText(L"&View"), L"&View");
}

}  // namespace
}  // namespace MenuRulesTest_cpp
