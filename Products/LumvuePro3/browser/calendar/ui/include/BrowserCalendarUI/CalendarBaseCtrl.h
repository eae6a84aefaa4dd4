// The base of the calendar's year, month, day and expanded-month controls: the grid's fields and
// its scroll bar, the seven buttons of the control's frame, the counts the date-count cache
// delivers, the reaction to notifications and the commands all four share. The subclasses paint,
// hit-test and fill in the five virtual operations.
//
// Threads: the cache notifies from its worker and range threads. Update never touches the window
// for those kinds: it copies the payload and posts it as a message (an owned value in the event),
// and the handlers run on the user-interface thread. The frame's own kinds arrive on that thread
// and are handled at once. Once the control begins to close nothing more is posted.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <mutex>

#include <wx/accel.h>
#include <wx/event.h>
#include <wx/scrolbar.h>
#include <wx/timer.h>
#include <wx/window.h>

#include "Browser/ViewCommands.h"
#include "BrowserCalendar/CalendarDateCounts.h"
#include "BrowserCalendar/CalendarGrid.h"
#include "BrowserCalendar/CalendarMonth.h"
#include "BrowserCalendar/CalendarRange.h"
#include "Foundation/Observer.h"
#include "Win/WinTypes.h"

class CCalendarCache;
class CCalendarView;
class CDirRefTable;
class CIconButton;
class CThumbnailInfoTips;
class IBrowser;

// One of the calendar's messages (kCalendarRelayoutMessage ... kCalendarCollectionRangeMessage):
// its id is the message number; the payload, when it has one, is owned and freed with the event.
class CCalendarMessageEvent : public wxEvent {
public:
    CCalendarMessageEvent(int message, uintptr_t wParam = 0, std::unique_ptr<UpdateType> payload = nullptr);
    // The payload moves to the copy: a posted message is handled once.
    wxEvent* Clone() const override;

    uintptr_t GetWParam() const { return m_wParam; }
    std::unique_ptr<UpdateType> TakePayload() { return std::move(m_payload); }

private:
    uintptr_t m_wParam;
    mutable std::unique_ptr<UpdateType> m_payload;
};
wxDECLARE_EVENT(EVT_CALENDAR_MESSAGE, CCalendarMessageEvent);

class CCalendarBaseCtrl : public wxWindow, public Observer {
public:
    // Child ids: the grid's scroll bar and the seven buttons, in their order.
    static constexpr int kScrollBarId = 100;
    enum ButtonIndex { kYearButton, kMonthButton, kDayButton, kExpandedButton, kEventsButton, kPreviousButton, kNextButton, kButtonCount };
    static constexpr std::array<int, kButtonCount> kButtonIds = {1084, 1085, 1086, 1097, 1089, 1087, 1088};
    // Commands of the keyboard's steps (left, right, up, down).
    static constexpr int kStepLeftCommand = 2476, kStepRightCommand = 2477, kStepUpCommand = 2478, kStepDownCommand = 2479;
    // The hand-over of the selection to the frame: timer 6 without Ctrl, 7 with it, one-shot.
    static constexpr int kBrowseTimer = 6, kBrowseWithControlTimer = 7, kBrowseDelayMs = 70;
    // The hover: the info tip shows when the pointer rests this long (re-armed at each motion).
    static constexpr int kHoverTimer = 8, kHoverDelayMs = 250;
    // The 17 colours, in field order.
    enum ColorIndex {
        kTitleFill, kHoverLight, kHoverDark, kGridPen, kMargin, kCellFill, kFrameBrush, kDefaultText,
        kSelectionFocused, kSelectionUnfocused, kSelectedTextFocused, kSelectedTextUnfocused, kEmptyNumber,
        kNumberWithItems, kTitleText, kWeekdayNames, kCountText, kColorCount
    };

    CCalendarBaseCtrl(CCalendarView* view, IBrowser* browser, CCalendarCache* cache);
    ~CCalendarBaseCtrl() override;

    // The view makes the window as its child with id 1, 2 or 3, then calls OnCreate's steps.
    bool Create(wxWindow* parent, wxWindowID id);
    void SetKind(int kind) { Kind = kind; }
    int GetKind() const { return Kind; }

    void GetFirstDate(CalDateTime* out) const;
    void SetFocusDate(CalDateTime date) { FocusDate = date; }
    void SetSelectionKind(int kind) { SelectionKind = kind; }
    const CalDateTime& GetFocusDate() const { return FocusDate; }
    int GetSelectionKind() const { return SelectionKind; }
    void SetAnchor(CalDateTime date) { DragAnchor = date; }
    const CalDateTime& GetAnchor() const { return DragAnchor; }
    // What a mode button does: the own button pressed again, then for another mode the target
    // shows the selection and the view its mode.
    void SwitchViewMode(int mode) { OnViewMode(mode); }

