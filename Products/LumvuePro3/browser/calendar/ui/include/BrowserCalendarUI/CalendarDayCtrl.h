// The calendar's day view: one day per cell, each with its title (the short date and the day's
// count), in the 12-hour layout the AM and PM labels, and 24 hour cells in four columns whose
// counts are bold. Titles select whole days, the labels half days (a drag may cross from AM to
// PM), hour cells whole hours; a right click on a title picks another day from the calendar
// menu. The mouse protocol is the month control's; the arithmetic is headless
// (BrowserCalendar/CalendarDay.h).
#pragma once

#include <wx/bitmap.h>

#include "BrowserCalendar/CalendarDay.h"
#include "BrowserCalendarUI/CalendarMonthCtrl.h"

class CCalendarDayCtrl : public CCalendarMonthCtrl {
public:
    CCalendarDayCtrl(CCalendarView* view, IBrowser* browser, CCalendarCache* cache);

    int ScrollToPosition(int position) override;
    void RequestDateCounts() override;
    CalDateTime* HitTest(CalDateTime* out, int x, int y, int* kind, RECT* rect) override;
    void ClampFirstVisibleDate() override;
    void EnsureSelectionVisible() override;

    // Shows the date's day and selects the whole day, handing the selection over.
    void SelectDate(CalDateTime date);
    // The 24-hour layout: the setting on, or a locale without an AM designator.
    bool UsesTwentyFourHours() const;

    void Draw(wxDC& dc) override;

protected:
    bool StartsDrag(int kind) const override;
    bool DragFollows(int dragKind, int hitKind) const override { return CalendarDayDragFollows(dragKind, hitKind); }
    CalDateTime DragEndAtPress(int, const CalDateTime& pressed) const override { return pressed; }
    int TitleMenuLevel() const override { return 2; }
    bool SameTitle(const CalDateTime& a, const CalDateTime& b) const override {
        return a.year == b.year && a.month == b.month && a.day == b.day;
    }
    CalDateTime FirstDateAfterPick(const CalDateTime& chosen) const override;

private:
    void DrawDay(int column, int row, wxDC& target, const CalDateTime& day, bool twentyFour);

    wxBitmap m_dayBitmap;  // one day cell, reused while the cell size stays
};
