/*
 * Counts a collection's items per month, day or hour for the calendar controls and keeps the
 * answers in memory, so that a range shown again needs no second catalog query. A request first
 * sets the window of ranges worth keeping, then is notified at once from the stored answers or
 * queued for one worker thread, which queries the catalog, stores the answer and notifies the
 * observers. A reset discards the queue and the answers and starts a thread that finds the first
 * and last year of the collection again. Queue, answers with their windows, options and collection
 * range have a lock each, and generation numbers keep late threads from storing outdated results.
 * The destructor waits until the counter of running threads is back at zero.
 */
#include "BrowserCalendar/CalendarCache.h"

#include <new>
#include <utility>

#include "Browser/BrowserUpdates.h"
#include "Browser/IBrowser.h"
#include "Data/AssetStore.h"
#include "Data/DataManager.h"
#include "Data/MetadataHandler.h"
#include "Notify/UpdateKinds.h"
#include "Notify/ViewerUpdates.h"
#include "Options/FileListOptions.h"
#include "Options/Options.h"

// Belongs to the thread it is passed to, which frees it before lowering the running count. If the
// thread can't be created, StartCountedThread frees it.
struct CCalendarCache::ThreadParam {
    CCalendarCache* owner;
    CThreadStore::QuitPtr quit;
    uint32_t generation;  // of a range thread
};

namespace {

const CalTimeSpan kOneSecond(0, 0, 0, 1);
CalTimeSpan Days(int days) { return CalTimeSpan(days, 0, 0, 0); }

int MonthLength(const CalDateTime& date) { return CalDateTime::GetDaysInMonth(date.year, date.month); }

// The six fields as a catalog time, no time-zone conversion; false for fields that do not form a
// time (a cleared date).
bool ToCatalogTime(const CalDateTime& date, CDBTimestamp& out) {
    FILETIME time{};
    if (!date.ToFileTime(time)) return false;
    out.Set(time);
    return true;
}

// Writes out only on success, so a caller's date survives an empty or unconvertible time.
bool FromCatalogTime(const CDBTimestamp& time, CalDateTime& out) {
    if (time.IsEmpty()) return false;
    CalDateTime value;
    value.SetFromFileTime(time.GetFileTime());
    if (value.day == 0) return false;
    out = value;
    return true;
}

// A date whose fields are all in their ranges (and whose year the day numbers reach).
bool IsPlainDate(const CalDateTime& t) {
    // The month test has to come before MonthLength, so that a length is asked only for months 1
    // to 12.
    return t.year > -4000 && t.year < 1000000 && t.month >= 1 && t.month <= 12 && t.day >= 1 &&
           t.day <= MonthLength(t) && t.hour >= 0 && t.hour < 24 && t.minute >= 0 && t.minute < 60 && t.second >= 0 &&
           t.second < 60;
}

// The prefetch window's step, `steps` times: one day in `direction` (-1 or 1), then the length of
// the month the date has reached, less one. Plain dates step on day numbers, which is the same
// arithmetic without the carries; other values take the carries of the date arithmetic.
void StepMonths(CalDateTime& date, int steps, int direction) {
    // One step back from 1 March 2024 goes to 29 February, whose month has 29 days, and then 28
    // days further to 1 February. One step forward from 31 January goes to 1 February and then 28
    // days on to 29 February.
    if (!IsPlainDate(date)) {
        for (int n = 0; n < steps; ++n) {
            date += Days(direction);
            date += Days(direction * (MonthLength(date) - 1));
        }
        return;
    }
    int number = CalDateTimeToDayNumber(date);
    CalDateTime day;
    for (int n = 0; n < steps; ++n) {
        number += direction;
        DayNumberToCalDateTime(number, &day);
        number += direction * (MonthLength(day) - 1);
    }
    DayNumberToCalDateTime(number, &day);
    // Day numbers come back with the time 12:00:00, so the original time is put back here. A
    // window end at 23:59:59 stays at the end of its day.
    date.Set(day.year, day.month, day.day, date.hour, date.minute, date.second);
}

// A field counts as a date field only if one of the calendar's field commands maps to it.
// DateFieldID refuses the others before asking for a slot.
bool IsCalendarDateField(CalendarField field) {
    for (int command = kCalendarFieldFirstCommand; command <= kCalendarFieldLastCommand; ++command)
        if (CalendarFieldOfCommand(command) == field) return true;
    return false;
}

}  // namespace

