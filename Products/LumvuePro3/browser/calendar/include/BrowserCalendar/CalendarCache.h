// The calendar's date-count cache: how many catalogued items carry a date in each month, day or
// hour that a calendar control shows. One per calendar view. The controls ask for the ranges on
// screen (RequestRange) and observe the cache; a worker thread fetches the counts from the
// catalog, keeps the answers for ranges near the screen (the prefetch windows) and answers a range
// seen before from memory. Each Reset starts a range thread that finds the collection's span of
// years.
//
// Threads: the view's user-interface thread calls RequestRange, SetQueryOptions, Reset, the
// next/previous questions and Update, and builds and destroys the cache. Notifications run on the
// worker (kinds 22 to 24), on the caller of RequestRange for an answer from memory, and on range
// threads (kind 25): observers that are windows copy what they need
// (CalendarDateCountSetUT::CloneForPosting) and post it to themselves.
//
// Locks: the queue's and the results' locks are held only for their list operations, never
// across a catalog request or a notification, so the user-interface thread never waits for the
// catalog. A notified result is held by a shared owner: a Reset during the notification frees
// nothing the observer reads.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Browser/ViewCommands.h"
#include "BrowserCalendar/CalendarRange.h"
#include "BrowserTrees/Interlocked.h"
#include "Catalog/records/QueryRecords.h"
#include "Data/AssetStoreParts.h"
#include "Foundation/Observer.h"
#include "Foundation/ThreadLib.h"
#include "Foundation/ThreadStore.h"

class CDataManager;
class IBrowser;

// The calendar view as the cache sees it: its frame and its window's message queue.
class ICalendarView {
public:
    // The view clears the selection of its controls (posted on kind 38).
    static constexpr uint32_t kClearSelectionMessage = 0x0400 + 1;
    // Date fields of items changed: wParam holds their mask (bit 0 to 3); the view's timer then
    // resets the caches when the calendar counts by one of them.
    static constexpr uint32_t kDateFieldsChangedMessage = 0x0400 + 2;

    virtual ~ICalendarView() = default;
    virtual IBrowser* GetBrowser() = 0;
    // Queues the message for the view's window; returns at once.
    virtual void PostViewMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) = 0;
};

// The count kinds: per month (the year view), per day (the month views), per hour (the day view).
enum : int { kCountPerMonth = 0, kCountPerDay = 1, kCountPerHour = 2 };

// One pending request: the range, its count kind and the query options when it was made.
struct CQueryDateCountSet {
    CalDateTime Start, End;
    int Kind = 0;
    CalendarField DateField{1, 10};
    bool UseFileListFilters = true;
};

// One stored answer. Never changed once stored; shared by the tables and the notification.
struct CCalDateCountSet {
    std::vector<CDBDateCountRec> Records;
    CalDateTime Start, End;
};

class CCalendarCache : public Observer, public Observable {
public:
    static constexpr size_t kMaxPending = 5;

    // Starts the worker thread. Either argument may be null: the catalog paths then fail and
    // give empty counts.
    CCalendarCache(CDataManager* dataManager, ICalendarView* view);
    // On the user-interface thread: stops the worker and the range threads and waits for them.
    virtual ~CCalendarCache();
    CCalendarCache(const CCalendarCache&) = delete;
    CCalendarCache& operator=(const CCalendarCache&) = delete;

    // Kind 38 posts kClearSelectionMessage; kind 35 with a date field in its mask posts
    // kDateFieldsChangedMessage. 1 for those two kinds, 0 for others and for null.
    int32_t Update(Observable* observable, UpdateType* update) override;

    // The date field the items are counted by (one of CalendarField's four; any other pair gives
    // empty counts) and whether the file list's type settings apply. Queued requests keep theirs.
    void SetQueryOptions(CalendarField dateField, bool useFileListFilters);

    // False, with nothing done, when start is after end. Otherwise sets the kind's prefetch
    // window and, for a range answered before, notifies its counts at once on this thread; any
    // other range (its end made whole for the kind) is queued for the worker, which notifies.
    virtual bool RequestRange(CalDateTime start, CalDateTime end, int kind);
    // Forgets the queue and the answers and starts a range thread (after a catalog change).
    void Reset();

    // Synchronous, on the caller's thread; the out-parameters stay untouched on failure.
    // Virtual so that the controls' tests answer without a catalog.
    virtual bool GetNextDate(const CalDateTime& date, CalDateTime* next);
    virtual bool GetPreviousDate(const CalDateTime& date, CalDateTime* previous);
    // A count on the caller's thread with the cache's query options and an explicit unit (0 year
    // to 3 hour); false when either day is 0 or the request fails.
    bool QueryDateCountForRange(const CalDateTime& start, const CalDateTime& end, int unit,
                                std::vector<CDBDateCountRec>* records);
    // The request every count path makes: false for an unknown date field, a field the catalog
    // lacks or a failed request (the records then empty).
    bool QueryDateCount(CalendarField dateField, bool useFileListFilters, const CDBTimestamp& start,
                        const CDBTimestamp& end, int unit, std::vector<CDBDateCountRec>& records);

