// The calendar pane's view: it owns the selection and the selection last handed to the frame,
// the fonts, the date-count and date-info caches and the controls, and hosts the calendar's commands between
// them. The controls that exist yet are made here (the month, day and expanded-month controls); a mode whose
// control is not built yet shows the month control and keeps the mode. The events list, the year view and
// the mode box come later in this class.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <wx/event.h>
#include <wx/timer.h>
#include <wx/window.h>

#include "BrowserCalendar/CalendarCache.h"
#include "BrowserCalendar/CalendarDateInfo.h"
#include "BrowserCalendar/CalendarGrid.h"
#include "BrowserCalendar/CalendarRange.h"
#include "BrowserCalendarUI/CalendarFonts.h"

class CCalendarBaseCtrl;
class CCalendarViewOptions;
class CDataManager;
class IBrowser;
class wxCommandEvent;

// The view's messages to itself and to its parent (the calendar pane): the id is the message.
wxDECLARE_EVENT(EVT_CALENDAR_VIEW_MESSAGE, wxCommandEvent);

// Runs `use` on the frame's calendar settings under the group's lock; false without them.
bool WithCalendarSettings(IBrowser* browser, const std::function<void(CCalendarViewOptions&)>& use);

class CCalendarView : public wxWindow, public ICalendarView {
public:
    // The refresh timer's id and delay.
    static constexpr int kRefreshTimer = 7;
    static constexpr int kRefreshDelayMs = 700;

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
    // Shows the mode's control, gives it the focus, stores the mode and lays the view out again.
    void SetMode(int mode);
    // The modes a control's Ctrl + wheel opens.
    // While a control's calendar menu runs, a mode change waits for it to end: the control that
    // opened it is not hidden nor re-laid out under its own handler.
    void SetMenuOpen(bool open);
    bool IsMenuOpen() const { return m_menuOpen; }
    void ShowEventsList() { SetMode(kCalendarEventsMode); }
    void ShowYear() { SetMode(kCalendarYearViewMode); }
    void ShowMonth() { SetMode(kCalendarMonthViewMode); }
    void ShowExpandedMonth() { SetMode(kCalendarExpandedViewMode); }
    void ShowDay() { SetMode(kCalendarDayViewMode); }
    // The day control selects the date; the view then shows the day mode (while the day
    // control is not there the month control stands in and the mode is kept).
    void ShowDayInDayView(CalDateTime date);
    void SwitchToDayView();
    // The month control selects the month the year view opens.
    void GoToMonth(CalDateTime month);
    void SetFocusDate(CalDateTime date);
    void SetSelectionKind(int kind);
    // Appends one catalog range per selected range.
    void GetSelectionTable(std::vector<CCalendarDateRange>* out) const;
    int IsVerticalLayout() const { return m_vertical; }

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

private:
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
    wxTimer m_refreshTimer;
    bool m_refreshDue = false;
    bool m_updating = false;  // the parent was told of a refresh under way
    bool m_menuOpen = false;
    int m_deferredMode = -1;
};