// Year without padding, then month, day, hour and minute in two digits, for both ends: 1 March
// 2024 00:00 to 31 March 2024 23:59 gives 202403010000202403312359. Seconds are left out, so
// ranges that differ only in them share one answer. StoreResult rebuilds the key from a set's ends
// to erase it, so the set must carry the same ends as the request.
std::wstring MakeDateCountKey(const CalDateTime& start, const CalDateTime& end) {
    // Written out by hand: a range answered from memory is mostly this text and a look-up.
    std::wstring key;
    key.reserve(32);
    auto number = [&](int value, bool padded) {
        if (padded && value < 10) key += L'0';
        wchar_t digits[12];
        int n = 0;
        // Negating as unsigned also handles the lowest int, whose positive value does not fit an
        // int. The digits are collected last first and appended in reverse.
        unsigned rest = value < 0 ? 0u - unsigned(value) : unsigned(value);
        do {
            digits[n++] = wchar_t(L'0' + rest % 10);
            rest /= 10;
        } while (rest);
        if (value < 0) key += L'-';
        while (n) key += digits[--n];
    };
    for (const CalDateTime* date : {&start, &end}) {
        number(date->year, false);
        number(date->month, true);
        number(date->day, true);
        number(date->hour, true);
        number(date->minute, true);
    }
    return key;
}

// Both end years count: 2020 to 2022 gives 3.
int CountYearsInRange(const CalendarRange& range) { return range.End.year - range.Start.year + 1; }

// From 1 January to 31 March the walk visits 1 February and 1 March and gives 3. From 31 January
// 2023, 31 days lead to 3 March, so the same end gives 2.
int CountMonthsInRange(const CalendarRange& range) {
    if (range.Start > range.End) return 0;
    // Month steps from a day late in a month can pass over a short month: the walk stops when it
    // reaches or passes the end's month instead of waiting to meet it.
    int count = 1;
    CalDateTime running = range.Start;
    while (running.year < range.End.year || (running.year == range.End.year && running.month < range.End.month)) {
        const int days = MonthLength(running);
        // A month without a length would leave the date where it is and the loop without an end.
        if (days <= 0) break;
        running += Days(days);
        ++count;
    }
    return count;
}

// Counts calendar days, ignoring the times: 1 May 23:00 to 2 May 01:00 is 2 days. A reversed range
// still gives 1.
int CountDaysInRange(const CalendarRange& range) {
    const int days = CalDateTimeToDayNumber(range.End) - CalDateTimeToDayNumber(range.Start) + 1;
    return days > 1 ? days : 1;
}

CCalendarCache::CCalendarCache(CDataManager* dataManager, ICalendarView* view)
    : m_dataManager(dataManager), m_view(view) {
    // The quit object must exist before the thread starts, because the worker reads it as soon as
    // it finds the queue empty.
    m_workerQuit.Reset(new CThreadStore::CQuitThread);
    // The worker is not one of m_threads: Reset stops those.
    StartCountedThread(&WorkerThread, new ThreadParam{this, m_workerQuit, 0}, L"Calendar Date Count Thread", false);
}

void CCalendarCache::StartCountedThread(uint32_t (*routine)(void*), ThreadParam* param, const wchar_t* name,
                                        bool registered) {
    // Counted before the thread exists. The thread lowers the count itself when it ends, and the
    // destructor must not see zero while one is being started.
    ++m_runningThreads;
    // Created suspended so that naming and registering are finished before it runs. Once running,
    // it may end and free param, which is still read below.
    const uint32_t tid = ThreadLib::CreateSuspendedThread(routine, param, 0);
    if (!tid) {
        delete param;
        --m_runningThreads;
        return;
    }
    ThreadLib::SetThreadName(tid, name);
    if (registered) m_threads.AddThread(param->quit, tid);
    ThreadLib::StartThread(tid);
}

