// The events list's tables without its window: the days that have items grouped by month, loaded
// on a worker from the date-count cache and merged into what is already shown, the rows built
// from them, and the mapping between selected rows and date ranges. The control (in ui/) owns one
// set of tables and one loader and only reads rows built from them.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "BrowserCalendar/CalendarRange.h"
#include "Foundation/CalDateTime.h"
#include "Foundation/ThreadStore.h"

// Row kinds: a day with items under the header of its month.
enum : int { kEventsDayRow = 1, kEventsMonthRow = 2 };
// What the loader posts to the control: loaded, refresh the layout, rebuild the rows.
enum : int { kEventsLoadedMessage = 1025, kEventsLayoutMessage = 1026, kEventsRebuildMessage = 1076 };

// One day that has items, its date at 00:00:00.
struct CalendarEventsDay {
    CalDateTime Date;
    int Count = 0;
    int64_t PictureID = 0;  // the day's picture, 0 when none was chosen
    std::string Description;
};

struct CalendarEventsRow {
    int Kind = kEventsDayRow;
    CalDateTime Date;  // the day, or the first of the month for a header
    int Count = 0;     // a day's items; a header's days
};

// Months are keyed year * 12 + month - 1, days by their day number.
inline int CalendarMonthKey(const CalDateTime& date) { return date.year * 12 + date.month - 1; }

class CCalendarEventsTables {
public:
    struct LoadResult {
        bool Full = false;  // the first load: the control focuses the newest day
        bool Quit = false;  // asked to quit before anything changed
        int Changed = 0;
        int Added = 0;
        int Removed = 0;
    };

    // Merges the cache's days (in any order; a day without items is dropped) into the tables.
    // The month lock and the counts lock are each held for one step and never together; quit is
    // polled before the tables change.
    LoadResult Load(const std::vector<CalendarEventsDay>& days, const std::function<bool()>& quit = {});
    // Newest month first, each header followed by its days newest first unless collapsed.
    std::vector<CalendarEventsRow> BuildRows(const std::set<int>& collapsedMonths = {}) const;

    // The count of the last load, 0 for a day without items.
    int GetLoadedCount(const CalDateTime& day) const;
    bool SetDescription(const CalDateTime& day, const std::string& text);
    bool GetDay(const CalDateTime& day, CalendarEventsDay* out) const;
    size_t GetMonthCount() const;
    size_t GetRowCount() const;

private:
    struct DayInfo {
        int64_t PictureID = 0;
        std::string Description;
    };
    using DayKeys = std::vector<std::pair<int, int>>;  // packed day, count; newest first

    // An answer of the same days as the last load, merged in place; false, with nothing
    // changed, for any other answer.
    bool LoadSameDays(const std::vector<CalendarEventsDay>& days, const std::function<bool()>& quit, LoadResult* result);
    // Under the month lock. The rows are the month table itself: a header, then its days.
    void AddDay(const CalendarEventsDay& day);
    void RemoveDay(int dayKey);
    void KeepInfo(int dayNumber, const CalendarEventsDay& day);
    // The first row at or after (older than) the day's row, the month's header before its days;
    // day keys are the days packed in date order (year, month, day bits).
    size_t RowAt(int dayKey, bool header) const;

    std::mutex m_loadLock;  // one load at a time; taken before either of the two below
    mutable std::mutex m_monthLock;
    std::vector<CalendarEventsRow> m_rows;
    std::unordered_map<int, DayInfo> m_info;  // only the days with a description or picture
    mutable std::mutex m_countsLock;
    DayKeys m_loadedCounts;
    bool m_loaded = false;
};

// The selected rows as merged ranges of whole days; a month whose days are all selected, or whose
// collapsed header is, stands for the whole month. Indices outside the rows are skipped.
CalendarRangeList CalendarEventsRangesOfRows(const std::vector<CalendarEventsRow>& rows,
                                             const std::vector<int>& selected);
// The day rows that meet one of the ranges, in row order; headers are never selected.
std::vector<int> CalendarEventsRowsOfRanges(const std::vector<CalendarEventsRow>& rows, const CalendarRangeList& ranges);
// A new selection is browsed unless it is the one shown while the frame shows date ranges.
bool CalendarEventsShouldBrowse(const CalendarRangeList& shown, const CalendarRangeList& selected,
                                bool filteringByDates);
// A description on one line as a row or a tip shows it: CR LF, LF and TAB each become one space.
std::wstring CalendarEventsOneLine(const std::wstring& text);
// The row to keep at the top after a rebuild: the row of the date, else the first row after
// it (rows run newest first), else the last row; -1 without rows.
int CalendarEventsRowOfDate(const std::vector<CalendarEventsRow>& rows, const CalDateTime& date);

// Runs loads of the tables on workers of its own thread store. A new load asks the running one to
// quit and does not wait; the destructor asks it to quit and waits until no worker is busy, so
// the tables and the callbacks outlive every worker.
class CCalendarEventsLoader {
public:
    using Source = std::function<std::vector<CalendarEventsDay>()>;
    // Called on the worker with a message to post; never touches a window itself.
    using Post = std::function<void(int message, const CCalendarEventsTables::LoadResult& result)>;

    CCalendarEventsLoader(CCalendarEventsTables& tables, Source source, Post post);
    ~CCalendarEventsLoader();
    CCalendarEventsLoader(const CCalendarEventsLoader&) = delete;
    CCalendarEventsLoader& operator=(const CCalendarEventsLoader&) = delete;

    bool StartLoad();
    int GetBusy() const;

private:
    struct Job;
    static uint32_t Run(void* data);
    void Finish();

    CCalendarEventsTables& m_tables;
    Source m_source;
    Post m_post;
    CThreadStore m_threads;
    CThreadStore::QuitPtr m_quit;  // the latest load's record
    mutable std::mutex m_busyLock;
    std::condition_variable m_idle;
    int m_busy = 0;
};
