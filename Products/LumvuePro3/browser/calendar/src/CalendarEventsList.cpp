/*
 * Keeps the calendar's event days as a list of rows, newest first with a header above each month,
 * and refreshes it on a worker thread. CCalendarEventsLoader::StartLoad starts Run, which takes
 * the days from its source, hands them to CCalendarEventsTables::Load and posts the result. Load
 * compares them with the last load and touches only the rows that differ. Loads take turns through
 * m_loadLock, while m_monthLock guards the rows and day details and m_countsLock the loaded
 * counts. The free functions turn selected rows into date ranges and back.
 */
#include "BrowserCalendar/CalendarEventsList.h"

#include <algorithm>
#include <utility>

#include "Browser/StoreWorker.h"

namespace {

CalDateTime DayStart(const CalDateTime& date) { return CalDateTime(date.year, date.month, date.day, 0, 0, 0); }
CalDateTime DayEnd(const CalDateTime& date) { return CalDateTime(date.year, date.month, date.day, 23, 59, 59); }

// A day's key: in date order like its day number, without the divisions that a walk of every
// answered day would pay for. The loaded counts and the rows are keyed by it.
int PackedDay(const CalDateTime& date) { return (date.year << 9) | (date.month << 5) | date.day; }
// Above every day of its month and below the next month's first.
int MonthEnd(int key) { return key | 31; }

// Rows run newest first and a month's header comes above its days: it is keyed just after the
// month's last day.
int RowKey(int key, bool header) { return key * 2 + (header ? 1 : 0); }

int RowKeyOf(const CalendarEventsRow& row) {
    const int key = PackedDay(row.Date);
    // A header is dated the 1st of its month, so MonthEnd has to lift its key above the days.
    return row.Kind == kEventsMonthRow ? RowKey(MonthEnd(key), true) : RowKey(key, false);
}

}  // namespace

// Gives the first row whose key is not above the one asked for: the row itself or the place to
// insert it. Callers must compare the key to tell which, and must hold m_monthLock.
size_t CCalendarEventsTables::RowAt(int dayKey, bool header) const {
    const int key = RowKey(dayKey, header);
    return size_t(std::lower_bound(m_rows.begin(), m_rows.end(), key,
                                   [](const CalendarEventsRow& row, int k) { return RowKeyOf(row) > k; }) -
                  m_rows.begin());
}

void CCalendarEventsTables::KeepInfo(int dayNumber, const CalendarEventsDay& day) {
    // A day with neither picture nor description leaves an earlier entry as it is. m_info is keyed
    // by day number, not by PackedDay.
    if (day.PictureID || !day.Description.empty())
        m_info[dayNumber] = {day.PictureID, day.Description};
}

// Adds a day or replaces its count. The caller holds m_monthLock.
void CCalendarEventsTables::AddDay(const CalendarEventsDay& day) {
    const int key = PackedDay(day.Date);
    const int last = MonthEnd(key);
    // The header is settled before the day. The day's row goes in below it, so `header` is still
    // the right index when its count is raised.
    size_t header = RowAt(last, true);
    if (header == m_rows.size() || RowKeyOf(m_rows[header]) != RowKey(last, true)) {
        CalendarEventsRow row{kEventsMonthRow, CalDateTime(day.Date.year, day.Date.month, 1, 0, 0, 0), 0};
        m_rows.insert(m_rows.begin() + std::ptrdiff_t(header), row);
    }
    const size_t at = RowAt(key, false);
    if (at < m_rows.size() && RowKeyOf(m_rows[at]) == RowKey(key, false)) {
        m_rows[at].Count = day.Count;
    } else {
        m_rows.insert(m_rows.begin() + std::ptrdiff_t(at), {kEventsDayRow, DayStart(day.Date), day.Count});
        // A header counts the day rows of its month, not their items, so a day that only gets a
        // new count leaves it alone.
        ++m_rows[header].Count;
    }
    KeepInfo(CalDateTimeToDayNumber(day.Date), day);
}

