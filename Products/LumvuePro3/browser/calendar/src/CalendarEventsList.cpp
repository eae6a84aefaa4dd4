#include "BrowserCalendar/CalendarEventsList.h"

#include <algorithm>
#include <utility>

#include "Browser/StoreWorker.h"

namespace {

CalDateTime DayStart(const CalDateTime& date) { return CalDateTime(date.year, date.month, date.day, 0, 0, 0); }
CalDateTime DayEnd(const CalDateTime& date) { return CalDateTime(date.year, date.month, date.day, 23, 59, 59); }

}  // namespace

void CCalendarEventsTables::AddDay(const CalendarEventsDay& day) {
    CalendarEventsDay& stored = m_months[CalendarMonthKey(day.Date)][CalDateTimeToDayNumber(day.Date)];
    stored = day;
    stored.Date = DayStart(day.Date);
}

void CCalendarEventsTables::RemoveDay(const CalDateTime& day) {
    auto month = m_months.find(CalendarMonthKey(day));
    if (month == m_months.end()) return;
    month->second.erase(CalDateTimeToDayNumber(day));
    if (month->second.empty()) m_months.erase(month);
}

CCalendarEventsTables::LoadResult CCalendarEventsTables::Load(const std::vector<CalendarEventsDay>& days,
                                                              const std::function<bool()>& quit) {
    std::lock_guard<std::mutex> load(m_loadLock);
    LoadResult result;
    std::unordered_map<int, int> counts;
    counts.reserve(days.size());
    for (const CalendarEventsDay& day : days)
        if (day.Count > 0) counts[CalDateTimeToDayNumber(day.Date)] = day.Count;

    std::unordered_map<int, int> loaded;
    {
        std::lock_guard<std::mutex> hold(m_countsLock);
        result.Full = !m_loaded;
        if (!result.Full) loaded = m_loadedCounts;
    }
    if (quit && quit()) {
        result.Quit = true;
        return result;
    }

    // Only what differs from the last load reaches the month tables.
    std::vector<const CalendarEventsDay*> upserts;
    for (const CalendarEventsDay& day : days) {
        if (day.Count <= 0) continue;
        auto was = loaded.find(CalDateTimeToDayNumber(day.Date));
        if (was == loaded.end()) {
            upserts.push_back(&day);
            ++result.Added;
        } else if (was->second != day.Count) {
            upserts.push_back(&day);
            ++result.Changed;
        }
    }
    std::vector<CalDateTime> vanished;
    for (const auto& [number, count] : loaded) {
        if (counts.count(number)) continue;
        CalDateTime date;
        DayNumberToCalDateTime(number, &date);
        vanished.push_back(date);
    }
    result.Removed = int(vanished.size());
    {
        std::lock_guard<std::mutex> hold(m_monthLock);
        if (result.Full) m_months.clear();
        for (const CalendarEventsDay* day : upserts) AddDay(*day);
        for (const CalDateTime& date : vanished) RemoveDay(date);
    }
    {
        std::lock_guard<std::mutex> hold(m_countsLock);
        m_loadedCounts = std::move(counts);
        m_loaded = true;
    }
    return result;
}

std::vector<CalendarEventsRow> CCalendarEventsTables::BuildRows(const std::set<int>& collapsedMonths) const {
    std::vector<CalendarEventsRow> rows;
    std::lock_guard<std::mutex> hold(m_monthLock);
    for (const auto& [key, monthDays] : m_months) {
        const CalDateTime& first = monthDays.begin()->second.Date;
        rows.push_back({kEventsMonthRow, CalDateTime(first.year, first.month, 1, 0, 0, 0), int(monthDays.size())});
        if (collapsedMonths.count(key)) continue;
        for (const auto& entry : monthDays) rows.push_back({kEventsDayRow, entry.second.Date, entry.second.Count});
    }
    return rows;
}

int CCalendarEventsTables::GetLoadedCount(const CalDateTime& day) const {
    std::lock_guard<std::mutex> hold(m_countsLock);
    auto found = m_loadedCounts.find(CalDateTimeToDayNumber(day));
    return found == m_loadedCounts.end() ? 0 : found->second;
}

bool CCalendarEventsTables::SetDescription(const CalDateTime& day, const std::string& text) {
    std::lock_guard<std::mutex> hold(m_monthLock);
    auto month = m_months.find(CalendarMonthKey(day));
    if (month == m_months.end()) return false;
    auto found = month->second.find(CalDateTimeToDayNumber(day));
    if (found == month->second.end()) return false;
    found->second.Description = text;
    return true;
}