    // Asks the catalog for the first and last dated item and widens them to whole years; true
    // when the stored range changed. A catalog without matching items stores all zeros.
    bool ComputeCollectionRange(CalDateTime* first, CalDateTime* last);
    CalendarRange GetCollectionRange() const;

    // The kind's window of kept answers around the range; false when start is after end.
    bool SetPrefetchWindow(const CalendarRange& range, int kind);
    CalendarRange GetPrefetchWindow(int kind) const;
    // Queues a request, dropping the oldest beyond kMaxPending.
    bool EnqueueQuery(std::unique_ptr<CQueryDateCountSet> request);
    size_t GetPendingCount() const;
    size_t GetStoredCount() const;

private:
    struct ThreadParam;
    enum class RangeAnswer { kFailed, kFound, kEmpty };

    // Counts the thread in m_runningThreads and starts it; a thread that cannot be made is
    // uncounted again and its parameter freed.
    void StartCountedThread(uint32_t (*routine)(void*), ThreadParam* param, const wchar_t* name, bool registered);
    static uint32_t WorkerThread(void* param);
    static uint32_t RangeThread(void* param);
    void ServeQuery(const CQueryDateCountSet& query);
    // The stored answer of the key, if any, and the results' generation at the look-up.
    std::shared_ptr<CCalDateCountSet> FindResult(const std::wstring& key, uint64_t* generation = nullptr);
    bool DequeueQuery(std::unique_ptr<CQueryDateCountSet>& request);
    void ClearQueue();
    void ClearResults();
    void StartRangeThread();
    // Stores a new answer, then evicts what lies outside the kind's window. Under m_resultsLock.
    void StoreResult(const std::wstring& key, std::shared_ptr<CCalDateCountSet> set, int kind);
    void NotifyCounts(int kind, CCalDateCountSet& set);
    RangeAnswer FetchCollectionRange(CalDateTime& first, CalDateTime& last);
    bool StoreCollectionRange(RangeAnswer answer, CalDateTime& first, CalDateTime& last);
    using NeighbourRequest = bool (CCalendarDates::*)(int64_t, bool, const DateQueryFilter&, const CDBTimestamp&,
                                                      CDBTimestamp&);
    bool NeighbourDate(const CalDateTime& date, CalDateTime* out, NeighbourRequest request);
    // The catalog's field ID of the date field; 0 for an unknown pair or an unbound field.
    int64_t DateFieldID(CalendarField field);
    DateQueryFilter ReadFileListFilter();
    CQueryDateCountSet CurrentOptions() const;

    CDataManager* const m_dataManager;
    ICalendarView* const m_view;

    mutable std::mutex m_optionsLock;
    CalendarField m_dateField{1, 10};
    bool m_useFileListFilters = true;

    mutable std::mutex m_queueLock;
    std::deque<std::unique_ptr<CQueryDateCountSet>> m_queue;  // oldest first
    bool m_workSignalled = true;  // the worker looks at the queue before it next waits
    ThreadLib::Semaphore m_workSignal{0, 1};

    mutable std::mutex m_resultsLock;
    std::map<std::wstring, std::shared_ptr<CCalDateCountSet>> m_resultsByKey;
    std::array<std::vector<std::shared_ptr<CCalDateCountSet>>, 3> m_results;  // by kind, sorted by Start
    std::array<CalendarRange, 3> m_windows;
    uint64_t m_resultsGeneration = 0;  // raised by ClearResults

    // Range threads notify under this lock and only while theirs is the newest generation.
    std::mutex m_rangeNotifyLock;
    std::atomic<uint32_t> m_rangeGeneration{0};
    mutable std::mutex m_collectionLock;
    CalendarRange m_collection;

    CThreadStore m_threads;  // the range threads
    CThreadStore::QuitPtr m_workerQuit;
    CWhenZero<unsigned char> m_runningThreads{0, true};  // the worker and every range thread
};

// "%d%s%d%s%d%s%d%s%d" of year, month, day, hour and minute of both ends, each below 10 with a
// leading "0"; seconds do not count.
std::wstring MakeDateCountKey(const CalDateTime& start, const CalDateTime& end);
int CountYearsInRange(const CalendarRange& range);
// 0 for a range whose start is after its end.
int CountMonthsInRange(const CalendarRange& range);
int CountDaysInRange(const CalendarRange& range);
