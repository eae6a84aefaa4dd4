// The date-count cache over the data tests' fake catalog with made assets on known dates: the
// counts of each kind against a count of the fixture, answers from memory, the queue's limit,
// resets, the collection range, the messages to the view, and its threads under load and at
// destruction.
#include "BrowserCalendar/CalendarCache.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <thread>

#include "Browser/BrowserUpdates.h"
#include "Browser/IBrowser.h"
#include "Data/DataManager.h"
#include "Data/DataManagerHooks.h"
#include "Data/MetadataField.h"
#include "CalendarCatalogFixtures.h"
#include "FakeCatalog.h"
#include "Options/Options.h"

namespace CalendarCacheTest_cpp {
namespace {
namespace {

using calendar_test::DatedCatalog;
using calendar_test::kPatience;
using calendar_test::View;

// A control's side: copies every notification as it is told, as windows do before posting.
struct Recorder : Observer {
    int32_t Update(Observable*, UpdateType* update) override {
        std::lock_guard lock(m_lock);
        if (auto* counts = dynamic_cast<CalendarDateCountSetUT*>(update)) {
            if (std::unique_ptr<CalendarDateCountSetUT> copy = counts->CloneForPosting()) m_counts.push_back(std::move(copy));
        } else if (auto* range = dynamic_cast<CalendarDateRangeUT*>(update)) {
            m_ranges.push_back(*range);
        }
        m_changed.notify_all();
        return 1;
    }
    // Waits until `n` count sets have come; the n-th (from 1) is returned as (date text, count).
    std::map<std::string, int> CountsAt(size_t n, int32_t* kind = nullptr) {
        std::unique_lock lock(m_lock);
        EXPECT_TRUE(m_changed.wait_for(lock, kPatience, [&] { return m_counts.size() >= n; })) << n;
        std::map<std::string, int> out;
        if (m_counts.size() < n) return out;
        const CalendarDateCountSetUT& set = *m_counts[n - 1];
        if (kind) *kind = set.kind;
        for (int i = 0; i < set.Count; ++i) out[set.Records[i].Date.FormatDateTime()] = set.Records[i].AssetIDs.GetCount();
        return out;
    }
    CalendarDateRangeUT RangeAt(size_t n) {
        std::unique_lock lock(m_lock);
        EXPECT_TRUE(m_changed.wait_for(lock, kPatience, [&] { return m_ranges.size() >= n; })) << n;
        return m_ranges.size() >= n ? m_ranges[n - 1] : CalendarDateRangeUT();
    }
    size_t CountSets() {
        std::lock_guard lock(m_lock);
        return m_counts.size();
    }
    size_t Ranges() {
        std::lock_guard lock(m_lock);
        return m_ranges.size();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<std::unique_ptr<CalendarDateCountSetUT>> m_counts;
    std::vector<CalendarDateRangeUT> m_ranges;
};

using calendar_test::Gate;

CalDateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return CalDateTime(year, month, day, hour, minute, second);
}
using calendar_test::Stamp;

class CalendarCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_manager = calendar_test::OpenCatalogSession(m_catalog);
        m_catalog.beforeDateRequest = [this] { m_gate.Pass(); };
    }
    void TearDown() override {
        m_cache.reset();
        calendar_test::CloseCatalogSession(m_manager);
    }
    CCalendarCache& Cache() {
        if (!m_cache) {
            m_cache = std::make_unique<CCalendarCache>(m_manager.get(), &m_view);
            m_cache->SetQueryOptions({8, 76}, true);
            m_cache->AddObserver(&m_recorder);
        }
        return *m_cache;
    }
    // The fixture's assets, each a date.
    void Add(const CalDateTime& when) {
        m_catalog.AddDatedAsset(0, Stamp(when));
        m_made.push_back(when);
    }
    // The fixture counted by hand: the first instant of each group with items in [from, to].
    std::map<std::string, int> Expected(const CalDateTime& from, const CalDateTime& to, int kind) {
        std::map<std::string, int> out;
        for (const CalDateTime& t : m_made) {
            if (t < from || t > to) continue;
            const CalDateTime group(t.year, t.month, kind == kCountPerMonth ? 1 : t.day,
                                    kind == kCountPerHour ? t.hour : 0, 0, 0);
            ++out[Stamp(group).FormatDateTime()];
        }
        return out;
    }

