#include "BrowserUI/CalendarBar.h"

#include <wx/sizer.h>

#include "Browser/IBrowser.h"

namespace {

CalendarDay DayOfDate(const wxDateTime& date) { return {date.GetYear(), int(date.GetMonth()) + 1, date.GetDay()}; }

}  // namespace

CCalendarBar::CCalendarBar(wxWindow* parent, IBrowser* frame) : CLumvueDockingControlBar(parent, "Calendar"), m_frame(frame) {
    SetMinSize(wxSize(kMinWidth, kMinHeight));
}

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
    if (m_pending.valid) {
        const CalendarViewState pending = m_pending;
        m_pending.Reset();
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

bool CCalendarBar::SaveState(CalendarViewState& state) const {
    if (!m_calendar) return false;
    state.Reset();
    state.valid = true;
    state.parts = CalendarViewState::kAllParts;
    state.selection = m_ranges;
    CDBTimestamp start;
    state.focusedDate = CDBDate(DayRange(DayOfDate(m_calendar->GetDate())).GetStartDate(start));
    state.mode = GetViewMode();  // the month calendar has no events list: no collapsed months
    return true;
}

void CCalendarBar::RestoreState(const CalendarViewState& state) {
    if (!m_calendar) {
        m_pending = state;
        return;
    }
    if (!(state.parts & CalendarViewState::kSelectionPart)) return;
    m_ranges = state.selection;
    if (!state.focusedDate.IsEmpty()) ShowDay(DayOf(state.focusedDate));
}

void CCalendarBar::ShowDay(const CalendarDay& day) {
    const wxDateTime date(wxDateTime::wxDateTime_t(day.day), wxDateTime::Month(day.month - 1), day.year);
    if (!date.IsValid()) return;
    m_calendar->SetDate(date);  // sends no selection event: nothing is browsed
    m_inFront = day;
}
