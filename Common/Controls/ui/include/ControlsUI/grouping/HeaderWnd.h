// An owner-drawn column header: columns with widths and a display order, resized by dragging
// their right edge and reordered by dragging them, with hot tracking. The toolkit's own header
// cannot be painted by its owner, so the lists' headers derive from this one.
#pragma once

#include "ControlsUI/ControlEvents.h"

#include <wx/window.h>

#include <string>
#include <vector>

class CHeaderWnd : public wxWindow {
public:
    // Notifications to the parent: a width changing under the mouse (column, new width), and the
    // end of a reorder drag (column, new display position).
    static constexpr int WidthChanging = 0x0400 + 1;
    static constexpr int EndDrag = 0x0400 + 22;
    static constexpr int kHeight = 20;

    CHeaderWnd(wxWindow* parent, wxWindowID id);

    int InsertColumn(int at, const std::wstring& text, int width);
    void DeleteColumn(int column);
    int GetColumnCount() const { return int(m_columns.size()); }
    int GetColumnWidth(int column) const;
    void SetColumnWidth(int column, int width);
    const std::wstring& GetColumnText(int column) const { return m_columns[size_t(column)].text; }
    void SetColumnText(int column, const std::wstring& text);
    // Whether dragging a column moves it (on by default).
    void SetReorderable(bool reorderable) { m_reorderable = reorderable; }
    // Column indices in display order.
    const std::vector<int>& GetOrder() const { return m_order; }
    void SetOrder(const std::vector<int>& order);
    int TotalWidth() const;
    int HotColumn() const { return m_hot; }
    // The column held down by the mouse (not being resized), -1 none.
    int PressedColumn() const { return m_dragging; }
    // The column (index) whose display cell holds x, -1 past the last.
    int ColumnAt(int x) const;
    wxRect ColumnRect(int column) const;
    // Paints the header as a paint event would, into any DC.
    virtual void Render(wxDC& dc);

protected:
    // Draws one column; the default is a flat button face with the text.
    virtual void DrawColumn(wxDC& dc, const wxRect& rect, int column, bool hot);
    // Paints what lies right of the last column; the default fills it with the face colour.
    virtual void DrawRest(wxDC& dc, const wxRect& rect);
    // A press and release on one column that neither resized nor moved it.
    virtual void ColumnClicked(int column) {}
    // A double click on the divider at a column's right edge.
    virtual void DividerDoubleClicked(int /*column*/) {}

private:
    struct Column {
        std::wstring text;
        int width = 0;
    };
    void OnPaint(wxPaintEvent& event);
    void OnMouse(wxMouseEvent& event);
    // The column whose right edge is within 3 pixels of x, -1 none.
    int EdgeAt(int x) const;
    void Tell(int message, int column, int value);

    std::vector<Column> m_columns;
    std::vector<int> m_order;
    bool m_reorderable = true;
    int m_hot = -1;
    int m_resizing = -1;
    int m_dragging = -1;
    int m_pressX = 0;
    int m_startWidth = 0;
};
