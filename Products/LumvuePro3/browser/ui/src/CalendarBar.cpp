#include "BrowserUI/CalendarBar.h"

#include <wx/aui/auibook.h>

#include "Browser/IBrowser.h"
#include "BrowserCalendar/CalendarCache.h"
#include "BrowserCalendarUI/CalendarBaseCtrl.h"
#include "BrowserCalendarUI/CalendarView.h"
#include "BrowserNavigation/ViewFilter.h"
#include "Foundation/ResourceModule.h"

namespace {

wxString LoadText(unsigned id) {
    std::wstring text;
    if (const ResourceModule* module = GetDefaultResourceModule()) module->LoadString(id, text);
    return wxString(text);
}

}  // namespace

CCalendarBar::CCalendarBar(wxWindow* parent, IBrowser* frame) : CLumvueDockingControlBar(parent, "Calendar"), m_frame(frame) {
    SetMinSize(wxSize(kMinWidth, kMinHeight));
    Bind(EVT_CALENDAR_VIEW_MESSAGE, &CCalendarBar::OnViewMessage, this);
    Bind(wxEVT_SIZE, &CCalendarBar::OnSize, this);
    Bind(wxEVT_SHOW, &CCalendarBar::OnShow, this);
    // A calendar filter restored with the frame lists ranges of the view: it is made at once.
    CViewFilter* filter = frame ? frame->GetViewFilter() : nullptr;
    if (filter && filter->GetSavedCalDateRangesCount() > 0) EnsureContent();
}

CCalendarBar::~CCalendarBar() = default;  // the view is a child window: it goes with the pane

void CCalendarBar::CreateContent() {
    auto* view = new CCalendarView(m_frame, 1);  // the pane lays it out vertically for good
    if (!view->Create(this, 1)) {
        delete view;
        return;
    }
    m_view = view;
    m_view->SetSize(GetClientSize());
    if (m_pending.valid) {
        const CalendarViewState pending = m_pending;
        m_pending.Reset();
        RestoreState(pending);
    }
}

void CCalendarBar::DestroyContent() {
    if (!m_view) return;
    m_view->Destroy();
    m_view = nullptr;
}

int CCalendarBar::GetViewMode() const { return m_view ? m_view->GetMode() : kCalendarYearMode; }

bool CCalendarBar::SaveState(CalendarViewState& state) const {
    if (!m_view) return false;
    m_view->Capture(state, CalendarViewState::kAllParts);
    return true;
}

void CCalendarBar::RestoreState(const CalendarViewState& state) {
    if (!m_view) {
        m_pending = state;
        return;
    }
    m_view->Restore(state);
}

std::vector<CCalendarDateRange> CCalendarBar::GetSelectedRanges() const {
    std::vector<CCalendarDateRange> ranges;
    if (m_view) m_view->AppendSelectionAsDateRanges(&ranges);
    return ranges;
}

bool CCalendarBar::TryBefore(wxEvent& event) {
    // The view's own commands come up through it: only those from elsewhere are offered.
    if (m_view && event.GetEventType() == wxEVT_MENU) {
        auto* from = dynamic_cast<wxWindow*>(event.GetEventObject());
        bool inView = false;
        for (wxWindow* w = from; w && !inView; w = w->GetParent()) inView = w == m_view;
        if (!inView && m_view->GetEventHandler()->ProcessEventLocally(event)) return true;
    }
    return CLumvueDockingControlBar::TryBefore(event);
}

void CCalendarBar::OnViewMessage(wxCommandEvent& event) {
    if (event.GetId() != int(ICalendarView::kClearSelectionMessage)) return;
    const wxString caption = LoadText(event.GetExtraLong() ? kUpdatingCaptionText : kCaptionText);
    if (caption.empty()) return;
    SetLabel(caption);
    // A tab of the docked group shows the caption as its text.
    for (wxWindow* w = this; w && w->GetParent(); w = w->GetParent()) {
        if (auto* tabs = dynamic_cast<wxAuiNotebook*>(w->GetParent())) {
            const int page = tabs->GetPageIndex(w);
            if (page != wxNOT_FOUND) tabs->SetPageText(size_t(page), caption);
            break;
        }
    }
}

void CCalendarBar::OnSize(wxSizeEvent& event) {
    event.Skip();
    if (!m_view || m_view->GetSize() == GetClientSize()) return;
    m_view->SetSize(GetClientSize());
    m_view->Show();
    m_view->Refresh(true);
}

void CCalendarBar::OnShow(wxShowEvent& event) {
    event.Skip();  // the base makes the content on the first showing
    if (m_view) wxQueueEvent(m_view, new wxShowEvent(m_view->GetId(), event.IsShown()));
}
