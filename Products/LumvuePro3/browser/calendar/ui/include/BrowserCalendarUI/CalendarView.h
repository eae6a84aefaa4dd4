// The calendar pane's view: it owns the selection and the selection last handed to the frame,
// the fonts, the date-count and date-info caches and the five mode controls, and hosts the
// calendar's commands between them. Above the shown control sit the mode box (142) and the
// date-field button (300). Mode 0 (id 143) is the events list (CEventsListCtrl). The view keeps
// the mode and each date control's first date in the calendar settings, and captures and
// restores what it shows for the pane and the history.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <wx/event.h>
#include <wx/timer.h>
#include <wx/window.h>

#include "Browser/CalendarViewState.h"
#include "BrowserCalendar/CalendarCache.h"
#include "BrowserCalendar/CalendarDateInfo.h"
#include "BrowserCalendar/CalendarGrid.h"
#include "BrowserCalendar/CalendarRange.h"
#include "BrowserCalendarUI/CalendarFonts.h"

class CButtonST;
class CCalendarBaseCtrl;
class CCalendarViewOptions;
class CCVComboBoxEx;
class wxMenu;
class CDataManager;
class IBrowser;
class wxCommandEvent;

// The view's messages to itself and to its parent (the calendar pane): the id is the message.
wxDECLARE_EVENT(EVT_CALENDAR_VIEW_MESSAGE, wxCommandEvent);

// Runs `use` on the frame's calendar settings under the group's lock; false without them.
bool WithCalendarSettings(IBrowser* browser, const std::function<void(CCalendarViewOptions&)>& use);

// What the view asks of the events list (mode 0); the list's window implements it beside its
// wxWindow. Without one the view keeps the closed months itself.
class ICalendarEventsList {
public:
    virtual ~ICalendarEventsList() = default;
    // Message 1025: the selection array and, when shown, the row selection emptied.
    virtual void ClearSelection() = 0;
    // Selects the rows of the view's selection and brings the first into view.
    virtual void ShowSelection() = 0;
    virtual int GetSelectedRowCount() const = 0;
    virtual void EditSelectedDescription() = 0;
    // False while an edit cannot be left (its text is refused).
    virtual bool CanLeaveEdit() = 0;
    virtual std::vector<CDBDate> GetCollapsedMonths() const = 0;
    virtual void SetCollapsedMonths(const std::vector<CDBDate>& months) = 0;
    // Empty for none.
    virtual CDBDate GetFocusedDate() const = 0;
    virtual void SetFocusedDate(const CDBDate& date) = 0;
};

class CCalendarView : public wxWindow, public ICalendarView {
public:
    // The refresh timer's id and delay.
    static constexpr int kRefreshTimer = 7;
    static constexpr int kRefreshDelayMs = 700;
    // The children's ids, and the height of the row of the mode box and the button.
    static constexpr int kEventsListId = 143, kModeBoxId = 142, kOptionsButtonId = 300, kBarHeight = 22;
    // Performs a pending refresh, then switches to the stored mode when it differs.
    static constexpr uint32_t kModeCheckMessage = 0x0400 + 3;

    // layout 1: always vertical; -1: vertical while the window is taller than wide.
    CCalendarView(IBrowser* browser, int layout);
    ~CCalendarView() override;

    // Makes the window, the cache and the controls, registers them with the frame and resets
    // the cache. A cache given here (tests) is used instead of a new one and not owned.
    bool Create(wxWindow* parent, wxWindowID id, CCalendarCache* cache = nullptr);

    IBrowser* GetBrowser() override { return m_browser; }
    void PostViewMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    CDataManager* GetDataManager();
    CCalendarCache* GetCache() const { return m_cache; }
    // The dates' descriptions and pictures; made after the date-count cache, cleared with it.
    CCalendarDateInfoCache* GetDateInfoCache() const { return m_dateInfo.get(); }

    int GetMode() const { return m_mode; }
    // ShowMode: shows the mode's control, hides the four others, gives it the focus, stores the
    // mode and lays the view out again; an unknown mode is stored and changes nothing shown.
    void SetMode(int mode);
    // As SetMode, after the target date control shows the selection (the mode box's choice).
    void SwitchMode(int mode);
    // The modes a control's Ctrl + wheel opens.
    // While a control's calendar menu runs, a mode change waits for it to end: the control that
    // opened it is not hidden nor re-laid out under its own handler.
    void SetMenuOpen(bool open);
    bool IsMenuOpen() const { return m_menuOpen; }
    // The frame's, the pane's and the controls' mode changes: the mode box follows. From the
    // events list the target shows the selection first; from a date mode the shown control's
    // mode button does the switch.
    void ShowEventsList();
    void ShowYear() { ShowDateMode(kCalendarYearViewMode); }
    void ShowMonth() { ShowDateMode(kCalendarMonthViewMode); }
    void ShowExpandedMonth() { ShowDateMode(kCalendarExpandedViewMode); }
    void ShowDay() { ShowDateMode(kCalendarDayViewMode); }
    // A double click opens the month or the day: the box and the mode, no showing of the selection.
    void ShowMonthFromYear();
    void ShowDayFromMonth();
    // GoToDay: the day control selects the date; SwitchToDayView then shows the day mode.
    void ShowDayInDayView(CalDateTime date);
    void SwitchToDayView() { ShowDayFromMonth(); }
    // The month control selects the month the year view opens.
    void GoToMonth(CalDateTime month);
    void SetFocusDate(CalDateTime date);
    // SetLastDragKindAll: the four date controls' last drag kind.
    void SetSelectionKind(int kind);
    void SetAnchorAll(CalDateTime date);
    // The selected ranges appended in order, their local fields as they stand (the catalog's dates
    // are local), milliseconds 0.
    void AppendSelectionAsDateRanges(std::vector<CCalendarDateRange>* out) const;
    int IsVerticalLayout() const { return m_vertical; }
    // Now in local time.
    static CalDateTime LocalNow();

