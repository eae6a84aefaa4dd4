#include "BrowserCalendarUI/CalendarBaseCtrl.h"

#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/tooltip.h>

#include "Browser/IBrowser.h"
#include "BrowserCalendar/CalendarCache.h"
#include "BrowserCalendarUI/CalendarView.h"
#include "Chrome/UiColorScheme.h"
#include "ChromeUI/UiDrawing.h"
#include "ControlsUI/IconButton.h"
#include "ControlsUI/WheelRouting.h"
#include "Foundation/ResourceModule.h"
#include "Notify/UpdateKinds.h"
#include "Options/Options.h"
#include "Options/TreeOptions.h"

wxDEFINE_EVENT(EVT_CALENDAR_MESSAGE, CCalendarMessageEvent);

namespace {

constexpr int kButtonSize = 24;

// The colour-scheme entry of each of the 17 colours, in field order.
constexpr std::array<int, CCalendarBaseCtrl::kColorCount> kColorEntries = {39, 42, 43, 40, 21, 41, 40, 36, 42,
                                                                          44, 36, 36, 37, 36, 36, 37, 38};

struct ButtonSpec {
    const char* caption;
    UINT icon;  // the bundle's picture; the caption shows until the bundle has it
    UINT tip;
};
// In button order: "Y", "M", "D", "F", "O", "P", "N".
constexpr std::array<ButtonSpec, CCalendarBaseCtrl::kButtonCount> kButtons = {{
    {"Y", 2146, 1104}, {"M", 2147, 1105}, {"D", 2148, 1106}, {"F", 1112, 1111},
    {"O", 300, 1122},  {"P", 2378, 2378}, {"N", 2379, 2379},
}};

wxString LoadText(UINT id) {
    std::wstring text;
    if (const ResourceModule* module = GetDefaultResourceModule()) module->LoadString(id, text);
    // A tip's text may carry its short form after a line break: the tip shows the first part.
    return wxString(text.substr(0, text.find(L'\n')));
}

// The mode button each control kind shows pressed, and the view mode each mode button asks for.
constexpr std::array<int, 4> kOwnButton = {CCalendarBaseCtrl::kYearButton, CCalendarBaseCtrl::kMonthButton,
                                           CCalendarBaseCtrl::kDayButton, CCalendarBaseCtrl::kExpandedButton};

}  // namespace

CCalendarMessageEvent::CCalendarMessageEvent(int message, uintptr_t wParam, std::unique_ptr<UpdateType> payload)
    : wxEvent(message, EVT_CALENDAR_MESSAGE), m_wParam(wParam), m_payload(std::move(payload)) {}

wxEvent* CCalendarMessageEvent::Clone() const {
    return new CCalendarMessageEvent(GetId(), m_wParam, std::move(m_payload));
}

CCalendarBaseCtrl::CCalendarBaseCtrl(CCalendarView* view, IBrowser* browser, CCalendarCache* cache)
    : Browser(browser), Cache(cache), View(view) {
    // A date of day 0 is unset: nothing is focused nor dragged yet.
    FocusDate = DragAnchor = DragEnd = CalDateTime(0, 0, 0, 12, 0, 0);
    m_keys[0].Set(wxACCEL_NORMAL, WXK_LEFT, kStepLeftCommand);
    m_keys[1].Set(wxACCEL_NORMAL, WXK_RIGHT, kStepRightCommand);
    m_keys[2].Set(wxACCEL_NORMAL, WXK_UP, kStepUpCommand);
    m_keys[3].Set(wxACCEL_NORMAL, WXK_DOWN, kStepDownCommand);
    Accelerators = wxAcceleratorTable(int(m_keys.size()), m_keys.data());
    LoadColors();
}

CCalendarBaseCtrl::~CCalendarBaseCtrl() {
    Detach();
    RemoveMouseWheelTarget(this);
    DateCounts.Close();
}