void CCalendarEventsTables::RemoveDay(int dayKey) {
    const size_t at = RowAt(dayKey, false);
    if (at >= m_rows.size() || RowKeyOf(m_rows[at]) != RowKey(dayKey, false)) return;
    // Must come before the erase, as the day number is taken from the row.
    m_info.erase(CalDateTimeToDayNumber(m_rows[at].Date));
    m_rows.erase(m_rows.begin() + std::ptrdiff_t(at));
    const size_t header = RowAt(MonthEnd(dayKey), true);
    // The last day of a month takes the header with it, so no empty month stays in the list.
    if (header < m_rows.size() && --m_rows[header].Count == 0) m_rows.erase(m_rows.begin() + std::ptrdiff_t(header));
}

// Works out the differences first and writes afterwards. m_monthLock and m_countsLock are taken
// one after the other, not nested, so a reader may briefly see new rows with the old counts.
CCalendarEventsTables::LoadResult CCalendarEventsTables::Load(const std::vector<CalendarEventsDay>& days,
                                                              const std::function<bool()>& quit) {
    // Held to the end, so that no other load changes m_loadedCounts between the comparison and the
    // update.
    std::lock_guard<std::mutex> load(m_loadLock);
    LoadResult result;
    if (LoadSameDays(days, quit, &result)) return result;
    // The days with items (PackedDay) and their counts, newest first. The cache answers oldest first
    // with one record a day, which gives them in one walk; any other answer is sorted, where
    // `order` keeps each key's place in `days`.
    DayKeys counts;
    counts.reserve(days.size());
    bool straight = true;
    for (size_t i = 0; i < days.size() && straight; ++i) {
        const int key = PackedDay(days[i].Date);
        // A count of 0 or less, a repeated day or a step back in time ends the short way.
        straight = days[i].Count > 0 && (counts.empty() || counts.back().first < key);
        counts.emplace_back(key, days[i].Count);
    }
    std::vector<std::pair<int, int>> order;
    if (straight) {
        std::reverse(counts.begin(), counts.end());
    } else {
        order.reserve(days.size());
        for (size_t i = 0; i < days.size(); ++i)
            if (days[i].Count > 0) order.emplace_back(PackedDay(days[i].Date), int(i));
        auto newer = [](const std::pair<int, int>& a, const std::pair<int, int>& b) { return a.first > b.first; };
        // An answer that is already newest first is used as it is, and one that is oldest first
        // needs only the reversal. The sort is left for mixed ones.
        if (!std::is_sorted(order.begin(), order.end(), newer)) {
            std::reverse(order.begin(), order.end());
            if (!std::is_sorted(order.begin(), order.end(), newer)) std::stable_sort(order.begin(), order.end(), newer);
        }
        // Equal keys are neighbours by now and the first one stays. For a day given twice that is
        // the earlier record of a newest-first answer, and otherwise the later one, because of the
        // reversal.
        order.erase(std::unique(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
                    order.end());
        // Overwrites whatever the broken-off walk above had put into `counts`.
        counts.resize(order.size());
        for (size_t i = 0; i < order.size(); ++i) counts[i] = {order[i].first, days[size_t(order[i].second)].Count};
    }
    // The place in `days` of the i-th key.
    auto source = [&](size_t i) { return straight ? int(days.size() - 1 - i) : order[i].second; };

    // What differs from the last load, found in one walk of both lists.
    std::vector<int> upserts;  // indices into days
    std::vector<int> vanished;
    {
        std::lock_guard<std::mutex> hold(m_countsLock);
        result.Full = !m_loaded;
        if (!result.Full) {
            size_t i = 0, j = 0;
            const DayKeys& loaded = m_loadedCounts;
            // Both lists run newest first, so the larger key is the one the other list lacks. With
            // the 15th at 4 and the 12th at 2 loaded, an answer of the 16th at 1 and the 15th at 5
            // adds the 16th, changes the 15th and removes the 12th.
            while (i < counts.size() || j < loaded.size()) {
                if (j == loaded.size() || (i < counts.size() && counts[i].first > loaded[j].first)) {
                    upserts.push_back(source(i++));
                    ++result.Added;
                } else if (i == counts.size() || loaded[j].first > counts[i].first) {
                    vanished.push_back(loaded[j++].first);
                } else {
                    if (counts[i].second != loaded[j].second) {
                        upserts.push_back(source(i));
                        ++result.Changed;
                    }
                    ++i;
                    ++j;
                }
            }
            result.Removed = int(vanished.size());
        }
    }
    // The last chance to stop. Nothing has been written yet, so the next load still compares with
    // the same counts.
    if (quit && quit()) {
        result.Quit = true;
        return result;
    }

    // The first load builds the whole list outside the lock, and readers wait only for the swap.
    if (result.Full) {
        std::vector<CalendarEventsRow> rows;
        std::unordered_map<int, DayInfo> info;
        // Leaves room for one header per 28 days. Sparse months need more, and the vector then
        // grows.
        rows.reserve(counts.size() + counts.size() / 28 + 1);
        int month = -1;
        size_t header = 0;
        for (size_t i = 0; i < counts.size(); ++i) {
            const CalendarEventsDay& day = days[size_t(source(i))];
            if (CalendarMonthKey(day.Date) != month) {
                month = CalendarMonthKey(day.Date);
                header = rows.size();
                rows.push_back({kEventsMonthRow, CalDateTime(day.Date.year, day.Date.month, 1, 0, 0, 0), 0});
            }
            CalendarEventsRow row{kEventsDayRow, day.Date, day.Count};
            row.Date.hour = row.Date.minute = row.Date.second = 0;
            rows.push_back(row);
            ++rows[header].Count;
            if (day.PictureID || !day.Description.empty())
                info[CalDateTimeToDayNumber(day.Date)] = {day.PictureID, day.Description};
        }
        result.Added = int(counts.size());
        // Declared after `rows` and `info`, so the lock is released before the swapped-out
        // contents are freed.
        std::lock_guard<std::mutex> hold(m_monthLock);
        m_rows.swap(rows);
        m_info.swap(info);
    } else if (!upserts.empty() || !vanished.empty()) {
        std::lock_guard<std::mutex> hold(m_monthLock);
        for (int index : upserts) AddDay(days[size_t(index)]);
        for (int key : vanished) RemoveDay(key);
    }
    {
        // Keeps the counts that the next load is compared with, so they must match the rows just
        // written.
        std::lock_guard<std::mutex> hold(m_countsLock);
        m_loadedCounts.swap(counts);
        m_loaded = true;
    }
    return result;
}

// Returns false, with `result` untouched, when the general path has to do the work. True means the
// load is finished or was told to quit.
bool CCalendarEventsTables::LoadSameDays(const std::vector<CalendarEventsDay>& days, const std::function<bool()>& quit,
                                         LoadResult* result) {
    // The usual refresh answers the days of the last load again, oldest first: only counts can
    // differ, found in one walk and stored in place without building the keys again.
    std::vector<size_t> changed;
    const size_t n = days.size();
    {
        std::lock_guard<std::mutex> hold(m_countsLock);
        // An empty answer goes to the general path too, which removes the rows that are left.
        if (!m_loaded || n == 0 || m_loadedCounts.size() != n) return false;
        const std::pair<int, int>* loaded = m_loadedCounts.data() + n;
        for (size_t i = 0; i < n; ++i) {
            // The loaded list is newest first and `days` oldest first, so one is walked from its
            // end while the other goes forward.
            --loaded;
            if (PackedDay(days[i].Date) != loaded->first) return false;
            if (days[i].Count == loaded->second) continue;
            if (days[i].Count <= 0) return false;  // a day gone: the general path removes it
            changed.push_back(i);
        }
    }
    result->Changed = int(changed.size());
    if (quit && quit()) {
        result->Quit = true;
        return true;
    }
    if (changed.empty()) return true;
    {
        // The days are known to have rows, so AddDay only replaces counts here and keeps any new
        // details.
        std::lock_guard<std::mutex> hold(m_monthLock);
        for (size_t i : changed) AddDay(days[i]);
    }
    std::lock_guard<std::mutex> hold(m_countsLock);
    // Place i from the old end is n - 1 - i from the new end: of 3 days, the first of `days` is at
    // index 2. The size is still n, as m_loadLock keeps other loads out.
    for (size_t i : changed) m_loadedCounts[n - 1 - i].second = days[i].Count;
    return true;
}

std::vector<CalendarEventsRow> CCalendarEventsTables::BuildRows(const std::set<int>& collapsedMonths) const {
    std::lock_guard<std::mutex> hold(m_monthLock);
    if (collapsedMonths.empty()) return m_rows;
    std::vector<CalendarEventsRow> rows;
    bool skipping = false;
    for (const CalendarEventsRow& row : m_rows) {
        // A collapsed month keeps its header row, and its days are left out until the next header
        // decides again.
        if (row.Kind == kEventsMonthRow) skipping = collapsedMonths.count(CalendarMonthKey(row.Date)) != 0;
        else if (skipping) continue;
        rows.push_back(row);
    }
    return rows;
}

// Searches the counts of the last finished load and doesn't wait for m_monthLock. A day without
// items gives 0.
int CCalendarEventsTables::GetLoadedCount(const CalDateTime& day) const {
    const int key = PackedDay(day);
    std::lock_guard<std::mutex> hold(m_countsLock);
    auto found = std::lower_bound(m_loadedCounts.begin(), m_loadedCounts.end(), key,
                                  [](const std::pair<int, int>& e, int n) { return e.first > n; });
    return found != m_loadedCounts.end() && found->first == key ? found->second : 0;
}

bool CCalendarEventsTables::SetDescription(const CalDateTime& day, const std::string& text) {
    const int number = CalDateTimeToDayNumber(day);
    const int key = PackedDay(day);
    std::lock_guard<std::mutex> hold(m_monthLock);
    const size_t at = RowAt(key, false);
    // Only a day that has a row can take a description; otherwise m_info would gain an entry that
    // no row refers to.
    if (at >= m_rows.size() || RowKeyOf(m_rows[at]) != RowKey(key, false)) return false;
    m_info[number].Description = text;
    return true;
}

bool CCalendarEventsTables::GetDay(const CalDateTime& day, CalendarEventsDay* out) const {
    const int number = CalDateTimeToDayNumber(day);
    const int key = PackedDay(day);
    std::lock_guard<std::mutex> hold(m_monthLock);
    const size_t at = RowAt(key, false);
    if (at >= m_rows.size() || RowKeyOf(m_rows[at]) != RowKey(key, false)) return false;
    // `out` may be null when the caller only asks whether the day exists. Without details the
    // picture is 0 and the description empty.
    if (out) {
        *out = {m_rows[at].Date, m_rows[at].Count, 0, {}};
        auto info = m_info.find(number);
        if (info != m_info.end()) {
            out->PictureID = info->second.PictureID;
            out->Description = info->second.Description;
        }
    }
    return true;
}

size_t CCalendarEventsTables::GetMonthCount() const {
    std::lock_guard<std::mutex> hold(m_monthLock);
    return size_t(std::count_if(m_rows.begin(), m_rows.end(), [](const CalendarEventsRow& r) { return r.Kind == kEventsMonthRow; }));
}

size_t CCalendarEventsTables::GetRowCount() const {
    std::lock_guard<std::mutex> hold(m_monthLock);
    return m_rows.size();
}

// Turns selected row indices into merged date ranges. Indices outside the list and repeated ones
// are dropped.
CalendarRangeList CalendarEventsRangesOfRows(const std::vector<CalendarEventsRow>& rows,
                                             const std::vector<int>& selected) {
    std::vector<int> indices;
    for (int index : selected)
        if (index >= 0 && size_t(index) < rows.size()) indices.push_back(index);
    // Sorted downwards, so the binary search in `chosen` needs the same std::greater.
    std::sort(indices.begin(), indices.end(), std::greater<>());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    auto chosen = [&indices](size_t row) { return std::binary_search(indices.begin(), indices.end(), int(row), std::greater<>()); };
    // Each day's header, and the months selected whole: every day, or the collapsed header.
    std::vector<size_t> headerOf(rows.size(), 0);
    std::vector<int> selectedDays(rows.size(), 0);
    for (size_t i = 0, header = 0; i < rows.size(); ++i) {
        if (rows[i].Kind == kEventsMonthRow) header = i;
        headerOf[i] = header;
        if (rows[i].Kind == kEventsDayRow && chosen(i)) ++selectedDays[header];
    }
    auto whole = [&](size_t header) {
        // No day row below the header means that the month is collapsed.
        const bool collapsed = header + 1 >= rows.size() || rows[header + 1].Kind == kEventsMonthRow;
        // A collapsed month counts as whole if its header is chosen, an open one only if its days
        // are: with 3 day rows, choosing the header and 2 days is not enough.
        return rows[header].Kind == kEventsMonthRow &&
               (collapsed ? chosen(header) : selectedDays[header] == rows[header].Count);
    };
    // Rows run newest first: walking them backwards hands the merge ranges in date order.
    CalendarRangeList list;
    for (size_t i = rows.size(); i-- > 0;) {
        const CalendarEventsRow& row = rows[i];
        if (row.Kind == kEventsMonthRow) {
            if (whole(i)) {
                // A whole month becomes the full calendar month, including days without a row.
                // With rows for 3, 9 and 20 March all chosen, the range is 1 March to 31 March at
                // 23:59:59.
                const int last = CalDateTime::GetDaysInMonth(row.Date.year, row.Date.month);
                list.Add({CalDateTime(row.Date.year, row.Date.month, 1, 0, 0, 0),
                          CalDateTime(row.Date.year, row.Date.month, last, 23, 59, 59)});
            }
        } else if (chosen(i) && !whole(headerOf[i])) {
            list.Add({DayStart(row.Date), DayEnd(row.Date)});
        }
    }
    // Merges until a pass no longer makes the list shorter. The + 1 lets the first pass run.
    for (int size = list.GetSize() + 1; list.GetSize() < size;) {
        size = list.GetSize();
        MergeRanges(list);
    }
    return list;
}

std::vector<int> CalendarEventsRowsOfRanges(const std::vector<CalendarEventsRow>& rows, const CalendarRangeList& ranges) {
    std::vector<int> out;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].Kind != kEventsDayRow) continue;
        const CalDateTime start = DayStart(rows[i].Date);
        const CalDateTime end = DayEnd(rows[i].Date);
        for (const CalendarRange& range : ranges.Ranges()) {
            // A range may be given backwards, as from a drag towards earlier dates, so its ends
            // are put in order first.
            const CalDateTime& low = range.Start <= range.End ? range.Start : range.End;
            const CalDateTime& high = range.Start <= range.End ? range.End : range.Start;
            if (low <= end && start <= high) {
                out.push_back(int(i));
                // One match is enough. Without the break, a row met by two ranges would be listed
                // twice.
                break;
            }
        }
    }
    return out;
}

