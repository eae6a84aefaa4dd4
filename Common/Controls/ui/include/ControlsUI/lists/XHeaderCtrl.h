// The extended list's header: flat captions in blue, each with an optional check box image
// (0 none, 1 unchecked, 2 checked) and an optional bitmap, with dividers between items.
#pragma once

#include <wx/bitmap.h>
#include <wx/window.h>

class CXListModel;

class CXHeaderCtrl : public wxWindow {
public:
    enum Option { kSpacing = 1, kStaticBorder = 3 };

    CXHeaderCtrl(wxWindow* parent, const CXListModel& columns);
    // kSpacing or kStaticBorder; false for other kinds.
    bool SetOption(int kind, int value);
    int Spacing() const { return m_spacing; }
    // A bitmap drawn right-aligned in a column's caption (invalid: none).
    void SetColumnBitmap(int column, const wxBitmap& bitmap);
    int ColumnAt(int x) const;

    void DrawHeader(wxDC& dc);
    // One caption inside `rect` (already inset by the spacing).
    virtual void DrawItem(wxDC& dc, const wxRect& rect, int column);

private:
    const CXListModel& m_columns;
    int m_spacing = 6;
    int m_staticBorder = 0;
    std::vector<wxBitmap> m_bitmaps;
};
