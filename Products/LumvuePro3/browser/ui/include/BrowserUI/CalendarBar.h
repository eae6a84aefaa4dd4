// The calendar pane of manage mode. Its view is made on the first showing: a month calendar
// whose day picked on the page in front lists the pictures of that day (the frame browses the
// day's date range). What it shows, the picked ranges and the day in front, is saved and put
// back across a switch to another mode; a state given before the view exists waits for it.
#pragma once

#include <optional>
#include <vector>

#include <wx/calctrl.h>  // its class is a macro for the toolkit's own: no forward declaration

#include "Browser/CalendarDays.h"
#include "Browser/CalendarViewState.h"
#include "ChromeUI/DockingPanes.h"

class IBrowser;

class CCalendarBar : public CLumvueDockingControlBar {
public:
    static constexpr int kMinWidth = 190, kMinHeight = 160;

    CCalendarBar(wxWindow* parent, IBrowser* frame);

    // The view's mode; the year view's while there is no view.
    int GetViewMode() const { return m_calendar ? kCalendarMonthMode : kCalendarYearMode; }
    // Every part of what the view shows; false, the state untouched, while there is no view.
    bool SaveState(CalendarViewState& state) const;
    // The parts the state holds, at once; before the view exists the state waits for it (a later
    // one replaces it). Nothing is browsed: the listing comes back through the view filter.
    void RestoreState(const CalendarViewState& state);
    const std::vector<CCalendarDateRange>& GetSelectedRanges() const { return m_ranges; }
    // Null until the pane was first shown.
    wxCalendarCtrl* GetCalendar() const { return m_calendar; }
    bool HasPendingState() const { return m_pending.valid; }

protected:
    void CreateContent() override;

private:
    void OnDayPicked(wxCalendarEvent& event);
    void ShowDay(const CalendarDay& day);

    IBrowser* m_frame;
    wxCalendarCtrl* m_calendar = nullptr;
    std::vector<CCalendarDateRange> m_ranges;
    CalendarViewState m_pending;
    CalendarDay m_inFront;  // a pick in another month only turns the page
};