CCalendarCache::~CCalendarCache() {
    // With the queue emptied, the worker has at most the query in hand to finish before it sees
    // the quit request.
    ClearQueue();
    if (m_runningThreads.Get() != 0) {
        // The request is set before the signal is released. A worker woken the other way round
        // could find no quit request and go back to waiting.
        m_workerQuit->SetQuitRequested(1);
        m_workSignal.Release();
        m_threads.StopAllThreads(0);
        ++m_rangeGeneration;  // range threads still under way end without notifying
        m_runningThreads.GetZeroEvent().Wait();
        m_runningThreads.Get();  // the last thread has left the counter's lock too
    }
    // Cleared only after the wait, since until then the worker may still store an answer.
    ClearResults();
}

// Reacts by posting messages to the view instead of calling into it, so the work happens when the
// view handles its messages. Returns 1 for the two kinds handled here and 0 for others.
int32_t CCalendarCache::Update(Observable*, UpdateType* update) {
    if (!update) return 0;
    if (update->kind == kUpdateDatabaseAsset) {
        const auto* asset = dynamic_cast<const DatabaseAssetUpdatedUT*>(update);
        const int32_t mask = asset ? asset->value : 0;
        // Only a change in the low four bits is posted, but the message carries the whole mask.
        // The step through uint32_t keeps a negative mask from being sign-extended to 64 bits.
        if ((mask & 0xF) && m_view) m_view->PostViewMessage(ICalendarView::kDateFieldsChangedMessage, uintptr_t(uint32_t(mask)), 0);
        return 1;
    }
    if (update->kind == kUpdateKind38) {
        if (m_view) m_view->PostViewMessage(ICalendarView::kClearSelectionMessage, 0, 0);
        return 1;
    }
    return 0;
}

// Stored answers stay and their keys do not contain the options, so answers counted with the old
// field or filter are still found until Reset is called.
void CCalendarCache::SetQueryOptions(CalendarField dateField, bool useFileListFilters) {
    std::lock_guard lock(m_optionsLock);
    m_dateField = dateField;
    m_useFileListFilters = useFileListFilters;
}

// Both options are copied under one lock, so a query never combines the field of one call with the
// filter choice of another. Start, End and Kind are for the caller to fill.
CQueryDateCountSet CCalendarCache::CurrentOptions() const {
    std::lock_guard lock(m_optionsLock);
    CQueryDateCountSet options;
    options.DateField = m_dateField;
    options.UseFileListFilters = m_useFileListFilters;
    return options;
}

// The result tells whether the request was accepted, not whether the counts are known: those
// arrive through NotifyCounts, possibly before this returns. Only a reversed range is refused.
bool CCalendarCache::RequestRange(CalDateTime start, CalDateTime end, int kind) {
    // The window is set before the query is queued, because StoreResult measures the new answer
    // against it and would discard one that lies outside an older window.
    if (!SetPrefetchWindow({start, end}, kind)) return false;
    auto request = std::make_unique<CQueryDateCountSet>(CurrentOptions());
    request->Start = start;
    request->Kind = kind;
    switch (kind) {
    case kCountPerMonth:
        request->End = end;
        break;
    case kCountPerDay: {
        // Whole months: the last second of the month before the one after the range.
        CalDateTime running = start;
        for (int n = CountMonthsInRange({start, end}); n > 0 && MonthLength(running) > 0; --n)
            running += Days(MonthLength(running));
        // For February 2024 the walk goes from 1 February to 1 March, and one second less is 29
        // February 23:59:59. The end falls on a month's end only if start is a first day at
        // midnight.
        request->End = running - kOneSecond;
        break;
    }
    case kCountPerHour:
        // The start's day with the end's time, moved on by the days between: 3 May to 5 May
        // 23:59:59 counts 3 days, so 3 May 23:59:59 plus 2 days.
        request->End = CalDateTime(start.year, start.month, start.day, end.hour, end.minute, end.second) +
                       Days(CountDaysInRange({start, end}) - 1);
        break;
    default:
        return true;
    }
    // A range answered before is notified at once, on this thread; the queue is for the catalog.
    if (std::shared_ptr<CCalDateCountSet> known = FindResult(MakeDateCountKey(request->Start, request->End))) {
        NotifyCounts(kind, *known);
        return true;
    }
    EnqueueQuery(std::move(request));
    return true;
}