    DatedCatalog m_catalog;
    Gate m_gate;
    std::unique_ptr<CDataManager> m_manager;
    View m_view;
    Recorder m_recorder;
    std::unique_ptr<CCalendarCache> m_cache;
    std::vector<CalDateTime> m_made;
};

}  // namespace

TEST(CalendarCacheRules, KeysWindowsAndUnitCounts) {
    EXPECT_EQ(MakeDateCountKey(At(2008, 3, 1), At(2008, 3, 31, 23, 59, 59)), L"200803010000200803312359");
    EXPECT_EQ(MakeDateCountKey(At(2008, 3, 1, 0, 0, 5), At(2008, 3, 31, 23, 59, 0)), L"200803010000200803312359");
    EXPECT_EQ(MakeDateCountKey(At(2008, 11, 12, 13, 14), At(-1, 0, 0)), L"200811121314-100000000");

    struct Row {
        CalendarRange range;
        int years, months, days;
    } rows[] = {
        {{At(2008, 3, 1), At(2008, 3, 31, 23, 59, 59)}, 1, 1, 31},
        {{At(2007, 12, 1), At(2008, 2, 29, 23, 59, 59)}, 2, 3, 91},
        {{At(2008, 2, 28, 23), At(2008, 3, 1, 1)}, 1, 2, 3},
        {{At(2008, 1, 31), At(2008, 2, 15)}, 1, 2, 16},  // a month step from the 31st passes February
        {{At(2008, 5, 1), At(2008, 4, 1)}, 1, 0, 1},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(CountYearsInRange(row.range), row.years) << row.range.Start.month;
        EXPECT_EQ(CountMonthsInRange(row.range), row.months) << row.range.Start.month;
        EXPECT_EQ(CountDaysInRange(row.range), row.days) << row.range.Start.month;
    }
}

TEST_F(CalendarCacheTest, PrefetchWindowsFollowTheVisibleSpan) {
    struct Row {
        int kind;
        CalendarRange range, window;
    } rows[] = {
        {kCountPerMonth, {At(2008, 1, 1), At(2008, 12, 31, 23, 59, 59)}, {At(2004, 1, 1), At(2012, 12, 31, 23, 59, 59)}},
        {kCountPerDay, {At(2008, 3, 1), At(2008, 3, 31, 23, 59, 59)}, {At(2007, 7, 1), At(2008, 11, 30, 23, 59, 59)}},
        {kCountPerHour, {At(2008, 3, 1), At(2008, 3, 1, 23, 59, 59)}, {At(2008, 1, 29), At(2008, 4, 2, 23, 59, 59)}},
    };
    for (const Row& row : rows) {
        EXPECT_TRUE(Cache().RequestRange(row.range.Start, row.range.End, row.kind));
        EXPECT_EQ(Cache().GetPrefetchWindow(row.kind), row.window) << row.kind;
    }
    // Month views over other spans and days, against the stepping written out with the date
    // arithmetic (a value with an hour past the day's end included).
    auto stepped = [](CalDateTime date, int steps, int direction) {
        for (int n = 0; n < steps; ++n) {
            date += CalTimeSpan(direction, 0, 0, 0);
            date += CalTimeSpan(direction * (CalDateTime::GetDaysInMonth(date.year, date.month) - 1), 0, 0, 0);
        }
        return date;
    };
    const CalendarRange months[] = {
        {At(2008, 1, 1), At(2008, 2, 29, 23, 59, 59)}, {At(1999, 12, 1), At(2001, 3, 31, 23, 59, 59)},
        {At(2008, 3, 15, 10), At(2008, 3, 20, 12)},    {At(2008, 1, 31), At(2008, 5, 30, 8, 30)},
        {At(2008, 2, 1, 30), At(2008, 2, 29, 23)},
    };
    for (const CalendarRange& range : months) {
        ASSERT_TRUE(Cache().RequestRange(range.Start, range.End, kCountPerDay));
        const int steps = 8 * CountMonthsInRange(range);
        EXPECT_EQ(Cache().GetPrefetchWindow(kCountPerDay), CalendarRange(stepped(range.Start, steps, -1),
                                                                          stepped(range.End, steps, 1)))
            << range.Start.year << '-' << range.Start.month << '-' << range.Start.day;
    }

    // A range that starts after it ends changes no window and queues nothing.
    const size_t sets = m_recorder.CountSets();
    const CalendarRange window = Cache().GetPrefetchWindow(kCountPerDay);
    EXPECT_FALSE(Cache().RequestRange(At(2009, 2, 1), At(2009, 1, 1), kCountPerDay));
    EXPECT_EQ(Cache().GetPrefetchWindow(kCountPerDay), window);
    EXPECT_EQ(m_recorder.CountSets(), sets);
}

