// The menu bar's keyboard and mouse rules, row by row.
#include <gtest/gtest.h>

#include "GlimvexFramework/MenuBarKeys.h"

namespace MenuBarKeysTest_cpp {
namespace {

using namespace glimvex;

namespace {

constexpr LPARAM kRepeat = LPARAM(1) << 30;
using A = BarAction;

bool Has(const BarStep& step, BarAction::Kind kind, int value = 0) {
    for (const auto& a : step.actions)
        if (a.kind == kind && a.value == value) return true;
    return false;
}

// Alt pressed and released.
void Alt(MenuBarKeys& keys) {
    keys.OnMessage(kBarSysKeyDown, kVkMenu, 0);
    keys.OnMessage(kBarSysKeyUp, kVkMenu, 0);
}

}  // namespace

TEST(MenuBarKeys, AltEntersKeyboardModeWithTheFirstItemAndAgainLeavesIt) {
    MenuBarKeys keys(5);
    const BarStep press = keys.OnMessage(kBarSysKeyDown, kVkMenu, 0);
    EXPECT_TRUE(keys.KeyboardMode());
    EXPECT_TRUE(Has(press, A::TakeFocus));
    EXPECT_FALSE(press.toControl);
    // Held down: repeats change nothing.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(keys.OnMessage(kBarSysKeyDown, kVkMenu, kRepeat).actions.empty());
    EXPECT_TRUE(keys.KeyboardMode());
    const BarStep release = keys.OnMessage(kBarSysKeyUp, kVkMenu, 0);
    EXPECT_TRUE(keys.AltArmed());
    EXPECT_EQ(keys.HotItem(), 0);
    EXPECT_TRUE(Has(release, A::SetHot, 0));

    const BarStep again = keys.OnMessage(kBarSysKeyDown, kVkMenu, 0);
    EXPECT_FALSE(keys.KeyboardMode());
    EXPECT_TRUE(Has(again, A::SetHot, -1));
    EXPECT_TRUE(Has(again, A::RestoreFocus));
    EXPECT_TRUE(Has(again, A::PostKeyUp, int(kVkEscape)));
    keys.OnMessage(kBarSysKeyUp, kVkMenu, 0);
    EXPECT_FALSE(keys.AltArmed());
    EXPECT_EQ(keys.HotItem(), -1);
}

TEST(MenuBarKeys, F10DoesItInOnePress) {
    MenuBarKeys keys(5);
    const BarStep on = keys.OnMessage(kBarSysKeyDown, kVkF10, 0);
    EXPECT_TRUE(keys.KeyboardMode());
    EXPECT_TRUE(keys.AltArmed());
    EXPECT_EQ(keys.HotItem(), 0);
    EXPECT_TRUE(Has(on, A::TakeFocus));
    keys.OnMessage(kBarSysKeyUp, kVkF10, 0);
    EXPECT_EQ(keys.HotItem(), 0);
    const BarStep off = keys.OnMessage(kBarSysKeyDown, kVkF10, 0);
    EXPECT_FALSE(keys.KeyboardMode());
    EXPECT_FALSE(keys.AltArmed());
    EXPECT_EQ(keys.HotItem(), -1);
    EXPECT_TRUE(Has(off, A::RestoreFocus));
    // Other system keys are the control's.
    EXPECT_TRUE(keys.OnMessage(kBarSysKeyDown, 'X', 0).toControl);
}

TEST(MenuBarKeys, ArrowsMoveWithWrapOnlyInKeyboardMode) {
    MenuBarKeys keys(5);
    // Outside keyboard mode the keys are swallowed and do nothing.
    for (WPARAM key : {kVkLeft, kVkRight, kVkReturn, kVkUp, kVkDown}) {
        const BarStep step = keys.OnMessage(kBarKeyDown, key, 0);
        EXPECT_TRUE(step.actions.empty());
        EXPECT_FALSE(step.toControl);
    }
    EXPECT_TRUE(keys.OnMessage(kBarKeyDown, 'A', 0).toControl);
    Alt(keys);
    keys.OnMessage(kBarKeyDown, kVkLeft, 0);
    EXPECT_EQ(keys.HotItem(), 4) << "Left on the first wraps to the last";
    keys.OnMessage(kBarKeyDown, kVkRight, 0);
    EXPECT_EQ(keys.HotItem(), 0) << "Right on the last wraps to the first";
    keys.OnMessage(kBarKeyDown, kVkRight, 0);
    EXPECT_EQ(keys.HotItem(), 1);
    for (WPARAM key : {kVkReturn, kVkUp, kVkDown}) EXPECT_TRUE(Has(keys.OnMessage(kBarKeyDown, key, 0), A::OpenHot));
}

TEST(MenuBarKeys, MnemonicsOpenAsSysCharAlwaysAsCharOnlyInKeyboardMode) {
    MenuBarKeys keys(5);
    BarStep step = keys.OnMessage(kBarChar, 'v', 0, 2);
    EXPECT_TRUE(step.actions.empty());
    EXPECT_EQ(step.result, 0);
    step = keys.OnMessage(kBarSysChar, 'v', 0, 2);
    EXPECT_TRUE(Has(step, A::OpenHot));
    EXPECT_EQ(keys.HotItem(), 2);
    EXPECT_TRUE(keys.OnMessage(kBarSysChar, 'q', 0, -1).actions.empty());
    Alt(keys);
    step = keys.OnMessage(kBarChar, 'h', 0, 4);
    EXPECT_EQ(step.result, 1);
    EXPECT_EQ(keys.HotItem(), 4);
    EXPECT_TRUE(Has(step, A::OpenHot));
}

TEST(MenuBarKeys, EscapeSpaceFocusLossAndClicksEndKeyboardMode) {
    MenuBarKeys keys(5);
    Alt(keys);
    BarStep step = keys.OnMessage(kBarChar, kVkEscape, 0);
    EXPECT_FALSE(keys.KeyboardMode());
    EXPECT_FALSE(keys.AltArmed());
    EXPECT_TRUE(Has(step, A::RestoreFocus));
    EXPECT_TRUE(Has(step, A::MouseMoveAtCursor));

    Alt(keys);
    step = keys.OnMessage(kBarChar, kVkSpace, 0);
    EXPECT_FALSE(keys.KeyboardMode());
    EXPECT_EQ(keys.HotItem(), -1);
    EXPECT_TRUE(Has(step, A::SystemMenu));
    EXPECT_TRUE(Has(step, A::PostKeyDown, int(kVkEscape)));

    Alt(keys);
    step = keys.OnMessage(kBarKillFocus, 0, 0);
    EXPECT_FALSE(keys.KeyboardMode());
    EXPECT_FALSE(keys.AltArmed());
    EXPECT_TRUE(step.toControl);

    Alt(keys);
    step = keys.OnMessage(kBarLButtonDown, 0, 0, -1, 1);
    EXPECT_FALSE(keys.KeyboardMode());
    EXPECT_TRUE(Has(step, A::SendMouseMoveAtCursor));
    EXPECT_TRUE(Has(step, A::RestoreFocus)) << "a click leaves the focus where it was";
    EXPECT_TRUE(step.toControl);
    // A click on an item while the focus is elsewhere: taken, and given back.
    step = keys.OnMessage(kBarLButtonDown, 0, 0, -1, 2);
    ASSERT_EQ(step.actions.size(), 2u);
    EXPECT_EQ(step.actions[0].kind, A::TakeFocus);
    EXPECT_EQ(step.actions[1].kind, A::RestoreFocus);
}

TEST(MenuBarKeys, InsideADropDown) {
    MenuBarKeys keys(5);
    keys.OnMessage(kBarSysKeyDown, kVkF10, 0);
    keys.SetHotItem(0);
    // Opening in keyboard mode selects the first item of the drop-down.
    BarStep step = keys.BeginPopup(100, {40, 10});
    EXPECT_TRUE(Has(step, A::PostKeyDown, int(kVkDown)));
    EXPECT_FALSE(keys.KeyboardMode());
    EXPECT_TRUE(keys.MenuOpen());

    // Left on the first wraps to the last drop-down; Right from there back to the first.
    step = keys.OnMenuInput(kBarKeyDown, kVkLeft, 0);
    EXPECT_EQ(keys.HotItem(), 4);
    const BarAction want[] = {{A::ReleaseHotButton}, {A::SetHot, 4}, {A::CancelMenu}, {A::OpenHot},
                              {A::PostKeyDown, int(kVkDown)}};
    EXPECT_TRUE(std::equal(step.actions.begin(), step.actions.end(), std::begin(want), std::end(want)));
    keys.BeginPopup(104, {40, 10});
    keys.OnMenuInput(kBarKeyDown, kVkRight, 0);
    EXPECT_EQ(keys.HotItem(), 0);
    keys.BeginPopup(100, {40, 10});

    // An item with a submenu takes Right itself; inside the submenu, Left and Escape are its own.
    keys.OnMenuInput(kBarMenuSelect, WPARAM(kMenuPopupFlag) << 16, 100);
    EXPECT_TRUE(keys.ItemHasSubmenu());
    EXPECT_TRUE(keys.OnMenuInput(kBarKeyDown, kVkRight, 0).actions.empty());
    step = keys.OnMenuInput(kBarMenuSelect, 0, 200);
    EXPECT_EQ(step.result, 1);
    EXPECT_TRUE(Has(step, A::ForwardMenuSelect));
    EXPECT_TRUE(keys.OnMenuInput(kBarKeyDown, kVkLeft, 0).actions.empty());
    EXPECT_TRUE(keys.OnMenuInput(kBarKeyDown, kVkEscape, 0).actions.empty());
    EXPECT_TRUE(keys.MenuOpen()) << "Escape in a submenu closes only it";

    // Escape in the top level: closed, keyboard mode with the item hot, escape-closed.
    keys.OnMenuInput(kBarMenuSelect, 0, 100);
    step = keys.OnMenuInput(kBarKeyDown, kVkEscape, 0);
    EXPECT_FALSE(keys.MenuOpen());
    EXPECT_TRUE(keys.KeyboardMode());
    EXPECT_TRUE(keys.EscapeClosed());
    EXPECT_TRUE(Has(step, A::CancelMenu));
    EXPECT_TRUE(Has(step, A::ShowHot, 0));
    // The next hot-item change keeps the hot item, once.
    step = keys.OnHotItemChange(0, 3, kHotMouse);
    EXPECT_EQ(step.result, -1);
    EXPECT_EQ(keys.HotItem(), 0);
    EXPECT_FALSE(keys.EscapeClosed());
    EXPECT_TRUE(Has(step, A::ShowHot, 0));
}

TEST(MenuBarKeys, TheDropDownFollowsTheMouse) {
    MenuBarKeys keys(5);
    keys.SetHotItem(1);
    keys.BeginPopup(100, {50, 10});
    // The same position as the last seen is ignored; another is passed on to the bar.
    EXPECT_TRUE(keys.OnMenuInput(kBarMouseMove, 0, (10 << 16) | 50).actions.empty());
    BarStep step = keys.OnMenuInput(kBarMouseMove, 0, (12 << 16) | 90);
    ASSERT_EQ(step.actions.size(), 1u);
    EXPECT_EQ(step.actions[0].kind, A::SendMouseMove);
    EXPECT_EQ(step.actions[0].point.x, 90);
    EXPECT_EQ(step.result, 0);
    // The control then hot-tracks item 2: the open drop-down switches.
    step = keys.OnHotItemChange(1, 2, kHotMouse);
    EXPECT_EQ(keys.HotItem(), 2);
    const BarAction want[] = {{A::ReleaseHotButton}, {A::SetHot, 2}, {A::CancelMenu}, {A::OpenHot}};
    EXPECT_TRUE(std::equal(step.actions.begin(), step.actions.end(), std::begin(want), std::end(want)));
    EXPECT_EQ(step.result, 0);
    // Enter carries out the item and ends keyboard use.
    step = keys.OnMenuInput(kBarKeyDown, kVkReturn, 0);
    EXPECT_FALSE(keys.MenuOpen());
    EXPECT_TRUE(Has(step, A::MouseMoveAtCursor));
    // A click's drop-down opens only while none is open.
    EXPECT_TRUE(Has(keys.OnDropDown(), A::OpenHot));
    keys.BeginPopup(100, {0, 0});
    EXPECT_TRUE(keys.OnDropDown().actions.empty());
    keys.EndPopup();

    // In keyboard mode, the mouse leaving keeps the old item hot.
    Alt(keys);
    step = keys.OnHotItemChange(0, -1, kHotLeaving);
    EXPECT_EQ(step.result, -1);
    EXPECT_EQ(keys.HotItem(), 0);
    EXPECT_TRUE(Has(step, A::ShowHot, 0));
}

}  // namespace
}  // namespace MenuBarKeysTest_cpp