// The generation is read under the same lock as the look-up, so that the caller can tell later
// whether a Reset came in between. The returned pointer keeps the set alive even if it is erased
// from the tables meanwhile.
std::shared_ptr<CCalDateCountSet> CCalendarCache::FindResult(const std::wstring& key, uint64_t* generation) {
    std::lock_guard lock(m_resultsLock);
    if (generation) *generation = m_resultsGeneration;
    auto found = m_resultsByKey.find(key);
    return found == m_resultsByKey.end() ? nullptr : found->second;
}

// A query the worker has already taken is not stopped. Its answer is kept out of the new tables by
// the generation that ClearResults raises.
void CCalendarCache::Reset() {
    ClearQueue();
    ClearResults();
    StartRangeThread();
}

// Widens the shown range on both sides to what StoreResult keeps for this kind. A reversed range
// leaves the old window in place.
bool CCalendarCache::SetPrefetchWindow(const CalendarRange& range, int kind) {
    if (range.Start > range.End) return false;
    CalendarRange window = range;
    switch (kind) {
    case kCountPerMonth: {
        // Four times the range's years on each side: a view of 2024 keeps 2020 to 2028.
        const int c = CountYearsInRange(range);
        window.Start.year -= 4 * c;
        window.End.year += 4 * c;
        break;
    }
    case kCountPerDay: {
        // Month by month: a first day stays a first day, a last day a last day.
        const int steps = 8 * CountMonthsInRange(range);
        StepMonths(window.Start, steps, -1);
        StepMonths(window.End, steps, 1);
        break;
    }
    case kCountPerHour: {
        const int c = CountDaysInRange(range);
        window.Start -= Days(32 * c);
        window.End += Days(32 * c);
        break;
    }
    default:
        return true;
    }
    // The windows share the lock of the answers, since the worker reads them while it stores.
    std::lock_guard lock(m_resultsLock);
    m_windows[size_t(kind)] = window;
    return true;
}

CalendarRange CCalendarCache::GetPrefetchWindow(int kind) const {
    if (kind < 0 || kind > 2) return {};
    std::lock_guard lock(m_resultsLock);
    return m_windows[size_t(kind)];
}

bool CCalendarCache::EnqueueQuery(std::unique_ptr<CQueryDateCountSet> request) {
    if (!request) return false;
    // Declared before the lock so that the discarded request is freed after the lock is left.
    std::unique_ptr<CQueryDateCountSet> dropped;
    std::lock_guard lock(m_queueLock);
    m_queue.push_back(std::move(request));
    // One release is enough to wake the worker, which then empties the queue before it waits
    // again. The flag prevents further releases until DequeueQuery has found the queue empty.
    if (m_queue.size() == 1 && !m_workSignalled) {
        m_workSignal.Release();
        m_workSignalled = true;
    }
    // The oldest request gives way and is never notified.
    if (m_queue.size() > kMaxPending) {
        dropped = std::move(m_queue.front());
        m_queue.pop_front();
    }
    return true;
}

bool CCalendarCache::DequeueQuery(std::unique_ptr<CQueryDateCountSet>& request) {
    std::lock_guard lock(m_queueLock);
    if (m_queue.empty()) {
        // Lowered under the lock that found the queue empty, so a request queued from now on
        // releases the signal the worker is about to wait for.
        m_workSignalled = false;
        return false;
    }
    request = std::move(m_queue.front());
    m_queue.pop_front();
    return true;
}

size_t CCalendarCache::GetPendingCount() const {
    std::lock_guard lock(m_queueLock);
    return m_queue.size();
}

size_t CCalendarCache::GetStoredCount() const {
    std::lock_guard lock(m_resultsLock);
    return m_resultsByKey.size();
}

// The signalled flag stays as it is: the woken worker finds the queue empty and lowers it itself.
void CCalendarCache::ClearQueue() {
    std::deque<std::unique_ptr<CQueryDateCountSet>> dropped;
    std::lock_guard lock(m_queueLock);
    dropped.swap(m_queue);
}

// The old answers are freed after the lock is left (the locals go last).
void CCalendarCache::ClearResults() {
    std::map<std::wstring, std::shared_ptr<CCalDateCountSet>> byKey;
    std::array<std::vector<std::shared_ptr<CCalDateCountSet>>, 3> tables;
    {
        std::lock_guard lock(m_resultsLock);
        byKey.swap(m_resultsByKey);
        tables.swap(m_results);
        // Raised together with the swap, under one lock, so that ServeQuery sees either the old
        // tables with the old number or the new ones with the new number.
        ++m_resultsGeneration;
    }
}