// Months over a year's end, days of a leap February, hours over a day's end.
TEST_F(CalendarCacheTest, CountsOfEachKindMatchTheFixture) {
    for (const CalDateTime& t : {At(2007, 12, 31, 23, 59, 59), At(2008, 1, 1, 0, 0, 0), At(2008, 1, 1, 0, 30),
                                 At(2008, 2, 28, 23, 59, 59), At(2008, 2, 29, 0, 0, 0), At(2008, 2, 29, 12),
                                 At(2008, 2, 29, 23, 59, 59), At(2008, 3, 1), At(2008, 6, 15, 10), At(2009, 1, 1)})
        Add(t);
    struct Row {
        const char* name;
        int kind;
        CalendarRange asked;
        CalDateTime end;  // the end the cache asks the catalog for
        int32_t update;
    } rows[] = {
        {"months of 2007 and 2008", kCountPerMonth, {At(2007, 1, 1), At(2008, 12, 31, 23, 59, 59)},
         At(2008, 12, 31, 23, 59, 59), kUpdateCalendarMonthCounts},
        {"days of February 2008", kCountPerDay, {At(2008, 2, 1), At(2008, 2, 1)}, At(2008, 2, 29, 23, 59, 59),
         kUpdateCalendarDayCounts},
        {"days of December 2007 and January 2008", kCountPerDay, {At(2007, 12, 1), At(2008, 1, 31, 23, 59, 59)},
         At(2008, 1, 31, 23, 59, 59), kUpdateCalendarDayCounts},
        {"hours of 28 and 29 February", kCountPerHour, {At(2008, 2, 28), At(2008, 2, 29, 23, 59, 59)},
         At(2008, 2, 29, 23, 59, 59), kUpdateCalendarHourCounts},
        {"hours of 31 December 2007", kCountPerHour, {At(2007, 12, 31), At(2007, 12, 31, 23, 59, 59)},
         At(2007, 12, 31, 23, 59, 59), kUpdateCalendarHourCounts},
    };
    size_t n = 0;
    int requests = 0;
    for (const Row& row : rows) {
        ASSERT_TRUE(Cache().RequestRange(row.asked.Start, row.asked.End, row.kind)) << row.name;
        int32_t kind = 0;
        const std::map<std::string, int> counts = m_recorder.CountsAt(++n, &kind);
        EXPECT_EQ(counts, Expected(row.asked.Start, row.end, row.kind)) << row.name;
        EXPECT_EQ(kind, row.update) << row.name;
        EXPECT_EQ(m_catalog.Count("GetDateCountByUnit"), ++requests) << row.name;
        // Asked again with the end seconds apart (the same key): answered from memory, at once.
        CalDateTime end = row.asked.End;
        end.second = 30;
        ASSERT_TRUE(Cache().RequestRange(row.asked.Start, end, row.kind));
        EXPECT_EQ(m_recorder.CountSets(), n + 1) << row.name << " not at once";
        EXPECT_EQ(m_recorder.CountsAt(++n), counts) << row.name << " again";
        EXPECT_EQ(m_catalog.Count("GetDateCountByUnit"), requests) << row.name << " again";
    }
    EXPECT_EQ(m_catalog.lastDateFilter.dateField, 9076);
    // The last day view's window (31 December 2007, 32 days on each side) left out 28 and 29
    // February: that answer went at the last store, and the catalog is asked again.
    ASSERT_TRUE(Cache().RequestRange(rows[3].asked.Start, rows[3].asked.End, kCountPerHour));
    EXPECT_EQ(m_recorder.CountsAt(++n), Expected(rows[3].asked.Start, rows[3].end, kCountPerHour));
    EXPECT_EQ(m_catalog.Count("GetDateCountByUnit"), requests + 1);
}

