// The owner-drawn tab strips of the filter sheets, in the edit mode's colours: the base
// CTabCtrlSetColors, the page tab strip CTabCtrlSetGroupColors and the one-tab title strip
// CTabCtrlTitle. They are our own controls (the toolkit's notebook cannot be owner-drawn under
// GTK); their layout is TabStripLayout's. A click on another tab sends EVT_TAB_SELCHANGING, then
// moves the selection and sends EVT_TAB_SELCHANGE; a selection set by the program sends nothing.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <wx/control.h>

#include "Edit/TabStripLayout.h"
#include "Win/WinTypes.h"

wxDECLARE_EVENT(EVT_TAB_SELCHANGING, wxCommandEvent);
wxDECLARE_EVENT(EVT_TAB_SELCHANGE, wxCommandEvent);

// A tab's colour record (its item data): with bit 0 of `flags` set, `textColour` is the tab's
// text colour, selected or not.
struct TabColourRecord {
    uint32_t flags = 0;
    COLORREF textColour = 0;
};

// The flat spin button of the filter pages and develop groups, and the tab strip's two scroll
// arrows. Two halves, side by side (left and right arrows, as every page of ours uses it) or one
// above the other; the half under the pointer is framed in the text colour. Hovering repaints only
// when the pointer crosses into another half or leaves, and the frame is drawn by the paint
// handler alone. With the flat look off the same window draws the toolkit's own button faces:
// GTK's spin button cannot be made as small as the pages place it (docs/sliders.md).
class CVykSpinButtonCtrl : public wxControl {
public:
    static constexpr int kWidth = 34;
    CVykSpinButtonCtrl(wxWindow* parent, std::function<void(int step)> onStep, bool horizontal = true);
    void SetThemed(int themed) { m_themed = themed, Refresh(); }
    int IsThemed() const { return m_themed; }
    void SetFlatLook(int flat);
    int GetFlatLook() const { return m_flat; }
    void SetHorizontal(int horizontal);
    int IsHorizontal() const { return m_horizontal; }
    void SetArrowsEnabled(bool left, bool right);
    // The half under the pointer: 0 the first (left or upper), 1 the second, -1 none.
    int GetHotHalf() const { return m_hot; }
    // The half a point of the client area falls in.
    int HalfAt(const wxPoint& point) const;
    // Set by the owner once it has taken the arrows over.
    bool m_attached = false;
    void Draw(wxDC& dc);

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);
    void SetHot(int half);
    wxRect HalfRect(int half) const;
    std::function<void(int)> m_onStep;
    int m_themed = 1;
    int m_flat = 1;
    int m_horizontal = 1;
    int m_hot = -1;
    bool m_left = false, m_right = false;
};

class CTabCtrlSetColors : public wxControl {
public:
    // `buttons`: the strip's tabs are drawn as buttons (the strips a window makes itself).
    CTabCtrlSetColors(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                      const wxSize& size = wxDefaultSize, bool buttons = false);
    ~CTabCtrlSetColors() override;
    // Painted entirely here: the toolkit's control style, which GTK works out anew for every
    // paint DC of a control, adds nothing to the plain window defaults.
    wxVisualAttributes GetDefaultAttributes() const override { return wxWindow::GetClassDefaultAttributes(); }

    virtual int IsThemed() { return m_themed; }
    virtual void SetThemed(int themed) {
        m_themed = themed;
        if (m_spin) m_spin->SetThemed(themed);
        Refresh();
    }
    // The colour of the tabs: colour B of the scheme.
    virtual COLORREF GetTabColour();

    // Inserts a tab (at the end for an index past it); `data` is not owned.
    int InsertItem(int index, const std::wstring& text, const TabColourRecord* data = nullptr);
    void DeleteItem(int index);
    void DeleteAllItems();
    int GetItemCount() const { return int(m_tabs.size()); }
    std::wstring GetItemText(int index) const;
    void SetItemText(int index, const std::wstring& text);
    int GetCurSel() const { return m_selection; }
    // Moves the selection without an event; -1 for none. An index outside the tabs keeps it.
    int SetCurSel(int index);
    // The tab's rectangle in client pixels.
    bool GetItemRect(int index, RECT* rect) const;
    // A client rectangle less the tab row and a frame: the part the pages take.
    void AdjustRect(RECT* rect) const;
    int GetRowHeight() const;
    void SetMinTabWidth(int width);

    // Scrolls the tabs by `step` tabs while they overflow.
    void ScrollTabs(int step);
    int GetFirstVisible() const { return m_layout.first; }
    const TabStripLayout& GetLayout() const { return m_layout; }
    CVykSpinButtonCtrl* GetSpin() const { return m_spin; }
    bool IsSpinFound() const { return m_spinFound; }
    bool HasButtonsStyle() const { return m_buttons; }

    // The whole strip as one paint draws it.
    virtual void Draw(wxDC& dc);

    COLORREF m_tabColour = 0;

protected:
    // The font's line height as last measured, and the font it was measured for: the toolkit lays
    // out a text to answer, and each page layout and paint asks for the row's height.
    mutable wxFont m_measuredFont;
    mutable int m_charHeight = 0;
    struct Tab {
        std::wstring text;
        const TabColourRecord* data = nullptr;
        wxSize extent;  // of the text in the strip's font, measured when the tabs are laid out
    };
    void LayoutTabs();
    // After each insertion: takes the arrows over the first time the tabs overflow.
    void FindArrowButtons();
    int HotTab() const { return m_hot; }
    bool PointerOverArrows() const { return m_overArrows; }

    std::vector<Tab> m_tabs;
    TabStripLayout m_layout;
    TabStripMetrics m_metrics;
    int m_selection = -1;
    bool m_spinFound = false;
    CVykSpinButtonCtrl* m_spin = nullptr;
    int32_t m_themed = 1;
    bool m_buttons;

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);
    int m_hot = -1;
    bool m_overArrows = false;
};

// The page tab strip: every tab in the strip's own colour, the one under the pointer brighter.
class CTabCtrlSetGroupColors : public CTabCtrlSetColors {
public:
    CTabCtrlSetGroupColors(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                           const wxSize& size = wxDefaultSize, bool buttons = false);
    void Draw(wxDC& dc) override;
};

// The title strip above the page: one tab in colour D carrying the page's title.
class CTabCtrlTitle : public CTabCtrlSetColors {
public:
    using CTabCtrlSetColors::CTabCtrlSetColors;
    COLORREF GetTabColour() override;
};
