// The extended list's header: flat captions in blue, each with an optional check box image
// (0 none, 1 unchecked, 2 checked) and an optional bitmap, with dividers between items. Columns are
// the list's: the header follows them (`SyncColumns`), and a drag on a column's right edge resizes
// it, telling the list through `CHeaderWnd::WidthChanging`. Columns keep their order.
#pragma once

#include "ControlsUI/grouping/HeaderWnd.h"

#include <wx/bitmap.h>

#include <functional>

class CXListModel;

class CXHeaderCtrl : public CHeaderWnd {
public:
    enum Option { kSpacing = 1, kStaticBorder = 3 };

    // `clicked` hears a click on a column that did not resize it.
    CXHeaderCtrl(wxWindow* parent, const CXListModel& columns, std::function<void(int)> clicked = {});
    // Takes the list's column captions and widths.
    void SyncColumns();
    // kSpacing or kStaticBorder; false for other kinds.
    bool SetOption(int kind, int value);
    int Spacing() const { return m_spacing; }
    // A bitmap drawn right-aligned in a column's caption (invalid: none).
    void SetColumnBitmap(int column, const wxBitmap& bitmap);

    void DrawHeader(wxDC& dc);
    void Render(wxDC& dc) override { DrawHeader(dc); }
    // One caption inside `rect` (already inset by the spacing).
    virtual void DrawItem(wxDC& dc, const wxRect& rect, int column);

private:
    void ColumnClicked(int column) override;

    const CXListModel& m_columns;
    std::function<void(int)> m_clicked;
    int m_spacing = 6;
    int m_staticBorder = 0;
    std::vector<wxBitmap> m_bitmaps;
};
