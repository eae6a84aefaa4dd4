#include "ViewerPanesUI/IconGrid.h"

#include <algorithm>

#include <wx/dcbuffer.h>

CIconGrid::CIconGrid(wxWindow* parent, wxWindowID id, long style)
    : wxVScrolledWindow(parent, id, wxDefaultPosition, wxDefaultSize, style | wxWANTS_CHARS | wxVSCROLL) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CIconGrid::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CIconGrid::OnMouse, this);
    Bind(wxEVT_RIGHT_DOWN, &CIconGrid::OnMouse, this);
    Bind(wxEVT_LEFT_DCLICK, &CIconGrid::OnMouse, this);
    Bind(wxEVT_KEY_DOWN, &CIconGrid::OnKey, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        UpdateRows();
        e.Skip();
    });
}

void CIconGrid::SetItemCount(int count) {
    m_count = std::max(0, count);
    m_selected.assign(size_t(m_count), false);
    m_focus = m_anchor = -1;
    UpdateRows();
}

void CIconGrid::SetCellSize(const wxSize& size) {
    m_cell = wxSize(std::max(1, size.x), std::max(1, size.y));
    UpdateRows();
}

int CIconGrid::GetColumns() const { return std::max(1, GetClientSize().x / m_cell.x); }

void CIconGrid::UpdateRows() {
    const int columns = GetColumns();
    SetRowCount(size_t((m_count + columns - 1) / columns));
    Refresh();
}

int CIconGrid::HitTest(const wxPoint& point) const {
    if (point.x < 0 || point.y < 0) return -1;
    const int columns = GetColumns(), column = point.x / m_cell.x;
    if (column >= columns) return -1;
    const int row = int(GetVisibleRowsBegin()) + point.y / m_cell.y;
    const int item = row * columns + column;
    return item < m_count ? item : -1;
}

wxRect CIconGrid::GetItemRect(int item) const {
    if (item < 0 || item >= m_count) return {};
    const int columns = GetColumns(), row = item / columns - int(GetVisibleRowsBegin());
    return wxRect((item % columns) * m_cell.x, row * m_cell.y, m_cell.x, m_cell.y);
}

int CIconGrid::GetTopItem() const { return m_count ? int(GetVisibleRowsBegin()) * GetColumns() : 0; }

void CIconGrid::RefreshItem(int item) {
    const wxRect rect = GetItemRect(item);
    if (!rect.IsEmpty()) RefreshRect(rect, false);
}

void CIconGrid::EnsureVisible(int item) {
    if (item < 0 || item >= m_count) return;
    const size_t row = size_t(item / GetColumns());
    if (!IsRowVisible(row)) {
        ScrollToRow(row);
        Refresh();
    }
}

int CIconGrid::GetFirstSelected() const {
    const auto it = std::find(m_selected.begin(), m_selected.end(), true);
    return it == m_selected.end() ? -1 : int(it - m_selected.begin());
}

std::vector<int> CIconGrid::GetSelectedItems() const {
    std::vector<int> items;
    for (int i = 0; i < m_count; ++i)
        if (m_selected[size_t(i)]) items.push_back(i);
    return items;
}

void CIconGrid::SelectItem(int item, bool on) {
    if (item < 0 || item >= m_count || m_selected[size_t(item)] == on) return;
    if (on && !m_multiple) ClearSelection();
    m_selected[size_t(item)] = on;
    RefreshItem(item);
}

void CIconGrid::ClearSelection() {
    for (int i = 0; i < m_count; ++i)
        if (m_selected[size_t(i)]) m_selected[size_t(i)] = false, RefreshItem(i);
}

void CIconGrid::SetFocusItem(int item, bool keepSelection) {
    if (item < -1 || item >= m_count) return;
    const int old = m_focus;
    m_focus = item;
    if (!keepSelection) {
        ClearSelection();
        SelectItem(item, true);
        m_anchor = item;
    }
    RefreshItem(old);
    RefreshItem(item);
    if (item != old) OnFocusChanged(item);
}

void CIconGrid::DrawBackground(wxDC& dc, const wxRect& rect) {
    dc.SetBrush(wxBrush(GetBackgroundColour()));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(rect);
}

void CIconGrid::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    DrawBackground(dc, wxRect(GetClientSize()));
    const int columns = GetColumns();
    const int first = int(GetVisibleRowsBegin()) * columns;
    const int last = std::min(m_count, int(GetVisibleRowsEnd()) * columns);
    for (int item = first; item < last; ++item) {
        const wxRect rect = GetItemRect(item);
        if (GetUpdateRegion().Contains(rect) != wxOutRegion) DrawItem(dc, rect, item, IsSelected(item), item == m_focus);
    }
}

void CIconGrid::OnMouse(wxMouseEvent& event) {
    SetFocus();
    const int item = HitTest(event.GetPosition());
    if (event.LeftDClick()) return OnItemDoubleClick(item, event.GetPosition());
    if (!OnItemClick(item, event.GetPosition(), event.RightDown()) || item < 0) return;
    if (m_multiple && event.ControlDown()) {
        SelectItem(item, !IsSelected(item));
        SetFocusItem(item, true);
    } else if (m_multiple && event.ShiftDown() && m_anchor >= 0) {
        ClearSelection();
        for (int i = std::min(m_anchor, item); i <= std::max(m_anchor, item); ++i) SelectItem(i, true);
        SetFocusItem(item, true);
    } else {
        SetFocusItem(item);
    }
}

void CIconGrid::OnKey(wxKeyEvent& event) {
    if (m_count == 0) return event.Skip();
    const int columns = GetColumns(), from = std::max(0, m_focus);
    int to = -1;
    switch (event.GetKeyCode()) {
    case WXK_LEFT: to = from - 1; break;
    case WXK_RIGHT: to = from + 1; break;
    case WXK_UP: to = from - columns; break;
    case WXK_DOWN: to = from + columns; break;
    case WXK_HOME: to = 0; break;
    case WXK_END: to = m_count - 1; break;
    default: return event.Skip();
    }
    to = std::clamp(to, 0, m_count - 1);
    SetFocusItem(to);
    EnsureVisible(to);
}
