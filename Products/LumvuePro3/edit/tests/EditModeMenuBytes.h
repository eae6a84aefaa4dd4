// Menu templates written by the tests: items as a tree, encoded as the resource bundle's menus
// are (flags, a command unless a popup, UTF-16 text; the last item of a level carries MF_END).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Controls/menus/MenuTemplate.h"

struct MenuNode {
    std::wstring text;
    int command = 0;  // 0 with an empty text and no children: a separator
    std::vector<MenuNode> children;
    bool popup = false;
};

inline MenuNode Popup(std::wstring text, std::vector<MenuNode> children) { return {std::move(text), 0, std::move(children), true}; }
inline MenuNode Item(std::wstring text, int command) { return {std::move(text), command, {}, false}; }
inline MenuNode Separator() { return {}; }

inline void AppendMenuItems(std::vector<uint8_t>& out, const std::vector<MenuNode>& items) {
    const auto word = [&](unsigned v) {
        out.push_back(uint8_t(v & 0xFF));
        out.push_back(uint8_t(v >> 8));
    };
    for (size_t i = 0; i < items.size(); ++i) {
        const MenuNode& node = items[i];
        const unsigned last = i + 1 == items.size() ? MF_END : 0;
        word((node.popup ? MF_POPUP : 0) | last);
        if (!node.popup) word(unsigned(node.command));
        for (wchar_t c : node.text) word(unsigned(c));
        word(0);
        if (node.popup) AppendMenuItems(out, node.children);
    }
}

inline std::vector<uint8_t> MenuBytes(const std::vector<MenuNode>& top) {
    std::vector<uint8_t> out = {0, 0, 0, 0};
    AppendMenuItems(out, top);
    return out;
}
