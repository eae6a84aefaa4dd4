/*
 * Shows the days of a calendar collection as cards grouped under month headers, newest first. A
 * date range from the cache starts a load: the worker fetches day counts, posts its messages back
 * to the window, and a rebuild turns the tables into m_rows and a matching list of model items.
 * Both lists share one row index, and painting, hit testing and editing rely on that. Selections
 * travel two ways, from the rows to the view's range list and the browser, and from that range
 * list back to the rows. Descriptions are edited in place and pictures arrive by drop; both are
 * kept in the date info cache.
 */
#include "BrowserCalendarUI/EventsListCtrl.h"

#include <algorithm>

#include <wx/control.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/menu.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/tooltip.h>

#include "Browser/BrowserUpdates.h"
#include "Browser/DropFormats.h"
#include "Browser/IBrowser.h"
#include "BrowserCalendar/CalendarCache.h"
#include "BrowserCalendar/CalendarDateInfo.h"
#include "BrowserCalendar/CalendarGrid.h"
#include "BrowserCalendar/CalendarMonthExpanded.h"
#include "BrowserCalendar/CalendarTexts.h"
#include "BrowserCalendarUI/CalendarView.h"
#include "BrowserNavigationUI/LabelEdit.h"
#include "BrowserNavigationUI/NavigationMessages.h"
#include "Chrome/UiColorScheme.h"
#include "ChromeUI/UiDrawing.h"
#include "ControlsUI/AlphaBitmap.h"
#include "ControlsUI/ResourceImages.h"
#include "ControlsUI/menus/TemplateMenu.h"
#include "Foundation/ResourceBundle.h"
#include "Foundation/TestEvents.h"
#include "ImageLibUI/DrawDIB.h"
#include "Notify/UpdateKinds.h"
#include "Win/TextCodec.h"

namespace {

// The colour-scheme entries of the rows.
enum : int {
    kListBack = 70, kListText = 71, kHeaderTop = 82, kHeaderBottom = 83, kHeaderText = 84, kHotHeaderText = 25,
    kCardBorder = 40, kCardFill = 41, kFocusedFill = 42, kFocusedBorder = 43, kSelectedFill = 44,
    kSelectedBorder = 45, kFocusedDate = 47, kSelectedDate = 36, kSeparatorPen = 22, kViewBack = 21
};
constexpr uint8_t kHotAlpha = 50;

wxColour Entry(int entry) { return UiColour(GetUiColorEntry(entry)); }

// Gives an empty string when there is no default resource module, so callers can draw or measure
// the result without a check.
wxString LoadText(unsigned id) {
    std::wstring text;
    if (const ResourceModule* module = GetDefaultResourceModule()) module->LoadString(id, text);
    return wxString(text);
}

// The number of percent signs in the loaded text decides how many arguments are passed: a text
// with one place takes the first number, one with two places takes both.
wxString Formatted(unsigned id, int first, int second = 0) {
    const wxString format = LoadText(id);
    return format.Freq('%') > 1 ? wxString::Format(format, first, second) : wxString::Format(format, first);
}

// RECT ends are exclusive while GetRight() and GetBottom() of a wxRect are inclusive: left 10 and
// right 110 give a width of 100 and a GetRight() of 109.
wxRect ToWx(const RECT& r) { return wxRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// The catalog's key of a day.
CDBDate KeyOf(const CalDateTime& day) {
    // The time of day is zeroed so that two moments of one day give the same key. Lookups and
    // saves in the date info cache go through this key.
    SYSTEMTIME time{};
    day.ToSystemTime(time);
    time.wHour = time.wMinute = time.wSecond = time.wMilliseconds = 0;
    return CDBDate(time);
}

// A white film over the part of a hot row right of its separator.
void DrawHotFilm(wxDC& dc, const wxRect& area) {
    // An empty area must stop here, since a bitmap without width or height cannot be created.
    if (area.IsEmpty()) return;
    wxBitmap film(area.GetSize(), 32);
    film.UseAlpha();
    {
        // The inner scope ends the memory DC before the film is drawn; a bitmap still selected
        // into one DC must not be used by another.
        wxMemoryDC memory(film);
        memory.SetBackground(*wxWHITE_BRUSH);
        memory.Clear();
    }
    DrawAlphaBitmap(dc, 0, 0, 0, 0, area.x, area.y, film, Normal, kHotAlpha);
}

// A dark line at x and a light one at x + 1 make an engraved groove two pixels wide, so whatever
// follows it starts at x + 2. The DC keeps the last pen set here.
void DrawSeparator(wxDC& dc, int x, int top, int bottom) {
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_3DSHADOW)));
    dc.DrawLine(x, top, x, bottom);
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_3DHIGHLIGHT)));
    dc.DrawLine(x + 1, top, x + 1, bottom);
}

}  // namespace

