/*
 * Hosts the behaviour the calendar's date controls share: the strip of buttons and scroll bar, the
 * grid's geometry, scrolling, selecting and tips. Notifications enter through Update, possibly on
 * a loader thread, and are mostly copied into queued messages that OnMessage handles on the
 * user-interface thread. FirstDate is the source of the scroll position, and the bar is set from
 * it. The selection belongs to the view and is shared by its controls; a change to it restarts a
 * short timer, whose end hands the ranges to the frame. Create must run before anything touches
 * the buttons or the bar, and Detach before the cache goes.
 */
#include "BrowserCalendarUI/CalendarBaseCtrl.h"

#include <wx/control.h>
#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/tooltip.h>

#include "Browser/IBrowser.h"
#include "BrowserCalendar/CalendarCache.h"
#include "BrowserCalendar/CalendarSelectionOps.h"
#include "BrowserCalendar/CalendarTexts.h"
#include "BrowserNavigation/ViewFilter.h"
#include "BrowserCalendarUI/CalendarMenu.h"
#include "BrowserCalendarUI/CalendarView.h"
#include "Chrome/UiColorScheme.h"
#include "ChromeUI/UiDrawing.h"
#include "ControlsUI/IconButton.h"
#include "ControlsUI/WheelRouting.h"
#include "Data/BrowseAndScanManager.h"
#include "FileListUI/ThumbnailInfoTips.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"
#include "GtkTheme/WidgetCss.h"
#include "Notify/HistoryInvoked.h"
#include "Notify/UpdateKinds.h"
#include "Options/Options.h"
#include "Options/TreeOptions.h"

// Carries the message number as the event's id, so one binding in Create receives every message
// and OnMessage tells them apart by GetId.
wxDEFINE_EVENT(EVT_CALENDAR_MESSAGE, CCalendarMessageEvent);

