// Menu templates: the stream of items that menus are built from. Each item is a word of flags, a
// command word unless the item opens a popup, and a zero-terminated UTF-16 text; `MF_END` closes
// the level it ends. The header's second word is the offset of the first item after the header.
#pragma once

#include "Foundation/ResourceModule.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

inline constexpr UINT MF_POPUP = 0x0010;
inline constexpr UINT MF_END = 0x0080;

struct MenuTemplateItem {
    UINT flags = 0;    // without MF_END
    UINT command = 0;  // 0 for popups
    std::wstring text;
    int level = 0;     // 0 for the menu bar's items, 1 for their popups' items, ...
    bool endsLevel = false;
};

// Levels nest at most this deep; a deeper template counts as broken.
inline constexpr int kMaxMenuDepth = 16;

// The items in stream order, walked until the top level has ended; null when the bytes end
// before that, a text is not terminated or the nesting is too deep.
std::optional<std::vector<MenuTemplateItem>> ParseMenuTemplate(std::span<const uint8_t> bytes);
std::optional<std::vector<MenuTemplateItem>> LoadMenuTemplate(const ResourceModule* module, UINT id);
// The first popup's own items, in order: what a tray icon's or a window's pop-up menu shows of
// the template (deeper levels and the popups among them left out).
std::vector<MenuTemplateItem> FirstPopupItems(const std::vector<MenuTemplateItem>& stream);