bool CalendarEventsShouldBrowse(const CalendarRangeList& shown, const CalendarRangeList& selected,
                                bool filteringByDates) {
    // Browsing is skipped only when the date filter is on and already shows these ranges. With the
    // filter off, equal ranges still browse.
    return !(filteringByDates && shown == selected);
}

std::wstring CalendarEventsOneLine(const std::wstring& text) {
    std::wstring out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // So "a\r\nb" becomes "a b" with one space, not two.
        if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') continue;  // the LF makes the space
        out += text[i] == L'\n' || text[i] == L'\t' ? L' ' : text[i];
    }
    return out;
}

// Finds the row to go to for a date, which needn't have a row itself. An empty list gives -1.
int CalendarEventsRowOfDate(const std::vector<CalendarEventsRow>& rows, const CalDateTime& date) {
    if (rows.empty()) return -1;
    const CalDateTime day = DayStart(date);
    for (size_t i = 0; i < rows.size(); ++i) {
        // The first day row on or before the date wins, or the header of an earlier month. With
        // rows for 20 and 10 March, 15 March finds the 10th; with only the 20th, it finds the next
        // older month's header.
        if (rows[i].Kind == kEventsDayRow ? rows[i].Date <= day : CalendarMonthKey(rows[i].Date) < CalendarMonthKey(day))
            return int(i);
    }
    // The date is older than the whole list, so the last row is the nearest.
    return int(rows.size()) - 1;
}

