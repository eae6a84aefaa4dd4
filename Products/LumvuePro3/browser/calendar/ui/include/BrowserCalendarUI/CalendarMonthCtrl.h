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
    // A hit handed out through HitTest's arguments.
    static CalDateTime* AnswerHit(const CalendarMonthHit& hit, CalDateTime* out, int* kind, RECT* rect);
    // A month's title: the locale's year-month pattern in East-Asian locales, else the month's
    // full or short name and the year.
    wxString MonthTitle(int year, int month, bool fullName) const;
    // A drag in progress as painting previews it; null while none runs.
    const CalendarDragPreview* DragPreview(CalendarDragPreview& out) const;
    // Whether a day [start, end] is painted selected: by the selection and the drag in progress.
    bool ShownSelected(const CalDateTime& start, const CalDateTime& end) const;

    CalDateTime PressedDate;

private:
    void DrawMonth(int column, int row, wxDC& target, int year, int month);
    CalendarMonthGrid Grid() const;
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
