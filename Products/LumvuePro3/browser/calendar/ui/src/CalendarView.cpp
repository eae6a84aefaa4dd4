/*
 * Hosts the calendar pane: a mode box and an options button in a bar, and below them one child at
 * a time, either the events list or one of the date controls kept in m_controls by kind. The
 * current mode, m_mode, decides through ShownChild which child is shown, laid out, focused and
 * offered menu commands. Create builds the children over one shared cache, then applies the stored
 * mode and positions; the destructor writes them back before it takes the observers down. Settings
 * are reached through WithCalendarSettings, which holds their lock for the length of a callback.
 * Refreshes are gathered by a one-shot timer and put off while the pane is off screen.
 */
#include "BrowserCalendarUI/CalendarView.h"

#include <ctime>

#include <wx/frame.h>
#include <wx/menu.h>

#include "Browser/IBrowser.h"
#include "BrowserCalendarUI/CalendarModeCombo.h"
#include "Chrome/UiColorScheme.h"
#include "ChromeUI/UiDrawing.h"
#include "ControlsUI/ButtonST.h"
#include "Foundation/ResourceModule.h"
#include "BrowserCalendarUI/CalendarDayCtrl.h"
#include "BrowserCalendarUI/EventsListCtrl.h"
#include "BrowserCalendarUI/CalendarMonthCtrl.h"
#include "BrowserCalendarUI/CalendarMonthExpandedCtrl.h"
#include "BrowserCalendarUI/CalendarYearCtrl.h"
#include "Foundation/TestEvents.h"
#include "Options/Options.h"
#include "Options/TreeOptions.h"

wxDEFINE_EVENT(EVT_CALENDAR_VIEW_MESSAGE, wxCommandEvent);

namespace {

// The mode box's items in order: icon, mode, label.
struct ModeItem {
    UINT icon;
    int mode;
    UINT label;
};
constexpr ModeItem kModeItems[] = {{12216, kCalendarEventsMode, 2993},
                                   {2146, kCalendarYearViewMode, 2994},
                                   {2147, kCalendarMonthViewMode, 2995},
                                   {2148, kCalendarDayViewMode, 2996},
                                   {1112, kCalendarExpandedViewMode, 1113}};
constexpr UINT kModeBoxTip = 12236, kOptionsButtonTip = 12237, kOptionsIcon = 300;
constexpr int kPaneBackground = 115;

// Keeps only the part of the resource text before the first line break: "Open\nOpens it" gives
// "Open". Without a break, find returns npos and substr takes the whole text; without a module the
// result is empty.
wxString LoadText(UINT id) {
    std::wstring text;
    if (const ResourceModule* module = GetDefaultResourceModule()) module->LoadString(id, text);
    return wxString(text.substr(0, text.find(L'\n')));
}

// The saved first date of each date control, in the order of the controls' kinds.
std::wstring (CCalendarViewOptions::*const kPositionGetters[])() const = {
    &CCalendarViewOptions::GetYearTime, &CCalendarViewOptions::GetMonthTime, &CCalendarViewOptions::GetDayTime,
    &CCalendarViewOptions::GetMonthExpandedTime};
// Indexed by control kind, like the getters, and not by the order in kPositionOrder, so a
// renumbering of the kinds has to be carried into both tables.
void (CCalendarViewOptions::*const kPositionSetters[])(std::wstring) = {
    &CCalendarViewOptions::SetYearTime, &CCalendarViewOptions::SetMonthTime, &CCalendarViewOptions::SetDayTime,
    &CCalendarViewOptions::SetMonthExpandedTime};
// The year, month, expanded month and day, the order in which the positions are written.
constexpr int kPositionOrder[] = {kCalendarYearCtrl, kCalendarMonthCtrl, kCalendarExpandedCtrl, kCalendarDayCtrl};

}  // namespace

// Returns false without calling use when any link from the browser to the settings is absent, so
// callers set their fallback beforehand. The lock lives until the return and thus covers the whole
// callback; the callbacks in this pane just copy values in or out.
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