// The quit request ends the loop only when the queue is empty. Queries taken after the request are
// freed without being served.
uint32_t CCalendarCache::WorkerThread(void* data) {
    std::unique_ptr<ThreadParam> param(static_cast<ThreadParam*>(data));
    CCalendarCache& cache = *param->owner;
    for (;;) {
        std::unique_ptr<CQueryDateCountSet> query;
        if (!cache.DequeueQuery(query)) {
            if (param->quit->IsQuitRequested()) break;
            cache.m_workSignal.Wait();
            continue;
        }
        if (!param->quit->IsQuitRequested()) cache.ServeQuery(*query);
    }
    // The reference is taken while the cache surely exists, and the parameters are freed before
    // the count falls, because the destructor may go on as soon as it reaches zero.
    CWhenZero<unsigned char>& running = cache.m_runningThreads;
    param.reset();
    --running;  // the cache may be gone from here on
    return 0;
}

void CCalendarCache::ServeQuery(const CQueryDateCountSet& query) {
    // Kind indexes the tables and the windows, so other values must stop here.
    if (query.Kind < 0 || query.Kind > 2) return;
    try {
        const std::wstring key = MakeDateCountKey(query.Start, query.End);

        uint64_t generation = 0;
        // Looked up again, because an equal request ahead in the queue may have been answered
        // since this one was queued.
        std::shared_ptr<CCalDateCountSet> set = FindResult(key, &generation);
        if (!set) {
            // A failed request is an empty answer, stored and notified like any other.
            set = std::make_shared<CCalDateCountSet>();
            set->Start = query.Start;
            set->End = query.End;
            CDBTimestamp start, end;
            if (ToCatalogTime(query.Start, start) && ToCatalogTime(query.End, end))
                QueryDateCount(query.DateField, query.UseFileListFilters, start, end, query.Kind + 1, set->Records);
            // Taken only after the catalog has answered, so that FindResult on other threads does
            // not wait for a query, and left again before the observers are called. An answer of
            // an older generation is not stored but is still notified.
            std::lock_guard lock(m_resultsLock);
            // A Reset while the catalog answered makes this answer one of the old catalog.
            if (generation == m_resultsGeneration) StoreResult(key, set, query.Kind);
        }
        NotifyCounts(query.Kind, *set);
    } catch (const std::bad_alloc&) {
        // the request is dropped; the control asks again when it shows the range again
    }
}

// The caller must hold m_resultsLock. Map and table hold the same sets, so each insertion or
// removal has to touch both. If the key is already there, the first answer stays.
void CCalendarCache::StoreResult(const std::wstring& key, std::shared_ptr<CCalDateCountSet> set, int kind) {
    if (!m_resultsByKey.emplace(key, set).second) return;
    std::vector<std::shared_ptr<CCalDateCountSet>>& table = m_results[size_t(kind)];
    // The table is kept in ascending order of Start, with a new set behind those of equal start.
    auto at = table.begin();
    while (at != table.end() && !((*at)->Start > set->Start)) ++at;
    table.insert(at, std::move(set));
    // What lies outside the window goes, a new answer too (the view scrolled on meanwhile).
    const CalendarRange& window = m_windows[size_t(kind)];
    // Runs from the back, so that erasing an entry does not move those still to be examined. An
    // entry must lie wholly inside the window: one that reaches over an end goes too.
    for (size_t i = table.size(); i-- > 0;) {
        const CCalDateCountSet& entry = *table[i];
        if (entry.Start < window.Start || entry.End > window.End) {
            // The key is built and erased first, while the table still holds the set that entry
            // refers to.
            m_resultsByKey.erase(MakeDateCountKey(entry.Start, entry.End));
            table.erase(table.begin() + std::ptrdiff_t(i));
        }
    }
}

void CCalendarCache::NotifyCounts(int kind, CCalDateCountSet& set) {
    // The three count updates must be numbered in the order of the kinds, since the kind is added
    // to the first one. An empty answer is sent as a null pointer with size 0, which lets
    // observers tell no items from no answer yet.
    CalendarDateCountSetUT update(kUpdateCalendarMonthCounts + kind, set.Records.empty() ? nullptr : set.Records.data(),
                                  int32_t(set.Records.size()));
    NotifyObservers(&update);
}