// A null view is accepted: the browser and both caches are then null as well, which is why the
// methods test these pointers. The loader has to exist before the observers are added and the
// first range is loaded, because StartLoad() uses it without a test.
CEventsListCtrl::CEventsListCtrl(CCalendarView* view, wxWindow* parent, wxWindowID id)
    : CGroupingListCtrl(parent, id),
      CMyDropTargetHandler(view ? view->GetDataManager() : nullptr),
      m_view(view),
      m_browser(view ? view->GetBrowser() : nullptr),
      m_cache(view ? view->GetCache() : nullptr),
      m_dateInfo(view ? view->GetDateInfoCache() : nullptr),
      m_tables(std::make_unique<CCalendarEventsTables>()) {
    // Posted from the worker; the queue goes with the window, and the destructor waits for the worker.
    m_loader = std::make_unique<CCalendarEventsLoader>(
        *m_tables,
        [this] {
            // Runs on the worker. The range is copied out under the lock and the lock released
            // before the query, so StartLoad() on the window's side does not wait for the query to
            // end.
            CalDateTime start, end;
            {
                std::lock_guard<std::mutex> hold(m_rangeLock);
                start = m_loadStart;
                end = m_loadEnd;
            }
            return FetchDays(start, end);
        },
        [this](int message, const CCalendarEventsTables::LoadResult& result) {
            // The result is captured by value, as the reference need not be valid any more when
            // the queued call runs.
            CallAfter([this, message, result] { OnLoaderMessage(message, result); });
        });
    SetViewMode(6);
    // Kept as a member because DescriptionRect() measures with it and the painting draws with it;
    // the two must agree or the description line would shift.
    m_bold = GetListFont().Bold();
    SetColors(GetUiColorEntry(kListBack), GetUiColorEntry(kListText), HotColor(), HighlightColor());
    // wxWidgets asks the handler bound last first, so these run ahead of what the base class
    // installed. Where the base has to act as well, the handler calls Skip().
    Bind(EVT_CONTROL_NOTIFY, &CEventsListCtrl::OnNotify, this);
    Bind(wxEVT_LEFT_DOWN, &CEventsListCtrl::OnLeftDown, this);
    Bind(wxEVT_MOTION, &CEventsListCtrl::OnMotion, this);
    Bind(wxEVT_LEAVE_WINDOW, &CEventsListCtrl::OnLeave, this);
    Bind(wxEVT_KEY_DOWN, &CEventsListCtrl::OnKeyDown, this);
    Bind(wxEVT_MOUSEWHEEL, &CEventsListCtrl::OnWheel, this);
    Bind(wxEVT_CONTEXT_MENU, &CEventsListCtrl::OnContextMenu, this);
    // The selected cards have other colours with the focus than without it, so gaining or losing
    // it needs a repaint.
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) { InvalidateList(), e.Skip(); });
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) { InvalidateList(), e.Skip(); });
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { ClearPictures(); }, kClearPicturesCommand);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { SetAllExpanded(false); }, kCollapseAllCommand);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { SetAllExpanded(true); }, kExpandAllCommand);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(CanClearPictures()); }, kClearPicturesCommand);
    // A month is expanded when its key is missing from m_collapsed. anyHeader(true) thus asks for
    // at least one open month and enables "collapse all"; anyHeader(false) asks for a closed one
    // and enables "expand all". The lambda is copied into both handlers and so outlives the
    // constructor.
    auto anyHeader = [this](bool expanded) {
        return std::any_of(m_rows.begin(), m_rows.end(), [&](const CalendarEventsRow& row) {
            return row.Kind == kEventsMonthRow && (m_collapsed.count(CalendarMonthKey(row.Date)) == 0) == expanded;
        });
    };
    Bind(wxEVT_UPDATE_UI, [anyHeader](wxUpdateUIEvent& e) { e.Enable(anyHeader(true)); }, kCollapseAllCommand);
    Bind(wxEVT_UPDATE_UI, [anyHeader](wxUpdateUIEvent& e) { e.Enable(anyHeader(false)); }, kExpandAllCommand);
    // Scrolls would move the rows under the editor: the list takes the focus, which ends the edit.
    VerticalBar()->Bind(wxEVT_SCROLL_THUMBTRACK, [this](wxScrollEvent& e) {
        if (m_editor) SetFocus();
        else e.Skip();
    });
    SetToolTip(new wxToolTip(wxEmptyString));
    if (m_cache) m_cache->AddObserver(this);
    if (m_dateInfo) {
        m_dateInfo->AddObserver(this);
        // Drops are taken only with a date info cache, since that is where a dropped picture is
        // stored.
        m_dropTarget.Register(this, this);
    }
    if (m_browser) m_browser->AddObserver(this);
    m_observing = true;
    // A collection range already found is loaded at once; later ones arrive as kind 25.
    if (m_cache) {
        const CalendarRange range = m_cache->GetCollectionRange();
        if (IsCalendarDateSet(range.Start) && IsCalendarDateSet(range.End)) StartLoad(range.Start, range.End);
    }
}

// The order matters: first no more updates arrive, then the loader goes and waits for its worker,
// and last the tables, which the loader refers to.
CEventsListCtrl::~CEventsListCtrl() {
    Detach();
    m_loader.reset();
    m_tables.reset();
}

// May be called more than once: m_observing lets the observers be removed a single time, in the
// reverse order of their registration.
void CEventsListCtrl::Detach() {
    m_dropTarget.Revoke();
    if (!m_observing) return;
    m_observing = false;
    if (m_browser) m_browser->RemoveObserver(this);
    if (m_dateInfo) m_dateInfo->RemoveObserver(this);
    if (m_cache) m_cache->RemoveObserver(this);
}

std::vector<CalendarEventsDay> CEventsListCtrl::FetchDays(const CalDateTime& start, const CalDateTime& end) {
    // Called by the loader on its worker, so it keeps to the two caches and leaves m_rows and the
    // model alone. Without a cache, or when the query fails, the list of days is empty.
    std::vector<CalendarEventsDay> days;
    // The records of descriptions and pictures come once per cache, off the painting thread.
    if (m_dateInfo) m_dateInfo->LoadAllDateInfo();
    std::vector<CDBDateCountRec> records;
    if (!m_cache || !m_cache->QueryDateCountForRange(start, end, 2, &records)) return days;
    days.reserve(records.size());
    for (const CDBDateCountRec& record : records) {
        CalDateTime date;
        // The time of day is dropped. The rows then carry midnight dates, which FocusDate() and
        // SelectDays() compare for equality.
        date.SetFromFileTime(record.Date.GetFileTime());
        days.push_back({CalDateTime(date.year, date.month, date.day, 0, 0, 0), record.AssetIDs.GetCount(), 0, {}});
    }
    return days;
}

// The range has to be stored before the loader starts, because the worker reads it from the
// members. Both ends change under one lock, so a worker sees the old range or the new one, not the
// start of one with the end of the other.
bool CEventsListCtrl::StartLoad(const CalDateTime& start, const CalDateTime& end) {
    {
        std::lock_guard<std::mutex> hold(m_rangeLock);
        m_loadStart = start;
        m_loadEnd = end;
    }
    // The matching 0 is posted by OnLoaderMessage() once the load is done.
    PostViewCaption(1);
    return m_loader->StartLoad();
}

int CEventsListCtrl::GetLoadBusy() const { return m_loader ? m_loader->GetBusy() : 0; }

// Tells the view's parent pane whether a load is running, 1 or 0 in the extra long. The event is
// queued, so the pane handles it later from its own event loop.
void CEventsListCtrl::PostViewCaption(long loading) {
    wxWindow* pane = m_view ? m_view->GetParent() : nullptr;
    if (!pane) return;
    auto* event = new wxCommandEvent(EVT_CALENDAR_VIEW_MESSAGE, int(ICalendarView::kClearSelectionMessage));
    event->SetExtraLong(loading);
    // wxQueueEvent() takes ownership of the event, so it is not deleted here.
    wxQueueEvent(pane, event);
}

// Runs on the window's thread through CallAfter(), so it may touch the rows and the model.
void CEventsListCtrl::OnLoaderMessage(int message, const CCalendarEventsTables::LoadResult& result) {
    switch (message) {
        case kEventsLoadedMessage:
            PostViewCaption(0);
            break;
        case kEventsRebuildMessage:
            // After a full load the selection is taken from the view's ranges; after a partial one
            // the rows keep their own selection and scroll position.
            Rebuild(!result.Full);
            break;
        case kEventsLayoutMessage:
            InvalidateList();
            test_events::Event("events list loaded")
                .Add("full", result.Full ? 1 : 0)
                .Add("rows", int(m_rows.size()))
                .Add("changed", result.Changed)
                .Add("removed", result.Removed);
            break;
        default:
            break;
    }
}