    // The showing date control moves to the previous or next date with items; nothing in mode 0.
    void GoToPreviousDate();
    void GoToNextDate();
    // The frame's questions about the events list.
    bool IsEventsListWithOneSelected() const;
    void EditSelectedDescription();
    bool CanLeaveEventsEdit();

    // The messages to itself (posted) and the refresh timer.
    void PostClearSelection() { PostViewMessage(kClearSelectionMessage, 0, 0); }
    void PostRefreshState(uintptr_t kinds) { PostViewMessage(kDateFieldsChangedMessage, kinds, 0); }
    void PostModeCheck() { PostViewMessage(kModeCheckMessage, 0, 0); }
    void StartRefreshTimer() { m_refreshTimer.StartOnce(kRefreshDelayMs); }
    void SetRefreshPending(bool pending) { m_refreshDue = pending; }

    // The settings the controls read, each under the group's lock.
    int GetDateGroup() const;
    int GetDateTag() const;
    int GetStartOfWeek() const;
    int GetUse24HourClock() const;
    int GetUseFileListFilters() const;

    // What the view shows: the parts `flags` names (CalendarViewState's parts), and back.
    void Capture(CalendarViewState& state, int flags) const;
    void Restore(const CalendarViewState& state);

    // The events list (mode 0); another one adopted replaces it (the view owns it as a child).
    wxWindow* GetEventsList() const { return m_eventsList; }
    void AdoptEventsList(wxWindow* list);
    CCVComboBoxEx* GetModeBox() const { return m_modeBox; }
    CButtonST* GetOptionsButton() const { return m_optionsButton; }
    // The date-field menu of button 300: the frame's date-field commands, the counted one checked.
    wxMenu* BuildDateFieldMenu() const;

    CalendarRangeList& GetCalendarSelection() { return CalendarSelection; }
    CalendarRangeList& GetPreviousSelection() { return PreviousSelection; }
    CCalendarFonts& GetFonts() { return m_fonts; }
    int GetBrowseFlag() const { return m_browseFlag; }
    void SetBrowseFlag(int flag) { m_browseFlag = flag; }

    // The control of a kind (0 year ... 3 expanded month); null while it does not exist.
    CCalendarBaseCtrl* GetControl(int kind) const;
    // Puts a control in the kind's place (a test's own control);
    // the view owns it as a child window and registers it with the frame.
    void AdoptControl(CCalendarBaseCtrl* control);
    // A control asks for the refresh after a data or settings change: the timer starts, or,
    // while the view is hidden, the reset waits for the next showing.
    void RequestRefresh();
    bool IsRefreshDue() const { return m_refreshDue; }
    // A control has the collection's new range: the parent's caption stops saying that the
    // calendar is updating.
    void CollectionRangeArrived();
    bool IsRefreshTimerRunning() const { return m_refreshTimer.IsRunning(); }

protected:
    // Commands go to the shown control first, then to the view.
    bool TryBefore(wxEvent& event) override;

private:
    void MakeModeBox();
    void MakeOptionsButton();
    void LoadPositions();
    void SavePositions();
    void ShowDateMode(int mode);
    void SelectModeItem(int mode);
    void PerformRefresh();
    void OnModeChosen(wxCommandEvent& event);
    void OnOptionsButton(wxCommandEvent& event);
    void OnSetFocus(wxFocusEvent& event);
    ICalendarEventsList* EventsList() const;
    wxWindow* ShownChild() const;
    void OnViewMessage(wxCommandEvent& event);
    void OnRefreshTimer(wxTimerEvent& event);
    void OnShow(wxShowEvent& event);
    void OnSize(wxSizeEvent& event);
    void ClearSelection();
    void Reset();
    void LayoutControls();
    CCalendarBaseCtrl* ModeControl(int mode) const;

    IBrowser* const m_browser;
    CalendarRangeList CalendarSelection;
    CalendarRangeList PreviousSelection;
    CCalendarFonts m_fonts;
    int m_browseFlag = 0;
    int m_mode = kCalendarMonthViewMode;
    const int m_layout;
    int m_vertical;
    std::unique_ptr<CCalendarCache> m_ownedCache;
    CCalendarCache* m_cache = nullptr;
    std::unique_ptr<CCalendarDateInfoCache> m_dateInfo;
    std::array<CCalendarBaseCtrl*, 4> m_controls{};
    wxWindow* m_eventsList = nullptr;
    CCVComboBoxEx* m_modeBox = nullptr;
    CButtonST* m_optionsButton = nullptr;
    std::vector<CDBDate> m_collapsedMonths;  // kept while no events list holds them
    wxTimer m_refreshTimer;
    bool m_refreshDue = false;
    bool m_updating = false;  // the parent was told of a refresh under way
    bool m_menuOpen = false;
    int m_deferredMode = -1;
};
