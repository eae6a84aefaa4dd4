// The calendar's events list (its mode 0): one card per day that has items under one header per
// month, newest first. Each card shows the day's picture, its long date, its count and its
// description, which the user writes in place; an image file dropped on a card becomes the day's
// picture. The days load on a worker into the headless tables (BrowserCalendar/CalendarEventsList.h);
// the rows' selection becomes the view's date ranges, which the frame browses, and the view's
// selection comes back into the rows.
#pragma once

#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "BrowserCalendar/CalendarEventsList.h"
#include "BrowserCalendarUI/CalendarView.h"
#include "Catalog/records/DBTime.h"
#include "ControlsUI/grouping/GroupingListCtrl.h"
#include "DataUI/DropTarget.h"
#include "Foundation/Observer.h"

class CCalendarCache;
class CCalendarDateInfoCache;
class CLabelEdit;
class IBrowser;
class wxContextMenuEvent;
class wxUpdateUIEvent;

class CEventsListCtrl : public CGroupingListCtrl, public CMyDropTargetHandler, public Observer, public ICalendarEventsList {
public:
    // The commands: the selected days' pictures off, every month collapsed or expanded.
    static constexpr int kClearPicturesCommand = 11185, kCollapseAllCommand = 12260, kExpandAllCommand = 12261;
    // The day's menu (popup 0) and the header's (popup 5 of the file list's menu).
    static constexpr int kDayMenu = 12227, kHeaderMenu = 410, kHeaderMenuPopup = 5;
    // The texts: a day's count (one, several), a month's count without and with selected days,
    // the empty description's prompt and the empty list's text.
    static constexpr unsigned kItemsText = 189, kItemText = 190, kDayText = 197, kDaysText = 198,
                              kDaySelectedText = 199, kDaysSelectedText = 200, kAddDescriptionText = 201,
                              kNoDatesText = 1162;
    static constexpr int kPlaceholderBitmap = 10709;
    // The card's insets in the row, the picture box and the expand button's zone.
    static constexpr int kMargin = 3, kThumbnailSize = 36, kExpandZone = 26;

    // A child of `parent` (the view, or a test's window) over the view's caches and selection;
    // observes the frame, the date-count cache and the date-info cache.
    CEventsListCtrl(CCalendarView* view, wxWindow* parent, wxWindowID id);
    // Asks a running load to quit and waits for it before the tables go. The view calls Detach
    // before it frees its caches.
    ~CEventsListCtrl() override;

    int32_t Update(Observable* observable, UpdateType* update) override;
    // Leaves the frame and the view's caches, which the view deletes before its child windows go;
    // the destructor does it when nobody did.
    void Detach();

    // Loads the days between the dates on the worker; a running load is asked to quit.
    bool StartLoad(const CalDateTime& start, const CalDateTime& end);
    // The selection in and out: the view's ranges onto the rows, and the rows' into the view's
    // ranges, handed to the frame unless they are the ones it already shows.
    void SelectFromRanges(bool ensureVisible);
    void ClearAndReselect();
    void BrowseSelection();

    bool GetFocusedDate(CalDateTime* date) const;
    // A date without fields takes the focus off; false when no day row has the date.
    bool FocusDate(const CalDateTime& date);
    // The months whose headers are collapsed, each as its first day, as the pane's state keeps
    // them (CalendarViewState::collapsedMonths).
    void AppendCollapsedMonths(std::vector<CDBDate>* months) const;
    void ApplyCollapsedMonths(const std::vector<CDBDate>& months);
    // Ends a running edit (false then), true when none runs.
    bool CanLeaveEdit() override;

    // What the view asks of its events list.
    void ClearSelection() override { ClearAndReselect(); }
    void ShowSelection() override { SelectFromRanges(true); }
    int GetSelectedRowCount() const override;
    void EditSelectedDescription() override { BeginEditSelected(); }
    std::vector<CDBDate> GetCollapsedMonths() const override;
    void SetCollapsedMonths(const std::vector<CDBDate>& months) override { ApplyCollapsedMonths(months); }
    CDBDate GetFocusedDate() const override;
    void SetFocusedDate(const CDBDate& date) override;
    // With exactly one selected day, opens the editor over its description once the event loop turns.
    bool BeginEditSelected();
    CLabelEdit* GetEditor() const { return m_editor; }