// Layout 1 fixes the vertical arrangement. With other values m_vertical starts at 0 and is worked
// out from the window's size in Create and again in OnSize.
CCalendarView::CCalendarView(IBrowser* browser, int layout)
    : m_browser(browser), m_layout(layout), m_vertical(layout == 1 ? 1 : 0), m_refreshTimer(this, kRefreshTimer) {}

CCalendarView::~CCalendarView() {
    m_refreshTimer.Stop();
    // Has to come before the controls are detached and destroyed, because it asks them for their
    // first dates.
    SavePositions();
    // The controls leave their subjects before the cache goes; their windows go with this one.
    for (CCalendarBaseCtrl* control : m_controls) {
        if (control) control->Detach();
    }
    if (auto* events = dynamic_cast<CEventsListCtrl*>(m_eventsList)) events->Detach();
    // Create registered the cache whether it was passed in or made here, so both are removed. This
    // has to precede the reset of m_ownedCache, or the browser would keep a pointer to a deleted
    // observer.
    if (m_browser && m_cache) m_browser->RemoveObserver(m_cache);
    m_dateInfo.reset();
    m_ownedCache.reset();
    m_fonts.DeleteFonts();
}

// Returns false only when the pane's own window can't be made. A date control that fails is
// deleted and its slot stays null, which is why the other methods test each control before use.
bool CCalendarView::Create(wxWindow* parent, wxWindowID id, CCalendarCache* cache) {
    if (!wxWindow::Create(parent, id, wxDefaultPosition, wxDefaultSize, wxCLIP_CHILDREN | wxBORDER_NONE)) return false;
    if (m_layout != 1) {
        const wxSize size = GetClientSize();
        // A pane of 300 by 600 is vertical, one of 600 by 300 is not; a square one counts as
        // horizontal.
        m_vertical = size.y > size.x;
    }
    if (cache) {
        // A cache passed in stays the caller's: m_ownedCache remains empty and the destructor only
        // unregisters it.
        m_cache = cache;
    } else {
        m_ownedCache = std::make_unique<CCalendarCache>(GetDataManager(), this);
        m_cache = m_ownedCache.get();
    }
    if (m_browser) m_browser->AddObserver(m_cache);
    m_dateInfo = std::make_unique<CCalendarDateInfoCache>(GetDataManager(), this);
    // Read before the mode box is made, since MakeModeBox selects the item for m_mode. If the
    // settings can't be reached, m_mode keeps its initial value.
    WithCalendarSettings(m_browser, [this](CCalendarViewOptions& settings) { m_mode = settings.m_viewMode; });
    SetBackgroundColour(UiColour(GetUiColorEntry(21)));
    MakeModeBox();
    MakeOptionsButton();
    // Mode 0: the events list, which observes the frame and the caches itself.
    AdoptEventsList(new CEventsListCtrl(this, this, kEventsListId));
    auto* year = new CCalendarYearCtrl(this, m_browser, m_cache);
    if (year->Create(this, 1)) AdoptControl(year);
    else delete year;
    auto* month = new CCalendarMonthCtrl(this, m_browser, m_cache);
    if (month->Create(this, 2)) AdoptControl(month);
    else delete month;
    auto* expanded = new CCalendarMonthExpandedCtrl(this, m_browser, m_cache);
    if (expanded->Create(this, 2)) AdoptControl(expanded);
    else delete expanded;
    auto* day = new CCalendarDayCtrl(this, m_browser, m_cache);
    if (day->Create(this, 3)) AdoptControl(day);
    else delete day;
    Bind(EVT_CALENDAR_VIEW_MESSAGE, &CCalendarView::OnViewMessage, this);
    Bind(wxEVT_TIMER, &CCalendarView::OnRefreshTimer, this, kRefreshTimer);
    Bind(wxEVT_SHOW, &CCalendarView::OnShow, this);
    Bind(wxEVT_SIZE, &CCalendarView::OnSize, this);
    Bind(wxEVT_SET_FOCUS, &CCalendarView::OnSetFocus, this);
    Bind(wxEVT_COMBOBOX, &CCalendarView::OnModeChosen, this, kModeBoxId);
    Bind(wxEVT_BUTTON, &CCalendarView::OnOptionsButton, this, kOptionsButtonId);
    // Runs after the children are adopted, so that ShownChild can find the one for the mode.
    SetMode(m_mode);
    LoadPositions();
    // Starts from empty caches and tells the parent that an update is under way.
    PerformRefresh();
    return true;
}