    // The grid: the scroll bar made anew for the view's orientation, the first date truncated to
    // the layout unit, a date placed in the first (atEnd 0) or last (1) cell, the bar following
    // the first date.
    void RecreateScrollBar();
    void SetFirstDate(CalDateTime date);
    void ShowDate(CalDateTime date, int atEnd);
    void SyncScrollPosition();
    void UpdateScrollBar();
    // The grid over a client area less the strip (message 1090): rows, columns, the pixel offset
    // of a control lower than one cell, then the scroll bar.
    void Relayout(int width, int height);
    // The client area without the strip, raised to one cell (the grid) or not (the content), and
    // a cell of the centred grid.
    wxRect GetGridRect() const;
    wxRect GetContentRect() const;
    wxRect GetCellRect(int column, int row) const;

    // The selection, shared by the view's four controls.
    void SelectDate(CalDateTime date);
    void StepLeft();
    void StepRight();
    void StepUp();
    void StepDown();
    void GoToPreviousDate();
    void GoToNextDate();
    void ClearSelection();
    void RemoveAllRanges();
    void AddRange(CalDateTime start, CalDateTime end);
    // Schedules the hand-over without Ctrl (timer 6) and clears the view's browse flag.
    void StartBrowse();
    // Drops a scheduled hand-over (timers 6 and 7).
    void CancelBrowse();
    // Hands the view's selection to the frame; `flag` 1 when it was made with Ctrl.
    void BrowseSelection(int flag);
    void ClipSelectionToRange();
    bool IsBrowseTimerRunning(int timer) const;

    // The five operations every subclass overrides; the base versions are the defaults.
    virtual int ScrollToPosition(int position);
    virtual void RequestDateCounts();
    virtual CalDateTime* HitTest(CalDateTime* out, int x, int y, int* kind, RECT* rect);
    virtual void ClampFirstVisibleDate();
    virtual void EnsureSelectionVisible();

    int32_t Update(Observable* observable, UpdateType* update) override;

    // The texts (the process-wide name tables are rebuilt by each control's constructor and at a
    // system setting change): a date's title in the locale's year-month pattern, and the date
    // tooltip's text for the control's kind, which a motion sets from the hit test.
    static int FormatYearMonth(const CalDateTime& date, wchar_t* out, int size);
    void FormatTipText(CalDateTime date);
    const wxString& GetTipText() const { return TipText; }
    // The hover info tip: the pointer's hit, a group tip with samples, a hint or nothing.
    void OnMouseHover();
    void HideInfoTips();
    CThumbnailInfoTips* GetInfoTips() const { return InfoTips.get(); }
    bool IsHoverTimerRunning() const { return m_hoverTimer.IsRunning(); }
    // Opens the calendar menu on a title at a client point for `current` (level 0 years, 1
    // months, 2 days) over the control's range: the date picked, else `current`. The view's mode
    // changes wait until it returns.
    CalDateTime TrackCalendarMenu(const wxPoint& client, const CalDateTime& current, int level);

    void LoadColors();
    wxColour GetColor(ColorIndex index) const;
    void ClearDateCounts() { DateCounts.Clear(); }
    int GetDateCount(CalDateTime date) const { return DateCounts.GetDateCount(Kind, date); }
    // Loads the sampled items through the frame's data manager; `load` adds one by its ID.
    int GetSampleItems(CalDateTime date, int max, const std::function<bool(int64_t id)>& load) const {
        return DateCounts.GetSampleItems(Kind, date, max, load);
    }
    const CCalendarDateCounts& GetDateCounts() const { return DateCounts; }

    // Leaves the cache's and the frame's observers; nothing is posted after it. The destructor
    // calls it; a view closing its controls may call it earlier.
    virtual void Detach();

