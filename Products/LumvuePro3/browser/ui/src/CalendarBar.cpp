#include "BrowserUI/CalendarBar.h"

#include <wx/calctrl.h>
#include <wx/sizer.h>

#include "Browser/IBrowser.h"

namespace {

CalendarDay DayOfDate(const wxDateTime& date) { return {date.GetYear(), int(date.GetMonth()) + 1, date.GetDay()}; }

CDBTimestamp MidnightOf(const CalendarDay& day) {
    CDBTimestamp start;
    return DayRange(day).GetStartDate(start);
}

}  // namespace

CCalendarBar::CCalendarBar(wxWindow* parent, IBrowser* frame) : CLumvueDockingControlBar(parent, "Calendar"), m_frame(frame) {}

void CCalendarBar::CreateContent() {
    m_calendar = new wxCalendarCtrl(this, wxID_ANY, wxDefaultDateTime, wxDefaultPosition, wxDefaultSize,
                                    wxCAL_SHOW_HOLIDAYS | wxCAL_SHOW_SURROUNDING_WEEKS);
    m_inFront = DayOfDate(m_calendar->GetDate());
    m_calendar->Bind(wxEVT_CALENDAR_SEL_CHANGED, &CCalendarBar::OnDayPicked, this);
    m_calendar->Bind(wxEVT_CALENDAR_DOUBLECLICKED, &CCalendarBar::OnDayPicked, this);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_calendar, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 4);
    SetSizer(sizer);
    Layout();
    if (m_pending) {
        const CalendarState pending = *m_pending;
        m_pending.reset();
        RestoreState(pending);
    }
}

void CCalendarBar::OnDayPicked(wxCalendarEvent& event) {
    const CalendarDay picked = DayOfDate(event.GetDate());
    const bool lists = PickListsDay(m_inFront, picked, event.GetEventType() == wxEVT_CALENDAR_DOUBLECLICKED);
    m_inFront = picked;
    if (!lists) return;
    m_ranges = {DayRange(picked)};
    if (m_frame) m_frame->BrowseDateRanges(m_ranges);
}

bool CCalendarBar::CaptureState(CalendarState& state) const {
    state.Clear();
    if (!m_calendar) return false;
    state.ranges = m_ranges;
    state.shownDate = MidnightOf(DayOfDate(m_calendar->GetDate()));
    return true;
}

void CCalendarBar::RestoreState(const CalendarState& state) {
    if (!m_calendar) {
        m_pending = state;
        return;
    }
    m_ranges = state.ranges;
    if (!state.shownDate.IsEmpty()) ShowDay(DayOf(state.shownDate));
}

void CCalendarBar::ShowDay(const CalendarDay& day) {
    const wxDateTime date(wxDateTime::wxDateTime_t(day.day), wxDateTime::Month(day.month - 1), day.year);
    if (!date.IsValid()) return;
    m_calendar->SetDate(date);  // sends no selection event: nothing is browsed
    m_inFront = day;
}