// The mode is stored as the item's data, so the order of kModeItems can change without touching
// the mode values. If the box can't be made, m_modeBox is null and the pane works without it.
void CCalendarView::MakeModeBox() {
    m_modeBox = new CCVComboBoxEx;
    if (!m_modeBox->Create(this, kModeBoxId)) {
        delete m_modeBox;
        m_modeBox = nullptr;
        return;
    }
    for (const ModeItem& item : kModeItems) {
        m_modeBox->AddItem(LoadText(item.label), LoadUiIcon(nullptr, item.icon, CCVComboBoxEx::kIconSize), item.mode);
    }
    m_modeBox->SetToolTip(LoadText(kModeBoxTip));
    SelectModeItem(m_mode);
}

void CCalendarView::MakeOptionsButton() {
    m_optionsButton = new CButtonST;
    if (!m_optionsButton->Create(this, kOptionsButtonId, wxEmptyString)) {
        delete m_optionsButton;
        m_optionsButton = nullptr;
        return;
    }
    m_optionsButton->SetIcon(int(kOptionsIcon), 16, 16);
    m_optionsButton->SetBackgroundColor(GetUiColorEntry(kPaneBackground));
    m_optionsButton->SetTooltipText(LoadText(kOptionsButtonTip));
}

// Takes over the window as the mode 0 child and destroys an earlier one. Collapsed months that
// Restore received before there was a list are handed over here and then dropped; a window without
// the list interface leaves them waiting.
void CCalendarView::AdoptEventsList(wxWindow* list) {
    if (!list) return;
    if (m_eventsList && m_eventsList != list) m_eventsList->Destroy();
    m_eventsList = list;
    if (ICalendarEventsList* events = EventsList()) {
        events->SetCollapsedMonths(m_collapsedMonths);
        m_collapsedMonths.clear();
    }
    LayoutControls();
}

// Null both when there is no list and when the window doesn't implement the interface, so a caller
// has one test to make.
ICalendarEventsList* CCalendarView::EventsList() const { return dynamic_cast<ICalendarEventsList*>(m_eventsList); }

void CCalendarView::LoadPositions() {
    for (int kind : kPositionOrder) {
        CCalendarBaseCtrl* control = GetControl(kind);
        if (!control) continue;
        std::wstring text;
        // If the settings can't be reached, text stays empty, fails the length test below and the
        // control shows the span up to today.
        WithCalendarSettings(m_browser, [&](CCalendarViewOptions& settings) {
            text = (settings.*kPositionGetters[kind])();
        });
        CalDateTime date;
        // A text of other than 14 digits, or all zeros, is no position: the span up to today.
        if (text.size() == 14 && date.ParseCompact(text.c_str()) && IsCalendarDateSet(date)) control->ShowDate(date, 0);
        else control->ShowDate(LocalNow(), 1);
    }
}

// Writes each control's first date and then the mode. Controls that were not created are passed
// over, so their saved dates survive.
void CCalendarView::SavePositions() {
    for (int kind : kPositionOrder) {
        const CCalendarBaseCtrl* control = GetControl(kind);
        if (!control) continue;
        CalDateTime first;
        control->GetFirstDate(&first);
        // A control that never placed a date (no range came) leaves the saved one.
        if (!control->GetPositionSet() || !IsCalendarDateSet(first)) continue;
        const std::wstring text = first.FormatCompact();
        WithCalendarSettings(m_browser, [&](CCalendarViewOptions& settings) { (settings.*kPositionSetters[kind])(text); });
    }
    const int mode = m_mode;
    WithCalendarSettings(m_browser, [mode](CCalendarViewOptions& settings) { settings.m_viewMode = mode; });
}

// The control's own kind picks its slot, and an older control in that slot is destroyed. A kind
// outside the array is ignored, and the control is then neither stored nor registered with the
// browser.
void CCalendarView::AdoptControl(CCalendarBaseCtrl* control) {
    const int kind = control ? control->GetKind() : -1;
    if (kind < 0 || kind >= int(m_controls.size())) return;
    if (m_controls[size_t(kind)] && m_controls[size_t(kind)] != control) m_controls[size_t(kind)]->Destroy();
    m_controls[size_t(kind)] = control;
    if (m_browser) m_browser->AddObserver(control);
    LayoutControls();
}

