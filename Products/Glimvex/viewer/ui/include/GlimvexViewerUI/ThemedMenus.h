// The fast viewer's popup menus in its dark look: a menu is made owner-drawn (every item carries
// its menu), then each item is measured and drawn by these routines, and a level's frame is
// painted around its items.
#pragma once

#include "Controls/menus/Menu.h"
#include "Win/WinTypes.h"

class wxDC;

inline constexpr UINT ODT_MENU = 1;
inline constexpr UINT ODS_SELECTED = 0x0001, ODS_GRAYED = 0x0002, ODS_CHECKED = 0x0008;

// The measure and draw requests of an owner-drawn item: the item's command (a submenu's handle
// for a popup item) and its data (the menu that holds it).
struct MEASUREITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT_PTR itemID;
    UINT itemWidth;
    UINT itemHeight;
    ULONG_PTR itemData;
};
struct DRAWITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT_PTR itemID;
    UINT itemAction;
    UINT itemState;
    wxDC* hDC;
    RECT rcItem;
    ULONG_PTR itemData;
};

// Every item of `menu` and of its submenus, at any depth, becomes owner-drawn with its menu as
// its data. A null menu is ignored.
void MakeMenuOwnerDrawn(CMenu* menu);
// 0 for requests that are not a menu's, else 1 (also when the item cannot be read).
BOOL MeasureMenuItem(MEASUREITEMSTRUCT* measure);
BOOL OwnerDrawMenuItem(DRAWITEMSTRUCT* draw);
// The level's frame: `window` is the level's rectangle, `client` the items' rectangle, both from
// the level's top-left corner; nothing is painted when they are equal.
void PaintMenuFrame(wxDC& dc, const RECT& window, const RECT& client);
// Paints `colour` through bitmap `id` of the language bundle (black takes the colour, white leaves
// the background), left (0), centred (1) or right (2) in `rect`, centred vertically.
void DrawMenuGlyph(wxDC& dc, UINT id, COLORREF colour, const RECT& rect, int alignment);

inline constexpr UINT kCheckGlyph = 605, kSubmenuGlyph = 606;

class CMenuPopupWindow;
// Paints an open level of a drop-down in the dark look: every item by OwnerDrawMenuItem with the
// level's selection and the items' grayed and checked flags (the menu bar's level painter).
void PaintThemedLevel(wxDC& dc, CMenuPopupWindow& level);

class wxWindow;
// Opens `menu` at the screen point in the dark look (a plain menu is made owner-drawn first; an
// owner-drawn menu keeps its records) and sends the chosen command to `owner` as WM_COMMAND.
// The command, 0 when the menu was dismissed.
UINT TrackThemedPopupMenu(CMenu* menu, int x, int y, wxWindow* owner);
