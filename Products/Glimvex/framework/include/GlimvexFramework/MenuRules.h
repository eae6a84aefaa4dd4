// The fast viewer's menus without a window: the themed items' size and layout, and the menu the
// menu bar shows (the commands it never offers taken out, its buttons' texts).
#pragma once

#include <functional>
#include <string>

#include "Controls/menus/Menu.h"
#include "Win/WinTypes.h"

namespace glimvex {

// A themed item's size: a separator is 10 x 9; otherwise the text before a tab and the shortcut
// after it side by side plus 44, and the taller of the two plus 8. `measure` gives a text's
// extent in the menu font.
SIZE MeasureThemedMenuItem(const std::wstring& text, bool separator, const std::function<SIZE(const std::wstring&)>& measure);

// Where a themed item's parts go inside its rectangle.
struct ThemedItemLayout {
    RECT iconColumn;   // the 24-pixel band at the left
    RECT checkBox;     // the icon column less 2 on every side
    RECT text;         // from 32 after the left edge to 12 before the right, 4 in from top and bottom
    int separatorY;    // the separator's row
};
ThemedItemLayout LayoutThemedMenuItem(const RECT& item);
inline constexpr int kMenuIconColumn = 24;

// The commands the bar's menus never offer.
inline constexpr UINT kMenuBarDropped[] = {32801, 32798, 104};
// Takes every item of those commands out of the tree, at any depth.
void DropMenuBarCommands(CMenu* menu);
// A top-level item's text as its button shows it: at most 31 characters, the "&" kept.
std::wstring MenuBarButtonText(const std::wstring& text);
inline constexpr size_t kMenuBarTextLength = 31;

}  // namespace glimvex