// Replaces m_rows and the model's items together. What has to survive is remembered as dates and
// not as row numbers, because inserted or removed days shift the numbers. An incremental rebuild
// restores the selected days and the top row; a full one follows the view's selection.
void CEventsListCtrl::Rebuild(bool incremental) {
    CalDateTime top;
    // Read before m_rows is replaced, as the row number still refers to the old rows. A negative
    // number or one past the end means there is no top to keep.
    const int first = Model().FirstVisibleRow();
    const bool keepTop = incremental && first >= 0 && size_t(first) < m_rows.size();
    if (keepTop) top = m_rows[size_t(first)].Date;
    const bool topIsHeader = keepTop && m_rows[size_t(first)].Kind == kEventsMonthRow;
    // The days selected now: a click whose hand-over to the view is still queued is kept too.
    std::vector<CalDateTime> selected;
    // The set hands out its row numbers in ascending order, so the days are collected newest
    // first, the order SelectDays() depends on.
    for (int row : Model().SelectedRows())
        if (IsDayRow(row)) selected.push_back(m_rows[size_t(row)].Date);
    if (m_editor) SetFocus();  // the rows under the editor change
    // Collapsed months keep their day rows; the base lays them out of sight.
    m_rows = m_tables->BuildRows();
    // One item for each row, at the same index. For a month with two days followed by a month with
    // one, the item indexes are -1, 0, 1, -1, 0 and the header rows are 0 and 3. The group field
    // has two meanings: a header holds its month key there, a day the row number of its header.
    std::vector<Item_Tag> items(m_rows.size());
    int header = 0, index = 0;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        Item_Tag& item = items[i];
        item.type = m_rows[i].Kind;
        if (m_rows[i].Kind == kEventsMonthRow) {
            header = int(i);
            index = 0;
            item.index = -1;
            item.group = CalendarMonthKey(m_rows[i].Date);
            item.itemCount = m_rows[i].Count;
            // Only closed months are recorded, so a month that turns up for the first time is
            // shown open.
            item.expanded = m_collapsed.count(item.group) ? 0 : 1;
        } else {
            item.index = index++;
            item.group = header;
        }
    }
    SetRows(std::move(items), true);
    if (incremental) {
        SelectDays(selected);
        // A header at the top stays there while its month is listed; a day's date alone would
        // find the month's first day instead.
        int row = -1;
        for (size_t i = 0; topIsHeader && row < 0 && i < m_rows.size(); ++i)
            if (m_rows[i].Kind == kEventsMonthRow && CalendarMonthKey(m_rows[i].Date) == CalendarMonthKey(top)) row = int(i);
        // Reached when a day was at the top, or when the month of a header at the top is no longer
        // listed.
        if (row < 0 && keepTop) row = CalendarEventsRowOfDate(m_rows, top);
        if (row >= 0) Model().ScrollRowToTop(row, true, false);
    } else if (m_view && m_view->GetCalendarSelection().GetSize() > 0) {
        // The selection restored after a full load comes from the view, which also holds choices
        // made outside this list.
        SelectFromRanges(true);
    } else if (m_rows.size() > 1) {
        // With nothing selected the focus goes to the first day, in row 1, since row 0 is the
        // header of the first month. The row is focused but not selected.
        Model().SetFocusedRow(1);
        Model().EnsureRowVisible(1, false);
    }
    InvalidateList();
}

// -- The selection -----------------------------------------------------------------------------

void CEventsListCtrl::SelectFromRanges(bool ensureVisible) {
    // Brings the rows in line with the view's ranges, the opposite direction of BrowseSelection().
    // With ensureVisible the first matching row also gets the focus and is scrolled into sight; if
    // no row matches, focus and scroll position stay as they are.
    CGroupingListModel& model = Model();
    PaintHold hold(*this);
    model.DeselectAll();
    // Tested after the deselection, so without a view the list ends up with no selected rows.
    if (!m_view) return;
    const std::vector<int> rows = CalendarEventsRowsOfRanges(m_rows, m_view->GetCalendarSelection());
    for (int row : rows)
        if (model.IsValidRow(row)) model.SelectRow(row, false, false);
    if (ensureVisible && !rows.empty() && model.IsValidRow(rows.front())) {
        model.SetFocusedRow(rows.front());
        model.EnsureRowVisible(rows.front(), false);
    }
    InvalidateList();
}

// Walks the rows and the days side by side in one pass, which works only while both are sorted
// newest first. Days that are no longer listed are passed over.
void CEventsListCtrl::SelectDays(const std::vector<CalDateTime>& days) {
    CGroupingListModel& model = Model();
    PaintHold hold(*this);
    model.DeselectAll();
    for (size_t i = 0, d = 0; i < m_rows.size() && d < days.size(); ++i) {
        if (m_rows[i].Kind != kEventsDayRow) continue;  // a header's date is older than its days
        // Both run newest first.
        while (d < days.size() && days[d] > m_rows[i].Date) ++d;
        if (d < days.size() && m_rows[i].Date == days[d] && model.IsValidRow(int(i))) model.SelectRow(int(i), false, false);
    }
    InvalidateList();
}

// Empties the view's ranges and lets the rows follow them. A hidden list keeps its rows' selection
// for now.
void CEventsListCtrl::ClearAndReselect() {
    if (!m_view) return;
    m_view->GetCalendarSelection().RemoveAll();
    if (IsShownOnScreen()) SelectFromRanges(true);
}

// Hands the selected rows over to the view as date ranges and, where needed, has the browser show
// them. The ranges are stored even when no browsing follows, so the view's selection matches the
// list in both cases.
void CEventsListCtrl::BrowseSelection() {
    if (!m_view || !m_browser) return;
    const std::set<int>& selected = Model().SelectedRows();
    const CalendarRangeList ranges = CalendarEventsRangesOfRows(m_rows, {selected.begin(), selected.end()});
    // A reference to the view's own list: the comparison below and the copy into the previous
    // selection must both happen before it is overwritten.
    CalendarRangeList& shown = m_view->GetCalendarSelection();
    const bool browse = CalendarEventsShouldBrowse(shown, ranges, m_browser->IsFilteringByCalendarDates() != 0);
    m_view->GetPreviousSelection() = shown;
    shown = ranges;
    const int anchor = Model().GetAnchorRow();
    if (IsDayRow(anchor)) test_events::Event("events list anchor").Add("day", m_rows[size_t(anchor)].Date.day);
    if (!browse) return;
    std::vector<CCalendarDateRange> table;
    // Comes after the assignment above because the table is made from the view's selection.
    m_view->AppendSelectionAsDateRanges(&table);
    m_browser->BrowseDateRanges(table, 0);
}

// False when no row or a month header has the focus; the date is then left untouched. A null
// pointer may be passed to ask only whether a day has the focus.
bool CEventsListCtrl::GetFocusedDate(CalDateTime* date) const {
    const int row = Model().GetFocusedRow();
    if (!IsDayRow(row)) return false;
    if (date) *date = m_rows[size_t(row)].Date;
    return true;
}

// An unset date takes the focus away and counts as success. Otherwise the day must be listed: if
// it is not, the result is false and the focus stays where it was. Neither the selection nor the
// scroll position is changed here.
bool CEventsListCtrl::FocusDate(const CalDateTime& date) {
    if (!IsCalendarDateSet(date)) {
        Model().SetFocusedRow(-1);
        InvalidateList();
        return true;
    }
    const CalDateTime day(date.year, date.month, date.day, 0, 0, 0);
    for (size_t i = 0; i < m_rows.size(); ++i) {
        // A header carries a date too, so the kind is tested before the date.
        if (m_rows[i].Kind != kEventsDayRow || m_rows[i].Date != day) continue;
        Model().SetFocusedRow(int(i));
        InvalidateList();
        return true;
    }
    return false;
}

