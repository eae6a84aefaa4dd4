// A menu as the window system keeps it, without windows: positions holding flags, a command or a
// popup, a text and item data. Owner-drawn menus build on it and the pop-up window of ControlsUI
// shows it. A popup item's command is its menu's handle; menus do not own their popups.
#pragma once

#include "Controls/menus/MenuTemplate.h"
#include "Win/WinTypes.h"

#include <string>
#include <vector>

class CMenu;
using HMENU = CMenu*;

inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_BYCOMMAND = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_DISABLED = 0x0002;
inline constexpr UINT MF_CHECKED = 0x0008;
inline constexpr UINT MF_OWNERDRAW = 0x0100;
inline constexpr UINT MF_RADIOCHECK = 0x0200;
inline constexpr UINT MF_BYPOSITION = 0x0400;
inline constexpr UINT MF_SEPARATOR = 0x0800;
inline constexpr UINT kMenuError = 0xFFFFFFFFu;  // "no such item" of the state and id queries

inline UINT_PTR MenuHandleId(const CMenu* menu) { return reinterpret_cast<UINT_PTR>(menu); }

struct MenuPosition {
    UINT flags = 0;  // MF_ flags without MF_BYPOSITION
    UINT_PTR id = 0;
    CMenu* popup = nullptr;
    std::wstring text;
    void* data = nullptr;  // the owner-drawn item's record
    bool radio = false;    // drawn with a dot when checked
};

class CMenu {
public:
    CMenu() = default;
    virtual ~CMenu() = default;
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    BOOL CreateMenu();
    BOOL CreatePopupMenu() { return CreateMenu(); }
    // Empties the menu and forgets it was created.
    virtual BOOL DestroyMenu();
    bool IsCreated() const { return m_created; }
    HMENU GetSafeHmenu() { return m_created ? this : nullptr; }

    int GetMenuItemCount() const { return m_created ? int(m_items.size()) : -1; }
    // A popup's id is -1.
    UINT GetMenuItemID(int position) const;
    // The flags; a popup has its item count in the high byte. -1 when the item is missing.
    UINT GetMenuState(UINT item, UINT flags) const;
    // The text (empty for none); the length, 0 when the item is missing.
    int GetMenuString(UINT item, std::wstring& text, UINT flags) const;
    CMenu* GetSubMenu(int position) const;
    // Text items take `text`; owner-drawn items keep `data` as their item data.
    BOOL AppendMenu(UINT flags, UINT_PTR id, const wchar_t* text = nullptr, void* data = nullptr);
    BOOL InsertMenu(UINT item, UINT flags, UINT_PTR id, const wchar_t* text = nullptr, void* data = nullptr);
    BOOL ModifyMenu(UINT item, UINT flags, UINT_PTR id, const wchar_t* text = nullptr, void* data = nullptr);
    // Removing leaves a popup alone; deleting also empties it.
    BOOL RemoveMenu(UINT item, UINT flags);
    BOOL DeleteMenu(UINT item, UINT flags);
    UINT CheckMenuItem(UINT item, UINT flags);
    UINT EnableMenuItem(UINT item, UINT flags);
    BOOL CheckMenuRadioItem(UINT first, UINT last, UINT item, UINT flags);

    // The position record; null when missing.
    const MenuPosition* Position(int position) const;
    // By command in this menu and its popups: the menu and position holding it, or null.
    CMenu* Locate(UINT item, UINT flags, int* position);

private:
    MenuPosition Make(UINT flags, UINT_PTR id, const wchar_t* text, void* data) const;

    bool m_created = false;
    std::vector<MenuPosition> m_items;
};