void CCalendarCache::StartRangeThread() {
    m_threads.StopAllThreads(0);  // older range threads run on but may no longer notify
    // After two resets in a row the threads carry, say, 1 and 2. If thread 1 finishes last, it
    // compares 1 with 2 and ends without storing or notifying.
    const uint32_t generation = ++m_rangeGeneration;
    CThreadStore::QuitPtr quit(new CThreadStore::CQuitThread);
    StartCountedThread(&RangeThread, new ThreadParam{this, quit, generation}, L"Calendar Range Thread", true);
}

uint32_t CCalendarCache::RangeThread(void* data) {
    std::unique_ptr<ThreadParam> param(static_cast<ThreadParam*>(data));
    CCalendarCache& cache = *param->owner;
    try {
        CalDateTime first, last;
        const RangeAnswer answer = cache.FetchCollectionRange(first, last);
        // Only the newest range thread stores and notifies, so that the last range the observers
        // hear of is the one of the last Reset.
        std::lock_guard lock(cache.m_rangeNotifyLock);
        if (param->generation == cache.m_rangeGeneration.load()) {
            cache.StoreCollectionRange(answer, first, last);
            // Reads back what is stored instead of using the answer, so after a failed query the
            // observers are told the range known before.
            const CalendarRange stored = cache.GetCollectionRange();
            CalendarDateRangeUT update(kUpdateCalendarCollectionRange, stored.Start, stored.End);
            cache.NotifyObservers(&update);
        }
    } catch (const std::bad_alloc&) {
    }
    param->quit->Detach();
    CWhenZero<unsigned char>& running = cache.m_runningThreads;
    param.reset();
    --running;  // the cache may be gone from here on
    return 0;
}

// Widens the dates found to whole years: 14 March 2019 and 2 August 2023 give 1 January 2019
// 00:00:00 to 31 December 2023 23:59:59. An empty collection gives two cleared dates, and a
// failure leaves both arguments untouched.
CCalendarCache::RangeAnswer CCalendarCache::FetchCollectionRange(CalDateTime& first, CalDateTime& last) {
    const CQueryDateCountSet options = CurrentOptions();
    const int64_t field = DateFieldID(options.DateField);
    CAssetStore* store = m_dataManager ? m_dataManager->GetAssetStore() : nullptr;
    if (!field || !store) return RangeAnswer::kFailed;
    CDBTimestamp earliest, latest;
    if (!store->GetDateRange(field, !options.UseFileListFilters, ReadFileListFilter(), earliest, latest))
        return RangeAnswer::kFailed;
    if (earliest.IsEmpty() || latest.IsEmpty()) {
        first = last = CalDateTime();
        return RangeAnswer::kEmpty;
    }
    CalDateTime a, b;
    if (!FromCatalogTime(earliest, a) || !FromCatalogTime(latest, b)) return RangeAnswer::kFailed;
    first = CalDateTime(a.year, 1, 1, 0, 0, 0);
    last = CalDateTime(b.year, 12, 31, 23, 59, 59);
    return RangeAnswer::kFound;
}

// True only when a found range differs from the stored one. A change to the empty range is stored
// as well but returns false, and a failure keeps the old range.
bool CCalendarCache::StoreCollectionRange(RangeAnswer answer, CalDateTime& first, CalDateTime& last) {
    if (answer == RangeAnswer::kFailed) return false;
    std::lock_guard lock(m_collectionLock);
    const CalendarRange range(first, last);
    if (range == m_collection) return false;
    m_collection = range;
    return answer == RangeAnswer::kFound;
}

// Queries the catalog on the calling thread and notifies nobody. Either pointer may be null, and
// both dates are filled in even when the range has not changed.
bool CCalendarCache::ComputeCollectionRange(CalDateTime* first, CalDateTime* last) {
    CalDateTime a, b;
    const RangeAnswer answer = FetchCollectionRange(a, b);
    const bool changed = StoreCollectionRange(answer, a, b);
    if (answer != RangeAnswer::kFailed) {
        if (first) *first = a;
        if (last) *last = b;
    }
    return changed;
}