// The message is queued, so OnViewMessage runs later from the event loop and not inside the
// caller. The message number travels as the event's id and wParam as its extra long; the last
// argument is not passed on.
void CCalendarView::PostViewMessage(uint32_t message, uintptr_t wParam, intptr_t) {
    auto* event = new wxCommandEvent(EVT_CALENDAR_VIEW_MESSAGE, int(message));
    event->SetExtraLong(long(wParam));
    wxQueueEvent(this, event);
}

CDataManager* CCalendarView::GetDataManager() { return m_browser ? m_browser->GetDataManager() : nullptr; }

// Null for a kind outside the array as well as for an empty slot.
CCalendarBaseCtrl* CCalendarView::GetControl(int kind) const {
    return kind >= 0 && kind < int(m_controls.size()) ? m_controls[size_t(kind)] : nullptr;
}

// Modes and control kinds are separate numberings, joined only here. Null means that no date
// control belongs to the mode, as for the events list or an unknown value.
CCalendarBaseCtrl* CCalendarView::ModeControl(int mode) const {
    switch (mode) {
        case kCalendarYearViewMode: return GetControl(kCalendarYearCtrl);
        case kCalendarMonthViewMode: return GetControl(kCalendarMonthCtrl);
        case kCalendarDayViewMode: return GetControl(kCalendarDayCtrl);
        case kCalendarExpandedViewMode: return GetControl(kCalendarExpandedCtrl);
        default: return nullptr;
    }
}

// Closing the menu applies the mode that SetMode put aside meanwhile. Only the last request is
// kept: if month and then day were asked for, the pane goes straight to day. A negative
// m_deferredMode means that nothing waits.
void CCalendarView::SetMenuOpen(bool open) {
    m_menuOpen = open;
    if (open || m_deferredMode < 0) return;
    const int mode = m_deferredMode;
    m_deferredMode = -1;
    SetMode(mode);
}

// The one place where the mode changes after Create has read it. While a menu is open the request
// is only noted and m_mode keeps its old value, so a caller can't count on the change being done
// on return.
void CCalendarView::SetMode(int mode) {
    if (m_menuOpen) {
        m_deferredMode = mode;
        return;
    }
    m_mode = mode;
    // An unknown mode leaves the shown control as it is.
    if (wxWindow* shown = ShownChild()) {
        for (CCalendarBaseCtrl* control : m_controls) {
            if (control) control->Show(control == shown);
        }
        if (m_eventsList) m_eventsList->Show(m_eventsList == shown);
        // Behind another tab (the mode restored at start), the focus would bring this tab forward.
        if (IsShownOnScreen()) shown->SetFocus();
    }
    // Written at once, so that the stored mode and m_mode agree; the mode check in OnViewMessage
    // takes a difference between them as a change made elsewhere.
    WithCalendarSettings(m_browser, [mode](CCalendarViewOptions& settings) { settings.m_viewMode = mode; });
    LayoutControls();
    test_events::Event("calendar mode").Add("mode", mode);
}

// Scrolls the target to the selection while it is still hidden, so that it comes up at the right
// dates. SetMode alone leaves the target where it was.
void CCalendarView::SwitchMode(int mode) {
    if (mode != kCalendarEventsMode) {
        if (CCalendarBaseCtrl* target = ModeControl(mode)) target->EnsureSelectionVisible();
    }
    SetMode(mode);
}

// Null for an unknown mode or a child that was not created; SetMode and LayoutControls then leave
// the visible window alone.
wxWindow* CCalendarView::ShownChild() const {
    if (m_mode == kCalendarEventsMode) return m_eventsList;
    return ModeControl(m_mode);
}

// Only moves the box's selection; the mode itself is changed by the caller. The comparison saves a
// repaint when the item is already selected.
void CCalendarView::SelectModeItem(int mode) {
    if (!m_modeBox) return;
    const int item = m_modeBox->FindItemData(mode);
    if (item >= 0 && item != m_modeBox->GetSelection()) {
        m_modeBox->SetSelection(item);
        m_modeBox->Refresh();
    }
}