namespace {

// The colour-scheme entry of each of the 17 colours, in field order.
constexpr std::array<int, CCalendarBaseCtrl::kColorCount> kColorEntries = {39, 42, 43, 40, 21, 41, 40, 36, 42,
                                                                          44, 36, 36, 37, 36, 36, 37, 38};

// The table below is indexed in step with m_buttons and kButtonIds, and kOwnButton refers to its
// places, so a new button must be added at the same position in each.
struct ButtonSpec {
    const char* caption;
    UINT icon;  // the bundle's picture; the caption shows when the bundle has none
    UINT tip;
};
// In button order: "Y", "M", "D", "F", "O", "P", "N".
constexpr std::array<ButtonSpec, CCalendarBaseCtrl::kButtonCount> kButtons = {{
    {"Y", 2146, 1104}, {"M", 2147, 1105}, {"D", 2148, 1106}, {"F", 1112, 1111},
    {"O", 300, 1122},  {"P", 2378, 2378}, {"N", 2379, 2379},
}};
// Pixels asked of LoadUiIcon. The buttons are made GetStripSize wide and high, 18 when the bar's
// breadth falls back to 15, which leaves one pixel on each side of the picture.
constexpr int kButtonIconSize = 16;

// Gives an empty string without a resource module. When the text has no line break, find returns
// npos and substr keeps it whole.
wxString LoadText(UINT id) {
    std::wstring text;
    if (const ResourceModule* module = GetDefaultResourceModule()) module->LoadString(id, text);
    // A tip's text may carry its short form after a line break: the tip shows the first part.
    return wxString(text.substr(0, text.find(L'\n')));
}

// The mode button each control kind shows pressed, and the view mode each mode button asks for.
constexpr std::array<int, 4> kOwnButton = {CCalendarBaseCtrl::kYearButton, CCalendarBaseCtrl::kMonthButton,
                                           CCalendarBaseCtrl::kDayButton, CCalendarBaseCtrl::kExpandedButton};

// A RECT's right and bottom lie just outside it, so the differences are the sizes: 10, 5, 30, 25
// becomes x 10, y 5, width 20, height 20.
wxRect ToWxRect(const RECT& r) { return wxRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// The scroll request an event names; the thumb's moves are one request.
CalendarScrollAction ScrollAction(wxEventType type) {
    // The grid's scroll bar and the window's own bars send different event types for the same
    // request; each test accepts both, so the two scroll handlers can share the arithmetic.
    // Whatever matches no test, the release of the grid bar's thumb included, counts as a thumb
    // move.
    if (type == wxEVT_SCROLL_LINEUP || type == wxEVT_SCROLLWIN_LINEUP) return kCalendarLineUp;
    if (type == wxEVT_SCROLL_LINEDOWN || type == wxEVT_SCROLLWIN_LINEDOWN) return kCalendarLineDown;
    if (type == wxEVT_SCROLL_PAGEUP || type == wxEVT_SCROLLWIN_PAGEUP) return kCalendarPageUp;
    if (type == wxEVT_SCROLL_PAGEDOWN || type == wxEVT_SCROLLWIN_PAGEDOWN) return kCalendarPageDown;
    if (type == wxEVT_SCROLL_TOP || type == wxEVT_SCROLLWIN_TOP) return kCalendarTop;
    if (type == wxEVT_SCROLL_BOTTOM || type == wxEVT_SCROLLWIN_BOTTOM) return kCalendarBottom;
    return kCalendarThumb;
}

// The release of the grid bar's thumb is not among these: it still goes through as a last thumb
// move, and the CHANGED event that closes a scroll is the one passed over.
bool IsScrollEnd(wxEventType type) { return type == wxEVT_SCROLL_CHANGED || type == wxEVT_SCROLLWIN_THUMBRELEASE; }

}  // namespace

// The event owns the payload from here on; it goes with the event unless a handler takes it out.
CCalendarMessageEvent::CCalendarMessageEvent(int message, uintptr_t wParam, std::unique_ptr<UpdateType> payload)
    : wxEvent(message, EVT_CALENDAR_MESSAGE), m_wParam(wParam), m_payload(std::move(payload)) {}

// The payload has one owner, so a clone takes it and leaves this event without one. After cloning,
// only the clone can deliver the records.
wxEvent* CCalendarMessageEvent::Clone() const {
    return new CCalendarMessageEvent(GetId(), m_wParam, std::move(m_payload));
}

// The window does not exist yet: this sets state that needs none, and Create does the rest. Both
// the view and the browser may be null; without a view the locale facts are read directly instead
// of coming from its fonts.
CCalendarBaseCtrl::CCalendarBaseCtrl(CCalendarView* view, IBrowser* browser, CCalendarCache* cache)
    : Browser(browser), Cache(cache), View(view), m_browseTimer(this, kBrowseTimer),
      m_browseWithControlTimer(this, kBrowseWithControlTimer), m_hoverTimer(this, kHoverTimer) {
    BuildCalendarNameTables(view ? view->GetFonts().GetFacts() : ReadCalendarLocaleFacts());
    // A date of day 0 is unset: nothing is focused nor dragged yet.
    FocusDate = DragAnchor = DragEnd = CalDateTime(0, 0, 0, 12, 0, 0);
    // These entries serve OnKeyDown as well, which compares each key press with them. The
    // modifiers must be equal, so a plain Left steps while Ctrl + Left does not match and goes on
    // to the frame.
    m_keys[0].Set(wxACCEL_NORMAL, WXK_LEFT, kStepLeftCommand);
    m_keys[1].Set(wxACCEL_NORMAL, WXK_RIGHT, kStepRightCommand);
    m_keys[2].Set(wxACCEL_NORMAL, WXK_UP, kStepUpCommand);
    m_keys[3].Set(wxACCEL_NORMAL, WXK_DOWN, kStepDownCommand);
    Accelerators = wxAcceleratorTable(int(m_keys.size()), m_keys.data());
    LoadColors();
}

// The timers stop first, so none fires into a control that is half gone. Detach does nothing if it
// was called earlier; otherwise it ends the notifications while the lock and the date counts they
// use still exist.
CCalendarBaseCtrl::~CCalendarBaseCtrl() {
    m_hoverTimer.Stop();
    m_browseTimer.Stop();
    m_browseWithControlTimer.Stop();
    ReleaseWidgetCss(&m_barCss);
    for (void*& css : m_buttonCss) ReleaseWidgetCss(&css);
    Detach();
    RemoveMouseWheelTarget(this);
    DateCounts.Close();
}

// Returns false without having registered anything when the toolkit refuses the window. Otherwise
// the order matters: cells are measured and the children made before the first LayoutStrip, and
// the settings are read before the cache is told of them.
bool CCalendarBaseCtrl::Create(wxWindow* parent, wxWindowID id) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);  // the subclasses paint every pixel
    // The window's own bars scroll by pixels a control smaller than its content.
    if (!wxWindow::Create(parent, id, wxDefaultPosition, wxDefaultSize,
                          wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE | wxCLIP_CHILDREN | wxBORDER_NONE | wxHSCROLL |
                              wxVSCROLL)) {
        return false;
    }
    AddMouseWheelTarget(this);
    MeasureCells();
    SetToolTip(new wxToolTip(wxEmptyString));  // the date tip; its text comes with the hover
    SetScrollbar(wxHORIZONTAL, 0, 0, 0);
    SetScrollbar(wxVERTICAL, 0, 0, 0);
    // The bar must exist before LayoutStrip, UpdateScrollBar and SyncScrollPosition have an
    // effect; each of them returns at once while it is null.
    MakeGridScrollBar();
    for (size_t i = 0; i < kButtons.size(); ++i) {
        const wxBitmap icon = LoadUiIcon(nullptr, kButtons[i].icon, kButtonIconSize);
        auto* button = new CIconButton(this, kButtonIds[i], icon.IsOk() ? "" : kButtons[i].caption, wxDefaultPosition,
                                       wxSize(GetStripSize(), GetStripSize()), wxBU_EXACTFIT);
        if (icon.IsOk()) {
            // The theme's padding leaves a strip-sized button no room for a 16-pixel picture.
            SetWidgetCss(button->GetHandle(), &m_buttonCss[i], "button { padding: 0; min-width: 0; min-height: 0; }");
            button->SetBitmap(icon);
        }
        button->SetToolTipText(LoadText(kButtons[i].tip));
        m_buttons[i] = button;
    }
    // Uses every entry of m_buttons without testing it, so it can run only after the loop has
    // filled them all.
    PressOwnButton();
    // Fills DateTag and UseFileListFilters, which the cache gets just below. The options go in
    // before the control starts observing, so it is not yet an observer when they change.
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
    Bind(wxEVT_SCROLL_LINEUP, &CCalendarBaseCtrl::OnGridScroll, this, kScrollBarId);
    Bind(wxEVT_SCROLL_LINEDOWN, &CCalendarBaseCtrl::OnGridScroll, this, kScrollBarId);
    Bind(wxEVT_SCROLL_PAGEUP, &CCalendarBaseCtrl::OnGridScroll, this, kScrollBarId);
    Bind(wxEVT_SCROLL_PAGEDOWN, &CCalendarBaseCtrl::OnGridScroll, this, kScrollBarId);
    Bind(wxEVT_SCROLL_TOP, &CCalendarBaseCtrl::OnGridScroll, this, kScrollBarId);
    Bind(wxEVT_SCROLL_BOTTOM, &CCalendarBaseCtrl::OnGridScroll, this, kScrollBarId);
    Bind(wxEVT_SCROLL_THUMBTRACK, &CCalendarBaseCtrl::OnGridScroll, this, kScrollBarId);
    Bind(wxEVT_SCROLL_THUMBRELEASE, &CCalendarBaseCtrl::OnGridScroll, this, kScrollBarId);
    Bind(wxEVT_SCROLL_CHANGED, &CCalendarBaseCtrl::OnGridScroll, this, kScrollBarId);
    Bind(wxEVT_SCROLLWIN_LINEUP, &CCalendarBaseCtrl::OnWindowScroll, this);
    Bind(wxEVT_SCROLLWIN_LINEDOWN, &CCalendarBaseCtrl::OnWindowScroll, this);
    Bind(wxEVT_SCROLLWIN_PAGEUP, &CCalendarBaseCtrl::OnWindowScroll, this);
    Bind(wxEVT_SCROLLWIN_PAGEDOWN, &CCalendarBaseCtrl::OnWindowScroll, this);
    Bind(wxEVT_SCROLLWIN_TOP, &CCalendarBaseCtrl::OnWindowScroll, this);
    Bind(wxEVT_SCROLLWIN_BOTTOM, &CCalendarBaseCtrl::OnWindowScroll, this);
    Bind(wxEVT_SCROLLWIN_THUMBTRACK, &CCalendarBaseCtrl::OnWindowScroll, this);
    Bind(wxEVT_SCROLLWIN_THUMBRELEASE, &CCalendarBaseCtrl::OnWindowScroll, this);
    Bind(wxEVT_MOUSEWHEEL, &CCalendarBaseCtrl::OnMouseWheel, this);
    Bind(wxEVT_TIMER, &CCalendarBaseCtrl::OnBrowseTimer, this, kBrowseTimer);
    Bind(wxEVT_TIMER, &CCalendarBaseCtrl::OnBrowseTimer, this, kBrowseWithControlTimer);
    // A capture taken from the control ends the drag as a release would.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { OnLButtonUp(wxGetKeyState(WXK_CONTROL)); });
    // Subclasses skip their motion events: the tooltip's text and the hover come from them. The
    // toolkit may fold a jump's one motion into the entering, which counts as a motion too.
    Bind(wxEVT_MOTION, &CCalendarBaseCtrl::OnMotion, this);
    Bind(wxEVT_ENTER_WINDOW, &CCalendarBaseCtrl::OnMotion, this);
    Bind(wxEVT_LEAVE_WINDOW, &CCalendarBaseCtrl::OnMouseLeave, this);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnMouseHover(); }, kHoverTimer);
    Bind(wxEVT_SET_FOCUS, &CCalendarBaseCtrl::OnFocusChange, this);
    Bind(wxEVT_KILL_FOCUS, &CCalendarBaseCtrl::OnFocusChange, this);
    Bind(wxEVT_SYS_COLOUR_CHANGED, &CCalendarBaseCtrl::OnSysColourChanged, this);
    Bind(wxEVT_DPI_CHANGED, [this](wxDPIChangedEvent& event) {
        OnDpiOrFontChanged();
        event.Skip();
    });
    // The window may have got its size before the handlers above were bound, so the children are
    // placed once here without waiting for a size event.
    LayoutStrip(StripLayout());
    return true;
}

// Ends the flow of notifications and may be called more than once: the first call sets m_closing
// and the later ones return. The flag is set under the lock PostMessage takes, so once the block
// ends no further event can be queued for this window.
void CCalendarBaseCtrl::Detach() {
    {
        // The lock covers the flag alone. If it were still held during RemoveObserver, a
        // notification under way could be waiting for it in PostMessage while RemoveObserver
        // waited for that notification, and neither would end.
        std::lock_guard<std::mutex> hold(m_postLock);
        if (m_closing) return;
        m_closing = true;
    }
    // RemoveObserver waits for a notification under way, so none runs once it returns.
    if (Cache && m_observingCache) Cache->RemoveObserver(this);
    // Create registers with the cache alone; the frame's registration is made by the view, yet it
    // is ended here with the other.
    if (Browser) Browser->RemoveObserver(this);
    m_observingCache = false;
}