bool CCalendarBaseCtrl::Create(wxWindow* parent, wxWindowID id) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);  // the subclasses paint every pixel
    if (!wxWindow::Create(parent, id, wxDefaultPosition, wxDefaultSize,
                          wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE | wxCLIP_CHILDREN | wxBORDER_NONE)) {
        return false;
    }
    AddMouseWheelTarget(this);
    MeasureCells();
    SetToolTip(new wxToolTip(wxEmptyString));  // the date tip; its text comes with the hover
    const bool vertical = View && View->IsVerticalLayout();
    GridScrollBar = new wxScrollBar(this, kScrollBarId, wxDefaultPosition, wxDefaultSize, vertical ? wxSB_VERTICAL : wxSB_HORIZONTAL);
    GridScrollBar->SetScrollbar(0, 1, 1, 1);  // one page of one unit until the range is known
    for (size_t i = 0; i < kButtons.size(); ++i) {
        auto* button = new CIconButton(this, kButtonIds[i], kButtons[i].caption, wxDefaultPosition,
                                       wxSize(kButtonSize, kButtonSize), wxBU_EXACTFIT);
        button->SetToolTipText(LoadText(kButtons[i].tip));
        m_buttons[i] = button;
    }
    PressOwnButton();
    ReadSettings();
    if (Cache) {
        Cache->SetQueryOptions(DateTag, UseFileListFilters != 0);
        Cache->AddObserver(this);
        m_observingCache = true;
    }
    Bind(EVT_CALENDAR_MESSAGE, &CCalendarBaseCtrl::OnMessage, this);
    Bind(wxEVT_BUTTON, &CCalendarBaseCtrl::OnCommand, this);
    Bind(wxEVT_MENU, &CCalendarBaseCtrl::OnCommand, this);
    Bind(wxEVT_KEY_DOWN, &CCalendarBaseCtrl::OnKeyDown, this);
    Bind(wxEVT_SIZE, &CCalendarBaseCtrl::OnSize, this);
    Bind(wxEVT_SET_FOCUS, &CCalendarBaseCtrl::OnFocusChange, this);
    Bind(wxEVT_KILL_FOCUS, &CCalendarBaseCtrl::OnFocusChange, this);
    Bind(wxEVT_SYS_COLOUR_CHANGED, &CCalendarBaseCtrl::OnSysColourChanged, this);
    Bind(wxEVT_DPI_CHANGED, [this](wxDPIChangedEvent& event) {
        OnDpiOrFontChanged();
        event.Skip();
    });
    LayoutButtons();
    return true;
}

void CCalendarBaseCtrl::Detach() {
    {
        std::lock_guard<std::mutex> hold(m_postLock);
        if (m_closing) return;
        m_closing = true;
    }
    // RemoveObserver waits for a notification under way, so none runs once it returns.
    if (Cache && m_observingCache) Cache->RemoveObserver(this);
    if (Browser) Browser->RemoveObserver(this);
    m_observingCache = false;
}

void CCalendarBaseCtrl::PressOwnButton() {
    m_pressed = Kind >= 0 && Kind < int(kOwnButton.size()) ? kOwnButton[size_t(Kind)] : -1;
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        const bool pressed = int(i) == m_pressed;
        m_buttons[i]->SetBackgroundColour(pressed ? GetColor(kSelectionFocused) : wxNullColour);
        m_buttons[i]->SetForegroundColour(pressed ? GetColor(kSelectedTextFocused) : wxNullColour);
    }
    ++m_pressCount;
}

void CCalendarBaseCtrl::MeasureCells() {
    // The theme's GUI font, so that a large-text theme gives larger cells.
    wxClientDC dc(this);
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    const int height = dc.GetCharHeight() > 0 ? dc.GetCharHeight() : 13;
    CellHeight = height * 8 + 17;
    CellWidth = height * 7 + 37;
}

