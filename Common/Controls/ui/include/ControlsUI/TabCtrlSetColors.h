// A tab strip whose items carry their own text colour (and an optional picture from an image
// list). Choosing a tab with the mouse sends `wxEVT_NOTEBOOK_PAGE_CHANGED` with the new and old
// selection; `SetCurSel` sends nothing.
#pragma once

#include "Win/WinTypes.h"

#include <wx/control.h>
#include <wx/imaglist.h>

#include <vector>

class CTabCtrlSetColors : public wxControl {
public:
    CTabCtrlSetColors() = default;
    CTabCtrlSetColors(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                      const wxSize& size = wxDefaultSize) {
        Create(parent, id, pos, size);
    }
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize);

    // Not owned; pictures are drawn left of the text.
    void SetImageList(wxImageList* images);
    // Inserts before `index` (clamped to the end); returns where the item went.
    int InsertItem(int index, const wxString& text, int image = -1, COLORREF colour = 0);
    bool DeleteItem(int index);
    void DeleteAllItems();
    int GetItemCount() const { return int(m_items.size()); }
    int GetCurSel() const { return m_selected; }
    // The previous selection; -1 for an index out of range (nothing changes then).
    int SetCurSel(int index);
    COLORREF GetItemColor(int index) const;
    // The item's tab in client coordinates (empty out of range); -1 where no tab is.
    wxRect GetItemRect(int index) const;
    int HitTest(const wxPoint& at) const;

    void Render(wxDC& dc);

private:
    struct Item {
        wxString text;
        int image;
        COLORREF colour;
    };
    std::vector<Item> m_items;
    int m_selected = -1;
    wxImageList* m_images = nullptr;
};

// The grouped tabs of the colour dialogs are the same control.
using CTabCtrlSetGroupColors = CTabCtrlSetColors;
