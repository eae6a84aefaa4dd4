#include "BrowserCalendarUI/CalendarView.h"

#include "Browser/IBrowser.h"
#include "BrowserCalendarUI/CalendarDayCtrl.h"
#include "BrowserCalendarUI/CalendarMonthCtrl.h"
#include "BrowserCalendarUI/CalendarMonthExpandedCtrl.h"
#include "BrowserCalendarUI/CalendarYearCtrl.h"
#include "Foundation/TestEvents.h"
#include "Options/Options.h"
#include "Options/TreeOptions.h"

wxDEFINE_EVENT(EVT_CALENDAR_VIEW_MESSAGE, wxCommandEvent);

bool WithCalendarSettings(IBrowser* browser, const std::function<void(CCalendarViewOptions&)>& use) {
    COptions* options = browser ? browser->GetOptions() : nullptr;
    if (!options) return false;
    OptionsPtr<CCalendarViewOptions> group = options->GetCalendarViewOptions();
    if (!group) return false;
    auto lock = group.Lock();
    CCalendarViewOptions* settings = lock.Get();
    if (!settings) return false;
    use(*settings);
    return true;
}

CCalendarView::CCalendarView(IBrowser* browser, int layout)
    : m_browser(browser), m_layout(layout), m_vertical(layout == 1 ? 1 : 0), m_refreshTimer(this, kRefreshTimer) {}

CCalendarView::~CCalendarView() {
    m_refreshTimer.Stop();
    // The controls leave their subjects before the cache goes; their windows go with this one.
    for (CCalendarBaseCtrl* control : m_controls) {
        if (control) control->Detach();
    }
    if (m_browser && m_cache) m_browser->RemoveObserver(m_cache);
    m_dateInfo.reset();
    m_ownedCache.reset();
    m_fonts.DeleteFonts();
}

bool CCalendarView::Create(wxWindow* parent, wxWindowID id, CCalendarCache* cache) {
    if (!wxWindow::Create(parent, id, wxDefaultPosition, wxDefaultSize, wxCLIP_CHILDREN | wxBORDER_NONE)) return false;
    if (m_layout != 1) {
        const wxSize size = GetClientSize();
        m_vertical = size.y > size.x;
    }
    if (cache) {
        m_cache = cache;
    } else {
        m_ownedCache = std::make_unique<CCalendarCache>(GetDataManager(), this);
        m_cache = m_ownedCache.get();
    }
    if (m_browser) m_browser->AddObserver(m_cache);
    m_dateInfo = std::make_unique<CCalendarDateInfoCache>(GetDataManager(), this);
    WithCalendarSettings(m_browser, [this](CCalendarViewOptions& settings) { m_mode = settings.m_viewMode; });
    auto* year = new CCalendarYearCtrl(this, m_browser, m_cache);
    if (year->Create(this, 1)) AdoptControl(year);
    else delete year;
    auto* month = new CCalendarMonthCtrl(this, m_browser, m_cache);
    if (month->Create(this, 2)) AdoptControl(month);
    else delete month;
    auto* day = new CCalendarDayCtrl(this, m_browser, m_cache);
    if (day->Create(this, 4)) AdoptControl(day);
    else delete day;
    auto* expanded = new CCalendarMonthExpandedCtrl(this, m_browser, m_cache);
    if (expanded->Create(this, 3)) AdoptControl(expanded);
    else delete expanded;
    Bind(EVT_CALENDAR_VIEW_MESSAGE, &CCalendarView::OnViewMessage, this);
    Bind(wxEVT_TIMER, &CCalendarView::OnRefreshTimer, this, kRefreshTimer);
    Bind(wxEVT_SHOW, &CCalendarView::OnShow, this);
    Bind(wxEVT_SIZE, &CCalendarView::OnSize, this);
    Reset();
    LayoutControls();
    return true;
}

void CCalendarView::AdoptControl(CCalendarBaseCtrl* control) {
    const int kind = control ? control->GetKind() : -1;
    if (kind < 0 || kind >= int(m_controls.size())) return;
    if (m_controls[size_t(kind)] && m_controls[size_t(kind)] != control) m_controls[size_t(kind)]->Destroy();
    m_controls[size_t(kind)] = control;
    if (m_browser) m_browser->AddObserver(control);
    LayoutControls();
}

void CCalendarView::PostViewMessage(uint32_t message, uintptr_t wParam, intptr_t) {
    auto* event = new wxCommandEvent(EVT_CALENDAR_VIEW_MESSAGE, int(message));
    event->SetExtraLong(long(wParam));
    wxQueueEvent(this, event);
}

CDataManager* CCalendarView::GetDataManager() { return m_browser ? m_browser->GetDataManager() : nullptr; }

CCalendarBaseCtrl* CCalendarView::GetControl(int kind) const {
    return kind >= 0 && kind < int(m_controls.size()) ? m_controls[size_t(kind)] : nullptr;
}

CCalendarBaseCtrl* CCalendarView::ModeControl(int mode) const {
    switch (mode) {
        case kCalendarYearViewMode: return GetControl(kCalendarYearCtrl);
        case kCalendarMonthViewMode: return GetControl(kCalendarMonthCtrl);
        case kCalendarDayViewMode: return GetControl(kCalendarDayCtrl);
        case kCalendarExpandedViewMode: return GetControl(kCalendarExpandedCtrl);
        default: return nullptr;
    }
}

void CCalendarView::SetMenuOpen(bool open) {
    m_menuOpen = open;
    if (open || m_deferredMode < 0) return;
    const int mode = m_deferredMode;
    m_deferredMode = -1;
    SetMode(mode);
}

