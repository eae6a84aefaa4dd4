// The print dialog's layout list (control 13404): the layouts under their headings, with a
// picture, a name in the dialog's unit and a description. The list itself, its filter and its
// choice are CLayoutList's; this window draws its items and mirrors its selection. The keyboard
// passes over the headings, so it always lands on a layout.
#pragma once

#include <vector>

#include <wx/bitmap.h>
#include <wx/vlbox.h>

#include "Print/LayoutList.h"

class CLayoutListBox : public wxVListBox {
public:
    static constexpr int kControlId = 13404;

    CLayoutListBox(wxWindow* parent, wxWindowID id = kControlId);

    // The layouts, the entries and the pictures (from the default resource module), once.
    void CreateLayouts();
    // As CLayoutList's, with the window following.
    int Fill(int32_t pageWidth, int32_t pageHeight, bool metric, int32_t layoutId);
    int Refill(int32_t pageWidth, int32_t pageHeight, bool metric);
    int SelectLayout(int32_t id);
    CLayout* GetSelectedLayout() const { return m_list.GetSelectedLayout(); }
    const CLayoutList& List() const { return m_list; }
    // The pictures, by image index; one is invalid where the bundle has none.
    const std::vector<wxBitmap>& Pictures() const { return m_pictures; }

protected:
    wxCoord OnMeasureItem(size_t n) const override;
    void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override;
    void OnDrawBackground(wxDC& dc, const wxRect& rect, size_t n) const override;

private:
    void Mirror();
    void OnKey(wxKeyEvent& event);
    // The layout item `step` items away from `from` (for a page, the nearest layout in that
    // direction, then the other); -1 when there is none.
    int LayoutItemFrom(int from, int step) const;
    bool IsLayoutItem(int index) const;

    CLayoutList m_list;
    std::vector<wxBitmap> m_pictures;
};
