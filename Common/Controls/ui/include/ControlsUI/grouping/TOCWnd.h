// The table-of-contents pop-up: a list of two-line entries (text and count) with a marked range,
// and two arrow buttons that scroll it while the mouse rests on them. The rules live in
// Controls/grouping/TocState.h; these windows draw and time them.
#pragma once

#include "Controls/grouping/TocState.h"

#include <wx/button.h>
#include <wx/popupwin.h>
#include <wx/timer.h>
#include <wx/vlbox.h>

#include <string>
#include <utility>
#include <vector>

// What the table of contents asks of its owner (the owner's value-returning messages).
class ITocOwner {
public:
    virtual ~ITocOwner() = default;
    // The count formats of the entries' second line ("%d" takes the count).
    virtual void GetTocCountFormats(std::wstring& plural, std::wstring& singular) = 0;
    // Shown in an empty table.
    virtual std::wstring GetTocEmptyText() = 0;
};

class CTOCButton;

class CTOCListBox : public wxVListBox {
public:
    CTOCListBox(wxWindow* parent, wxWindow* owner, ITocOwner* texts);

    void SetItemCount(int n) { (void)n; }
    int AddItem(const TOCItem_Tag& entry, const std::wstring& text);
    // Many entries at once: the list's rows are counted once, not after each.
    void AddItems(const std::vector<std::pair<TOCItem_Tag, std::wstring>>& entries);
    void ResetContent();
    // False (and nothing repainted) when the range is unchanged.
    bool SetRange(int first, int firstMode, int last, int lastMode);
    void UpdateArrows();
    void SetButtons(CTOCButton* up, CTOCButton* down) { m_up = up, m_down = down; }
    // One line up (-1) or down (+1), as an arrow's repeat does.
    void ScrollLine(int direction);

    // The regular font; the bold and the hot (bold, underlined) ones follow it.
    void SetListFont(const wxFont& font);
    void SetBackColor(COLORREF c);
    void SetTextColor(COLORREF c);
    void SetHotTextColor(COLORREF c);
    void SetRangeColor(COLORREF c);
    COLORREF BackColor() const { return m_back; }

    CTocState& State() { return m_state; }
    // Draws one entry as the list does.
    void RenderEntry(wxDC& dc, const wxRect& rect, int index) const { OnDrawItem(dc, rect, size_t(index)); }
    // Lays the state out for the list's own height.
    void SyncLayout();

protected:
    void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override;
    wxCoord OnMeasureItem(size_t) const override { return CTocState::kEntryHeight; }
    void OnDrawBackground(wxDC&, const wxRect&, size_t) const override {}

private:
    void OnMotion(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);
    void OnChosen(wxCommandEvent& event);

    CTocState m_state;
    wxWindow* m_owner;
    ITocOwner* m_texts;
    CTOCButton* m_up = nullptr;
    CTOCButton* m_down = nullptr;
    wxFont m_hotFont, m_boldFont, m_regularFont;
    COLORREF m_back, m_text, m_hotText, m_range;
};

class CTOCButton : public wxWindow {
public:
    CTOCButton(wxWindow* parent, int id, bool up, CTOCListBox* list);
    void SetActive(bool active);
    bool IsActive() const { return m_active; }
    bool IsHovering() const { return m_hover; }
    void SetColors(COLORREF arrow, COLORREF face, COLORREF inactiveArrow, COLORREF hotArrow, COLORREF hotFrame,
                   COLORREF background);
    int CurrentInterval() const { return m_repeat.Interval(); }

private:
    void OnPaint(wxPaintEvent& event);
    void OnEnter(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);
    void OnTimer(wxTimerEvent& event);

    bool m_up;
    bool m_hover = false;
    bool m_active = false;
    CTOCListBox* m_list;
    wxTimer m_timer;
    CTocRepeat m_repeat;
    COLORREF m_arrow, m_face, m_inactive, m_hotArrow, m_hotFrame, m_background;
};

class CTOCWnd : public wxPopupWindow {
public:
    static constexpr int kButtonHeight = CTocState::kButtonHeight;
    // The owner hears of choices (WM_USER+11) and of the mouse leaving (WM_USER+14) as control
    // notifications; `texts` answers the count formats and the empty text.
    CTOCWnd(wxWindow* owner, ITocOwner* texts);

    CTOCListBox* GetListBox() const { return m_list; }
    CTOCButton* UpButton() const { return m_upButton; }
    CTOCButton* DownButton() const { return m_downButton; }
    void RecalcLayout(int width, int height);
    void SetButtonColors(COLORREF arrow, COLORREF face, COLORREF inactiveArrow, COLORREF hotArrow, COLORREF hotFrame,
                         COLORREF background);
    void SetBackColor(COLORREF c) { m_list->SetBackColor(c); }
    void SetTextColor(COLORREF c) { m_list->SetTextColor(c); }
    void SetHotTextColor(COLORREF c) { m_list->SetHotTextColor(c); }
    void SetRangeColor(COLORREF c) { m_list->SetRangeColor(c); }
    // Tells the owner that the mouse left, when the cursor is outside the window.
    void CheckCursor();

private:
    void OnPaint(wxPaintEvent& event);

    wxWindow* m_owner;
    ITocOwner* m_texts;
    CTOCButton* m_upButton;
    CTOCButton* m_downButton;
    CTOCListBox* m_list;
};
