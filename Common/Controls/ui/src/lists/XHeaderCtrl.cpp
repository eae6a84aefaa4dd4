/*
 * Paints the header row from the list's column model and keeps the base class's own columns in
 * step with it. SyncColumns copies titles and widths into the base class, while DrawHeader reads
 * the model directly and hands each column to DrawItem for its check box, bitmap and title. Clicks
 * leave through the callback given at construction. Changes of spacing, border or bitmap only
 * store the value and ask for a repaint.
 */
#include "ControlsUI/lists/XHeaderCtrl.h"

#include "Controls/xlist/XListModel.h"
#include "ControlsUI/lists/XListCtrl.h"

#include <wx/control.h>
#include <wx/dcclient.h>
#include <wx/settings.h>

CXHeaderCtrl::CXHeaderCtrl(wxWindow* parent, const CXListModel& columns, std::function<void(int)> clicked)
    : CHeaderWnd(parent, wxID_ANY), m_columns(columns), m_clicked(std::move(clicked)) {
    SetFont(parent->GetFont());
    // Header positions are used directly as model indexes, so columns must keep their order.
    SetReorderable(false);
    SyncColumns();
}

// Surplus columns are removed from the end, which leaves the remaining indexes valid. Missing ones
// are appended, and all get their title and width set again, so the call can be repeated after any
// change to the model.
void CXHeaderCtrl::SyncColumns() {
    const int count = m_columns.GetColumnCount();
    while (GetColumnCount() > count) DeleteColumn(GetColumnCount() - 1);
    for (int column = 0; column < count; ++column) {
        const XListColumn& c = m_columns.Column(column);
        if (column == GetColumnCount()) InsertColumn(column, c.title, c.width);
        SetColumnText(column, c.title);
        SetColumnWidth(column, c.width);
    }
}

void CXHeaderCtrl::ColumnClicked(int column) {
    if (m_clicked) m_clicked(column);
}

bool CXHeaderCtrl::SetOption(int kind, int value) {
    if (kind == kSpacing) m_spacing = value;
    else if (kind == kStaticBorder) m_staticBorder = value;
    else return false;
    Refresh();
    return true;
}

// The store grows on demand. Columns skipped over get an invalid bitmap, which DrawItem passes by.
void CXHeaderCtrl::SetColumnBitmap(int column, const wxBitmap& bitmap) {
    if (column < 0) return;
    if (size_t(column) >= m_bitmaps.size()) m_bitmaps.resize(size_t(column) + 1);
    m_bitmaps[size_t(column)] = bitmap;
    Refresh();
}

void CXHeaderCtrl::DrawHeader(wxDC& dc) {
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    const wxColour shadow = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
    const wxColour light = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT);
    const wxSize size = GetClientSize();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(face));
    dc.DrawRectangle(0, 0, size.x, size.y);
    dc.SetFont(GetFont());
    dc.SetTextBackground(face);
    const int count = m_columns.GetColumnCount();
    for (int column = 0; column < count; ++column) {
        const int left = m_columns.ColumnLeft(column);
        const int width = m_columns.Column(column).width;
        // The spacing is taken off both sides: a column 100 wide with a spacing of 3 leaves 94
        // pixels for its content.
        DrawItem(dc, wxRect(left + m_spacing, 0, width - 2 * m_spacing, size.y), column);
        // The groove between two columns is a dark line on the last pixel of one and a light line
        // on the first pixel of the next. The last column has none.
        if (column + 1 < count) {
            const int right = left + width;
            dc.SetPen(wxPen(shadow));
            dc.DrawLine(right - 1, 2, right - 1, size.y - 2);
            dc.SetPen(wxPen(light));
            dc.DrawLine(right, 2, right, size.y - 2);
        }
    }
    const int total = m_columns.TotalWidth() + (m_staticBorder ? 2 : 0);
    if (total > 0) {
        // The outline goes round the columns, not the window, but is cut to the window when the
        // columns are wider.
        const int w = std::min(total, size.x);
        dc.SetPen(wxPen(light));
        dc.DrawLine(0, 0, w - 1, 0);
        dc.DrawLine(0, 0, 0, size.y - 1);
        dc.SetPen(wxPen(shadow));
        dc.DrawLine(0, size.y - 1, w, size.y - 1);
        dc.DrawLine(w - 1, 0, w - 1, size.y - 1);
    }
}

void CXHeaderCtrl::DrawItem(wxDC& dc, const wxRect& rect, int column) {
    if (rect.width <= 0) return;
    wxDCClipper clip(dc, rect);
    wxRect rest = rect;
    // Zero or less means no box, and 2 means a ticked one; other positive values give an empty
    // box.
    const int image = m_columns.GetHeaderCheck(column);
    if (image > 0) {
        const int side = 13;
        CXListCtrl::DrawCheckBox(dc, wxRect(rest.x, rest.y + (rest.height - side) / 2, side, side), image == 2,
                                 *wxBLACK, wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW),
                                 wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT),
                                 wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
        rest.x += side + m_spacing;
        rest.width -= side + m_spacing;
    }
    if (size_t(column) < m_bitmaps.size() && m_bitmaps[size_t(column)].IsOk()) {
        const wxBitmap& bitmap = m_bitmaps[size_t(column)];
        // The bitmap sits at the right edge and takes its width from the title. One that is too
        // wide is left out, so the title keeps the room.
        if (bitmap.GetWidth() <= rest.width) {
            dc.DrawBitmap(bitmap, rest.GetRight() + 1 - bitmap.GetWidth(), rest.y + (rest.height - bitmap.GetHeight()) / 2,
                          true);
            rest.width -= bitmap.GetWidth() + m_spacing;
        }
    }
    const wxString title = m_columns.Column(column).title;
    if (title.empty() || rest.width <= 0) return;
    const wxString shown = wxControl::Ellipsize(title, dc, wxELLIPSIZE_END, rest.width);
    dc.SetTextForeground(wxColour(0, 0, 255));
    dc.DrawLabel(shown, rest, wxALIGN_CENTER);
}