// The event carries the item's position, and the mode is taken from that item's data. A negative
// value is no mode and is ignored.
void CCalendarView::OnModeChosen(wxCommandEvent& event) {
    const int mode = m_modeBox ? m_modeBox->GetItemDataAt(event.GetSelection()) : -1;
    if (mode < 0) return;
    test_events::Event("calendar mode chosen").Add("mode", mode);
    SwitchMode(mode);
}

// The box is set even when the list is already showing, which brings a differing box back into
// line. The list scrolls to its selection only after it has been shown.
void CCalendarView::ShowEventsList() {
    SelectModeItem(kCalendarEventsMode);
    if (m_mode == kCalendarEventsMode) return;
    SetMode(kCalendarEventsMode);
    if (ICalendarEventsList* events = EventsList()) events->ShowSelection();
}

// From a date control the change goes through that control's SwitchViewMode, so it can take part
// in the hand-over. With the events list showing, or no control for the current mode, the pane
// switches by itself.
void CCalendarView::ShowDateMode(int mode) {
    SelectModeItem(mode);
    CCalendarBaseCtrl* showing = ModeControl(m_mode);
    if (m_mode == kCalendarEventsMode || !showing) {
        SwitchMode(mode);
        return;
    }
    showing->SwitchViewMode(mode);
}

// Uses SetMode and not SwitchMode, so the month control stays at the month the year control has
// just given it through GoToMonth. Does nothing when the box offers no month mode.
void CCalendarView::ShowMonthFromYear() {
    if (!m_modeBox || m_modeBox->FindItemData(kCalendarMonthViewMode) < 0) return;
    SelectModeItem(kCalendarMonthViewMode);
    SetMode(kCalendarMonthViewMode);
}

// Like the change from year to month: the day control isn't scrolled to the selection here.
void CCalendarView::ShowDayFromMonth() {
    if (!m_modeBox || m_modeBox->FindItemData(kCalendarDayViewMode) < 0) return;
    SelectModeItem(kCalendarDayViewMode);
    SetMode(kCalendarDayViewMode);
}

// Without effect in the events mode, which has no date control to move.
void CCalendarView::GoToPreviousDate() {
    if (CCalendarBaseCtrl* control = ModeControl(m_mode)) control->GoToPreviousDate();
}

void CCalendarView::GoToNextDate() {
    if (CCalendarBaseCtrl* control = ModeControl(m_mode)) control->GoToNextDate();
}

bool CCalendarView::IsEventsListWithOneSelected() const {
    const ICalendarEventsList* events = EventsList();
    return m_mode == kCalendarEventsMode && events && events->GetSelectedRowCount() == 1;
}

void CCalendarView::EditSelectedDescription() {
    // The test also covers a missing list, which is why the pointer is used here without another
    // check.
    if (IsEventsListWithOneSelected()) EventsList()->EditSelectedDescription();
}

// Only a list that is showing can refuse; in other modes, or without a list, there is no edit to
// hold the user back.
bool CCalendarView::CanLeaveEventsEdit() {
    if (m_mode != kCalendarEventsMode) return true;
    ICalendarEventsList* events = EventsList();
    return !events || events->CanLeaveEdit();
}

void CCalendarView::SetAnchorAll(CalDateTime date) {
    for (CCalendarBaseCtrl* control : m_controls) {
        if (control) control->SetAnchor(date);
    }
}

CalDateTime CCalendarView::LocalNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The C library counts years from 1900 and months from 0: tm_year 124 and tm_mon 2 become 2024
    // and 3.
    return CalDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
}

namespace {

// Reads one number through a member pointer. The fallback is returned when the settings can't be
// reached.
int ReadSetting(IBrowser* browser, int CCalendarViewOptions::*member, int fallback) {
    int value = fallback;
    WithCalendarSettings(browser, [&](CCalendarViewOptions& settings) { value = settings.*member; });
    return value;
}

}  // namespace