void CCalendarView::SetMode(int mode) {
    if (m_menuOpen) {
        m_deferredMode = mode;
        return;
    }
    m_mode = mode;
    // A mode whose control is not built yet keeps the month control: it is not hidden, so that it
    // keeps the keyboard.
    CCalendarBaseCtrl* shown = ModeControl(mode);
    if (!shown) shown = GetControl(kCalendarMonthCtrl);
    for (CCalendarBaseCtrl* control : m_controls) {
        if (control) control->Show(control == shown);
    }
    if (shown) shown->SetFocus();
    WithCalendarSettings(m_browser, [mode](CCalendarViewOptions& settings) { settings.m_viewMode = mode; });
    LayoutControls();
    test_events::Event("calendar mode").Add("mode", mode);
}

void CCalendarView::ShowDayInDayView(CalDateTime date) {
    // The day control selects the whole day; a test's stand-in selects its unit.
    CCalendarBaseCtrl* control = GetControl(kCalendarDayCtrl);
    if (auto* day = dynamic_cast<CCalendarDayCtrl*>(control)) day->SelectDate(date);
    else if (control) control->SelectDate(date);
}

void CCalendarView::SwitchToDayView() { SetMode(kCalendarDayViewMode); }

void CCalendarView::GoToMonth(CalDateTime month) {
    if (auto* control = dynamic_cast<CCalendarMonthCtrl*>(GetControl(kCalendarMonthCtrl))) control->SelectDate(month);
}

void CCalendarView::SetFocusDate(CalDateTime date) {
    for (CCalendarBaseCtrl* control : m_controls) {
        if (control) control->SetFocusDate(date);
    }
}

void CCalendarView::SetSelectionKind(int kind) {
    for (CCalendarBaseCtrl* control : m_controls) {
        if (control) control->SetSelectionKind(kind);
    }
}

void CCalendarView::GetSelectionTable(std::vector<CCalendarDateRange>* out) const {
    if (!out) return;
    for (int i = 0; i < CalendarSelection.GetSize(); ++i) out->push_back(ToCalendarDateRange(CalendarSelection.GetAt(i)));
}

void CCalendarView::RequestRefresh() {
    if (!IsShownOnScreen()) {
        m_refreshDue = true;
        return;
    }
    m_refreshTimer.StartOnce(kRefreshDelayMs);
}

void CCalendarView::OnViewMessage(wxCommandEvent& event) {
    if (event.GetId() == int(kClearSelectionMessage)) {
        ClearSelection();
        return;
    }
    if (event.GetId() != int(kDateFieldsChangedMessage)) return;
    CalendarField field;
    WithCalendarSettings(m_browser, [&field](CCalendarViewOptions& settings) {
        field = CalendarField{settings.m_group, settings.m_field};
    });
    // Bit 0 to 3: the four date fields the calendar can count by.
    static constexpr CalendarField kFields[] = {{1, 11}, {1, 10}, {2, 18}, {8, 76}};
    const long mask = event.GetExtraLong();
    for (int bit = 0; bit < 4; ++bit) {
        if ((mask & (1L << bit)) && kFields[bit] == field) m_refreshTimer.StartOnce(kRefreshDelayMs);
    }
}

void CCalendarView::ClearSelection() {
    CCalendarBaseCtrl* browsing = nullptr;
    for (CCalendarBaseCtrl* control : m_controls) {
        if (!control) continue;
        control->ClearSelection();
        if (!browsing) browsing = control;
    }
    // One hand-over of the empty selection: the year control's, or the first there is.
    if (browsing) browsing->StartBrowse();
}

void CCalendarView::OnRefreshTimer(wxTimerEvent&) {
    m_refreshTimer.Stop();
    if (!IsShownOnScreen()) {
        m_refreshDue = true;
        return;
    }
    if (wxWindow* parent = GetParent()) {
        auto* event = new wxCommandEvent(EVT_CALENDAR_VIEW_MESSAGE, int(kClearSelectionMessage));
        event->SetExtraLong(1);
        wxQueueEvent(parent, event);
        m_updating = true;
    }
    Reset();
}

void CCalendarView::CollectionRangeArrived() {
    if (!m_updating) return;
    m_updating = false;
    if (wxWindow* parent = GetParent()) {
        auto* event = new wxCommandEvent(EVT_CALENDAR_VIEW_MESSAGE, int(kClearSelectionMessage));
        event->SetExtraLong(0);
        wxQueueEvent(parent, event);
    }
}

void CCalendarView::OnShow(wxShowEvent& event) {
    if (event.IsShown() && m_refreshDue) {
        m_refreshDue = false;
        Reset();
    }
    event.Skip();
}

void CCalendarView::Reset() {
    if (m_cache) m_cache->Reset();
    if (m_dateInfo) m_dateInfo->Clear();
}

void CCalendarView::OnSize(wxSizeEvent& event) {
    if (m_layout != 1) {
        const wxSize size = GetClientSize();
        const int vertical = size.y > size.x;
        if (vertical != m_vertical) {
            m_vertical = vertical;
            for (CCalendarBaseCtrl* control : m_controls) {
                if (control) control->RecreateScrollBar();
            }
        }
    }
    LayoutControls();
    event.Skip();
}

void CCalendarView::LayoutControls() {
    const wxSize size = GetClientSize();
    CCalendarBaseCtrl* shown = ModeControl(m_mode);
    if (!shown) shown = GetControl(kCalendarMonthCtrl);
    for (CCalendarBaseCtrl* control : m_controls) {
        if (!control) continue;
        control->Show(control == shown);
        if (control == shown) control->SetSize(0, 0, size.x, size.y);
    }
}