TEST_F(CalendarCacheTest, AFieldOutsideTheCalendarsFourCountsNothingAndAsksNothing) {
    Add(At(2008, 2, 10));
    Cache().SetQueryOptions({3, 18}, true);
    ASSERT_TRUE(Cache().RequestRange(At(2008, 2, 1), At(2008, 2, 1), kCountPerDay));
    EXPECT_TRUE(m_recorder.CountsAt(1).empty());
    EXPECT_EQ(m_catalog.Count("GetDateCountByUnit"), 0);
    std::vector<CDBDateCountRec> records(2);
    EXPECT_FALSE(Cache().QueryDateCountForRange(At(2008, 2, 1), At(2008, 2, 29), 2, &records));
    EXPECT_EQ(records.size(), 2u);  // untouched

    Cache().SetQueryOptions({2, 18}, true);
    ASSERT_TRUE(Cache().QueryDateCountForRange(At(2008, 2, 1), At(2008, 2, 29), 2, &records));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(m_catalog.lastDateFilter.dateField, 9018);
    EXPECT_FALSE(Cache().QueryDateCountForRange(At(2008, 2, 0), At(2008, 2, 29), 2, &records));  // a cleared day
}

TEST_F(CalendarCacheTest, SixQuickRequestsDropTheOldestPending) {
    for (int day = 1; day <= 7; ++day) Add(At(2008, 3, day, 10));
    Cache();
    m_gate.Close();
    auto day = [](int d) { return CalendarRange(At(2008, 3, d), At(2008, 3, d, 23, 59, 59)); };
    ASSERT_TRUE(Cache().RequestRange(day(1).Start, day(1).End, kCountPerHour));
    m_gate.WaitForWaiter();  // the worker is in the catalog with day 1
    for (int d = 2; d <= 7; ++d) ASSERT_TRUE(Cache().RequestRange(day(d).Start, day(d).End, kCountPerHour));
    EXPECT_EQ(Cache().GetPendingCount(), CCalendarCache::kMaxPending);
    m_gate.Open();
    const int served[] = {1, 3, 4, 5, 6, 7};  // day 2 was dropped unseen
    for (size_t n = 0; n < std::size(served); ++n)
        EXPECT_EQ(m_recorder.CountsAt(n + 1), Expected(day(served[n]).Start, day(served[n]).End, kCountPerHour)) << n;
    EXPECT_EQ(m_catalog.Count("GetDateCountByUnit"), 6);
}

TEST_F(CalendarCacheTest, ResetAfterACatalogChangeGivesTheNewCounts) {
    Add(At(2008, 2, 10));
    const CalendarRange february(At(2008, 2, 1), At(2008, 2, 29, 23, 59, 59));
    ASSERT_TRUE(Cache().RequestRange(february.Start, february.End, kCountPerDay));
    EXPECT_EQ(m_recorder.CountsAt(1), Expected(february.Start, february.End, kCountPerDay));
    EXPECT_EQ(Cache().GetStoredCount(), 1u);

    Add(At(2008, 2, 10, 14));
    Add(At(2008, 2, 11));
    Cache().Reset();
    EXPECT_EQ(Cache().GetStoredCount(), 0u);
    ASSERT_TRUE(Cache().RequestRange(february.Start, february.End, kCountPerDay));
    const std::map<std::string, int> now = m_recorder.CountsAt(2);
    EXPECT_EQ(now, Expected(february.Start, february.End, kCountPerDay));
    EXPECT_EQ(now.size(), 2u);
    EXPECT_EQ(m_catalog.Count("GetDateCountByUnit"), 2);
}

TEST_F(CalendarCacheTest, TheCollectionRangeIsWidenedToWholeYearsOrAllZeros) {
    Cache().Reset();
    CalendarDateRangeUT range = m_recorder.RangeAt(1);
    EXPECT_EQ(range.kind, kUpdateCalendarCollectionRange);
    EXPECT_EQ(range.Start, CalDateTime());
    EXPECT_EQ(range.End, CalDateTime());

    Add(At(2008, 5, 10, 13, 14, 15));
    Cache().Reset();
    range = m_recorder.RangeAt(2);
    EXPECT_EQ(range.Start, At(2008, 1, 1));
    EXPECT_EQ(range.End, At(2008, 12, 31, 23, 59, 59));
    CalDateTime first, last;
    EXPECT_FALSE(Cache().ComputeCollectionRange(&first, &last));  // unchanged since
    EXPECT_EQ(first, At(2008, 1, 1));

    Add(At(2011, 2, 3));
    EXPECT_TRUE(Cache().ComputeCollectionRange(&first, &last));
    EXPECT_EQ(last, At(2011, 12, 31, 23, 59, 59));

    CalDateTime next(1, 1, 1, 1, 1, 1);
    ASSERT_TRUE(Cache().GetNextDate(At(2008, 6, 1), &next));
    EXPECT_EQ(next, At(2011, 2, 3));
    ASSERT_TRUE(Cache().GetPreviousDate(At(2008, 6, 1), &next));
    EXPECT_EQ(next, At(2008, 5, 10, 13, 14, 15));
    EXPECT_FALSE(Cache().GetNextDate(At(2012, 1, 1), &next));
    EXPECT_EQ(next, At(2008, 5, 10, 13, 14, 15));  // untouched
}