void CCalendarBaseCtrl::ReadSettings() {
    WithCalendarSettings(Browser, [this](CCalendarViewOptions& settings) {
        StartOfWeek = settings.m_startOfWeek;
        Use24HourClock = settings.m_use24HourClock;
        DateTag = CalendarField{settings.m_group, settings.m_field};
        UseFileListFilters = settings.m_useFileListFilters;
    });
}

void CCalendarBaseCtrl::GetFirstDate(CalDateTime* out) const {
    if (out) *out = FirstDate;
}

int CCalendarBaseCtrl::ScrollToPosition(int) { return 0; }
void CCalendarBaseCtrl::RequestDateCounts() {}
CalDateTime* CCalendarBaseCtrl::HitTest(CalDateTime* out, int, int, int*, RECT*) {
    if (out) *out = FirstDate;
    return out;
}
void CCalendarBaseCtrl::ClampFirstVisibleDate() {}
void CCalendarBaseCtrl::EnsureSelectionVisible() {}

void CCalendarBaseCtrl::LoadColors() {
    for (size_t i = 0; i < kColorEntries.size(); ++i) m_colors[i] = UiColour(GetUiColorEntry(kColorEntries[i]));
}

wxColour CCalendarBaseCtrl::GetColor(ColorIndex index) const {
    return index >= 0 && index < kColorCount ? m_colors[size_t(index)] : wxColour();
}

void CCalendarBaseCtrl::PostMessage(int message, uintptr_t wParam, std::unique_ptr<UpdateType> payload) {
    std::lock_guard<std::mutex> hold(m_postLock);
    if (m_closing) return;  // the payload is freed here
    wxQueueEvent(this, new CCalendarMessageEvent(message, wParam, std::move(payload)));
}

void CCalendarBaseCtrl::PostRepaintWhenVisible() {
    if (IsShownOnScreen()) PostMessage(kCalendarRepaintMessage);
}

int32_t CCalendarBaseCtrl::Update(Observable*, UpdateType* update) {
    const CalendarUpdateRoute route = RouteCalendarUpdate(update);
    if (!update) return route.Result;
    switch (route.PostedMessage) {
        case kCalendarDateCountsMessage:
            // Only a copy travels: the sender's records end with this call. No copy, no post.
            if (auto* counts = dynamic_cast<CalendarDateCountSetUT*>(update)) {
                if (std::unique_ptr<CalendarDateCountSetUT> copy = counts->CloneForPosting()) {
                    PostMessage(kCalendarDateCountsMessage, uintptr_t(update->kind), std::move(copy));
                }
            }
            break;
        case kCalendarCollectionRangeMessage:
            if (auto* range = dynamic_cast<CalendarDateRangeUT*>(update)) {
                PostMessage(kCalendarCollectionRangeMessage, 0, std::make_unique<CalendarDateRangeUT>(*range));
            }
            break;
        case 0:
            break;
        default:
            PostMessage(route.PostedMessage);
            break;
    }
    // The rest arrives on the user-interface thread, or asks only for a posted repaint.
    // From a loader thread: the repaint is posted whether or not the window shows.
    if (route.RepaintWhenVisible) PostMessage(kCalendarRepaintMessage);
    if (route.EraseWhenVisible && wxThread::IsMain() && IsShownOnScreen()) Refresh(true);
    if (route.HandleAtOnce && wxThread::IsMain()) {
        // The selection itself is the navigation's (history ranges, a range taken off the filter).
        EnsureSelectionVisible();
        PostRepaintWhenVisible();
    }
    return route.Result;
}

void CCalendarBaseCtrl::OnMessage(CCalendarMessageEvent& event) {
    switch (event.GetId()) {
        case kCalendarRelayoutMessage:
            Relayout(GetClientSize());
            break;
        case kCalendarRepaintMessage:
            Refresh(false);
            break;
        case kCalendarShowLatestMessage:
            if (!PositionSet && IsRangeKnown()) {
                FirstDate = LatestDate;
                PositionSet = 1;
                RequestDateCounts();
                Refresh(false);
            }
            break;
        case kCalendarOptionsChangedMessage:
            OnOptionsChanged();
            break;
        case kCalendarDataChangedMessage:
            OnDataChanged();
            break;
        case kCalendarDateCountsMessage:
            OnDateCounts(int(event.GetWParam()), event.TakePayload());
            break;
        case kCalendarCollectionRangeMessage:
            OnCollectionRange(event.TakePayload());
            break;
        default:
            break;
    }
}