// The fallbacks for group and tag, 8 and 76, form one pair and have to be changed together; it is
// the pair at bit 3 in OnViewMessage.
int CCalendarView::GetDateGroup() const { return ReadSetting(m_browser, &CCalendarViewOptions::m_group, 8); }
int CCalendarView::GetDateTag() const { return ReadSetting(m_browser, &CCalendarViewOptions::m_field, 76); }
int CCalendarView::GetStartOfWeek() const { return ReadSetting(m_browser, &CCalendarViewOptions::m_startOfWeek, 0); }
int CCalendarView::GetUse24HourClock() const {
    return ReadSetting(m_browser, &CCalendarViewOptions::m_use24HourClock, 0);
}
int CCalendarView::GetUseFileListFilters() const {
    return ReadSetting(m_browser, &CCalendarViewOptions::m_useFileListFilters, 0);
}

// Fills only the parts named in flags and records them in state.parts, which Restore uses to leave
// the others untouched.
void CCalendarView::Capture(CalendarViewState& state, int flags) const {
    state.Reset(true);
    state.parts = flags & CalendarViewState::kAllParts;
    const ICalendarEventsList* events = EventsList();
    if (flags & CalendarViewState::kCollapsedMonthsPart) {
        // Before a list exists, the months wait in m_collapsedMonths, so a state captured that
        // early doesn't lose them.
        state.collapsedMonths = events ? events->GetCollapsedMonths() : m_collapsedMonths;
    }
    if (flags & CalendarViewState::kSelectionPart) {
        AppendSelectionAsDateRanges(&state.selection);
        // The day in front: the events list's focused day while it is shown and has one, else
        // the date controls' focus.
        if (events && m_mode == kCalendarEventsMode) state.focusedDate = events->GetFocusedDate();
        const CCalendarBaseCtrl* month = GetControl(kCalendarMonthCtrl);
        if (state.focusedDate.IsEmpty() && month) {
            const CalDateTime focus = month->GetFocusDate();
            if (IsCalendarDateSet(focus)) {
                SYSTEMTIME st{};
                // The time of day is dropped, so the state holds the plain day.
                CalDateTime(focus.year, focus.month, focus.day, 0, 0, 0).ToSystemTime(st);
                state.focusedDate = CDBDate(st);
            }
        }
    }
    if (flags & CalendarViewState::kModePart) state.mode = m_mode;
}

// Applies the parts in a fixed order: the mode comes last, so that the control it shows already
// has the restored selection and focus.
void CCalendarView::Restore(const CalendarViewState& state) {
    ICalendarEventsList* events = EventsList();
    if (state.parts & CalendarViewState::kCollapsedMonthsPart) {
        if (events) events->SetCollapsedMonths(state.collapsedMonths);
        else m_collapsedMonths = state.collapsedMonths;
    }
    if (state.parts & CalendarViewState::kSelectionPart) {
        // Both lists are emptied first and end up with the same ranges, so nothing of the earlier
        // selection remains in either.
        CalendarSelection.RemoveAll();
        PreviousSelection.RemoveAll();
        if (events) events->SetFocusedDate(CDBDate());
        for (const CCalendarDateRange& range : state.selection) CalendarSelection.Add(FromCalendarDateRange(range));
        PreviousSelection = CalendarSelection;
        CalDateTime focus(0, 0, 0, 12, 0, 0);  // day 0: none
        if (!state.focusedDate.IsEmpty()) {
            const SYSTEMTIME st = state.focusedDate.GetSystemTime();
            focus = CalDateTime(st.wYear, st.wMonth, st.wDay, 0, 0, 0);
        }
        // Reaches all the date controls, including the hidden ones; with day 0 it takes the old
        // focus away.
        SetFocusDate(focus);
        if (events) {
            events->SetFocusedDate(state.focusedDate);
            events->ShowSelection();
        }
        // Only the month control is scrolled to the selection here. The mode is then set through
        // SetMode, which doesn't scroll the others.
        if (CCalendarBaseCtrl* month = GetControl(kCalendarMonthCtrl)) {
            month->EnsureSelectionVisible();
            month->Refresh(false);
        }
    }
    if (state.parts & CalendarViewState::kModePart) {
        SelectModeItem(state.mode);
        SetMode(state.mode);
    }
}