TEST_F(CalendarCacheTest, FrameUpdatesReachTheViewAsMessages) {
    DatabaseAssetUpdatedUT dates;
    dates.kind = kUpdateDatabaseAsset;
    struct Row {
        int32_t kind;
        int32_t mask;
        int32_t result;
        bool posted;
        uint32_t message;
    } rows[] = {
        {kUpdateDatabaseAsset, 16, 1, false, 0},
        {kUpdateDatabaseAsset, 5, 1, true, ICalendarView::kDateFieldsChangedMessage},
        {kUpdateKind38, 0, 1, true, ICalendarView::kClearSelectionMessage},
        {kUpdateOptions, 0, 0, false, 0},
    };
    size_t posted = 0;
    for (const Row& row : rows) {
        dates.kind = row.kind;
        dates.value = row.mask;
        EXPECT_EQ(Cache().Update(&m_view.frame, &dates), row.result) << row.kind;
        const auto messages = m_view.Posted();
        ASSERT_EQ(messages.size(), posted + row.posted) << row.kind;
        if (row.posted) {
            EXPECT_EQ(messages.back().first, row.message);
            EXPECT_EQ(messages.back().second, row.kind == kUpdateKind38 ? 0u : uintptr_t(row.mask));
            ++posted;
        }
    }
    EXPECT_EQ(Cache().Update(&m_view.frame, nullptr), 0);
}

// Requests and resets from the user-interface thread while the worker serves a slow catalog and
// an observer copies every notification; then the cache goes with threads still under way.
TEST_F(CalendarCacheTest, RequestsAndResetsUnderLoad) {
    for (int day = 1; day <= 28; ++day) Add(At(2008, 2, day, day % 24));
    m_catalog.beforeDateRequest = [] { std::this_thread::sleep_for(std::chrono::microseconds(200)); };
    for (int i = 0; i < 1000; ++i) {
        const int d = 1 + i % 28;
        if (i % 50 == 49) {
            Cache().Reset();
        } else {
            ASSERT_TRUE(Cache().RequestRange(At(2008, 2, d), At(2008, 2, d, 23, 59, 59), kCountPerHour));
        }
        EXPECT_LE(Cache().GetPendingCount(), CCalendarCache::kMaxPending);
    }
    // The last request is always served.
    ASSERT_TRUE(Cache().RequestRange(At(2008, 2, 1), At(2008, 2, 29), kCountPerDay));
    std::map<std::string, int> days;
    for (size_t n = 1; days.size() != 28 && n < 2000; ++n) days = m_recorder.CountsAt(n);
    EXPECT_EQ(days.size(), 28u);
    m_cache.reset();
}

// The destructor waits for a range thread that is still in its catalog request, and no thread
// of the cache is left.
TEST_F(CalendarCacheTest, DestructionDuringARangeRequestWaitsForItsThread) {
    Add(At(2008, 5, 10));
    Cache();
    const uint32_t threadsBefore = ThreadLib::GetThreadCount();
    m_gate.Close();
    Cache().Reset();
    m_gate.WaitForWaiter();  // the range thread is in GetDateRange
    std::atomic<bool> destroying{false};
    std::thread opener([&] {
        while (!destroying.load()) std::this_thread::yield();
        m_gate.Open();
    });
    destroying = true;
    m_cache.reset();
    opener.join();
    EXPECT_LE(m_recorder.Ranges(), 1u);
    // The library forgets a thread as it leaves its routine; wait for that state.
    const auto until = std::chrono::steady_clock::now() + kPatience;
    while (ThreadLib::GetThreadCount() >= threadsBefore && std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
    EXPECT_LT(ThreadLib::GetThreadCount(), threadsBefore);  // the worker and the range thread are gone
}

}  // namespace
}  // namespace CalendarCacheTest_cpp
