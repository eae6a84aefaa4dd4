// The grouping list window: the rows of Controls/grouping/GroupingListModel.h drawn through a
// buffer, its own vertical bar with the three group buttons below it, a horizontal bar, the column
// header of the detail modes and the table-of-contents pop-up. The list tells itself what happens
// with control notifications of the list's message numbers (WM_GL_*), sent or posted to itself,
// so that the file list, the events list and the online list bind them.
#pragma once

#include "Controls/grouping/GroupingListModel.h"
#include "ControlsUI/ControlEvents.h"
#include "ControlsUI/grouping/HeaderWnd.h"
#include "ControlsUI/grouping/TOCWnd.h"

#include <wx/scrolbar.h>
#include <wx/timer.h>
#include <wx/window.h>

#include <memory>
#include <vector>

class CGroupingButton;
class CGroupingListCtrl;

// The vertical bar; its context menu goes to the list.
class CGroupingScrollBar : public wxScrollBar {
public:
    CGroupingScrollBar(wxWindow* parent, wxWindowID id, long style);
};

// The detail modes' header; the list paints the part right of the last column.
class CGroupingListHeaderCtrl : public CHeaderWnd {
public:
    CGroupingListHeaderCtrl(CGroupingListCtrl* list, wxWindowID id);

protected:
    void DrawRest(wxDC& dc, const wxRect& rect) override;
    void DrawColumn(wxDC& dc, const wxRect& rect, int column, bool hot) override;
    void ColumnClicked(int column) override;
    void DividerDoubleClicked(int column) override;

private:
    CGroupingListCtrl* m_list;
};

class CGroupingListCtrl : public wxWindow, public ITocOwner {
public:
    enum { HeaderId = 100, ScrollBarId = 1 };

    CGroupingListCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                      const wxSize& size = wxDefaultSize);
    ~CGroupingListCtrl() override;

    CGroupingListModel& Model();
    const CGroupingListModel& Model() const;
    CGroupingListHeaderCtrl* Header() const { return m_header; }
    CGroupingScrollBar* VerticalBar() const { return m_vScroll; }
    wxScrollBar* HorizontalBar() const { return m_hScroll; }
    CGroupingButton* PreviousGroupButton() const { return m_prevButton; }
    CGroupingButton* TocButton() const { return m_tocButton; }
    CGroupingButton* NextGroupButton() const { return m_nextButton; }
    CTOCWnd* TocWindow() const { return m_toc; }

    // Fills the list (rows as a subclass fills them) and lays it out.
    void SetRows(std::vector<Item_Tag> rows, bool grouping);
    int SetViewMode(int mode);
    void SetColors(COLORREF back, COLORREF text, COLORREF hot, COLORREF highlight);
    void SetNavigationButtonColors(COLORREF frame, COLORREF face, COLORREF hotFrame, COLORREF hotFace, COLORREF text,
                                   COLORREF grey);
    void SetTocButtonColors(COLORREF arrow, COLORREF face, COLORREF inactiveArrow, COLORREF hotArrow, COLORREF hotFrame,
                            COLORREF background);
    void ShowHeader(bool show);
    // Applies the header's widths to the rows (WM_GL_COLUMNWIDTH).
    void ApplyColumnWidths();

    // Repaints the list area below the header and left of the vertical bar, now (while a
    // PaintHold lives: at the next paint).
    void InvalidateList();
    // A change made of several steps, each of which asks for its repaint: while one lives the
    // list only gathers what to repaint, so that it paints once, at the caller's Update or the
    // event loop's next turn. Holds nest.
    class PaintHold {
    public:
        explicit PaintHold(CGroupingListCtrl& list) : m_list(list) { ++m_list.m_paintHolds; }
        ~PaintHold() { --m_list.m_paintHolds; }
        PaintHold(const PaintHold&) = delete;
        PaintHold& operator=(const PaintHold&) = delete;

    private:
        CGroupingListCtrl& m_list;
    };
    // The insertion mark drawn on the next paint; position -1 removes it.
    void DrawInsertionMark(int position, bool erase, bool after);
    // Where the paint draws the insertion mark (-1: nowhere) and whether after that row.
    int GetInsertionMarkRow(bool* after = nullptr) const {
        if (after) *after = m_insertAfter;
        return m_insertPosition;
    }
    // A marker the owner placed itself, painted in red from now on (`shown`) or removed; either
    // way its rectangles are repainted at once.
    void ShowMarkerRects(const std::vector<RECT>& rects, bool shown);
    // The drag row and "%d items" for the subclass's drop source.
    wxBitmap BuildDragImage();
    void ShowToc();
    void HideToc();
    // The list area in client coordinates.
    wxRect ListRect() const;

    const wxFont& GetListFont() const { return m_font; }
    // The rows' font and the table of contents'.
    void SetListFont(const wxFont& font);
    // The list is drawn into a buffer of its own and copied to the window once per paint, and a
    // paint draws only the rows it reaches: for a row of many small pictures, each drawing call on
    // the window's own buffer costs a request to the display server. Only for rows that draw
    // inside their own rectangles.
    void SetDrawnOffscreen(bool on) { m_offscreen = on; }
    // Paints the whole list as a paint event would, into any DC; with `damaged`, only the rows
    // that reach into it (the rest of the DC is left to its clipping).
    void Render(wxDC& dc, const wxRegion* damaged = nullptr);
    COLORREF BackColor() const { return m_crBack; }
    COLORREF TextColor() const { return m_crText; }
    COLORREF HotColor() const { return m_crHot; }
    COLORREF HighlightColor() const { return m_crHighlight; }

    // ---- what subclasses override ----
    // `pt` in client coordinates, turned into content coordinates; the part, row -1 for none.
    virtual int HitTest(POINT& pt, int* row, int* rowType, int* part, bool ignoreMargin);
    virtual COLORREF GetBkColor() const { return m_crBack; }
    virtual int GetLabelWidth(int row);
    virtual bool GetGroupText(int groupKey, std::wstring& text);
    virtual void DrawRow(wxDC& dc, const wxRect& rect, int row);
    virtual int HitTestItemPart(POINT pt, int row);
    virtual int HitTestGroupPart(POINT pt, int row);
    virtual void DrawOverlay(wxDC& dc);
    // Under the rows, after the buffer is filled with the back colour (grids, empty texts).
    virtual void DrawBackground(wxDC& dc);
    // The part of the header right of the last column.
    virtual void DrawHeaderRest(wxDC& dc, const wxRect& rect);
    // A click on a header column that neither resized nor moved it; nothing by default.
    virtual void HeaderColumnClicked(int /*column*/) {}
    virtual void HeaderDividerDoubleClicked(int /*column*/) {}
    // One header item; false leaves it to the header's own face.
    virtual bool DrawHeaderItem(wxDC& /*dc*/, const wxRect& /*rect*/, int /*column*/, bool /*hot*/, bool /*pressed*/) {
        return false;
    }
    void GetTocCountFormats(std::wstring& plural, std::wstring& singular) override;
    std::wstring GetTocEmptyText() override;

    // Blends the band over the buffer at alpha 50 and outlines it (the default overlay).
    void DrawBand(wxDC& dc);

private:
    class Hooks;
    friend class Hooks;

    void Notify(int message, intptr_t wParam, intptr_t lParam, bool post);
    void AnimateGroup(int row, bool expanding);
    void RenderAnimationFrame(wxDC& dc);
    void MirrorScrollBars();
    void PlaceScrollBar();
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnWheel(wxMouseEvent& event);
    void OnKey(wxKeyEvent& event);
    void OnNotify(CControlEvent& event);
    void OnVScroll(wxScrollEvent& event);
    void OnHScroll(wxScrollEvent& event);

    std::unique_ptr<Hooks> m_model;
    CGroupingScrollBar* m_vScroll = nullptr;
    wxScrollBar* m_hScroll = nullptr;
    CGroupingListHeaderCtrl* m_header = nullptr;
    CGroupingButton* m_prevButton = nullptr;
    CGroupingButton* m_tocButton = nullptr;
    CGroupingButton* m_nextButton = nullptr;
    CTOCWnd* m_toc = nullptr;
    wxTimer m_bandTimer;
    wxFont m_font;
    COLORREF m_crBack, m_crText, m_crHot, m_crHighlight;
    int m_insertPosition = -1;
    bool m_insertAfter = false;
    std::vector<RECT> m_markerRects;
    bool m_mirroring = false;
    int m_paintHolds = 0;
    bool m_offscreen = false;
    // The group being animated (row -1 outside animations) and its frame: how far the rows down
    // to the header move down, the client y where its items are cut off, and how far the rows
    // after the group move.
    int m_animRow = -1;
    int m_animAbove = 0;
    int m_animCut = 0;
    int m_animAfterShift = 0;
    wxPoint m_cursorAtDown;
};