CalendarRange CCalendarCache::GetCollectionRange() const {
    std::lock_guard lock(m_collectionLock);
    return m_collection;
}

// 0 stands for no usable field, and the callers here treat it as a failed query.
int64_t CCalendarCache::DateFieldID(CalendarField field) {
    if (!IsCalendarDateField(field) || !m_dataManager) return 0;
    CMetadataHandler* handler = m_dataManager->GetMetadataHandler();
    return handler ? handler->GetSlotDBID(field.tag) : 0;
}

// Read when a query runs, not when it is requested: a queued request keeps its date field, but
// takes the file list settings in force when the worker serves it.
DateQueryFilter CCalendarCache::ReadFileListFilter() {
    DateQueryFilter filter;  // nothing passes without a frame
    IBrowser* browser = m_view ? m_view->GetBrowser() : nullptr;
    COptions* options = browser ? browser->GetOptions() : nullptr;
    if (!options) return filter;
    OptionsPtr<CFileListOptions> group = options->GetFileListOptions();
    if (!group) return filter;
    // One lock per value, as every reader of the group does.
    auto read = [&](int CFileListOptions::*setting) {
        auto lock = group.Lock();
        return lock.Get()->*setting != 0;
    };
    filter.all = read(&CFileListOptions::m_showAllFiles);
    filter.images = read(&CFileListOptions::m_showImageFiles);
    filter.folders = read(&CFileListOptions::m_showFolders);
    filter.media = read(&CFileListOptions::m_showMediaFiles);
    filter.archives = read(&CFileListOptions::m_showArchiveFiles);
    return filter;
}

bool CCalendarCache::QueryDateCount(CalendarField dateField, bool useFileListFilters, const CDBTimestamp& start,
                                    const CDBTimestamp& end, int unit, std::vector<CDBDateCountRec>& records) {
    // Emptied first, so that a query refused for want of a field or store leaves no records.
    // ServeQuery ignores the result and stores whatever is in the vector.
    records.clear();
    const int64_t field = DateFieldID(dateField);
    CAssetStore* store = m_dataManager ? m_dataManager->GetAssetStore() : nullptr;
    if (!field || !store) return false;
    return store->GetDateCount(field, !useFileListFilters, start, end, unit, ReadFileListFilter(), records);
}

// Goes straight to the catalog on the calling thread, past the queue and the stored answers. The
// unit is the store's own, one higher than the request kinds. The caller's records are replaced
// only on success.
bool CCalendarCache::QueryDateCountForRange(const CalDateTime& start, const CalDateTime& end, int unit,
                                            std::vector<CDBDateCountRec>* records) {
    if (!records || start.day == 0 || end.day == 0) return false;
    CDBTimestamp from, to;
    if (!ToCatalogTime(start, from) || !ToCatalogTime(end, to)) return false;
    const CQueryDateCountSet options = CurrentOptions();
    std::vector<CDBDateCountRec> counts;
    if (!QueryDateCount(options.DateField, options.UseFileListFilters, from, to, unit, counts)) return false;
    *records = std::move(counts);
    return true;
}

// Shared body of the next and previous look-ups, which differ only in the store method passed as
// request. With no neighbour found, or a cleared starting date, out stays unchanged.
bool CCalendarCache::NeighbourDate(const CalDateTime& date, CalDateTime* out, NeighbourRequest request) {
    const CQueryDateCountSet options = CurrentOptions();
    const int64_t field = DateFieldID(options.DateField);
    CAssetStore* store = m_dataManager ? m_dataManager->GetAssetStore() : nullptr;
    CDBTimestamp from, found;
    if (!out || !field || !store || !ToCatalogTime(date, from)) return false;
    if (!(store->*request)(field, !options.UseFileListFilters, ReadFileListFilter(), from, found)) return false;
    return FromCatalogTime(found, *out);
}

bool CCalendarCache::GetNextDate(const CalDateTime& date, CalDateTime* next) {
    return NeighbourDate(date, next, &CCalendarDates::GetNextDate);
}

bool CCalendarCache::GetPreviousDate(const CalDateTime& date, CalDateTime* previous) {
    return NeighbourDate(date, previous, &CCalendarDates::GetPreviousDate);
}
