// The edit-mode page's tool tree as its menu resource gives it: one tab per top-level item, one
// captioned group per popup of that item's menu, one link per command (or a separator); and the
// page's table of what each link's command opens. The tree is data, so that the tabs can be
// reworded or regrouped without code, and checked without a display.
#pragma once

#include <string>
#include <vector>

#include "Controls/menus/MenuTemplate.h"

// Registry key of the expand states: one DWORD per group caption, 1 expanded and 0 collapsed.
inline constexpr wchar_t kEditGroupExpandStatesKey[] =
    L"Software\\Vyk Systems\\Corvelle\\Version 1.0\\Edit\\GroupExpandStates";

// Texts longer than this are cut, as the pane reads them into a fixed buffer.
inline constexpr size_t kEditModeTextLimit = 255;

struct EditModeLink {
    bool separator = false;
    int command = 0;
    std::wstring text;
};

struct EditModeGroup {
    std::wstring caption;
    std::vector<EditModeLink> links;
};

struct EditModeTabItem {
    std::wstring text;
    std::vector<EditModeGroup> groups;  // empty for an item without a submenu
};

// The tabs of a menu template's items in stream order. Plain items directly under a tab and
// popups nested below a group are not tools and are left out.
std::vector<EditModeTabItem> EditModeTabsFromMenu(const std::vector<MenuTemplateItem>& stream);

// What a link's command opens: a filter group by its identifier, on a page of its dialog (-1:
// the dialog's own choice).
struct EditModeFilter {
    int command;
    const wchar_t* group;
    int page;
};

// Null for a command the table does not name.
const EditModeFilter* FindEditModeFilter(int command);
const std::vector<EditModeFilter>& EditModeFilters();

// The expand state stored under `key` for each caption, in order; a caption without one is
// expanded. The develop tabs' groups keep theirs the same way under the develop key.
std::vector<bool> ReadGroupExpandStates(const wchar_t* key, const std::vector<std::wstring>& captions);
// Stores one state per caption; false when the key cannot be written.
bool WriteGroupExpandStates(const wchar_t* key, const std::vector<std::wstring>& captions,
                            const std::vector<bool>& expanded);
inline std::vector<bool> ReadEditGroupExpandStates(const std::vector<std::wstring>& captions) {
    return ReadGroupExpandStates(kEditGroupExpandStatesKey, captions);
}
inline bool WriteEditGroupExpandStates(const std::vector<std::wstring>& captions, const std::vector<bool>& expanded) {
    return WriteGroupExpandStates(kEditGroupExpandStatesKey, captions, expanded);
}

// A text for a wx label that shows every "&" as it stands.
std::wstring LiteralLabel(const std::wstring& text);