    CIconButton* GetButton(ButtonIndex index) const { return m_buttons[size_t(index)]; }
    // The button shown pressed (the control's own kind), and how often it was pressed again.
    int GetPressedButton() const { return m_pressed; }
    int GetPressCount() const { return m_pressCount; }
    wxScrollBar* GetGridScrollBar() const { return GridScrollBar; }
    const wxAcceleratorTable& GetAccelerators() const { return Accelerators; }
    bool IsRangeKnown() const { return EarliestDate.day != 0 && LatestDate.day != 0; }
    const CalDateTime& GetEarliestDate() const { return EarliestDate; }
    const CalDateTime& GetLatestDate() const { return LatestDate; }
    int GetRows() const { return Rows; }
    int GetColumns() const { return Columns; }
    int GetCellWidth() const { return CellWidth; }
    int GetCellHeight() const { return CellHeight; }
    int GetUnitCount() const { return UnitCount; }
    int GetPositionSet() const { return PositionSet; }
    int GetVScrollOffset() const { return VScrollOffset; }
    int GetHScrollOffset() const { return HScrollOffset; }
    // The scroll strip's breadth: the theme's scroll bar + 3.
    int GetStripSize() const;

protected:
    // The info tip, made on first use: null when the frame has no image cache or settings.
    virtual std::unique_ptr<CThumbnailInfoTips> MakeInfoTips();
    // The sampled items of a cell by their catalog IDs, through the frame's data manager.
    virtual void LoadSampleItems(const CDBIDVector& ids, CDirRefTable& items);
    // The end of a mouse selection, called by the subclasses' release handlers (and by the base
    // when the capture is lost): the drag's range joins or leaves the selection, the capture is
    // let go and the hand-over scheduled.
    void OnLButtonUp(bool control);
    // The background and string 1162 where no range is known yet.
    void DrawEmpty(wxDC& dc, const wxRect& rect);
    // The raised frame of the title or header under the pointer.
    void DrawHoverFrame(wxDC& dc, const wxRect& rect) const;
    // The fields the headless hit tests of the grid's cells read.
    CalendarMonthGrid HitGrid() const;
    // A hit handed out through HitTest's arguments.
    static CalDateTime* AnswerHit(const CalendarMonthHit& hit, CalDateTime* out, int* kind, RECT* rect);
    // The Shift and Ctrl flags a drag keeps of its last move.
    static int MouseKeyFlags(const wxMouseEvent& event);
    static constexpr int kShiftKey = 0x0004, kControlKey = 0x0008;
    // A press that starts a drag of `kind` on `pressed`: without Ctrl the selection becomes the
    // previous one and empties, without Shift the anchor is dropped; the pointer is captured and
    // the drag runs from the anchor (or the pressed date) to `end`.
    void BeginDrag(const wxMouseEvent& event, int kind, const CalDateTime& pressed, const CalDateTime& end);
    // The release of a press on nothing: the selection becomes the previous one and empties.
    void EmptySelectionOnRelease();
    // The view's selection; null without a view.
    CalendarRangeList* Selection() const;
    void PostMessage(int message, uintptr_t wParam = 0, std::unique_ptr<UpdateType> payload = nullptr);
    void PostRepaintWhenVisible();
    void MeasureCells();

    int CellHeight = 0;
    int CellWidth = 0;
    int Rows = 0;
    int Columns = 0;
    CalDateTime FirstDate;
    CalDateTime HoverTitleDate;
    CalDateTime EarliestDate;
    CalDateTime LatestDate;
    int Adding = 0;
    int KeyFlags = 0;
    CalDateTime DragAnchor;
    CalDateTime DragEnd;
    CalDateTime FocusDate;
    int DragKind = 0;
    int SelectionKind = 5;
    int UnitCount = 0;
    int ButtonDown = 0;
    int DoubleClicked = 0;
    int HScrollOffset = 0;
    int VScrollOffset = 0;
    int Kind = 0;
    CCalendarDateCounts DateCounts;
    wxString TipText;
    int StartOfWeek = 0;
    int Use24HourClock = 0;
    CalendarField DateTag{8, 76};
    int UseFileListFilters = 0;
    wxScrollBar* GridScrollBar = nullptr;
    wxAcceleratorTable Accelerators;
    int PositionSet = 0;
    int RefreshPending = 0;
    IBrowser* const Browser;
    CCalendarCache* const Cache;
    CCalendarView* const View;
    std::array<wxColour, kColorCount> m_colors;
    wxRect LayoutRect;

private:
    void ReadSettings();
    void OnMessage(CCalendarMessageEvent& event);
    void OnDateCounts(int kind, std::unique_ptr<UpdateType> set);
    void OnCollectionRange(std::unique_ptr<UpdateType> range);
    void OnOptionsChanged();
    void OnDataChanged();
    void AskViewToRefresh();
    void OnViewMode(int mode);
    void OnEventsView();
    void OnCommand(wxCommandEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnSize(wxSizeEvent& event);
    CalendarStripLayout StripLayout() const;
    void MakeGridScrollBar();
    void LayoutStrip(const CalendarStripLayout& strip);
    int UpdateHorzScrollBar();
    void OnGridScroll(wxScrollEvent& event);
    void OnWindowScroll(wxScrollWinEvent& event);
    void OnMouseWheel(wxMouseEvent& event);
    void OnBrowseTimer(wxTimerEvent& event);
    void ScheduleBrowse(int flag);
    void Step(int step);
    void TakeHistory(UpdateType* update);
    bool TakePickedRange(UpdateType* update);
    void OnFocusChange(wxFocusEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnMouseLeave(wxMouseEvent& event);
    void OnSysColourChanged(wxSysColourChangedEvent& event);
    void OnDpiOrFontChanged();
    void PressOwnButton();

    std::array<CIconButton*, kButtonCount> m_buttons{};
    std::array<wxAcceleratorEntry, 4> m_keys;
    // Held while posting and while closing, so that nothing is posted once the window closes.
    std::mutex m_postLock;
    bool m_closing = false;
    bool m_observingCache = false;
    int m_pressed = -1;
    int m_pressCount = 0;
    void* m_barCss = nullptr;  // the grid bar's own style (its arrows)
    std::array<void*, kButtonCount> m_buttonCss{};  // the picture buttons' own style (no padding)
    wxTimer m_browseTimer;
    wxTimer m_browseWithControlTimer;
    wxTimer m_hoverTimer;
    std::unique_ptr<CThumbnailInfoTips> InfoTips;
};
