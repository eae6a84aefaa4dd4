// The menu bar's keyboard and mouse rules without a window: what the bar does with each message
// it receives (Alt, F10, arrows, Enter, Escape, mnemonics, clicks, focus loss), with the input of
// an open drop-down, and with the control's hot-item changes. Each step changes the state and
// lists the actions the window then carries out in order.
#pragma once

#include <vector>

#include "Win/WinTypes.h"

namespace glimvex {

inline constexpr UINT kBarKeyDown = 0x0100, kBarKeyUp = 0x0101, kBarChar = 0x0102, kBarSysKeyDown = 0x0104,
                      kBarSysKeyUp = 0x0105, kBarSysChar = 0x0106, kBarKillFocus = 0x0008, kBarMouseMove = 0x0200,
                      kBarLButtonDown = 0x0201, kBarMenuSelect = 0x011F;
// The bar's own message: open the hot item's drop-down.
inline constexpr UINT kBarOpenHot = 0x8000 + 2;
inline constexpr WPARAM kVkReturn = 0x0D, kVkMenu = 0x12, kVkEscape = 0x1B, kVkSpace = 0x20, kVkLeft = 0x25,
                        kVkUp = 0x26, kVkRight = 0x27, kVkDown = 0x28, kVkF10 = 0x79;
// Hot-item change reasons.
inline constexpr DWORD kHotMouse = 0x01, kHotEntering = 0x10, kHotLeaving = 0x20;
inline constexpr UINT kMenuPopupFlag = 0x10;  // MF_POPUP in WM_MENUSELECT's high word

struct BarAction {
    enum Kind {
        SetHot,                // record the hot item and show it (value)
        ShowHot,               // post the control's hot item (value), the record unchanged
        TakeFocus,             // the bar takes the focus, keeping the previous one
        RestoreFocus,          // the previous window gets the focus back
        OpenHot,               // post kBarOpenHot
        PostKeyDown,           // post WM_KEYDOWN (value: the key)
        PostKeyUp,             // post WM_KEYUP (value: the key)
        MouseMoveAtCursor,     // post the bar a mouse move at the cursor's client position
        SendMouseMoveAtCursor, // the same, sent at once
        SendMouseMove,         // send the bar a mouse move at the screen point (point)
        SendLButtonDown,       // send the bar a press at the screen point (point)
        SystemMenu,            // WM_SYSCOMMAND, SC_KEYMENU with a space to the top parent
        CancelMenu,            // close every open level of the drop-down
        ReleaseHotButton,      // the hot button no longer looks pressed
        ForwardMenuSelect,     // pass the WM_MENUSELECT on to the top parent
    };
    Kind kind;
    int value = 0;
    POINT point{};
    bool operator==(const BarAction& o) const {
        return kind == o.kind && value == o.value && point.x == o.point.x && point.y == o.point.y;
    }
};

struct BarStep {
    LRESULT result = 0;
    bool toControl = false;  // the control's own handling runs after the actions
    std::vector<BarAction> actions;
};

class MenuBarKeys {
public:
    explicit MenuBarKeys(int itemCount = 0) : itemCount_(itemCount) {}
    void SetItemCount(int count) { itemCount_ = count; }

    // A message of the bar's window. `mapped`: the button the character maps to (-1: none);
    // `controlHot`: the control's hot item at a click.
    BarStep OnMessage(UINT message, WPARAM wParam, LPARAM lParam, int mapped = -1, int controlHot = -1);
    // Input while a drop-down is open (nonzero result: swallowed). Mouse points are on the screen.
    BarStep OnMenuInput(UINT message, WPARAM wParam, LPARAM lParam);
    BarStep OnHotItemChange(int oldItem, int newItem, DWORD flags);
    BarStep OnDropDown();
    // Opening and closing a drop-down: `popup` identifies its menu, `cursor` is on the screen.
    BarStep BeginPopup(LPARAM popup, POINT cursor);
    void EndPopup() { menuOpen_ = false; }
    void SetFocused(bool focused) { focused_ = focused; }

    bool AltArmed() const { return altArmed_; }
    bool EscapeClosed() const { return escapeClosed_; }
    bool KeyboardMode() const { return keyboardMode_; }
    bool MenuOpen() const { return menuOpen_; }
    bool ItemHasSubmenu() const { return itemHasSubmenu_; }
    int HotItem() const { return hotItem_; }
    int ItemCount() const { return itemCount_; }
    // The hot item as the window records it (SetHotItem).
    void SetHotItem(int item) { hotItem_ = item; }

private:
    int Previous() const { return hotItem_ <= 0 ? itemCount_ - 1 : hotItem_ - 1; }
    int Next() const { return hotItem_ >= itemCount_ - 1 ? 0 : hotItem_ + 1; }
    bool SubmenuOpen() const { return selectedMenu_ != 0 && selectedMenu_ != openPopup_; }
    void Hot(BarStep& step, int item);
    void TakeFocus(BarStep& step);
    void Restore(BarStep& step);

    bool altArmed_ = false, escapeClosed_ = false, keyboardMode_ = false, menuOpen_ = false, itemHasSubmenu_ = false;
    bool focused_ = false;
    LPARAM openPopup_ = 0, selectedMenu_ = 0;
    int hotItem_ = -1, itemCount_ = 0;
    POINT lastCursor_{};
};

}  // namespace glimvex