void CCalendarBaseCtrl::OnDateCounts(int, std::unique_ptr<UpdateType> set) {
    std::unique_ptr<CalendarDateCountSetUT> counts(dynamic_cast<CalendarDateCountSetUT*>(set.get()));
    if (counts) set.release();
    // A set of another level is freed by Store unread.
    if (DateCounts.Store(Kind, std::move(counts))) PostRepaintWhenVisible();
}

void CCalendarBaseCtrl::OnCollectionRange(std::unique_ptr<UpdateType> payload) {
    auto* range = dynamic_cast<CalendarDateRangeUT*>(payload.get());
    if (!range) return;
    EarliestDate = range->Start;
    LatestDate = range->End;
    RefreshPending = 0;
    PostMessage(kCalendarRelayoutMessage);
    if (!PositionSet) PostMessage(kCalendarShowLatestMessage);
}

void CCalendarBaseCtrl::OnOptionsChanged() {
    const int startOfWeek = StartOfWeek, clock = Use24HourClock, filters = UseFileListFilters;
    const CalendarField tag = DateTag;
    ReadSettings();
    const bool weekTaken = (Kind == kCalendarMonthCtrl || Kind == kCalendarExpandedCtrl) && startOfWeek != StartOfWeek;
    const bool clockTaken = Kind == kCalendarDayCtrl && clock != Use24HourClock;
    if (weekTaken || clockTaken) PostRepaintWhenVisible();
    if (!(tag == DateTag) || filters != UseFileListFilters) {
        if (Cache) Cache->SetQueryOptions(DateTag, UseFileListFilters != 0);
        RefreshPending = 1;
        AskViewToRefresh();
    }
}

void CCalendarBaseCtrl::OnDataChanged() {
    RefreshPending = 1;
    AskViewToRefresh();
}

void CCalendarBaseCtrl::AskViewToRefresh() {
    if (!View) return;
    if (!View->IsShownOnScreen() || IsShownOnScreen()) View->RequestRefresh();
}

void CCalendarBaseCtrl::OnViewMode(int mode) {
    // The pressed look always marks the control's own kind.
    PressOwnButton();
    static constexpr std::array<int, 4> kModeOfKind = {kCalendarYearViewMode, kCalendarMonthViewMode,
                                                       kCalendarDayViewMode, kCalendarExpandedViewMode};
    if (Kind >= 0 && Kind < int(kModeOfKind.size()) && kModeOfKind[size_t(Kind)] == mode) return;
    if (!View) return;
    for (int kind = 0; kind < int(kModeOfKind.size()); ++kind) {
        if (kModeOfKind[size_t(kind)] != mode) continue;
        if (CCalendarBaseCtrl* target = View->GetControl(kind)) target->EnsureSelectionVisible();
    }
    View->SetMode(mode);
}

void CCalendarBaseCtrl::OnEventsView() {
    SetFocus();
    if (View) View->SetMode(kCalendarEventsMode);
}

void CCalendarBaseCtrl::OnCommand(wxCommandEvent& event) {
    switch (event.GetId()) {
        case 1084: case 2146: OnViewMode(kCalendarYearViewMode); break;
        case 1085: case 2147: OnViewMode(kCalendarMonthViewMode); break;
        case 1097: case 1112: OnViewMode(kCalendarExpandedViewMode); break;
        case 1086: case 2148: OnViewMode(kCalendarDayViewMode); break;
        case 1089: OnEventsView(); break;
        // The date steps and the keyboard's steps belong to the navigation; the grid comes first.
        case 1087: case 1088:
        case kStepLeftCommand: case kStepRightCommand: case kStepUpCommand: case kStepDownCommand:
            break;
        default:
            event.Skip();
            break;
    }
}