bool CCalendarEventsTables::GetDay(const CalDateTime& day, CalendarEventsDay* out) const {
    std::lock_guard<std::mutex> hold(m_monthLock);
    auto month = m_months.find(CalendarMonthKey(day));
    if (month == m_months.end()) return false;
    auto found = month->second.find(CalDateTimeToDayNumber(day));
    if (found == month->second.end()) return false;
    if (out) *out = found->second;
    return true;
}

size_t CCalendarEventsTables::GetMonthCount() const {
    std::lock_guard<std::mutex> hold(m_monthLock);
    return m_months.size();
}

CalendarRangeList CalendarEventsRangesOfRows(const std::vector<CalendarEventsRow>& rows,
                                             const std::vector<int>& selected) {
    std::vector<int> indices;
    for (int index : selected)
        if (index >= 0 && size_t(index) < rows.size()) indices.push_back(index);
    // Rows run newest first: walking them backwards hands the merge ranges in date order.
    std::sort(indices.begin(), indices.end(), std::greater<>());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    CalendarRangeList list;
    for (int index : indices) {
        const CalendarEventsRow& row = rows[size_t(index)];
        if (row.Kind == kEventsDayRow) {
            list.Add({DayStart(row.Date), DayEnd(row.Date)});
            continue;
        }
        const bool collapsed = size_t(index) + 1 >= rows.size() || rows[size_t(index) + 1].Kind == kEventsMonthRow;
        if (collapsed) {
            const int last = CalDateTime::GetDaysInMonth(row.Date.year, row.Date.month);
            list.Add({CalDateTime(row.Date.year, row.Date.month, 1, 0, 0, 0),
                      CalDateTime(row.Date.year, row.Date.month, last, 23, 59, 59)});
        }
    }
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
            const CalDateTime& low = range.Start <= range.End ? range.Start : range.End;
            const CalDateTime& high = range.Start <= range.End ? range.End : range.Start;
            if (low <= end && start <= high) {
                out.push_back(int(i));
                break;
            }
        }
    }
    return out;
}

bool CalendarEventsShouldBrowse(const CalendarRangeList& shown, const CalendarRangeList& selected,
                                bool filteringByDates) {
    return !(filteringByDates && shown == selected);
}

int CalendarEventsRowOfDate(const std::vector<CalendarEventsRow>& rows, const CalDateTime& date) {
    if (rows.empty()) return -1;
    const CalDateTime day = DayStart(date);
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].Kind == kEventsDayRow ? rows[i].Date <= day : CalendarMonthKey(rows[i].Date) < CalendarMonthKey(day))
            return int(i);
    }
    return int(rows.size()) - 1;
}

struct CCalendarEventsLoader::Job {
    CCalendarEventsLoader* Owner;
    CThreadStore::QuitPtr Quit;
};

CCalendarEventsLoader::CCalendarEventsLoader(CCalendarEventsTables& tables, Source source, Post post)
    : m_tables(tables), m_source(std::move(source)), m_post(std::move(post)) {}

CCalendarEventsLoader::~CCalendarEventsLoader() {
    m_threads.StopAllThreads(0);
    std::unique_lock<std::mutex> hold(m_busyLock);
    m_idle.wait(hold, [this] { return m_busy == 0; });
}

bool CCalendarEventsLoader::StartLoad() {
    if (m_quit) m_quit->SetQuitRequested(1);
    m_quit = CThreadStore::QuitPtr(new CThreadStore::CQuitThread);
    {
        std::lock_guard<std::mutex> hold(m_busyLock);
        ++m_busy;
    }
    auto* job = new Job{this, m_quit};
    if (StartStoreWorker(m_threads, m_quit, &CCalendarEventsLoader::Run, job)) return true;
    delete job;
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
    m_idle.notify_all();
}

uint32_t CCalendarEventsLoader::Run(void* data) {
    Job* job = static_cast<Job*>(data);
    CCalendarEventsLoader* owner = job->Owner;
    const CThreadStore::QuitPtr quit = job->Quit;
    delete job;
    auto quitting = [&quit] { return quit->IsQuitRequested() != 0; };
    if (!quitting()) {
        const std::vector<CalendarEventsDay> days = owner->m_source();
        const CCalendarEventsTables::LoadResult result = owner->m_tables.Load(days, quitting);
        if (!result.Quit) {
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