int CEventsListCtrl::GetSelectedRowCount() const { return int(Model().SelectedRows().size()); }

std::vector<CDBDate> CEventsListCtrl::GetCollapsedMonths() const {
    std::vector<CDBDate> months;
    AppendCollapsedMonths(&months);
    return months;
}

// Without a focused day the result is an empty date, which SetFocusedDate() takes as "no focus"; a
// value read here can therefore be handed back later.
CDBDate CEventsListCtrl::GetFocusedDate() const {
    CalDateTime day;
    return GetFocusedDate(&day) ? KeyOf(day) : CDBDate();
}

void CEventsListCtrl::SetFocusedDate(const CDBDate& date) {
    if (date.IsEmpty()) {
        FocusDate(CalDateTime());
        return;
    }
    const SYSTEMTIME time = date.GetSystemTime();
    FocusDate(CalDateTime(time.wYear, time.wMonth, time.wDay, 0, 0, 0));
}

// Appends to the caller's list without clearing it. A key is the year times 12 plus the month
// counted from 0: 24290 / 12 gives 2024 and 24290 % 12 gives 2, so the month is March 2024,
// written as its first day.
void CEventsListCtrl::AppendCollapsedMonths(std::vector<CDBDate>* months) const {
    if (!months) return;
    for (int key : m_collapsed) months->push_back(KeyOf(CalDateTime(key / 12, key % 12 + 1, 1, 0, 0, 0)));
}

// Only year and month of the dates count, so several dates in one month close it once. The result
// replaces the present set of closed months; an empty list opens them all.
void CEventsListCtrl::ApplyCollapsedMonths(const std::vector<CDBDate>& months) {
    std::set<int> keys;
    for (const CDBDate& month : months) {
        const SYSTEMTIME time = month.GetSystemTime();
        keys.insert(CalendarMonthKey(CalDateTime(time.wYear, time.wMonth, 1, 0, 0, 0)));
    }
    SetCollapsed(keys);
}

void CEventsListCtrl::SetCollapsed(const std::set<int>& monthKeys) {
    // An unchanged set ends here, which saves a rebuild and its flicker.
    if (monthKeys == m_collapsed) return;
    m_collapsed = monthKeys;
    // The open state of a header is set while the items are built, so a rebuild is what makes the
    // change visible. The incremental form keeps the selection and the top row.
    Rebuild(true);
}

// To close everything the keys of the listed months are collected; to open everything the empty
// set is enough.
void CEventsListCtrl::SetAllExpanded(bool expanded) {
    std::set<int> months;
    if (!expanded)
        for (const CalendarEventsRow& row : m_rows)
            if (row.Kind == kEventsMonthRow) months.insert(CalendarMonthKey(row.Date));
    SetCollapsed(months);
}

void CEventsListCtrl::OnNotify(CControlEvent& event) {
    // Skipped at the start so that other handlers get the notification whatever the switch does.
    event.Skip();
    switch (event.Message()) {
        case WM_GL_SELCHANGED:
            InvalidateList();
            BrowseSelection();
            break;
        case WM_GL_HOTROW: {
            const int row = int(event.First());
            const int old = Model().GetHotRow();
            if (row != old) {
                // A row number outside the model, as sent when the mouse is over no row, is stored
                // as -1. The comparison before it avoids a repaint for each notice about the same
                // row.
                Model().SetHotRow(Model().IsValidRow(row) ? row : -1);
                InvalidateList();
            }
            break;
        }
        case kLabelEditEndedMessage: {
            // Ended from the editor's own handlers: it is removed once they have returned.
            const int row = int(event.First());
            const bool cancelled = event.Second() != 0;
            CallAfter([this, row, cancelled] { OnEditEnded(row, cancelled); });
            break;
        }
        default:
            break;
    }
}

// -- Updates -----------------------------------------------------------------------------------

int32_t CEventsListCtrl::Update(Observable*, UpdateType* update) {
    // Reactions are queued with CallAfter(), so they run after the sender has finished its round
    // of updates. What a queued step needs is copied out of the update first. The return value is
    // -1 for handled and unhandled kinds alike.
    if (!update) return -1;
    switch (update->kind) {
        case kUpdateCalendarCollectionRange:
            // The kind alone does not prove the type; an update of another class is ignored.
            if (auto* range = dynamic_cast<CalendarDateRangeUT*>(update)) {
                const CalDateTime start = range->Start, end = range->End;
                CallAfter([this, start, end] {
                    if (IsCalendarDateSet(start) && IsCalendarDateSet(end)) StartLoad(start, end);
                });
            }
            break;
        case kUpdateHistoryInvoked:
        case kUpdateCalendarDateRangePicked:
            // The view's controls take the history and the picked range into the one selection
            // first; the rows follow it afterwards.
            CallAfter([this] {
                // Visibility is tested when the queued call runs, not when the update arrives,
                // since another view may have been chosen in between.
                if (IsShownOnScreen()) SelectFromRanges(true);
            });
            break;
        case kUpdateCalendarDayInfo:
            CallAfter([this] {
                if (IsShownOnScreen()) InvalidateList();
            });
            break;
        case kUpdateFolderScanStarted:
            CallAfter([this] {
                if (m_view) m_view->RequestRefresh();
            });
            break;
        case kUpdateCalendarDescriptionSync:
            if (auto* sync = dynamic_cast<CalendarDescriptionSyncUT*>(update)) {
                // A sync sent by this list's own browser is dropped: SetDescription() has already
                // put that text into the cache before posting it.
                if (sync->sender == m_browser || !m_dateInfo) break;
                const CalDateTime day(sync->date.year, sync->date.month, sync->date.day, 0, 0, 0);
                const std::wstring text = sync->description;
                CallAfter([this, day, text] {
                    CCalendarDateInfo info;
                    // A known day keeps its other fields, such as the picture, and gets only the
                    // new text. A day without an entry starts from a default one, which needs its
                    // date filled in.
                    if (!m_dateInfo->LookupDateInfo(KeyOf(day), &info)) info.Date = KeyOf(day);
                    info.Description = text;
                    // Only the cache is updated and nothing is saved here; SetDescription() posts
                    // a sync after its own save has succeeded.
                    m_dateInfo->SetDateInfo(info);
                    InvalidateList();
                    test_events::Event("events list description synced").Add("day", day.day);
                });
            }
            break;
        default:
            break;
    }
    return -1;
}

// -- Geometry ----------------------------------------------------------------------------------

bool CEventsListCtrl::IsDayRow(int row) const {
    // Also serves as the bounds check for m_rows, so -1 may be passed. The sign is tested before
    // the cast, since a negative number would become a huge size_t.
    return row >= 0 && size_t(row) < m_rows.size() && m_rows[size_t(row)].Kind == kEventsDayRow;
}

wxRect CEventsListCtrl::RowRect(int row) const {
    // An empty rectangle stands for an unknown row or one without a place; the other rectangles
    // below pass that emptiness on.
    RECT r{};
    if (!Model().IsValidRow(row) || !Model().GetRowRect(row, &r, true)) return {};
    return ToWx(r);
}