    // Writes the day's description to the store and the catalog, then tells the other frames;
    // false when the catalog refuses (the store keeps the text, nobody is told).
    bool SetDescription(const CalDateTime& day, const std::wstring& text);
    std::wstring GetDescription(const CalDateTime& day) const;
    // The picture item a drop would set: one image file over a day row.
    DirEntryRefCountPtr DroppedPictureAt(IDropDataSource* data, wxPoint point, CalDateTime* day);

    const std::vector<CalendarEventsRow>& GetRows() const { return m_rows; }
    const CCalendarEventsTables& GetTables() const { return *m_tables; }
    int GetLoadBusy() const;
    // The row's parts in client coordinates: its card, picture box and description line.
    wxRect CardRect(int row) const;
    wxRect ThumbnailRect(int row) const;
    wxRect DescriptionRect(int row) const;
    // The texts a row draws: a day's count or a month's counts.
    wxString CountText(int row) const;
    // The tip at a client point, empty for none.
    wxString TipAt(wxPoint point) const;

    int HitTest(POINT& pt, int* row, int* rowType, int* part, bool ignoreMargin) override;
    COLORREF GetBkColor() const override;
    bool GetGroupText(int groupKey, std::wstring& text) override;
    void DrawRow(wxDC& dc, const wxRect& rect, int row) override;
    int HitTestItemPart(POINT pt, int row) override;
    int HitTestGroupPart(POINT pt, int row) override;
    void DrawBackground(wxDC& dc) override;
    void DrawOverlay(wxDC& dc) override;
    void GetTocCountFormats(std::wstring& plural, std::wstring& singular) override;

    uint32_t OnDragOver(wxWindow* window, IDropDataSource* data, uint32_t keyState, wxPoint point) override;
    bool OnDrop(wxWindow* window, IDropDataSource* data, uint32_t effect, wxPoint point) override;
    int32_t OnDropEx(wxWindow* window, IDropDataSource* data, uint32_t defaultEffect, uint32_t effects,
                     wxPoint point) override;
    bool HitTestDropTarget(DirEntryRefCountPtr& target, const wxPoint* point, int32_t highlight,
                           DragDataKind kind) override;

    bool CanClearPictures() const;
    void ClearPictures();
    void SetAllExpanded(bool expanded);

protected:
    // On the worker: the days with items between the dates. The cache's counts per day; tests
    // answer without a catalog.
    virtual std::vector<CalendarEventsDay> FetchDays(const CalDateTime& start, const CalDateTime& end);

private:
    void OnLoaderMessage(int message, const CCalendarEventsTables::LoadResult& result);
    // An incremental rebuild keeps the selected days: the rows are the selection's source, and
    // the view's ranges lag behind a click whose hand-over is still queued.
    void Rebuild(bool incremental);
    void SelectDays(const std::vector<CalDateTime>& newestFirst);
    void SetCollapsed(const std::set<int>& monthKeys);
    void OnNotify(CControlEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnWheel(wxMouseEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    void OnEditEnded(int row, bool cancelled);
    void OpenEditor();
    void DrawHeader(wxDC& dc, const wxRect& rect, int row);
    void DrawDay(wxDC& dc, const wxRect& rect, int row);
    void UpdateTip(wxPoint point);
    bool IsDayRow(int row) const;
    wxRect RowRect(int row) const;
    void PostViewCaption(long loading);

    CCalendarView* const m_view;
    IBrowser* const m_browser;
    CCalendarCache* const m_cache;
    CCalendarDateInfoCache* const m_dateInfo;
    std::unique_ptr<CCalendarEventsTables> m_tables;
    std::unique_ptr<CCalendarEventsLoader> m_loader;
    mutable std::mutex m_rangeLock;
    CalDateTime m_loadStart, m_loadEnd;  // the running load's, under m_rangeLock
    std::vector<CalendarEventsRow> m_rows;  // the rows shown, built on this thread
    std::set<int> m_collapsed;
    wxFont m_bold;
    int m_editRow = -1;
    CLabelEdit* m_editor = nullptr;
    wxPoint m_mouse{-1, -1};
    std::string m_reportedRows;  // the test event log's last "events list rows"
    CMyDropTarget m_dropTarget;
    bool m_observing = false;
};
