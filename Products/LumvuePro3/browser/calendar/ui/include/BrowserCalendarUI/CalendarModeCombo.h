// The calendar view's mode box: a read-only owner-drawn combo whose items carry a 16-pixel icon and
// the mode as their data, drawn flat in the panes' colours: a rounded field filled with the
// pane's gradient, the chosen item's icon and text and a small triangle, lit while the pointer is
// over it. All drawing happens in the paint handler (of the field) and in the list's item
// painter; while the list is open the field shows what it showed last.
#pragma once

#include <vector>

#include <wx/bitmap.h>
#include <wx/odcombo.h>
#include <wx/timer.h>

class CCVComboBoxEx : public wxOwnerDrawnComboBox {
public:
    static constexpr int kHotTimer = 1;
    static constexpr int kHotDelayMs = 100;
    static constexpr int kIconSize = 16;

    CCVComboBoxEx() = default;
    ~CCVComboBoxEx() override;
    bool Create(wxWindow* parent, wxWindowID id);

    // Appends an item; an invalid icon leaves it without one. Returns its index.
    int AddItem(const wxString& text, const wxBitmap& icon, int data);
    // The item whose data is `data`, -1 for none.
    int FindItemData(int data) const;
    int GetItemDataAt(int index) const;
    bool HasItemIcon(int index) const;

    bool IsHot() const { return m_hot; }
    bool IsHotTimerRunning() const { return m_hotTimer.IsRunning(); }
    // The field as drawn last, the size of the control.
    const wxBitmap& GetLastField() const { return m_field; }
    // The field's look into a DC of the control's size (the paint handler draws through it).
    void DrawField(wxDC& dc, const wxSize& size) const;

protected:
    void OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const override;
    wxCoord OnMeasureItem(size_t item) const override;

private:
    void OnPaint(wxPaintEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnHotTimer(wxTimerEvent& event);
    void SetHot(bool hot);

    struct Item {
        wxBitmap icon;
        int data = 0;
    };
    std::vector<Item> m_items;
    bool m_hot = false;
    wxTimer m_hotTimer{this, kHotTimer};
    wxBitmap m_field;
};