// What one worker needs, handed over on the heap. It has its own hold on the quit flag, because
// StartLoad replaces m_quit while an older worker may still run.
struct CCalendarEventsLoader::Job {
    CCalendarEventsLoader* Owner;
    CThreadStore::QuitPtr Quit;
};

CCalendarEventsLoader::CCalendarEventsLoader(CCalendarEventsTables& tables, Source source, Post post)
    : m_tables(tables), m_source(std::move(source)), m_post(std::move(post)) {}

CCalendarEventsLoader::~CCalendarEventsLoader() {
    m_threads.StopAllThreads(0);
    std::unique_lock<std::mutex> hold(m_busyLock);
    // Run uses the owner's tables, source and post until it calls Finish, so the members must
    // outlive the last worker.
    m_idle.wait(hold, [this] { return m_busy == 0; });
}

// Replaces a load in progress with a new one. m_quit is used without a lock, so calls must not
// overlap.
bool CCalendarEventsLoader::StartLoad() {
    if (m_quit) m_quit->SetQuitRequested(1);
    m_quit = CThreadStore::QuitPtr(new CThreadStore::CQuitThread);
    {
        std::lock_guard<std::mutex> hold(m_busyLock);
        // Counted before the worker starts. Counted later, a quick worker could call Finish first
        // and take m_busy below 0.
        ++m_busy;
    }
    auto* job = new Job{this, m_quit};
    if (StartStoreWorker(m_threads, m_quit, &CCalendarEventsLoader::Run, job)) return true;
    delete job;
    // No worker will run, so the count is taken back here, or the destructor would wait forever.
    Finish();
    return false;
}

