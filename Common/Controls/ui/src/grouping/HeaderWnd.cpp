#include "ControlsUI/grouping/HeaderWnd.h"

#include "ControlsUI/menus/BCMenuDraw.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>

#include <algorithm>
#include <numeric>

CHeaderWnd::CHeaderWnd(wxWindow* parent, wxWindowID id)
    : wxWindow(parent, id, wxPoint(0, 0), wxSize(-1, kHeight), wxBORDER_NONE | wxCLIP_SIBLINGS) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetFont(GetMenuFont());
    Bind(wxEVT_PAINT, &CHeaderWnd::OnPaint, this);
    for (auto type : {wxEVT_MOTION, wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_ENTER_WINDOW, wxEVT_LEAVE_WINDOW})
        Bind(type, &CHeaderWnd::OnMouse, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { m_resizing = m_dragging = -1; });
    Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& event) {
        if (const int column = EdgeAt(event.GetX()); column >= 0) DividerDoubleClicked(column);
    });
}

int CHeaderWnd::InsertColumn(int at, const std::wstring& text, int width) {
    at = std::clamp(at, 0, GetColumnCount());
    m_columns.insert(m_columns.begin() + at, Column{text, std::max(0, width)});
    for (int& index : m_order)
        if (index >= at) ++index;
    m_order.insert(m_order.begin() + std::min<size_t>(size_t(at), m_order.size()), at);
    Refresh();
    return at;
}

void CHeaderWnd::DeleteColumn(int column) {
    if (column < 0 || column >= GetColumnCount()) return;
    m_columns.erase(m_columns.begin() + column);
    std::erase(m_order, column);
    for (int& index : m_order)
        if (index > column) --index;
    if (m_hot >= GetColumnCount()) m_hot = -1;
    m_resizing = m_dragging = -1;
    Refresh();
}

void CHeaderWnd::SetColumnText(int column, const std::wstring& text) {
    if (column < 0 || column >= GetColumnCount() || m_columns[size_t(column)].text == text) return;
    m_columns[size_t(column)].text = text;
    Refresh();
}

int CHeaderWnd::GetColumnWidth(int column) const {
    return column >= 0 && column < GetColumnCount() ? m_columns[size_t(column)].width : 0;
}

void CHeaderWnd::SetColumnWidth(int column, int width) {
    width = std::max(0, width);
    if (column < 0 || column >= GetColumnCount() || m_columns[size_t(column)].width == width) return;
    m_columns[size_t(column)].width = width;
    Refresh();
}

void CHeaderWnd::SetOrder(const std::vector<int>& order) {
    std::vector<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> all(m_columns.size());
    std::iota(all.begin(), all.end(), 0);
    if (sorted != all) return;  // not a permutation of the columns
    m_order = order;
    Refresh();
}

int CHeaderWnd::TotalWidth() const {
    int total = 0;
    for (const Column& c : m_columns) total += c.width;
    return total;
}

wxRect CHeaderWnd::ColumnRect(int column) const {
    int x = 0;
    for (int index : m_order) {
        const int width = m_columns[size_t(index)].width;
        if (index == column) return wxRect(x, 0, width, GetClientSize().y);
        x += width;
    }
    return wxRect();
}

int CHeaderWnd::ColumnAt(int x) const {
    int left = 0;
    for (int index : m_order) {
        const int width = m_columns[size_t(index)].width;
        if (x >= left && x < left + width) return index;
        left += width;
    }
    return -1;
}

int CHeaderWnd::EdgeAt(int x) const {
    int right = 0;
    for (int index : m_order) {
        right += m_columns[size_t(index)].width;
        if (std::abs(x - right) <= 3) return index;
    }
    return -1;
}

void CHeaderWnd::Tell(int message, int column, int value) {
    CControlEvent event(message, this);
    event.WithInts(column, value);
    NotifyOwner(event);
}

void CHeaderWnd::OnMouse(wxMouseEvent& event) {
    const int x = event.GetX();
    if (event.LeftDown()) {
        m_pressX = x;
        m_resizing = EdgeAt(x);
        if (m_resizing >= 0) {
            m_startWidth = GetColumnWidth(m_resizing);
        } else {
            m_dragging = ColumnAt(x);
        }
        if (m_resizing >= 0 || m_dragging >= 0) CaptureMouse();
        if (m_dragging >= 0) Refresh();  // the pressed face
    } else if (event.LeftUp()) {
        if (HasCapture()) ReleaseMouse();
        if (m_dragging >= 0) Refresh();
        const bool moved = std::abs(x - m_pressX) > 5;
        if (m_dragging >= 0 && !moved && ColumnAt(x) == m_dragging) {
            ColumnClicked(m_dragging);
        } else if (m_dragging >= 0 && moved && m_reorderable) {
            // Dropped over another column: it takes that column's display place.
            const int over = ColumnAt(std::clamp(x, 0, TotalWidth() - 1));
            auto from = std::find(m_order.begin(), m_order.end(), m_dragging);
            auto to = std::find(m_order.begin(), m_order.end(), over);
            if (over >= 0 && from != to) {
                const int position = int(to - m_order.begin());
                m_order.erase(from);
                m_order.insert(m_order.begin() + position, m_dragging);
                Refresh();
                Tell(EndDrag, m_dragging, position);
            }
        }
        m_resizing = m_dragging = -1;
    } else if (event.Dragging() && m_resizing >= 0) {
        const int width = std::max(0, m_startWidth + x - m_pressX);
        SetColumnWidth(m_resizing, width);
        Tell(WidthChanging, m_resizing, width);
    } else if (event.Leaving()) {
        if (m_hot != -1) {
            m_hot = -1;
            Refresh();
        }
    } else if (event.Moving() || event.Entering()) {  // arriving is no motion of its own
        SetCursor(EdgeAt(x) >= 0 ? wxCursor(wxCURSOR_SIZEWE) : wxNullCursor);
        const int hot = ColumnAt(x);
        if (hot != m_hot) {
            m_hot = hot;
            Refresh();
        }
    }
    event.Skip();
}

void CHeaderWnd::DrawColumn(wxDC& dc, const wxRect& rect, int column, bool hot) {
    const wxColour face = wxSystemSettings::GetColour(hot ? wxSYS_COLOUR_BTNHIGHLIGHT : wxSYS_COLOUR_BTNFACE);
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
    dc.SetBrush(wxBrush(face));
    dc.DrawRectangle(rect.x - 1, rect.y - 1, rect.width + 1, rect.height + 1);
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT));
    dc.DrawLabel(GetColumnText(column), rect.Deflate(4, 0), wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
}

void CHeaderWnd::DrawRest(wxDC& dc, const wxRect& rect) {
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.DrawRectangle(rect);
}

void CHeaderWnd::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    Render(dc);
}

void CHeaderWnd::Render(wxDC& dc) {
    dc.SetFont(GetFont());
    const wxSize size = GetClientSize();
    int x = 0;
    for (int index : m_order) {
        const int width = m_columns[size_t(index)].width;
        DrawColumn(dc, wxRect(x, 0, width, size.y), index, index == m_hot);
        x += width;
    }
    if (x < size.x) DrawRest(dc, wxRect(x, 0, size.x - x, size.y));
}