wxRect CEventsListCtrl::CardRect(int row) const {
    const wxRect r = RowRect(row);
    if (r.IsEmpty()) return {};
    // This wxRect constructor takes two corners that both belong to the rectangle, which is why
    // GetRight() and GetBottom() are used without adding one. The card is inset further on the
    // left than on the right.
    return wxRect(wxPoint(r.x + kMargin + 20, r.y + kMargin), wxPoint(r.GetRight() - kMargin - 10, r.GetBottom() - kMargin));
}

wxRect CEventsListCtrl::ThumbnailRect(int row) const {
    const wxRect card = CardRect(row);
    if (card.IsEmpty() || !IsDayRow(row)) return {};
    // Deflate() changes the rectangle it is called on, so it works on a copy of the card.
    const wxRect inner = wxRect(card).Deflate(1, 2);
    return wxRect(inner.x + 8, inner.y + 3, kThumbnailSize, kThumbnailSize);
}

wxRect CEventsListCtrl::DescriptionRect(int row) const {
    // Gives the line that is painted, hit-tested and covered by the editor. The offsets 61 and 3
    // appear again in DrawDay() and must be changed in both places.
    const wxRect card = CardRect(row);
    if (card.IsEmpty() || !IsDayRow(row)) return {};
    const wxRect inner = wxRect(card).Deflate(1, 2);
    wxClientDC dc(const_cast<CEventsListCtrl*>(this));
    dc.SetFont(m_bold);
    const int boldHeight = dc.GetCharHeight();
    dc.SetFont(GetListFont());
    const int height = dc.GetCharHeight();
    // With an inner left of 30, an inner right of 430 and a bold height of 16, the line starts at
    // x = 91, 23 pixels below the inner top, and is 430 - 2 - 91 = 337 wide. A card that is too
    // narrow gives a width of 0, not a negative one.
    const int left = inner.x + 61, top = inner.y + 3 + boldHeight + 4;
    return wxRect(left, top, std::max(0, inner.GetRight() - 2 - left), height + 4);
}

// Takes the point in client coordinates and leaves it changed to content coordinates, so callers
// pass a copy they no longer need. The part is 1 for the button zone of a header, 2 for the
// picture, 4 for the description and 0 elsewhere. As 0 is also returned for a miss, the row, -1 on
// a miss, tells the two apart.
int CEventsListCtrl::HitTest(POINT& pt, int* row, int* rowType, int* part, bool ignoreMargin) {
    if (row) *row = -1;
    if (rowType) *rowType = 0;
    if (part) *part = 0;
    // Saved before the conversion, because the rectangles compared below are in client
    // coordinates.
    const wxPoint client(pt.x, pt.y);
    pt = Model().ContentToClient(pt, true);
    for (int i = std::max(0, Model().FirstVisibleRow()); i <= Model().LastVisibleRow() && Model().IsValidRow(i); ++i) {
        // For a day only the card counts, so the gap between two cards is a miss unless
        // ignoreMargin is set.
        const wxRect area = IsDayRow(i) && !ignoreMargin ? CardRect(i) : RowRect(i);
        if (!area.Contains(client)) continue;
        if (row) *row = i;
        if (rowType) *rowType = Model().Row(i).type;
        const int p = IsDayRow(i) ? HitTestItemPart(pt, i) : HitTestGroupPart(pt, i);
        if (part) *part = p;
        return p;
    }
    return 0;
}

int CEventsListCtrl::HitTestItemPart(POINT pt, int row) {
    // HitTest() passes content coordinates, but the rectangles are client ones, so the point is
    // turned back first.
    const wxPoint client = [&] {
        const POINT c = Model().ContentToClient(pt, false);
        return wxPoint(c.x, c.y);
    }();
    if (DescriptionRect(row).Contains(client)) return 4;
    if (ThumbnailRect(row).Contains(client)) return 2;
    return 0;
}

int CEventsListCtrl::HitTestGroupPart(POINT pt, int row) {
    if (!Model().IsValidRow(row)) return 0;
    // The whole strip up to kExpandZone acts as the button, not just the drawn 16 pixels.
    // DrawHeader() uses the same width to leave out the hot film.
    return pt.x - Model().Row(row).left < kExpandZone ? 1 : 0;
}

COLORREF CEventsListCtrl::GetBkColor() const { return GetUiColorEntry(kViewBack); }

// The key must be a month key, which is what the group field of a header holds; for a day that
// field is a row number. A negative key is refused and the text left as it was.
bool CEventsListCtrl::GetGroupText(int groupKey, std::wstring& text) {
    if (groupKey < 0) return false;
    text = FormatCalendarYearMonth(CalDateTime(groupKey / 12, groupKey % 12 + 1, 1, 0, 0, 0), CalendarYearMonthPattern(),
                                   GetUserLocale());
    return true;
}

void CEventsListCtrl::GetTocCountFormats(std::wstring& plural, std::wstring& singular) {
    plural = LoadText(kDaysText).ToStdWstring();
    singular = LoadText(kDayText).ToStdWstring();
}

// For a day this is the number of its items, for a header the number of its days, followed by how
// many are selected if there are some. A month of 5 days with 2 selected formats kDaysSelectedText
// with 5 and 2; with none selected kDaysText gets just the 5.
wxString CEventsListCtrl::CountText(int row) const {
    if (!Model().IsValidRow(row)) return {};
    const Item_Tag& item = Model().Row(row);
    if (item.type == kEventsDayRow) return Formatted(m_rows[size_t(row)].Count == 1 ? kItemText : kItemsText, m_rows[size_t(row)].Count);
    const int days = m_rows[size_t(row)].Count;
    if (item.selectedCount > 0) return Formatted(days == 1 ? kDaySelectedText : kDaysSelectedText, days, item.selectedCount);
    return Formatted(days == 1 ? kDayText : kDaysText, days);
}

// The cached info comes first and ends the search even if its text is empty, so a description just
// cleared does not come back from the stored record. The record is asked only when the cache has
// no entry for the day.
std::wstring CEventsListCtrl::GetDescription(const CalDateTime& day) const {
    CCalendarDateInfo info;
    if (m_dateInfo && m_dateInfo->LookupDateInfo(KeyOf(day), &info)) return info.Description;
    CDBDateInfoRec record;
    if (m_dateInfo && m_dateInfo->GetDateInfoRecord(KeyOf(day), &record)) return record.Description;
    return {};
}

wxString CEventsListCtrl::TipAt(wxPoint point) const {
    POINT pt{point.x, point.y};
    int row = -1, type = 0, part = 0;
    // HitTest() rewrites its point, hence the local copy, and is not const, hence the cast.
    const_cast<CEventsListCtrl*>(this)->HitTest(pt, &row, &type, &part, false);
    if (!IsDayRow(row)) return {};
    const std::wstring description = GetDescription(m_rows[size_t(row)].Date);
    // Shown as written: the toolkit's tips take no mnemonic prefixes, so an "&" stays one.
    if (!description.empty()) return wxString(CalendarEventsOneLine(description));
    // The invitation to add a description appears over the description line alone, while an
    // existing description is shown over the whole card.
    return part == 4 ? LoadText(kAddDescriptionText) : wxString();
}