int CCalendarEventsLoader::GetBusy() const {
    std::lock_guard<std::mutex> hold(m_busyLock);
    return m_busy;
}

void CCalendarEventsLoader::Finish() {
    std::lock_guard<std::mutex> hold(m_busyLock);
    --m_busy;
    // Notified under the lock: the destructor can't return from its wait and destroy m_idle before
    // this call is done.
    m_idle.notify_all();
}

uint32_t CCalendarEventsLoader::Run(void* data) {
    Job* job = static_cast<Job*>(data);
    CCalendarEventsLoader* owner = job->Owner;
    // Copied out so that the job can be freed at once and the flag stays valid to the end of the
    // run.
    const CThreadStore::QuitPtr quit = job->Quit;
    delete job;
    auto quitting = [&quit] { return quit->IsQuitRequested() != 0; };
    // A load replaced before it got going doesn't ask the source at all.
    if (!quitting()) {
        const std::vector<CalendarEventsDay> days = owner->m_source();
        const CCalendarEventsTables::LoadResult result = owner->m_tables.Load(days, quitting);
        // A load that was told to quit posts nothing, since it changed no rows.
        if (!result.Quit) {
            // Posted only after Load has returned, so whoever handles the messages can read the
            // new rows. They go out in this order, with the same result.
            owner->m_post(kEventsLoadedMessage, result);
            owner->m_post(kEventsRebuildMessage, result);
            owner->m_post(kEventsLayoutMessage, result);
        }
    }
    quit->Detach();
    // The owner may be freed as soon as the count falls.
    owner->Finish();
    return 0;
}
