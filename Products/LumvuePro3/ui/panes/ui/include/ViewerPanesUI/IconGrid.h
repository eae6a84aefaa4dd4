// An owner-drawn virtual icon grid: a count of equal cells in rows, single or multiple selection,
// a focus item, keyboard moves, hit testing and the redraw of one item. The page view and the
// thumbnail view control draw their cells through its virtuals (wxGTK's list control has no
// custom draw).
#pragma once

#include <vector>

#include <wx/vscroll.h>

class CIconGrid : public wxVScrolledWindow {
public:
    CIconGrid(wxWindow* parent, wxWindowID id, long style = 0);

    void SetItemCount(int count);
    int GetItemCount() const { return m_count; }
    // The spacing of the cells; the items are drawn inside it.
    void SetCellSize(const wxSize& size);
    wxSize GetCellSize() const { return m_cell; }
    void SetMultipleSelection(bool on) { m_multiple = on; }

    int GetColumns() const;
    // The item under the client point, or -1.
    int HitTest(const wxPoint& point) const;
    // The item's cell in client coordinates (empty when it is outside the items).
    wxRect GetItemRect(int item) const;
    int GetTopItem() const;
    void RefreshItem(int item);
    void EnsureVisible(int item);

    bool IsSelected(int item) const { return item >= 0 && item < m_count && m_selected[size_t(item)]; }
    // The first selected item, or -1.
    int GetFirstSelected() const;
    std::vector<int> GetSelectedItems() const;
    void SelectItem(int item, bool on);
    void ClearSelection();
    int GetFocusItem() const { return m_focus; }
    // Moves the focus (and the selection, without `keepSelection`) and tells the subclass.
    void SetFocusItem(int item, bool keepSelection = false);

protected:
    virtual void DrawItem(wxDC& dc, const wxRect& rect, int item, bool selected, bool focused) {}
    virtual void DrawBackground(wxDC& dc, const wxRect& rect);
    virtual void OnFocusChanged(int item) {}
    // A click; item -1 when it is outside every item. Return true to keep the grid's own handling.
    virtual bool OnItemClick(int item, const wxPoint& point, bool right) { return true; }
    virtual void OnItemDoubleClick(int item, const wxPoint& point) {}

private:
    wxCoord OnGetRowHeight(size_t) const override { return m_cell.y; }
    void UpdateRows();
    void OnPaint(wxPaintEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnKey(wxKeyEvent& event);

    int m_count = 0;
    wxSize m_cell{100, 100};
    bool m_multiple = false;
    int m_focus = -1;
    int m_anchor = -1;
    std::vector<bool> m_selected;
};
