// The calendar pane of manage mode: a month calendar whose picked day lists the pictures of that
// day (the frame browses the day's date range). Its state, the picked ranges and the day in
// front, goes with the frame's look across a switch to another mode and comes back.
#pragma once

#include <optional>
#include <vector>

#include <wx/calctrl.h>  // its class is a macro for the toolkit's own: no forward declaration

#include "Browser/CalendarDays.h"
#include "ChromeUI/DockingPanes.h"

class IBrowser;

class CCalendarBar : public CLumvueDockingControlBar {
public:
    CCalendarBar(wxWindow* parent, IBrowser* frame);

    // False while the calendar has not been made (nothing to capture).
    bool CaptureState(CalendarState& state) const;
    // Applied at once, or kept and applied when the calendar is made; the frame browses nothing.
    void RestoreState(const CalendarState& state);
    const std::vector<CCalendarDateRange>& GetSelectedRanges() const { return m_ranges; }
    // Null until the pane was first shown.
    wxCalendarCtrl* GetCalendar() const { return m_calendar; }

protected:
    void CreateContent() override;

private:
    void OnDayPicked(wxCalendarEvent& event);
    void ShowDay(const CalendarDay& day);

    IBrowser* m_frame;
    wxCalendarCtrl* m_calendar = nullptr;
    std::vector<CCalendarDateRange> m_ranges;
    std::optional<CalendarState> m_pending;
    CalendarDay m_inFront;  // a pick in another month only turns the page
};
