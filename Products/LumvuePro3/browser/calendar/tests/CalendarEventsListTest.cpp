// The events list's tables: full and incremental loads, the rows, selected rows as date ranges
// and back, and the loader's workers stopping under the list.
#include "BrowserCalendar/CalendarEventsList.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "CalendarTestDates.h"
#include "Foundation/ThreadLib.h"

namespace CalendarEventsListTest_cpp {
namespace {

using calendar_test::At;
using calendar_test::Days;
using calendar_test::Text;

CalendarEventsDay Day(int year, int month, int day, int count) { return {At(year, month, day), count, 0, {}}; }

std::vector<CalendarEventsDay> WholeMonth(int year, int month, int count) {
    std::vector<CalendarEventsDay> days;
    for (int d = 1; d <= CalDateTime::GetDaysInMonth(year, month); ++d) days.push_back(Day(year, month, d, count));
    return days;
}

// The date-count cache as the loader sees it: whatever the test last put there.
class FakeCache {
public:
    void Set(std::vector<CalendarEventsDay> days) {
        std::lock_guard<std::mutex> hold(m_lock);
        m_days = std::move(days);
    }
    std::vector<CalendarEventsDay> Get() const {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_days;
    }

private:
    mutable std::mutex m_lock;
    std::vector<CalendarEventsDay> m_days;
};

std::vector<int> DayRows(const std::vector<CalendarEventsRow>& rows) {
    std::vector<int> out;
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].Kind == kEventsDayRow) out.push_back(int(i));
    return out;
}

}  // namespace

// The loader's workers are the thread library's.
class CalendarEventsListThreads : public ::testing::Test {
protected:
    // The library is ended after the suite, so that the tests that open a catalog session
    // after it find it free to start.
    static void SetUpTestSuite() { ThreadLib::Init(0); }
    static void TearDownTestSuite() { ThreadLib::Shutdown(); }
};

TEST(CalendarEventsList, TheFirstLoadIsFullAndLaterOnesMergeWhatChanged) {
    CCalendarEventsTables tables;
    const auto first = tables.Load({Day(2009, 3, 2, 3), Day(2009, 4, 7, 1), Day(2009, 3, 20, 2), Day(2009, 3, 21, 0)});
    EXPECT_TRUE(first.Full);
    EXPECT_EQ(first.Added, 3);
    const auto rows = tables.BuildRows();
    // Newest month first, its days newest first; the day without items is not listed.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0].Kind, kEventsMonthRow);
    EXPECT_EQ(Text(rows[0].Date), "2009-04-01 00:00:00");
    EXPECT_EQ(rows[0].Count, 1);
    EXPECT_EQ(Text(rows[1].Date), "2009-04-07 00:00:00");
    EXPECT_EQ(rows[2].Kind, kEventsMonthRow);
    EXPECT_EQ(rows[2].Count, 2);
    EXPECT_EQ(Text(rows[3].Date), "2009-03-20 00:00:00");
    EXPECT_EQ(Text(rows[4].Date), "2009-03-02 00:00:00");
    // The full load focuses the newest day.
    EXPECT_EQ(CalendarEventsRowOfDate(rows, rows[1].Date), 1);

    // The same days again, one of them with another count.
    const auto same = tables.Load({Day(2009, 3, 2, 3), Day(2009, 3, 20, 5), Day(2009, 4, 7, 1)});
    EXPECT_FALSE(same.Full);
    EXPECT_EQ(same.Changed, 1);
    EXPECT_EQ(tables.GetLoadedCount(At(2009, 3, 20)), 5);
    EXPECT_EQ(tables.BuildRows()[3].Count, 5);
    ASSERT_EQ(tables.Load({Day(2009, 3, 2, 3), Day(2009, 3, 20, 2), Day(2009, 4, 7, 1)}).Changed, 1);

    // 2009-03-02 goes from 3 to 4 and April's only day vanishes, with its month.
    const auto next = tables.Load({Day(2009, 3, 2, 4), Day(2009, 3, 20, 2)});
    EXPECT_FALSE(next.Full);
    EXPECT_EQ(next.Changed, 1);
    EXPECT_EQ(next.Added, 0);
    EXPECT_EQ(next.Removed, 1);
    const auto after = tables.BuildRows();
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(Text(after[0].Date), "2009-03-01 00:00:00");
    EXPECT_EQ(after[2].Count, 4);
    EXPECT_EQ(tables.GetLoadedCount(At(2009, 3, 2)), 4);
    EXPECT_EQ(tables.GetLoadedCount(At(2009, 4, 7)), 0);
    EXPECT_EQ(tables.GetMonthCount(), 1u);
    // The incremental rebuild keeps the first visible day at the top.
    EXPECT_EQ(CalendarEventsRowOfDate(after, At(2009, 3, 20)), 1);
    // A vanished first day gives the next older row.
    EXPECT_EQ(CalendarEventsRowOfDate(after, At(2009, 4, 7)), 0);
}

