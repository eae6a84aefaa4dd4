#include "GlimvexFramework/MenuRules.h"

#include <algorithm>

namespace glimvex {

SIZE MeasureThemedMenuItem(const std::wstring& text, bool separator, const std::function<SIZE(const std::wstring&)>& measure) {
    if (separator) return {10, 9};
    const size_t tab = text.find(L'\t');
    const std::wstring label = text.substr(0, tab);
    const std::wstring shortcut = tab == std::wstring::npos ? std::wstring() : text.substr(tab + 1);
    const SIZE a = measure ? measure(label) : SIZE{};
    const SIZE b = measure && !shortcut.empty() ? measure(shortcut) : SIZE{};
    return {a.cx + b.cx + 44, std::max(a.cy, b.cy) + 8};
}

ThemedItemLayout LayoutThemedMenuItem(const RECT& item) {
    ThemedItemLayout layout{};
    layout.iconColumn = {item.left, item.top, item.left + kMenuIconColumn, item.bottom};
    layout.checkBox = {item.left + 2, item.top + 2, item.left + kMenuIconColumn - 2, item.bottom - 2};
    layout.text = {item.left + 32, item.top + 4, item.right - 12, item.bottom - 4};
    layout.separatorY = (item.top + item.bottom) / 2;
    return layout;
}

void DropMenuBarCommands(CMenu* menu) {
    if (!menu) return;
    for (UINT command : kMenuBarDropped)
        while (menu->DeleteMenu(command, MF_BYCOMMAND)) {
        }
}

std::wstring MenuBarButtonText(const std::wstring& text) { return text.substr(0, std::min(text.size(), kMenuBarTextLength)); }

}  // namespace glimvex