void CEventsListCtrl::UpdateTip(wxPoint point) {
    const wxString tip = TipAt(point);
    // Called for each mouse move; a tip that is already right is left alone so that it is not set
    // anew under the pointer.
    if (GetToolTipText() != tip) SetToolTip(tip);
}

// -- Painting ----------------------------------------------------------------------------------

void CEventsListCtrl::DrawBackground(wxDC& dc) {
    // The notice takes the place of the rows, so it is drawn only while there are none.
    if (!m_rows.empty()) return;
    const wxSize size = GetClientSize();
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    dc.SetTextForeground(UiColour(TextColor()));
    const wxString text = LoadText(kNoDatesText);
    const wxSize extent = dc.GetTextExtent(text);
    dc.DrawText(text, std::max(0, (size.x - extent.x) / 2), 10);
}

void CEventsListCtrl::DrawRow(wxDC& dc, const wxRect& rect, int row) {
    // The model and m_rows are replaced one after the other in Rebuild(), so the row is checked
    // against both before it is used as an index.
    if (!Model().IsValidRow(row) || size_t(row) >= m_rows.size()) return;
    dc.SetFont(GetListFont());
    if (IsDayRow(row)) DrawDay(dc, rect, row);
    else DrawHeader(dc, rect, row);
}

void CEventsListCtrl::DrawHeader(wxDC& dc, const wxRect& rect, int row) {
    wxDCClipper clip(dc, rect);
    dc.GradientFillLinear(rect, Entry(kHeaderTop), Entry(kHeaderBottom), wxSOUTH);
    const Item_Tag& item = Model().Row(row);
    // The button is centred in the height: a header 24 pixels high puts it 4 below the top. It
    // ends at rect.x + 20, so the separator stands at rect.x + 26 and the label starts at rect.x +
    // 31.
    const wxRect button(rect.x + 5, rect.y + (rect.height - 16) / 2, 16, 16);
    wxRendererNative::Get().DrawTreeItemButton(this, dc, button, item.expanded ? int(wxCONTROL_EXPANDED) : 0);
    const int separator = button.GetRight() + 6;
    DrawSeparator(dc, separator, rect.y + 5, rect.GetBottom() - 5);
    // Over the button zone the header is not shown as hot, as a click there opens or closes the
    // month. An x of -1 means the mouse has left the window and does not count as being in the
    // zone.
    const bool hot = Model().GetHotRow() == row && !(m_mouse.x >= 0 && m_mouse.x < rect.x + kExpandZone);
    if (hot) DrawHotFilm(dc, wxRect(wxPoint(separator, rect.y), wxPoint(rect.GetRight(), rect.GetBottom())));
    std::wstring label;
    GetGroupText(item.group, label);
    const wxString count = CountText(row);
    dc.SetFont(GetListFont());
    const wxSize countSize = dc.GetTextExtent(count);
    dc.SetFont(m_bold);
    const int left = separator + 5;
    // The count keeps its full width and the label gives way. With a right edge of 400, a left of
    // 31 and a count 60 wide, 400 - 31 - 60 - 10 = 299 pixels remain for the label.
    const int room = std::max(0, rect.GetRight() - left - countSize.x - 10);
    const wxString shown = wxControl::Ellipsize(label, dc, wxELLIPSIZE_END, room);
    const wxSize labelSize = dc.GetTextExtent(shown);
    dc.SetTextForeground(Entry(hot ? kHotHeaderText : kHeaderText));
    const int y = rect.y + (rect.height - labelSize.y) / 2;
    dc.DrawText(shown, left, y);
    dc.SetFont(GetListFont());
    dc.DrawText(count, left + labelSize.x + 10, rect.y + (rect.height - countSize.y) / 2);
    // Bit 1 of the flags marks the focused row, bit 2, tested in DrawDay(), the selected one.
    if (item.flags & 1) {
        wxRendererNative::Get().DrawFocusRect(this, dc, wxRect(left - 2, y - 1, labelSize.x + 4, labelSize.y + 2));
    }
}

void CEventsListCtrl::DrawDay(wxDC& dc, const wxRect& rect, int row) {
    const Item_Tag& item = Model().Row(row);
    const CalendarEventsRow& day = m_rows[size_t(row)];
    const bool selected = item.flags & 2, focused = HasFocus();
    (void)rect;
    // The card is worked out from the row and not from the passed rectangle, so that painting and
    // hit testing use the same geometry.
    const wxRect card = CardRect(row);
    const wxRect inner = wxRect(card).Deflate(1, 2);
    const int fill = selected ? (focused ? kFocusedFill : kSelectedFill) : kCardFill;
    const int border = selected ? (focused ? kFocusedBorder : kSelectedBorder) : kCardBorder;
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(Entry(border)));
    // The border is no stroke: the card is filled with the border colour and then covered by the
    // inner shape, which leaves a rim of one pixel at the sides and two at top and bottom.
    dc.DrawRoundedRectangle(card, 6);
    dc.SetBrush(wxBrush(Entry(fill)));
    dc.DrawRoundedRectangle(inner, 6);
    const bool hot = Model().GetHotRow() == row;
    const wxRect description = DescriptionRect(row);
    // The frame tells that a click here would start editing, so it asks for a single selected day,
    // as OnLeftDown() does.
    const bool descriptionHot = hot && selected && Model().GetSelectedCount() == 1 && description.Contains(m_mouse);
    const wxRect box = ThumbnailRect(row);
    const int separator = box.GetRight() + 7;
    DrawSeparator(dc, separator, card.y + 5, card.GetBottom() - 5);
    // The separator takes up two columns, so the film starts two pixels further right.
    if (hot) DrawHotFilm(dc, wxRect(wxPoint(separator + 2, inner.y), wxPoint(inner.GetRight(), inner.GetBottom())));

    // The picture fitted into the box with its ratio kept, else the placeholder.
    CDIBPtr image;
    // One pixel is left free on each side of the box: GetRight() is inclusive but stands here for
    // an exclusive end.
    const RECT boxRect{box.x + 1, box.y + 1, box.GetRight(), box.GetBottom()};
    RECT target{};
    // The order of the tests matters: the image is checked for null before its size is read. A
    // picture that is missing, null or impossible to fit leads to the placeholder.
    if (m_dateInfo && m_dateInfo->GetDateImage(KeyOf(day.Date), 35, 35, &image) && !image.IsNull() &&
        CalendarFitPicture({boxRect.left - 3, boxRect.top - 3, boxRect.right + 3, boxRect.bottom + 3}, image->GetWidth(),
                           image->GetHeight(), &target)) {
        DrawDIBResampled(image, dc, target);
    } else {
        const wxBitmap placeholder = LoadResourceBitmap(nullptr, kPlaceholderBitmap);
        if (placeholder.IsOk()) {
            // The placeholder is drawn without scaling, so it is clipped to the box in case it is
            // larger.
            wxDCClipper clip(dc, box);
            DrawAlphaBitmap(dc, 0, 0, 0, 0, box.x, box.y, placeholder, Normal);
        }
    }

    // The long date and the count on the first line, the description below.
    const int left = inner.x + 61, right = inner.GetRight() - 2;
    const wxString count = CountText(row);
    dc.SetFont(GetListFont());
    const wxSize countSize = dc.GetTextExtent(count);
    dc.SetFont(m_bold);
    // Ellipsize() measures with the font of the DC, so the bold font must be set before it. The
    // date is shortened to leave room for the count and a gap of 10.
    const wxString date = wxControl::Ellipsize(FormatCalendarLongDate(day.Date, GetUserLocale()), dc, wxELLIPSIZE_END,
                                               std::max(0, right - left - countSize.x - 10));
    const wxSize dateSize = dc.GetTextExtent(date);
    dc.SetTextForeground(Entry(selected ? (focused ? kFocusedDate : kSelectedDate) : kHeaderText));
    dc.DrawText(date, left, inner.y + 3);
    dc.SetFont(GetListFont());
    dc.SetTextForeground(Entry(kHeaderText));
    dc.DrawText(count, left + dateSize.x + 10, inner.y + 3 + (dateSize.y - countSize.y) / 2);
    std::wstring text = CalendarEventsOneLine(GetDescription(day.Date));
    // A day without a description shows the prompt only while the mouse is over it, which keeps
    // the other cards empty.
    if (text.empty() && hot) text = LoadText(kAddDescriptionText).ToStdWstring();
    const wxString shown = wxControl::Ellipsize(text, dc, wxELLIPSIZE_END, std::max(0, description.width));
    dc.DrawText(shown, description.x, description.y + (description.height - dc.GetCharHeight()) / 2);
    if (descriptionHot) {
        dc.SetPen(wxPen(Entry(kHeaderText)));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(description);
    }
    if (item.flags & 1) wxRendererNative::Get().DrawFocusRect(this, dc, wxRect(card).Inflate(2));
}