TEST(CalendarEventsList, AnIncrementalLoadKeepsDescriptionsOfUnchangedDays) {
    CCalendarEventsTables tables;
    tables.Load({Day(2010, 1, 5, 2)});
    ASSERT_TRUE(tables.SetDescription(At(2010, 1, 5), "Snow & ice"));
    EXPECT_FALSE(tables.SetDescription(At(2010, 1, 6), "no such day"));
    tables.Load({Day(2010, 1, 5, 2), Day(2010, 1, 9, 1)});
    CalendarEventsDay day;
    ASSERT_TRUE(tables.GetDay(At(2010, 1, 5), &day));
    EXPECT_EQ(day.Description, "Snow & ice");
}

TEST(CalendarEventsList, SelectedRowsBrowseMergedDayRanges) {
    CCalendarEventsTables tables;
    auto days = WholeMonth(2009, 3, 1);
    days.push_back(Day(2009, 4, 10, 2));
    days.push_back(Day(2009, 4, 11, 2));
    days.push_back(Day(2009, 4, 20, 2));
    tables.Load(days);
    const auto rows = tables.BuildRows();
    // rows: April header, 20, 11, 10, March header, 31 .. 1
    struct Case {
        const char* name;
        std::vector<int> selected;
        std::string ranges;
    } cases[] = {
        {"every day of March", [&] {
             std::vector<int> s;
             for (int i = 5; i < 36; ++i) s.push_back(i);
             return s;
         }(),
         "[2009-03-01 00:00:00..2009-03-31 23:59:59]"},
        {"two adjacent days", {2, 3}, "[2009-04-10 00:00:00..2009-04-11 23:59:59]"},
        {"days apart", {1, 3}, "[2009-04-10 00:00:00..2009-04-10 23:59:59][2009-04-20 00:00:00..2009-04-20 23:59:59]"},
        // Every day April has items on: the month, days without items included.
        {"every listed day of April", {1, 2, 3}, "[2009-04-01 00:00:00..2009-04-30 23:59:59]"},
        {"April's header with its days", {0, 1, 2, 3}, "[2009-04-01 00:00:00..2009-04-30 23:59:59]"},
        {"a header alone", {0}, ""},
        {"outside the rows", {-1, 99}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Text(CalendarEventsRangesOfRows(rows, c.selected)), c.ranges) << c.name;

    // A collapsed month's header stands for its whole month.
    const auto collapsed = tables.BuildRows({CalendarMonthKey(At(2009, 3, 1))});
    ASSERT_EQ(collapsed.size(), 5u);
    EXPECT_EQ(Text(CalendarEventsRangesOfRows(collapsed, {4})), "[2009-03-01 00:00:00..2009-03-31 23:59:59]");
}

TEST(CalendarEventsList, ADescriptionShowsOnOneLine) {
    struct Case {
        std::wstring text, shown;
    } cases[] = {
        {L"Snow\r\nand ice", L"Snow and ice"}, {L"a\nb\tc", L"a b c"}, {L"lone\r", L"lone\r"},
        {L"\r\n\r\n", L"  "},                {L"Tom & Ann", L"Tom & Ann"},
    };
    for (const Case& c : cases) EXPECT_EQ(CalendarEventsOneLine(c.text), c.shown);
}

TEST(CalendarEventsList, TheSameSelectionIsNotBrowsedAgainWhileDateRangesAreShown) {
    const CalendarRangeList shown{Days(2009, 3, 1, 2)};
    struct Case {
        CalendarRangeList selected;
        bool filtering;
        bool browse;
    } cases[] = {
        {{Days(2009, 3, 1, 2)}, true, false},
        {{Days(2009, 3, 1, 2)}, false, true},
        {{Days(2009, 3, 1, 3)}, true, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalendarEventsShouldBrowse(shown, c.selected, c.filtering), c.browse) << Text(c.selected) << c.filtering;
}

TEST(CalendarEventsList, AViewSelectionSelectsTheDayRowsItMeetsAndNoHeader) {
    CCalendarEventsTables tables;
    tables.Load({Day(2009, 3, 14, 1), Day(2009, 3, 15, 1), Day(2009, 3, 31, 1), Day(2009, 4, 10, 1),
                 Day(2009, 4, 11, 1)});
    const auto rows = tables.BuildRows();
    // rows: April, 11, 10, March, 31, 15, 14
    EXPECT_EQ(CalendarEventsRowsOfRanges(rows, {{At(2009, 3, 15), At(2009, 4, 10, 23, 59, 59)}}),
              (std::vector<int>{2, 4, 5}));
    // Ends in either order, and a range inside one day.
    EXPECT_EQ(CalendarEventsRowsOfRanges(rows, {{At(2009, 4, 11, 23, 0, 0), At(2009, 4, 11, 8, 0, 0)}}),
              (std::vector<int>{1}));
}

TEST_F(CalendarEventsListThreads, LoadsStartedInQuickSuccessionWhileRowsAreSelected) {
    FakeCache cache;
    cache.Set(WholeMonth(2009, 3, 2));
    CCalendarEventsTables tables;
    std::atomic<int> rebuilds{0};
    {
        CCalendarEventsLoader loader(
            tables, [&cache] { return cache.Get(); },
            [&rebuilds](int message, const CCalendarEventsTables::LoadResult&) {
                if (message == kEventsRebuildMessage) rebuilds.fetch_add(1);
            });
        for (int round = 0; round < 3; ++round) {
            cache.Set(round == 1 ? WholeMonth(2009, 4, 3) : WholeMonth(2009, 3, round + 1));
            ASSERT_TRUE(loader.StartLoad());
            // The interface thread reads rows and their counts as the workers merge.
            const auto rows = tables.BuildRows();
            const auto ranges = CalendarEventsRangesOfRows(rows, DayRows(rows));
            CalendarEventsRowsOfRanges(rows, ranges);
            tables.GetLoadedCount(At(2009, 3, 1));
        }
        // Only the list's own end stops the last load: wait until every worker has gone.
        while (loader.GetBusy() != 0) std::this_thread::yield();
    }
    // Every earlier load was asked to quit before the last one started, so none of them can
    // merge after it: the tables hold the cache's last state.
    EXPECT_GE(rebuilds.load(), 1);
    const auto rows = tables.BuildRows();
    ASSERT_EQ(rows.size(), 32u);
    EXPECT_EQ(Text(rows[0].Date), "2009-03-01 00:00:00");
    EXPECT_EQ(rows[1].Count, 3);
}

TEST_F(CalendarEventsListThreads, DestroyingTheListDuringALoadWaitsForItsWorker) {
    FakeCache cache;
    cache.Set(WholeMonth(2012, 2, 1));
    auto tables = std::make_unique<CCalendarEventsTables>();
    std::atomic<bool> entered{false};
    auto loader = std::make_unique<CCalendarEventsLoader>(
        *tables,
        [&] {
            entered.store(true);
            return cache.Get();
        },
        [](int, const CCalendarEventsTables::LoadResult&) {});
    ASSERT_TRUE(loader->StartLoad());
    ASSERT_TRUE(loader->StartLoad());
    loader.reset();  // returns only once no worker is busy
    tables.reset();
    SUCCEED();
}

}  // namespace CalendarEventsListTest_cpp