// Marks the button of the control's own kind, whichever button was clicked last. A Kind outside
// the table gives -1, which equals no index, so no button is marked. The null colours give the
// others back to the theme.
void CCalendarBaseCtrl::PressOwnButton() {
    m_pressed = Kind >= 0 && Kind < int(kOwnButton.size()) ? kOwnButton[size_t(Kind)] : -1;
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        const bool pressed = int(i) == m_pressed;
        m_buttons[i]->SetBackgroundColour(pressed ? GetColor(kSelectionFocused) : wxNullColour);
        m_buttons[i]->SetForegroundColour(pressed ? GetColor(kSelectedTextFocused) : wxNullColour);
    }
    ++m_pressCount;
}

// Both sizes grow with the height of the font: a height of 13 gives cells 13 * 7 + 37 = 128 wide
// and 13 * 8 + 17 = 121 high. The height of 13 is also the fallback when the DC reports none.
// Relayout must follow for the grid to take the new sizes.
void CCalendarBaseCtrl::MeasureCells() {
    // The theme's GUI font, so that a large-text theme gives larger cells.
    wxClientDC dc(this);
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    const int height = dc.GetCharHeight() > 0 ? dc.GetCharHeight() : 13;
    CellHeight = height * 8 + 17;
    CellWidth = height * 7 + 37;
}

// Copies the settings while their lock is held, so later readers in this control need no lock.
// Without settings the function is not run and the fields keep their values. Nothing is repainted
// or queried here; OnOptionsChanged compares old and new for that.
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

// This and the four functions after it are what a control kind replaces. The defaults let the
// shared code run on a control without content: nothing scrolls or loads, and each point hits the
// first visible date without setting a kind or a rectangle.
int CCalendarBaseCtrl::ScrollToPosition(int) { return 0; }
void CCalendarBaseCtrl::RequestDateCounts() {}
CalDateTime* CCalendarBaseCtrl::HitTest(CalDateTime* out, int, int, int*, RECT*) {
    if (out) *out = FirstDate;
    return out;
}
void CCalendarBaseCtrl::ClampFirstVisibleDate() {}
void CCalendarBaseCtrl::EnsureSelectionVisible() {}

// Copies the scheme's colours into the control, so a changed scheme shows after this has run again
// and the control is repainted; OnDpiOrFontChanged does both.
void CCalendarBaseCtrl::LoadColors() {
    for (size_t i = 0; i < kColorEntries.size(); ++i) m_colors[i] = UiColour(GetUiColorEntry(kColorEntries[i]));
}

// An index outside the table gives an invalid colour instead of reading past its end.
wxColour CCalendarBaseCtrl::GetColor(ColorIndex index) const {
    return index >= 0 && index < kColorCount ? m_colors[size_t(index)] : wxColour();
}

// Can be called from any thread, as wxQueueEvent takes the event and leaves it to the
// user-interface thread. Testing m_closing and queueing happen under one lock, so Detach cannot
// slip in between them.
void CCalendarBaseCtrl::PostMessage(int message, uintptr_t wParam, std::unique_ptr<UpdateType> payload) {
    std::lock_guard<std::mutex> hold(m_postLock);
    if (m_closing) return;  // the payload is freed here
    wxQueueEvent(this, new CCalendarMessageEvent(message, wParam, std::move(payload)));
}

// Asks the window whether it shows, which belongs on the user-interface thread. Update therefore
// posts the repaint directly when a loader thread may be calling.
void CCalendarBaseCtrl::PostRepaintWhenVisible() {
    if (IsShownOnScreen()) PostMessage(kCalendarRepaintMessage);
}