void CEventsListCtrl::DrawOverlay(wxDC& dc) {
    CGroupingListCtrl::DrawOverlay(dc);
    // Skips the work below, which looks up each visible day's description at every paint, unless
    // test events are wanted.
    if (!test_events::Enabled()) return;
    // The day rows on screen as a person sees them: the day, its description and the card's
    // centre on the screen, told when they change.
    test_events::List rows;
    std::string key;
    for (int row = std::max(0, Model().FirstVisibleRow()); row >= 0 && row <= Model().LastVisibleRow(); ++row) {
        if (!IsDayRow(row)) continue;
        const wxRect rect = RowRect(row);
        if (rect.IsEmpty()) continue;
        const CalDateTime& day = m_rows[size_t(row)].Date;
        const std::string date = std::to_string(day.year) + "-" + std::to_string(day.month) + "-" + std::to_string(day.day);
        const std::string description = wxString(GetDescription(day)).utf8_string();
        const wxPoint centre = ClientToScreen(wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2));
        const bool selected = Model().IsRowSelected(row);
        rows.Next().Add("day", date).Add("description", description).Add("x", centre.x).Add("y", centre.y)
            .Add("selected", selected);
        // The key repeats the facts sent in the event. A fact added to the event has to be added
        // here as well, or a change of it alone would not be reported.
        key += date + '|' + description + '|' + std::to_string(centre.x) + '|' + std::to_string(centre.y) +
               (selected ? "*" : "") + '\n';
    }
    if (key == m_reportedRows) return;
    m_reportedRows = key;
    test_events::Event("events list rows").Add("rows", rows);
}

// -- Input -------------------------------------------------------------------------------------

void CEventsListCtrl::OnLeftDown(wxMouseEvent& event) {
    // Taking the focus ends a running edit before the click is handled.
    if (m_editor) SetFocus();
    POINT pt{event.GetX(), event.GetY()};
    int row = -1, type = 0, part = 0;
    HitTest(pt, &row, &type, &part, false);
    // A first click on the description only selects the day; a further one on the single selected
    // day edits it. The editor is opened from a queued call, so the base handles this click first,
    // and OpenEditor() then checks that the row is still selected.
    if (IsDayRow(row) && part == 4 && Model().IsRowSelected(row) && Model().GetSelectedCount() == 1 && m_browser &&
        m_browser->IsFilteringByCalendarDates()) {
        BeginEditSelected();
    }
    event.Skip();  // the base selects, focuses or toggles
    if (type == kEventsMonthRow && part == 1) {
        // The base toggles the month after this handler returns. The queued call therefore reads
        // the new state and copies it into m_collapsed, from which the next rebuild restores it.
        // The row is checked again because the rows may have changed in the meantime.
        CallAfter([this, row] {
            if (!Model().IsValidRow(row) || size_t(row) >= m_rows.size()) return;
            const int month = CalendarMonthKey(m_rows[size_t(row)].Date);
            if (Model().Row(row).expanded) m_collapsed.erase(month);
            else m_collapsed.insert(month);
        });
    }
}

void CEventsListCtrl::OnMotion(wxMouseEvent& event) {
    m_mouse = event.GetPosition();
    UpdateTip(m_mouse);
    const int hot = Model().GetHotRow();
    // The header's film and the frame of the description depend on the exact mouse position, so a
    // move within the same row needs a repaint too.
    if (hot >= 0) InvalidateList();
    event.Skip();
}

void CEventsListCtrl::OnLeave(wxMouseEvent& event) {
    // Negative coordinates stand for "outside the window", so that no part is drawn as if the
    // mouse were still over it.
    m_mouse = {-1, -1};
    if (Model().GetHotRow() >= 0) {
        Model().SetHotRow(-1);
        InvalidateList();
    }
    event.Skip();
}

void CEventsListCtrl::OnKeyDown(wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER) {
        // Enter is used up here even when no edit can start, so the base does not see it.
        BeginEditSelected();
        return;
    }
    event.Skip();
}

void CEventsListCtrl::OnWheel(wxMouseEvent& event) {
    if (!event.ControlDown() || !m_view) {
        // With an editor open, a turn of the wheel ends the edit and does not scroll; the next one
        // scrolls as usual.
        if (m_editor) SetFocus();
        else event.Skip();
        return;
    }
    // With Ctrl the wheel changes the view, up to the year and down to the expanded month. The
    // event is not skipped, so the list does not scroll as well.
    if (event.GetWheelRotation() > 0) m_view->ShowYear();
    else if (event.GetWheelRotation() < 0) m_view->ShowExpandedMonth();
}

void CEventsListCtrl::OnContextMenu(wxContextMenuEvent& event) {
    const wxPoint client =
        event.GetPosition() == wxDefaultPosition ? wxPoint(0, 0) : ScreenToClient(event.GetPosition());
    POINT pt{client.x, client.y};
    int row = -1, type = 0, part = 0;
    HitTest(pt, &row, &type, &part, false);
    if (row < 0) return;
    const bool day = IsDayRow(row);
    std::unique_ptr<wxMenu> menu = PopupMenuFromTemplate(nullptr, day ? kDayMenu : kHeaderMenu, day ? 0 : kHeaderMenuPopup);
    if (!menu || menu->GetMenuItemCount() == 0) return;
    test_events::Event("events list menu").Add("row", row).Add("day", day ? 1 : 0);
    // PopupMenu() returns after the menu has closed, so the menu is destroyed only when it is no
    // longer in use.
    PopupMenu(menu.get(), client);
}