// The caller owns the returned menu. Null when there is no frame, no menu bar, or no menu holding
// the first date-field command.
wxMenu* CCalendarView::BuildDateFieldMenu() const {
    // The frame's own date-field popup (View › Calendar Dates), so that its texts live once.
    auto* frame = m_browser ? dynamic_cast<wxFrame*>(m_browser->GetFrameWnd()) : nullptr;
    wxMenuBar* bar = frame ? frame->GetMenuBar() : nullptr;
    wxMenu* source = nullptr;
    // FindItem writes the menu that contains the command into source. Without a found item, source
    // is set to null and the method gives up.
    if (wxMenuItem* item = bar ? bar->FindItem(kCalendarFieldFirstCommand, &source) : nullptr; !item) source = nullptr;
    if (!source) return nullptr;
    const int group = GetDateGroup(), tag = GetDateTag();
    auto* menu = new wxMenu;
    for (const wxMenuItem* item : source->GetMenuItems()) {
        if (item->IsSeparator()) {
            menu->AppendSeparator();
            continue;
        }
        const int id = item->GetId();
        const bool field = id >= kCalendarFieldFirstCommand && id <= kCalendarFieldLastCommand;
        wxMenuItem* copy = menu->Append(id, item->GetItemLabel(), wxEmptyString, field ? wxITEM_CHECK : wxITEM_NORMAL);
        // Only date-field commands are check items; the one ticked has both the group and the tag
        // now in the settings.
        if (field) copy->Check(CalendarFieldOfCommand(id) == CalendarField{group, tag});
    }
    return menu;
}

void CCalendarView::OnOptionsButton(wxCommandEvent&) {
    // The pane passes the focus on to the shown child in OnSetFocus, so it doesn't stay on the
    // button.
    SetFocus();
    // Built anew for each click, so that the tick follows the current setting. The pointer holds
    // the menu until PopupMenu has returned.
    std::unique_ptr<wxMenu> menu(BuildDateFieldMenu());
    wxWindow* frame = m_browser ? m_browser->GetFrameWnd() : nullptr;
    if (!menu || !frame || !m_optionsButton) return;
    // The frame runs the commands: the menu is its own.
    const wxRect button = m_optionsButton->GetScreenRect();
    test_events::Event("calendar date-field menu").Add("items", int(menu->GetMenuItemCount()));
    // The button's corner goes by way of screen coordinates, because PopupMenu expects a point in
    // the frame's client area and the button lies in the pane.
    frame->PopupMenu(menu.get(), frame->ScreenToClient(button.GetBottomLeft()));
}

void CCalendarView::OnSetFocus(wxFocusEvent& event) {
    if (wxWindow* shown = ShownChild(); shown && shown->IsShown()) shown->SetFocus();
    event.Skip();
}

bool CCalendarView::TryBefore(wxEvent& event) {
    // A command from elsewhere (the frame's menus, the pane) is offered to the shown control first.
    wxWindow* shown = ShownChild();
    if (shown && event.IsCommandEvent() && event.GetEventType() == wxEVT_MENU) {
        bool inShown = false;
        // Walks up from the window that sent the command. One from inside the shown control is not
        // offered to it again, since it is on its way up from there. ProcessEventLocally doesn't
        // go on to the parents, so the offer can't come back to this method.
        for (auto* w = dynamic_cast<wxWindow*>(event.GetEventObject()); w && !inShown; w = w->GetParent()) inShown = w == shown;
        if (!inShown && shown->GetEventHandler()->ProcessEventLocally(event)) return true;
    }
    return wxWindow::TryBefore(event);
}

void CCalendarView::ShowDayInDayView(CalDateTime date) {
    // The day control selects the whole day; a test's stand-in selects its unit.
    CCalendarBaseCtrl* control = GetControl(kCalendarDayCtrl);
    if (auto* day = dynamic_cast<CCalendarDayCtrl*>(control)) day->SelectDate(date);
    else if (control) control->SelectDate(date);
}

// Moves the month control without showing it; the year control calls this first and then
// ShowMonthFromYear.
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

