// Owner-drawn menus on screen: a pop-up window per open level, drawn by `DrawMenuItem`, with
// cascading sub-menus, the keyboard (arrows, Enter, Escape, mnemonics) and the mouse (hover,
// click; a click outside dismisses). Tracking runs its own event loop until a choice is made.
#pragma once

#include "Controls/menus/BCMenu.h"

#include <wx/popupwin.h>
#include <wx/window.h>

#include <vector>

class CMenuTracker;

// One open level of a tracked menu.
class CMenuPopupWindow : public wxPopupWindow {
public:
    CMenuPopupWindow(wxWindow* parent, CMenu* menu, CMenuTracker* tracker);

    CMenu* Menu() const { return m_menu; }
    int Selected() const { return m_selected; }
    void Select(int position);
    // The position under a point in this window's client coordinates, -1 for none.
    int HitTest(const wxPoint& point) const;
    wxRect ItemRect(int position) const;
    bool IsSelectable(int position) const;
    // Paints every item into `dc` (the window's paint, and tests).
    void Render(wxDC& dc);

private:
    void OnPaint(wxPaintEvent& event);

    CMenu* m_menu;
    int m_selected = -1;
    std::vector<wxRect> m_items;
};

// Shows `menu` with its top-left corner at `screen` and returns the chosen command, 0 when the
// menu was dismissed. `owner` keeps the keyboard while the menu is open.
UINT TrackPopupMenu(CMenu* menu, wxWindow* owner, const wxPoint& screen);
// The open tracking's window of the deepest level (tests), null when none is open.
CMenuPopupWindow* ActiveMenuPopup();