// -- Editing -----------------------------------------------------------------------------------

bool CEventsListCtrl::CanLeaveEdit() {
    // An open edit is told to end, but the editor is removed by a queued call later on. The answer
    // is therefore false this time, and a caller has to ask again.
    if (!m_editor) return true;
    SetFocus();
    return false;
}

bool CEventsListCtrl::BeginEditSelected() {
    // True means that the opening has been queued, not that the editor is there. Several selected
    // rows or a selected header give false.
    if (Model().GetSelectedCount() != 1) return false;
    const int row = *Model().SelectedRows().begin();
    if (!IsDayRow(row)) return false;
    m_editRow = row;
    CallAfter([this] { OpenEditor(); });
    return true;
}

void CEventsListCtrl::OpenEditor() {
    const int row = m_editRow;
    // The selection or the rows may have changed since the call was queued. The row number is
    // cleared only if no open editor still depends on it.
    if (m_editor || !IsDayRow(row) || !Model().IsRowSelected(row)) {
        if (!m_editor) m_editRow = -1;
        return;
    }
    // The row is scrolled into place before it is measured, because the rectangle moves with the
    // scroll position.
    Model().EnsureRowVisible(row, false);
    const wxRect line = DescriptionRect(row);
    auto* editor = new CLabelEdit;
    editor->SetMultiLine(true);
    if (!editor->Create(this, 1, wxRect(line.x, line.y, line.width + 1, line.height + 1))) {
        // An editor whose window was not created has no parent to destroy it, so it is deleted by
        // hand. Once created it belongs to the window and ends through Destroy().
        delete editor;
        m_editRow = -1;
        return;
    }
    m_editor = editor;
    const std::wstring description = GetDescription(m_rows[size_t(row)].Date);
    editor->SetTextAndSelect(description.empty() ? LoadText(kAddDescriptionText) : wxString(description));
    editor->SetItem(row);
    editor->SetUnchanged(true);
    editor->SetFocus();
    test_events::Event("events list editing").Add("row", row).Add("day", m_rows[size_t(row)].Date.day);
}

void CEventsListCtrl::OnEditEnded(int row, bool cancelled) {
    CLabelEdit* editor = m_editor;
    // A second end message for the same edit finds no editor and does nothing.
    if (!editor) return;
    // The text is read while the editor still exists, and m_editor is cleared before saving, so
    // code that runs during the save sees no edit in progress.
    const std::wstring text = editor->GetText().ToStdWstring();
    m_editor = nullptr;
    bool saved = false;
    if (!cancelled && row == m_editRow && IsDayRow(row)) saved = SetDescription(m_rows[size_t(row)].Date, text);
    editor->Destroy();
    m_editRow = -1;
    InvalidateList();
    test_events::Event("events list edited").Add("cancelled", cancelled ? 1 : 0).Add("saved", saved ? 1 : 0);
}

// Puts the text into the cache and the tables, then saves it, and tells the other views last,
// after the save has succeeded. The return value reports the save.
bool CEventsListCtrl::SetDescription(const CalDateTime& day, const std::wstring& text) {
    if (!m_dateInfo) return false;
    const CDBDate key = KeyOf(day);
    CCalendarDateInfo info;
    if (!m_dateInfo->LookupDateInfo(key, &info)) info.Date = key;
    info.Date = key;
    info.Description = text;
    CDBDateInfoRec record;
    // The picture is kept only if the stored record names one; otherwise the number is reset to 0,
    // so saving a text does not store a picture the record does not have.
    if (!m_dateInfo->GetDateInfoRecord(key, &record) || record.AssetID <= 0) info.PictureAssetID = 0;
    m_dateInfo->SetDateInfo(info);
    // The tables hold UTF-8, unlike the cache, so the text is converted.
    m_tables->SetDescription(day, win::WideToUtf8(text));
    if (!m_dateInfo->SaveDateInfo(info)) return false;
    if (m_browser) m_browser->PostCalendarDescriptionSync({day.year, day.month, day.day, 1}, text);
    return true;
}

// -- Drops -------------------------------------------------------------------------------------

DirEntryRefCountPtr CEventsListCtrl::DroppedPictureAt(IDropDataSource* data, wxPoint point, CalDateTime* day) {
    // Used while hovering and on the drop itself, so both accept the same things. The result is
    // empty without readable data or away from a day's card; the day is written only when the
    // pointer is over one, and may be null.
    if (!data || !ReadData(data, false)) return {};
    const CDropData& reader = GetReader();
    if (!reader.HasData()) return {};
    POINT pt{point.x, point.y};
    int row = -1, type = 0, part = 0;
    HitTest(pt, &row, &type, &part, false);
    if (!IsDayRow(row)) return {};
    if (day) *day = m_rows[size_t(row)].Date;
    return CalendarDroppedPicture(m_dataManager, reader.GetFileList(), m_rows[size_t(row)].Count);
}

uint32_t CEventsListCtrl::OnDragOver(wxWindow*, IDropDataSource* data, uint32_t, wxPoint point) {
    return DroppedPictureAt(data, point, nullptr) ? kDropEffectLink : kDropEffectNone;
}

bool CEventsListCtrl::OnDrop(wxWindow* window, IDropDataSource* data, uint32_t, wxPoint point) {
    CalDateTime day;
    const DirEntryRefCountPtr item = DroppedPictureAt(data, point, &day);
    // Ends the drag before the result is checked, so a refused drop is cleaned up like an accepted
    // one.
    OnDragLeave(window);
    if (!item || !m_dateInfo) return false;
    const bool saved = m_dateInfo->SetDatePicture(KeyOf(day), item);
    test_events::Event("events list picture dropped").Add("day", day.day).Add("done", saved ? 1 : 0);
    InvalidateList();
    return saved;
}

int32_t CEventsListCtrl::OnDropEx(wxWindow* window, IDropDataSource* data, uint32_t defaultEffect, uint32_t,
                                  wxPoint point) {
    return OnDrop(window, data, defaultEffect, point) ? int32_t(kDropEffectLink) : int32_t(kDropEffectNone);
}

bool CEventsListCtrl::HitTestDropTarget(DirEntryRefCountPtr& target, const wxPoint*, int32_t, DragDataKind) {
    target = DirEntryRefCountPtr();  // a day is no item: nothing to highlight
    return false;
}

bool CEventsListCtrl::CanClearPictures() const {
    if (!m_dateInfo) return false;
    for (int row : Model().SelectedRows())
        if (IsDayRow(row) && m_dateInfo->HasStoredPicture(KeyOf(m_rows[size_t(row)].Date))) return true;
    return false;
}

void CEventsListCtrl::ClearPictures() {
    if (!m_dateInfo) return;
    for (int row : Model().SelectedRows())
        if (IsDayRow(row)) m_dateInfo->RemoveDatePicture(KeyOf(m_rows[size_t(row)].Date));
    InvalidateList();
}