void CCalendarBaseCtrl::OnKeyDown(wxKeyEvent& event) {
    for (const wxAcceleratorEntry& key : m_keys) {
        if (key.GetKeyCode() == event.GetKeyCode() && key.GetFlags() == event.GetModifiers()) {
            wxCommandEvent command(wxEVT_MENU, key.GetCommand());
            command.SetEventObject(this);
            ProcessWindowEvent(command);
            return;
        }
    }
    // Keys of no step are the frame's (its own accelerators, the file list's keys).
    if (wxWindow* frame = Browser ? Browser->GetFrameWnd() : nullptr) {
        wxQueueEvent(frame->GetEventHandler(), event.Clone());
        return;
    }
    event.Skip();
}

void CCalendarBaseCtrl::OnSize(wxSizeEvent& event) {
    LayoutButtons();
    Relayout(GetClientSize());
    event.Skip();
}

void CCalendarBaseCtrl::OnFocusChange(wxFocusEvent& event) {
    if (IsShownOnScreen()) Refresh(false);  // the selection's colours follow the focus
    event.Skip();
}

void CCalendarBaseCtrl::OnSysColourChanged(wxSysColourChangedEvent& event) {
    OnDpiOrFontChanged();
    event.Skip();
}

void CCalendarBaseCtrl::OnDpiOrFontChanged() {
    if (View) View->GetFonts().Refresh();
    MeasureCells();
    LoadColors();
    Relayout(GetClientSize());
    Refresh(true);
}

void CCalendarBaseCtrl::LayoutButtons() {
    if (!GridScrollBar) return;
    const wxSize size = GetClientSize();
    const bool vertical = View && View->IsVerticalLayout();
    // The buttons along the bottom edge; the scroll bar beside the grid.
    int x = 2;
    for (CIconButton* button : m_buttons) {
        button->SetSize(x, size.y - kButtonSize - 2, kButtonSize, kButtonSize);
        x += kButtonSize + 2;
    }
    const int strip = wxSystemSettings::GetMetric(vertical ? wxSYS_VSCROLL_X : wxSYS_HSCROLL_Y, this);
    const int bottom = size.y - kButtonSize - 4;
    if (vertical) GridScrollBar->SetSize(size.x - strip, 0, strip, std::max(0, bottom));
    else GridScrollBar->SetSize(0, std::max(0, bottom - strip), size.x, strip);
}

wxRect CCalendarBaseCtrl::GetGridRect() const {
    const wxSize size = GetClientSize();
    const bool vertical = View && View->IsVerticalLayout();
    const int strip = GridScrollBar ? (vertical ? GridScrollBar->GetSize().x : GridScrollBar->GetSize().y) : 0;
    const int bottom = size.y - kButtonSize - 4;
    return vertical ? wxRect(0, 0, std::max(0, size.x - strip), std::max(0, bottom))
                    : wxRect(0, 0, size.x, std::max(0, bottom - strip));
}

void CCalendarBaseCtrl::Relayout(const wxSize&) {
    const wxRect grid = GetGridRect();
    if (!IsRangeKnown() || CellWidth <= 0 || CellHeight <= 0) {
        Rows = Columns = 0;
        return;
    }
    Columns = std::max(1, grid.width / CellWidth);
    Rows = std::max(1, grid.height / CellHeight);
    Refresh(false);
}

void CCalendarBaseCtrl::DrawEmpty(wxDC& dc, const wxRect& rect) {
    dc.SetBrush(wxBrush(GetColor(kMargin)));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(rect);
    if (View) dc.SetFont(View->GetFonts().Normal);
    dc.SetTextForeground(GetColor(kTitleText));
    dc.DrawLabel(LoadText(1162), rect, wxALIGN_CENTER);
}