// Adds to what the vector already holds, so a caller who wants only the selection passes an empty
// one.
void CCalendarView::AppendSelectionAsDateRanges(std::vector<CCalendarDateRange>* out) const {
    if (!out) return;
    for (int i = 0; i < CalendarSelection.GetSize(); ++i) out->push_back(ToCalendarDateRange(CalendarSelection.GetAt(i)));
}

// StartOnce restarts a running timer, so a burst of requests ends in one refresh, kRefreshDelayMs
// after the last. Off screen the request is only noted in m_refreshDue, to be met when the pane is
// shown or a mode check arrives.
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
    if (event.GetId() == int(kModeCheckMessage)) {
        if (m_refreshDue) PerformRefresh();
        // With m_mode as the fallback, settings that can't be reached look like an unchanged mode.
        const int stored = ReadSetting(m_browser, &CCalendarViewOptions::m_viewMode, m_mode);
        if (stored != m_mode) {
            SwitchMode(stored);
            SelectModeItem(stored);
        }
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
    // The extra long is a mask of changed fields, and only a change to the field in use matters.
    // Mask 5 sets bits 0 and 2, so a refresh is started if the field is {1, 11} or {2, 18}, and
    // not for {8, 76}.
    for (int bit = 0; bit < 4; ++bit) {
        if ((mask & (1L << bit)) && kFields[bit] == field) m_refreshTimer.StartOnce(kRefreshDelayMs);
    }
}

void CCalendarView::ClearSelection() {
    if (ICalendarEventsList* events = EventsList()) events->ClearSelection();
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
    // The pane may have been hidden while the timer ran, and OnViewMessage starts the timer
    // without looking at visibility.
    if (!IsShownOnScreen()) {
        m_refreshDue = true;
        return;
    }
    PerformRefresh();
}

// Queues a message to the parent with the value 1, and CollectionRangeArrived later sends the same
// one with 0. m_updating is set only if the first was sent, so no end goes out without its start.
void CCalendarView::PerformRefresh() {
    if (wxWindow* parent = GetParent()) {
        auto* event = new wxCommandEvent(EVT_CALENDAR_VIEW_MESSAGE, int(kClearSelectionMessage));
        event->SetExtraLong(1);
        wxQueueEvent(parent, event);
        m_updating = true;
    }
    Reset();
    m_refreshDue = false;
    test_events::Event("calendar refreshed");
}

void CCalendarView::CollectionRangeArrived() {
    if (!m_updating) return;
    // Cleared before the message is sent; further ranges of the same refresh then end at the test
    // above.
    m_updating = false;
    if (wxWindow* parent = GetParent()) {
        auto* event = new wxCommandEvent(EVT_CALENDAR_VIEW_MESSAGE, int(kClearSelectionMessage));
        event->SetExtraLong(0);
        wxQueueEvent(parent, event);
    }
}

void CCalendarView::OnShow(wxShowEvent& event) {
    if (event.IsShown() && m_refreshDue) PerformRefresh();
    event.Skip();
}

void CCalendarView::Reset() {
    if (m_cache) m_cache->Reset();
    if (m_dateInfo) m_dateInfo->Clear();
}

// The scroll bars depend on the direction, so they are rebuilt only when it flips: from 400 by 300
// to 300 by 400, say, but not to 500 by 300.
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

// The button takes a square at the right end of the bar and the mode box the rest; the max calls
// keep sizes from going negative in a tiny window. It also runs during Create, where the child for
// the mode may not exist yet.
void CCalendarView::LayoutControls() {
    const wxSize size = GetClientSize();
    if (m_modeBox) m_modeBox->SetSize(0, 0, std::max(size.x - kBarHeight, 0), kBarHeight);
    if (m_optionsButton) m_optionsButton->SetSize(size.x - kBarHeight, 0, kBarHeight, kBarHeight);
    wxWindow* shown = ShownChild();
    if (!shown) return;  // an unknown mode: what shows stays
    auto place = [&](wxWindow* child) {
        if (!child) return;
        child->Show(child == shown);
        // Hidden children keep their old size. They get the current one when they are shown,
        // because SetMode ends with this layout.
        if (child == shown) child->SetSize(0, kBarHeight, size.x, std::max(size.y - kBarHeight, 0));
    };
    for (CCalendarBaseCtrl* control : m_controls) place(control);
    place(m_eventsList);
}
