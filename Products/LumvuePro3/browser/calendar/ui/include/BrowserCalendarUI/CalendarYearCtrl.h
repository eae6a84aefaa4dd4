// The calendar's year view: a grid of year blocks, each a header with the year and its item count
// over twelve month cells in three rows of four; months with items are bold. Years are selected
// by dragging over headers, months by dragging over cells; a double click on a month opens it in
// the month view, a right click on a header picks another year from the calendar menu. The
// arithmetic is headless (BrowserCalendar/CalendarYear.h); this paints and follows the mouse.
#pragma once

#include "BrowserCalendar/CalendarYear.h"
#include "BrowserCalendarUI/CalendarBaseCtrl.h"

class wxDC;
class wxFocusEvent;
class wxMouseCaptureLostEvent;
class wxMouseEvent;
class wxPaintEvent;

class CCalendarYearCtrl : public CCalendarBaseCtrl {
public:
    CCalendarYearCtrl(CCalendarView* view, IBrowser* browser, CCalendarCache* cache);

    bool Create(wxWindow* parent, wxWindowID id);

    int ScrollToPosition(int position) override;
    void RequestDateCounts() override;
    CalDateTime* HitTest(CalDateTime* out, int x, int y, int* kind, RECT* rect) override;
    void ClampFirstVisibleDate() override;
    void EnsureSelectionVisible() override;

    // The whole control into a DC of the content's size (the paint handler's, a benchmark's).
    void Draw(wxDC& dc);
    const CalDateTime& GetPressedDate() const { return PressedDate; }
    const CalDateTime& GetHoverTitleDate() const { return HoverTitleDate; }

private:
    void DrawYear(int column, int row, wxDC& dc, int year);
    bool ShownSelected(const CalDateTime& start, const CalDateTime& end) const;
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftDoubleClick(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    // The kind-specific part of a release at a client point, then the base's end of the drag.
    void Release(const wxPoint& at, bool control);

    CalDateTime PressedDate;  // the last clicked date
    // The double click opened the month view: its release belongs to that view.
    bool m_releaseOpensMonth = false;
};