// Called by the cache and the frame, on whichever thread they notify. RouteCalendarUpdate decides
// what follows; work on the window is posted, and the parts done at once first check for the main
// thread. A null update does nothing beyond returning the route's result.
int32_t CCalendarBaseCtrl::Update(Observable*, UpdateType* update) {
    const CalendarUpdateRoute route = RouteCalendarUpdate(update);
    if (!update) return route.Result;
    switch (route.PostedMessage) {
        case kCalendarDateCountsMessage:
            // Only a copy travels: the sender's records end with this call. No copy, no post.
            if (auto* counts = dynamic_cast<CalendarDateCountSetUT*>(update)) {
                // The kind is sent along in wParam since the copy is passed on as a plain
                // UpdateType.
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
        // The other messages need no data: the number alone tells OnMessage what to read again.
        default:
            PostMessage(route.PostedMessage);
            break;
    }
    // The rest arrives on the user-interface thread, or asks only for a posted repaint.
    // From a loader thread: the repaint is posted whether or not the window shows.
    if (route.RepaintWhenVisible) PostMessage(kCalendarRepaintMessage);
    if (route.EraseWhenVisible && wxThread::IsMain() && IsShownOnScreen()) Refresh(true);
    if (route.HandleAtOnce && wxThread::IsMain()) {
        // A history entry's ranges, or a range the frame took off its filter. Each control of
        // the view does the same to the one selection; only the day control hands it over again,
        // so that the view browses once. A history step is not handed over.
        TakeHistory(update);
        // The controls share one selection, so the range is taken off it several times over; after
        // the first, nothing of it is left to remove and the result stays the same.
        const bool picked = TakePickedRange(update);
        EnsureSelectionVisible();
        PostRepaintWhenVisible();
        if (picked && Kind == kCalendarDayCtrl) ScheduleBrowse(View ? View->GetBrowseFlag() : 0);
    }
    return route.Result;
}

// Runs on the user-interface thread, in the order the messages were queued. Senders rely on that:
// a relayout posted before a show-latest has set Rows and Columns when the date is placed. Unknown
// numbers are ignored.
void CCalendarBaseCtrl::OnMessage(CCalendarMessageEvent& event) {
    switch (event.GetId()) {
        case kCalendarRelayoutMessage: {
            const CalendarStripLayout strip = StripLayout();
            Relayout(strip.GridWidth, strip.GridHeight);
            break;
        }
        case kCalendarRepaintMessage:
            Refresh(false);
            break;
        case kCalendarShowLatestMessage:
            // With a position already set, the latest date becomes the first one shown; without
            // one, it is placed at the end of the grid.
            ShowDate(LatestDate, PositionSet == 0);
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

// The cast yields a second pointer to the same object, so set lets go of it only when the cast
// succeeded; a payload of another type stays with set and is freed on return. Store's answer
// decides whether a repaint is worth posting.
void CCalendarBaseCtrl::OnDateCounts(int, std::unique_ptr<UpdateType> set) {
    std::unique_ptr<CalendarDateCountSetUT> counts(dynamic_cast<CalendarDateCountSetUT*>(set.get()));
    if (counts) set.release();
    // A set of another level is freed by Store unread.
    if (DateCounts.Store(Kind, std::move(counts))) PostRepaintWhenVisible();
}

// Takes the dates between which there are items. Both ends are stored before the selection is
// clipped, because the clipping reads them. A payload of another type is freed and changes
// nothing.
void CCalendarBaseCtrl::OnCollectionRange(std::unique_ptr<UpdateType> payload) {
    auto* range = dynamic_cast<CalendarDateRangeUT*>(payload.get());
    if (!range) return;
    EarliestDate = range->Start;
    LatestDate = range->End;
    // Set by a change of data or options, and cleared by the first range that follows. A range
    // that arrives without such a change leaves the selection as it is.
    if (RefreshPending) {
        RefreshPending = 0;
        ClipSelectionToRange();
        // The list shows the old selection's items: the day control hands the clipped one over.
        if (Kind == kCalendarDayCtrl && Browser && Browser->IsFilteringByCalendarDates()) {
            BrowseSelection(View ? View->GetBrowseFlag() : 0);
        }
    }
    // Posted in this order because ShowDate needs the rows and columns the relayout works out;
    // with none it could only wait for the next size event.
    PostMessage(kCalendarRelayoutMessage);
    if (!PositionSet) PostMessage(kCalendarShowLatestMessage);
    if (View) View->CollectionRangeArrived();
}

// Works by comparison: the old values are kept, the settings read again, and only the differences
// acted on. A new week start or clock changes the drawing of certain kinds and costs a repaint.
// Another date field or filter use changes which items count, so the cache gets the new options
// and a refresh is asked for.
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

// Nothing is loaded here. The mark stays until the new range arrives, when OnCollectionRange clips
// the selection to it.
void CCalendarBaseCtrl::OnDataChanged() {
    RefreshPending = 1;
    AskViewToRefresh();
}

// While the view shows, a hidden control stays quiet, since the shown one asks for all. While the
// view is hidden no control shows, so each may ask, and RequestRefresh leaves the reset for the
// next showing.
void CCalendarBaseCtrl::AskViewToRefresh() {
    if (!View) return;
    if (!View->IsShownOnScreen() || IsShownOnScreen()) View->RequestRefresh();
}

// The target control brings the selection into view before SetMode shows it, so it does not appear
// at its old position first. Asking for the control's own mode ends after the button is marked
// again.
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

// Takes the focus before the switch, while this control still shows; SetMode then gives it to the
// events list. The date controls are not moved, as the list is not one of them.
void CCalendarBaseCtrl::OnEventsView() {
    SetFocus();
    if (View) View->SetMode(kCalendarEventsMode);
}

// Buttons, menus and the arrow keys of OnKeyDown all end here. Several modes answer to two ids.
// Anything unknown is skipped, so the windows above still get it.
void CCalendarBaseCtrl::OnCommand(wxCommandEvent& event) {
    switch (event.GetId()) {
        case 1084: case 2146: OnViewMode(kCalendarYearViewMode); break;
        case 1085: case 2147: OnViewMode(kCalendarMonthViewMode); break;
        case 1097: case 1112: OnViewMode(kCalendarExpandedViewMode); break;
        case 1086: case 2148: OnViewMode(kCalendarDayViewMode); break;
        case 1089: OnEventsView(); break;
        case 1087: GoToPreviousDate(); break;
        case 1088: GoToNextDate(); break;
        case kStepLeftCommand: StepLeft(); break;
        case kStepRightCommand: StepRight(); break;
        case kStepUpCommand: StepUp(); break;
        case kStepDownCommand: StepDown(); break;
        default:
            event.Skip();
            break;
    }
}

// A matching key becomes a menu command handled at once by OnCommand and is not skipped, so the
// arrows go no further. Any other key is cloned for the frame, because a queued event must outlive
// this call.
void CCalendarBaseCtrl::OnKeyDown(wxKeyEvent& event) {
    for (const wxAcceleratorEntry& key : m_keys) {
        if (key.GetKeyCode() == event.GetKeyCode() && key.GetFlags() == event.GetModifiers()) {
            wxCommandEvent command(wxEVT_MENU, key.GetCommand());
            command.SetEventObject(this);
            ProcessWindowEvent(command);
            return;
        }
    }
    // Keys of no step are the frame's (the file list's keys); skipped, they also reach the
    // toolkit's menu accelerators, which run only after the focused window passes a key on.
    if (wxWindow* frame = Browser ? Browser->GetFrameWnd() : nullptr) wxQueueEvent(frame->GetEventHandler(), event.Clone());
    event.Skip();
}

// The strip is placed first, then the grid gets what is left of the area. While no position was
// ever settled, the latest date is placed again; this finishes a ShowDate that came before the
// first layout.
void CCalendarBaseCtrl::OnSize(wxSizeEvent& event) {
    event.Skip();
    const CalendarStripLayout strip = StripLayout();
    LayoutStrip(strip);
    Relayout(strip.GridWidth, strip.GridHeight);
    if (!PositionSet) ShowDate(LatestDate, 1);
}

void CCalendarBaseCtrl::OnFocusChange(wxFocusEvent& event) {
    if (IsShownOnScreen()) Refresh(false);  // the selection's colours follow the focus
    event.Skip();
}

void CCalendarBaseCtrl::OnSysColourChanged(wxSysColourChangedEvent& event) {
    OnDpiOrFontChanged();
    event.Skip();
}

// The order follows the dependencies: the name tables come from the refreshed fonts' facts, and
// the strip and grid from the newly measured cells. Only then is the whole control repainted.
void CCalendarBaseCtrl::OnDpiOrFontChanged() {
    if (View) View->GetFonts().Refresh();
    BuildCalendarNameTables(View ? View->GetFonts().GetFacts() : ReadCalendarLocaleFacts());
    MeasureCells();
    LoadColors();
    const CalendarStripLayout strip = StripLayout();
    LayoutStrip(strip);
    Relayout(strip.GridWidth, strip.GridHeight);
    Refresh(true);
}


// -- The grid -----------------------------------------------------------------------------------

int CCalendarBaseCtrl::GetStripSize() const {
    const bool vertical = View && View->IsVerticalLayout();
    const int breadth = wxSystemSettings::GetMetric(vertical ? wxSYS_VSCROLL_X : wxSYS_HSCROLL_Y, this);
    return (breadth > 0 ? breadth : 15) + 3;
}

// The toolkit's client size already leaves out the window's own horizontal bar, so the strip and
// the grid lose nothing more for it.
CalendarStripLayout CCalendarBaseCtrl::StripLayout() const {
    const wxSize size = GetClientSize();
    return LayoutCalendarStrip(size.x, size.y, View && View->IsVerticalLayout(), GetStripSize(), 0);
}

// Moves the children and leaves the grid alone; callers that changed the size follow it with
// Relayout. Before the bar is made there is nothing to place. The buttons are tested one by one,
// since the bar is made before them.
void CCalendarBaseCtrl::LayoutStrip(const CalendarStripLayout& strip) {
    if (!GridScrollBar) return;
    UpdateHorzScrollBar();
    static constexpr ButtonIndex kModeButtons[] = {kYearButton, kMonthButton, kDayButton, kExpandedButton,
                                                   kEventsButton};
    for (size_t i = 0; i < std::size(kModeButtons); ++i) {
        if (CIconButton* button = m_buttons[size_t(kModeButtons[i])]) button->SetSize(ToWxRect(strip.ModeButtons[i]));
    }
    GridScrollBar->SetSize(ToWxRect(strip.ScrollBar));
    GridScrollBar->Show();
    if (m_buttons[kPreviousButton]) m_buttons[kPreviousButton]->SetSize(ToWxRect(strip.Previous));
    if (m_buttons[kNextButton]) m_buttons[kNextButton]->SetSize(ToWxRect(strip.Next));
    if (test_events::Enabled() && IsShownOnScreen() && m_buttons[kYearButton] && m_buttons[kMonthButton] &&
        m_buttons[kExpandedButton] && m_buttons[kDayButton]) {
        // Where the program tests find the strip's "Y", "M", "F" and "D" buttons on the screen; a
        // hidden control (laid out again for a theme) has no place there to tell.
        const wxRect year = m_buttons[kYearButton]->GetScreenRect();
        const wxRect month = m_buttons[kMonthButton]->GetScreenRect();
        const wxRect expanded = m_buttons[kExpandedButton]->GetScreenRect();
        const wxRect day = m_buttons[kDayButton]->GetScreenRect();
        const wxSize client = GetClientSize();
        test_events::Event("calendar strip laid out")
            .Add("kind", Kind)
            .Add("width", client.x)
            .Add("height", client.y)
            .Add("year_x", year.x + year.width / 2)
            .Add("year_y", year.y + year.height / 2)
            .Add("month_x", month.x + month.width / 2)
            .Add("month_y", month.y + month.height / 2)
            .Add("expanded_x", expanded.x + expanded.width / 2)
            .Add("expanded_y", expanded.y + expanded.height / 2)
            .Add("day_x", day.x + day.width / 2)
            .Add("day_y", day.y + day.height / 2);
    }
}

// Shows the window's own horizontal bar when the control is narrower than the strip's minimum.
// With a minimum of 200 and a width of 150, the offset is held within 0 to 50. The width test
// comes first and keeps the clamp's upper bound above zero. Otherwise the offset returns to 0. The
// result is the bar's height, or 0 without one.
int CCalendarBaseCtrl::UpdateHorzScrollBar() {
    const int minimum = CalendarMinimumWidth(GetStripSize() - 3);
    const int width = GetClientSize().x;
    if (Rows > 0 && Columns > 0 && width < minimum) {
        HScrollOffset = std::clamp(HScrollOffset, 0, minimum - width);
        SetScrollbar(wxHORIZONTAL, HScrollOffset, width, minimum);
        return wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, this);
    }
    HScrollOffset = 0;
    SetScrollbar(wxHORIZONTAL, 0, 0, 0);
    return 0;
}

void CCalendarBaseCtrl::MakeGridScrollBar() {
    const bool vertical = View && View->IsVerticalLayout();
    GridScrollBar = new wxScrollBar(this, kScrollBarId, wxDefaultPosition, wxDefaultSize,
                                    vertical ? wxSB_VERTICAL : wxSB_HORIZONTAL);
    GridScrollBar->SetScrollbar(0, 1, 1, 1);  // one page of one unit until the range is known
    // The bar steps a unit per arrow; themes without arrows (Adwaita) get them here.
    SetWidgetCss(GridScrollBar->GetHandle(), &m_barCss,
                 "scrollbar { -GtkScrollbar-has-backward-stepper: true; -GtkScrollbar-has-forward-stepper: true; }");
}

// A scroll bar's direction is fixed when it is made, so a change of layout needs a new one. Its
// style is released while the old widget still exists. The new bar starts as a single page, hence
// the range and the position are set again before it is placed.
void CCalendarBaseCtrl::RecreateScrollBar() {
    if (GridScrollBar) {
        ReleaseWidgetCss(&m_barCss);
        GridScrollBar->Destroy();
    }
    MakeGridScrollBar();
    UpdateScrollBar();
    LayoutStrip(StripLayout());
}

// Moves the grid without touching the scroll bar, which the scrolling handlers set themselves.
// When the date gives no first date, FirstDate keeps its value, but the repaint and the request
// still follow.
void CCalendarBaseCtrl::SetFirstDate(CalDateTime date) {
    CalDateTime first;
    if (CalendarFirstDateOf(Kind, date, &first)) {
        FirstDate = first;
        PositionSet = 1;
    }
    Refresh(false);
    RequestDateCounts();
}

// Places a date either as the first one shown or, with atEnd, in the last cell. PositionSet tells
// whether that succeeded: with 0, later size and range events try again with the latest date. A
// date without a day cannot be placed at the end, and neither can one before the grid has cells.
void CCalendarBaseCtrl::ShowDate(CalDateTime date, int atEnd) {
    const bool vertical = View && View->IsVerticalLayout();
    if (!atEnd) {
        CalendarFirstDateOf(Kind, date, &FirstDate);
        ClampFirstVisibleDate();
        PositionSet = 1;
    } else if (!IsCalendarDateSet(date)) {
        PositionSet = 0;
    } else if ((vertical ? Rows : Columns) == 0) {
        // Not laid out yet: the next size event places the date again.
        CalendarFirstDateOf(Kind, date, &FirstDate);
        PositionSet = 0;
    } else {
        // The grid's cell count decides how far before the date the first cell lies: three rows of
        // four columns place it twelve cells wide, with the date in the last.
        FirstDate = CalendarFirstDateShowingAtEnd(Kind, date, Rows * Columns);
        PositionSet = 1;
        if (!vertical) ClampFirstVisibleDate();
    }
    if (IsShownOnScreen()) Refresh(false);
    SyncScrollPosition();
    if (PositionSet) RequestDateCounts();
}

// FirstDate rules and the thumb follows. The position is compared first, so a thumb that already
// stands right is left alone. Setting it from code sends no scroll event, so this cannot loop back
// into OnGridScroll.
void CCalendarBaseCtrl::SyncScrollPosition() {
    if (!GridScrollBar) return;
    const int position = CalendarScrollPosition(Kind, FirstDate, EarliestDate, LatestDate);
    if (GridScrollBar->GetThumbPosition() != position) GridScrollBar->SetThumbPosition(position);
}

// Maximum is the last position and wxWidgets wants a count, hence the added one: a maximum of 9
// makes a range of 10. UnitCount is kept for the scroll and wheel handlers, so they must not run
// on a new range before this has.
void CCalendarBaseCtrl::UpdateScrollBar() {
    if (!GridScrollBar) return;
    const CalendarScrollInfo info = CalendarScrollBarInfo(Kind, EarliestDate, LatestDate, Rows, Columns);
    UnitCount = info.UnitCount;
    // Set only when it differs: setting it again moves a thumb the user holds.
    if (GridScrollBar->GetThumbSize() != info.Page || GridScrollBar->GetRange() != info.Maximum + 1 ||
        GridScrollBar->GetPageSize() != info.Page) {
        GridScrollBar->SetScrollbar(GridScrollBar->GetThumbPosition(), info.Page, info.Maximum + 1, info.Page);
    }
    SyncScrollPosition();
    GridScrollBar->Enable(!info.Disabled());
}

// Derives rows and columns from the space and the known dates. The scroll bar comes last because
// it reads both, as well as the first date that the clamping may have moved. While no range is
// known, no dates are clamped or requested.
void CCalendarBaseCtrl::Relayout(int width, int height) {
    const CalendarGridSize grid =
        CalendarLayoutGrid(Kind, EarliestDate, LatestDate, width, height, CellWidth, CellHeight);
    Rows = grid.Rows;
    Columns = grid.Columns;
    VScrollOffset = CalendarVScrollOffset(height, CellHeight, VScrollOffset);
    // A control lower than one cell scrolls the cell by pixels through the window's own bar.
    if (height >= CellHeight) SetScrollbar(wxVERTICAL, 0, 0, 0);
    else SetScrollbar(wxVERTICAL, VScrollOffset, std::max(height, 1), CellHeight);
    if (IsRangeKnown()) {
        ClampFirstVisibleDate();
        if (IsShownOnScreen()) Refresh(false);
        RequestDateCounts();
    } else if (IsShownOnScreen()) {
        Refresh(false);
    }
    UpdateScrollBar();
}

// Measured from the client area at each call, so it needs no update after a resize. Unlike
// GetContentRect, it also takes the cell size into account.
wxRect CCalendarBaseCtrl::GetGridRect() const {
    const wxSize size = GetClientSize();
    return ToWxRect(CalendarGridRect(size.x, size.y, View && View->IsVerticalLayout(), GetStripSize(), 0, CellWidth,
                                     CellHeight));
}

wxRect CCalendarBaseCtrl::GetContentRect() const {
    const wxSize size = GetClientSize();
    return ToWxRect(CalendarContentRect(size.x, size.y, View && View->IsVerticalLayout(), GetStripSize(), 0));
}

// The answer includes the vertical pixel offset, so it matches what is on screen when the control
// is lower than one cell.
wxRect CCalendarBaseCtrl::GetCellRect(int column, int row) const {
    const wxRect grid = GetGridRect();
    return ToWxRect(
        CalendarCellRect(column, row, grid.width, grid.height, CellWidth, CellHeight, Columns, Rows, VScrollOffset));
}

// Fills the area before writing, because the control erases no background of its own. The title
// font is set before the text is shortened: Ellipsize measures with the DC's current font, and
// another one would cut it at the wrong place.
void CCalendarBaseCtrl::DrawEmpty(wxDC& dc, const wxRect& rect) {
    dc.SetBrush(wxBrush(GetColor(kMargin)));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(rect);
    if (View) dc.SetFont(View->GetFonts().Title);
    dc.SetTextForeground(GetColor(kTitleText));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const wxString text = wxControl::Ellipsize(LoadText(1162), dc, wxELLIPSIZE_END, rect.width);
    dc.DrawLabel(text, rect, wxALIGN_CENTER);
}

// The current position is worked out from FirstDate and not read from the bar, which has already
// moved when the event arrives. ScrollToPosition moves the dates, and the thumb is then put where
// the limited target really is.
void CCalendarBaseCtrl::OnGridScroll(wxScrollEvent& event) {
    const wxEventType type = event.GetEventType();
    // The bar has moved already; the end of a drag of the thumb has nothing more to do.
    if (IsScrollEnd(type) || !IsRangeKnown()) return;
    SetFocus();
    const bool vertical = View && View->IsVerticalLayout();
    const int maximum = CalendarGridScrollMaximum(vertical, UnitCount, Rows, Columns);
    const int current = CalendarScrollPosition(Kind, FirstDate, EarliestDate, LatestDate);
    const int position =
        CalendarScrollTarget(ScrollAction(type), current, event.GetPosition(), maximum, vertical ? Rows : Columns);
    ScrollToPosition(position);
    GridScrollBar->SetThumbPosition(position);
}

// Moves pixels within the window's own bars, not dates. The furthest offset is the range less the
// visible part: a cell 121 high in a space of 100 can move by 21. Only the chosen axis's offset
// changes, and the repaint draws with it.
void CCalendarBaseCtrl::OnWindowScroll(wxScrollWinEvent& event) {
    const int orientation = event.GetOrientation();
    if (event.GetEventType() == wxEVT_SCROLLWIN_THUMBRELEASE) return;
    int& offset = orientation == wxHORIZONTAL ? HScrollOffset : VScrollOffset;
    const int limit = std::max(GetScrollRange(orientation) - GetScrollThumb(orientation), 0);
    offset = CalendarScrollTarget(ScrollAction(event.GetEventType()), offset, event.GetPosition(), limit,
                                  kCalendarPixelPage);
    SetScrollPos(orientation, offset);
    Refresh(false);
}

// With Ctrl the wheel changes the view mode, otherwise it scrolls the dates. Sideways wheels and
// events without rotation are passed on. The Ctrl branch comes before the range test, so the mode
// can be changed even while no dates are known.
void CCalendarBaseCtrl::OnMouseWheel(wxMouseEvent& event) {
    if (event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL || event.GetWheelRotation() == 0) {
        event.Skip();
        return;
    }
    const bool up = event.GetWheelRotation() > 0;
    if (event.ControlDown()) {
        const int mode = CalendarWheelViewMode(Kind, up);
        if (!View) return;
        switch (mode) {
            case kCalendarEventsMode: View->ShowEventsList(); break;
            case kCalendarYearViewMode: View->ShowYear(); break;
            case kCalendarMonthViewMode: View->ShowMonth(); break;
            case kCalendarDayViewMode: View->ShowDay(); break;
            case kCalendarExpandedViewMode: View->ShowExpandedMonth(); break;
            default: break;
        }
        return;
    }
    if (!IsRangeKnown()) return;
    const bool vertical = View && View->IsVerticalLayout();
    const int maximum = CalendarWheelMaximum(vertical, UnitCount, Rows, Columns);
    const int current = CalendarScrollPosition(Kind, FirstDate, EarliestDate, LatestDate);
    const int position = CalendarWheelPosition(current, maximum, event.GetWheelRotation());
    ScrollToPosition(position);
    if (GridScrollBar) GridScrollBar->SetThumbPosition(position);
}

// -- The selection ------------------------------------------------------------------------------

CalendarRangeList* CCalendarBaseCtrl::Selection() const { return View ? &View->GetCalendarSelection() : nullptr; }

// Replaces the whole selection with the unit around the date, such as a month in the year view.
// The grid moves only when the date needs another first date. A grid that is not laid out counts
// as one cell. Focus date and selection kind go through the view, so the other controls continue
// from the same place.
void CCalendarBaseCtrl::SelectDate(CalDateTime date) {
    CalendarRangeList* selection = Selection();
    if (!selection) return;
    selection->RemoveAll();
    CalDateTime first;
    if (CalendarFirstDateToShow(Kind, FirstDate, date, std::max(Rows * Columns, 1), &first)) {
        FirstDate = first;
        PositionSet = 1;
    }
    const CalendarRange unit = CalendarUnitRange(Kind, date);
    selection->Add(unit);
    View->SetFocusDate(unit.Start);
    View->SetSelectionKind(5);
    Refresh(false);
    SyncScrollPosition();
    RequestDateCounts();
    StartBrowse();
}

// The state is gathered into a plain structure, and CalendarStepDate works out the target from it.
// When it finds none, nothing changes except the focus.
void CCalendarBaseCtrl::Step(int step) {
    SetFocus();
    const CalendarRangeList* selection = Selection();
    CalendarStepFrom from;
    from.Focus = FocusDate;
    from.First = FirstDate;
    from.Earliest = EarliestDate;
    from.Latest = LatestDate;
    from.SelectionEmpty = !selection || selection->GetSize() == 0;
    CalDateTime date;
    if (CalendarStepDate(Kind, CalendarStepKind(step), from, &date)) SelectDate(date);
}

void CCalendarBaseCtrl::StepLeft() { Step(kCalendarStepLeft); }
void CCalendarBaseCtrl::StepRight() { Step(kCalendarStepRight); }
void CCalendarBaseCtrl::StepUp() { Step(kCalendarStepUp); }
void CCalendarBaseCtrl::StepDown() { Step(kCalendarStepDown); }

// Asks the cache for a date with items, so it passes over empty ones, unlike the steps. The search
// starts from the focus date or the first visible date, depending on whether something is
// selected. When none is found the selection stays.
void CCalendarBaseCtrl::GoToPreviousDate() {
    SetFocus();
    const CalendarRangeList* selection = Selection();
    const bool empty = !selection || selection->GetSize() == 0;
    CalDateTime found;
    if (Cache && Cache->GetPreviousDate(CalendarPreviousDateFrom(empty, FocusDate, FirstDate), &found)) SelectDate(found);
}

// The mirror of GoToPreviousDate, except that the start also depends on the kind.
void CCalendarBaseCtrl::GoToNextDate() {
    SetFocus();
    const CalendarRangeList* selection = Selection();
    const bool empty = !selection || selection->GetSize() == 0;
    CalDateTime found;
    if (Cache && Cache->GetNextDate(CalendarNextDateFrom(Kind, empty, FocusDate, FirstDate), &found)) SelectDate(found);
}

// Empties the selection and any drag kind without scheduling a browse, so the frame is told
// nothing here. RemoveAllRanges empties the ranges alone, without a repaint.
void CCalendarBaseCtrl::ClearSelection() {
    if (CalendarRangeList* selection = Selection()) selection->RemoveAll();
    DragKind = 0;
    if (View) View->SetSelectionKind(0);
    PostRepaintWhenVisible();
}

void CCalendarBaseCtrl::RemoveAllRanges() {
    if (CalendarRangeList* selection = Selection()) selection->RemoveAll();
}

void CCalendarBaseCtrl::AddRange(CalDateTime start, CalDateTime end) {
    if (CalendarRangeList* selection = Selection()) selection->Add({start, end});
}

// Drops what lies outside the known dates, so EarliestDate and LatestDate must be up to date
// before the call.
void CCalendarBaseCtrl::ClipSelectionToRange() {
    if (CalendarRangeList* selection = Selection()) ClipCalendarSelection(*selection, EarliestDate, LatestDate);
}

// Ends a drag: applies its range, gives the mouse back and, when the selection changed, schedules
// the browse. Without a press or a double click it does nothing, which also makes a second call
// harmless, as the last line clears both marks.
void CCalendarBaseCtrl::OnLButtonUp(bool control) {
    if (!ButtonDown && !DoubleClicked) return;
    // These drag kinds leave the ranges as they are, so no range is worked out from the anchor and
    // the end. They are listed again below, where kind 0 counts only if SelectionKind is 0 too.
    const bool keepsDrag = DragKind == 0 || DragKind == 6 || DragKind == 7 || DragKind == 8;
    CalendarRangeList* selection = Selection();
    if (!keepsDrag && selection) {
        CalendarRange range;
        // Ctrl on a date that was selected at the press takes the drag's dates away.
        if (CalendarDragRange(Kind, DragKind, DragAnchor, DragEnd, &range)) {
            ApplyCalendarDragRange(*selection, range, control && !Adding);
        } else {
            MergeCalendarRangesFully(*selection);
        }
        Refresh(false);
    }
    if (HasCapture()) ReleaseMouse();
    const bool handsOver = !(DragKind == 0 && SelectionKind == 0) && DragKind != 6 && DragKind != 7 && DragKind != 8;
    if (handsOver && View && selection) {
        View->SetSelectionKind(DragKind);
        // A release that follows only a double click stores the kind but schedules nothing.
        if (ButtonDown) {
            // The list shows these dates already: nothing to hand over.
            const bool filtering = Browser && Browser->IsFilteringByCalendarDates();
            // BeginDrag saved the old selection before emptying it, so a click on the one date
            // already selected ends with two equal lists and no new browse. If the frame is not
            // filtering by dates, the equality does not matter and the selection is handed over.
            if (!filtering || !(*selection == View->GetPreviousSelection())) {
                View->GetPreviousSelection() = *selection;
                ScheduleBrowse(control ? 1 : 0);
            }
        }
    }
    ButtonDown = DoubleClicked = DragKind = 0;
}

void CCalendarBaseCtrl::StartBrowse() { ScheduleBrowse(0); }

void CCalendarBaseCtrl::CancelBrowse() {
    m_browseTimer.Stop();
    m_browseWithControlTimer.Stop();
}

// The flag picks the timer and says whether Ctrl was held. A plain change followed within the
// delay by one with Ctrl stops the first timer, and the frame gets one call with flag 1. The view
// remembers the flag for the day control, which uses it when it browses again after an update.
void CCalendarBaseCtrl::ScheduleBrowse(int flag) {
    // Each restart drops the other: a burst of changes hands the last selection over once.
    (flag ? m_browseTimer : m_browseWithControlTimer).Stop();
    (flag ? m_browseWithControlTimer : m_browseTimer).StartOnce(kBrowseDelayMs);
    if (View) View->SetBrowseFlag(flag ? 1 : 0);
}

bool CCalendarBaseCtrl::IsBrowseTimerRunning(int timer) const {
    return (timer == kBrowseTimer ? m_browseTimer : m_browseWithControlTimer).IsRunning();
}

void CCalendarBaseCtrl::OnBrowseTimer(wxTimerEvent& event) {
    const bool control = event.GetId() == kBrowseWithControlTimer;
    (control ? m_browseWithControlTimer : m_browseTimer).Stop();
    BrowseSelection(control ? 1 : 0);
}

// Reads the selection when the timer ends and not when it was started, so the frame gets the
// latest state. An empty selection is handed over as an empty table.
void CCalendarBaseCtrl::BrowseSelection(int flag) {
    if (!Browser || !View) return;
    std::vector<CCalendarDateRange> table;
    table.reserve(32);
    View->AppendSelectionAsDateRanges(&table);
    Browser->BrowseDateRanges(table, flag);
}

// Replaces the selection by the ranges of a history entry. The kind is tested before the cast, and
// an update without an item leaves the selection alone.
void CCalendarBaseCtrl::TakeHistory(UpdateType* update) {
    auto* history = update && update->kind == kUpdateHistoryInvoked ? dynamic_cast<HistoryInvokedUT*>(update) : nullptr;
    CalendarRangeList* selection = Selection();
    if (!history || !history->item || !selection) return;
    CalendarSelectionFromTable(*selection, history->item->dateRanges);
}

// True means the update was of this kind and there was a selection, not that anything was removed;
// Update takes it as the reason to browse again.
bool CCalendarBaseCtrl::TakePickedRange(UpdateType* update) {
    auto* picked = update && update->kind == kUpdateCalendarDateRangePicked
                       ? dynamic_cast<CalendarSelDateRangesUpdatedUT*>(update)
                       : nullptr;
    CalendarRangeList* selection = Selection();
    if (!picked || !selection) return false;
    SubtractCalendarDateRange(*selection, picked->range);
    return true;
}

int CCalendarBaseCtrl::FormatYearMonth(const CalDateTime& date, wchar_t* out, int size) {
    return FormatCalendarYearMonth(date, out, size);
}

void CCalendarBaseCtrl::FormatTipText(CalDateTime date) {
    TipText = CalendarTipText(Kind, date, Use24HourClock != 0, CalendarYearMonthPattern(), GetUserLocale());
}

// Each motion starts the hover delay afresh, so OnMouseHover runs once the mouse rests. The
// tooltip is set only when its text changes, since moving within one date gives the same text over
// and over.
void CCalendarBaseCtrl::OnMotion(wxMouseEvent& event) {
    m_hoverTimer.StartOnce(kHoverDelayMs);
    CalDateTime date;
    int hit = 0;
    HitTest(&date, event.GetX(), event.GetY(), &hit, nullptr);
    const wxString before = TipText;
    FormatTipText(date);
    if (TipText != before && GetToolTip()) GetToolTip()->SetTip(TipText);
    event.Skip();
}

void CCalendarBaseCtrl::OnMouseLeave(wxMouseEvent& event) {
    m_hoverTimer.Stop();
    HideInfoTips();
    event.Skip();
}

void CCalendarBaseCtrl::HideInfoTips() {
    // Hiding a tip that is not shown only stops its timer.
    if (InfoTips) InfoTips->Hide();
}

// Null while the frame lacks the image cache or the thumbnail options. OnMouseHover then shows
// nothing and asks again at the next hover.
std::unique_ptr<CThumbnailInfoTips> CCalendarBaseCtrl::MakeInfoTips() {
    if (!Browser || !Browser->GetImageCache() || !Browser->GetOptions() || !Browser->GetOptions()->GetThumbnailOptions())
        return nullptr;
    return std::make_unique<CThumbnailInfoTips>();
}

void CCalendarBaseCtrl::LoadSampleItems(const CDBIDVector& ids, CDirRefTable& items) {
    if (Browser) GetItemsForAssetIDs(Browser->GetDataManager(), items, ids);
}

// The timer brings no position, so the mouse is asked where it is now. The kind of hit and the
// number of items decide between hiding the tip, a plain text and a tip with sample pictures. The
// samples are fetched in the last case alone, as that costs a query.
void CCalendarBaseCtrl::OnMouseHover() {
    const wxPoint at = ScreenToClient(wxGetMousePosition());
    CalDateTime date;
    int hit = 0;
    RECT rect{};
    HitTest(&date, at.x, at.y, &hit, &rect);
    const int count = GetDateCount(date);
    const CalendarHoverAction action = CalendarHoverActionFor(Kind, hit, count);
    if (action.Action == CalendarHoverAction::kHide) {
        HideInfoTips();
        return;
    }
    if (!InfoTips) InfoTips = MakeInfoTips();
    if (!InfoTips) return;
    const wxPoint anchor = ClientToScreen(at);
    if (action.Action == CalendarHoverAction::kTextTip) {
        wxString text = LoadText(action.StringId);
        if (text.empty() && action.StringId == 21337) text = "Number of items";
        InfoTips->ShowTip(text.ToStdWstring(), DirEntryRefCountPtr(), anchor, true, false, true, true, this, wxImage());
        return;
    }
    CDBIDVector ids;
    GetSampleItems(date, kCalendarInfoTipSamples, [&ids](int64_t id) {
        ids.Add(id);
        return true;
    });
    CDirRefTable items;
    LoadSampleItems(ids, items);
    const std::wstring line =
        CalendarInfoTipLine(count, LoadText(1107).ToStdWstring(), LoadText(1108).ToStdWstring());
    InfoTips->ShowGroupTip(CalendarInfoTipTitle(Kind, date, GetUserLocale()), line, items, {}, anchor, true, true, this);
}

// Waits until the menu closes and returns what it picked. The hover timer is stopped first, so no
// tip opens over the menu. SetMenuOpen must be called in pairs around it: in between, the view
// holds back mode changes that would hide this control while its handler still runs.
CalDateTime CCalendarBaseCtrl::TrackCalendarMenu(const wxPoint& client, const CalDateTime& current, int level) {
    m_hoverTimer.Stop();
    HideInfoTips();
    if (View) View->SetMenuOpen(true);
    const wxPoint screen = ClientToScreen(client);
    CCalendarMenu menu(this);
    const CalDateTime picked = menu.Track(screen.x, screen.y, current, level, CalendarMenuModel::kRightButton,
                                          EarliestDate, LatestDate);
    if (View) View->SetMenuOpen(false);
    return picked;
}

// -- What the painting controls share ----------------------------------------------------------

void CCalendarBaseCtrl::DrawHoverFrame(wxDC& dc, const wxRect& r) const {
    dc.SetPen(wxPen(GetColor(kHoverLight)));
    dc.DrawLine(r.GetLeft(), r.GetBottom(), r.GetLeft(), r.GetTop());
    dc.DrawLine(r.GetLeft(), r.GetTop(), r.GetRight(), r.GetTop());
    dc.SetPen(wxPen(GetColor(kHoverDark)));
    dc.DrawLine(r.GetRight(), r.GetTop(), r.GetRight(), r.GetBottom());
    dc.DrawLine(r.GetRight(), r.GetBottom(), r.GetLeft() - 1, r.GetBottom());
}

// Collects the state the headless hit test needs as a snapshot; it must be taken anew for each
// test, because scrolling and resizing change it. The strip is given the bare bar breadth, without
// the 3 pixels GetStripSize adds.
CalendarMonthGrid CCalendarBaseCtrl::HitGrid() const {
    const wxRect grid = GetGridRect();
    const wxSize client = GetClientSize();
    CalendarMonthGrid g;
    g.Rows = Rows;
    g.Columns = Columns;
    g.GridWidth = grid.width;
    g.GridHeight = grid.height;
    g.CellWidth = CellWidth;
    g.CellHeight = CellHeight;
    g.VScrollOffset = VScrollOffset;
    g.StartOfWeek = StartOfWeek;
    g.First = FirstDate;
    g.Earliest = EarliestDate;
    g.Latest = LatestDate;
    g.Strip = CalendarMonthStripRect(client.x, client.y, View && View->IsVerticalLayout(), GetStripSize() - 3);
    return g;
}

// Null outputs are skipped, and a date or rectangle the hit lacks leaves the caller's value
// untouched. Callers should therefore set their variables before they ask.
CalDateTime* CCalendarBaseCtrl::AnswerHit(const CalendarMonthHit& hit, CalDateTime* out, int* kind, RECT* rect) {
    if (kind) *kind = hit.Kind;
    if (out && hit.HasDate) *out = hit.Date;
    if (rect && hit.HasRect) *rect = hit.Rect;
    return out;
}

int CCalendarBaseCtrl::MouseKeyFlags(const wxMouseEvent& event) {
    return (event.ControlDown() ? kControlKey : 0) | (event.ShiftDown() ? kShiftKey : 0);
}

// Starts a drag from a press. Selection() is non-null only with a view, so the use of View inside
// is covered by the same test. ButtonDown is not set here, and OnLButtonUp ignores a release while
// it and DoubleClicked are 0.
void CCalendarBaseCtrl::BeginDrag(const wxMouseEvent& event, int kind, const CalDateTime& pressed,
                                  const CalDateTime& end) {
    CalendarRangeList* selection = Selection();
    if (!event.ControlDown() && selection) {
        View->GetPreviousSelection() = *selection;
        selection->RemoveAll();
    }
    // Shift keeps the old focus date as the anchor: with the focus on 5 May, a Shift press on 9
    // May drags from the 5th. Without Shift the date is unset, and the pressed date becomes both
    // anchor and focus.
    if (!event.ShiftDown()) FocusDate = CalDateTime(0, 0, 0, 12, 0, 0);  // no anchor
    if (!HasCapture()) CaptureMouse();
    DragKind = kind;
    // Tested after the selection was emptied, so a press without Ctrl gives 1. It becomes 0 for a
    // Ctrl press on a selected date, which makes OnLButtonUp remove the dragged dates.
    Adding = selection && RangesContainDate(*selection, pressed) ? 0 : 1;
    DragAnchor = IsCalendarDateSet(FocusDate) ? FocusDate : pressed;
    DragEnd = end;
    FocusDate = DragAnchor;
    KeyFlags = MouseKeyFlags(event);
    Refresh(false);
}

// Keeps the old ranges as the previous selection, so that the release can tell that something
// changed. The unset focus date goes to the controls through the view, leaving no anchor for a
// later Shift press. With the drag kind at 0, OnLButtonUp works out no range of its own.
void CCalendarBaseCtrl::EmptySelectionOnRelease() {
    CalendarRangeList* selection = Selection();
    if (selection && View) {
        View->GetPreviousSelection() = *selection;
        selection->RemoveAll();
        View->SetFocusDate(CalDateTime());
    }
    DragKind = 0;
    Refresh(false);
    if (HasCapture()) ReleaseMouse();
}
