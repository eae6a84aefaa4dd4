// The calendar's month view: a grid of small months, one per cell, each with its title and item
// count, a weekday header and six week rows whose days with items are bold. Days, weekday
// columns and whole months are selected by clicking and dragging; a double click on a day opens
// it in the day view, a right click on a title picks another month from the calendar menu. The
// arithmetic is headless (BrowserCalendar/CalendarMonth.h); this paints and follows the mouse.
#pragma once

#include <wx/bitmap.h>

#include "BrowserCalendar/CalendarMonth.h"
#include "BrowserCalendarUI/CalendarBaseCtrl.h"

class wxDC;
class wxMouseCaptureLostEvent;
class wxMouseEvent;
class wxPaintEvent;

class CCalendarMonthCtrl : public CCalendarBaseCtrl {
public:
    CCalendarMonthCtrl(CCalendarView* view, IBrowser* browser, CCalendarCache* cache);

    bool Create(wxWindow* parent, wxWindowID id);

    int ScrollToPosition(int position) override;
    void RequestDateCounts() override;
    CalDateTime* HitTest(CalDateTime* out, int x, int y, int* kind, RECT* rect) override;
    void ClampFirstVisibleDate() override;
    void EnsureSelectionVisible() override;

    // Shows the date's month and selects from the date to its month's end, handing a changed
    // selection over.
    void SelectDate(CalDateTime date);
    // A selection of one single day opens in the day view.
    void OpenSelectedDay();

    // The whole control into a DC of the content's size (the paint handler's, a benchmark's).
    virtual void Draw(wxDC& dc);
    const CalDateTime& GetPressedDate() const { return PressedDate; }
    const CalDateTime& GetHoverTitleDate() const { return HoverTitleDate; }

protected:
    // A month's title: the locale's year-month pattern in East-Asian locales, else the month's
    // full or short name and the year.
    wxString MonthTitle(int year, int month, bool fullName) const;
    // A drag in progress as painting previews it; null while none runs.
    const CalendarDragPreview* DragPreview(CalendarDragPreview& out) const;
    // Whether a day [start, end] is painted selected: by the selection and the drag in progress.
    bool ShownSelected(const CalDateTime& start, const CalDateTime& end) const;
    // A new first date (SelectDate's and EnsureSelectionVisible's): the bar follows, the counts
    // are asked again.
    void MoveFirstDate(const CalDateTime& first);
    // The selection becomes `range` with the focus on its start, the first date moved when
    // `first` is given; a changed selection is handed over.
    void SelectRange(const CalendarRange& range, const CalDateTime* first);
    // A title's hover frame, its text and, when there are items, its count in bold.
    static void FillRect(wxDC& dc, const wxRect& rect, const wxColour& colour);
    void DrawHoverFrame(wxDC& dc, const wxRect& title) const;
    void DrawTitleText(wxDC& dc, const wxRect& title, const wxString& text, int total) const;

    // Where the day control's mouse protocol differs: the hits a press drags over, the hits a
    // move follows, the drag's end at the press, and the title menu's level and pick.
    virtual bool StartsDrag(int kind) const;
    virtual bool DragFollows(int dragKind, int hitKind) const { return dragKind == hitKind; }
    virtual CalDateTime DragEndAtPress(int kind, const CalDateTime& pressed) const;
    virtual int TitleMenuLevel() const { return 1; }
    // Whether two title hits are the same title (the framed one stays).
    virtual bool SameTitle(const CalDateTime& a, const CalDateTime& b) const {
        return a.year == b.year && a.month == b.month;
    }
    virtual CalDateTime FirstDateAfterPick(const CalDateTime& chosen) const;

    CalDateTime PressedDate;

private:
    void DrawMonth(int column, int row, wxDC& target, int year, int month);
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftDoubleClick(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    // The kind-specific part of a release at a client point, then the base's end of the drag.
    void Release(const wxPoint& at, bool control);
    void ReleaseCapture();

    // The double click opened the day view: its release belongs to that view.
    bool m_releaseOpensDay = false;
    wxBitmap m_monthBitmap;  // one month cell, reused while the cell size stays
};
