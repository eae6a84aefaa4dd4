// A control's store of date counts: which control takes which kind, the look-ups by year, month,
// day and hour, the sampling of a date's items, and how each notification is routed.
#include "BrowserCalendar/CalendarDateCounts.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Notify/UpdateKinds.h"
#include "Notify/ViewerUpdates.h"

namespace CalendarDateCountsTest_cpp {
namespace {

// One record for MakeSet to build. The position in the list matters as well as the date, because
// the asset IDs are derived from it.
struct Dated {
    CalDateTime date;  // day 0: a zero timestamp
    int items;
};

// A clone as the control receives it from Update: it owns its records.
std::unique_ptr<CalendarDateCountSetUT> MakeSet(int32_t kind, const std::vector<Dated>& dates) {
    // The vector dies when this function returns, so the set handed back has to hold its own
    // copies. The set built on records.data() is used only as the source of that clone.
    std::vector<CDBDateCountRec> records(dates.size());
    for (size_t i = 0; i < dates.size(); ++i) {
        FILETIME time{};
        // A record with day 0 keeps its default Date. The test of dropped records relies on this
        // to put an undated record between two dated ones.
        if (dates[i].date.day != 0) {
            // An ASSERT cannot stand here, since gtest's fatal assertions need a function that
            // returns void. A failed conversion is reported and the building goes on.
            EXPECT_TRUE(dates[i].date.ToFileTime(time));
            records[i].Date.Set(time);
        }
        // The IDs tell which record and which place they come from: the second record with 2 items
        // gets 200 and 201. A record of more than 100 items would run into the IDs of the next
        // one.
        for (int k = 0; k < dates[i].items; ++k) records[i].AssetIDs.Add(int64_t(100 * (i + 1) + k));
    }
    CalendarDateCountSetUT sent(kind, records.data(), int32_t(records.size()));
    return sent.CloneForPosting();
}

}  // namespace

TEST(CalendarDateCounts, OnlyTheControlOfTheKindsLevelTakesIt) {
    // A pairing of control and count kind, with the answer Store has to give. The day kind is
    // taken by two controls, the month and the expanded one, so the match is by the level of the
    // unit and not one kind per control.
    struct Row {
        int control;
        int32_t kind;
        bool taken;
    } rows[] = {
        {kCalendarYearCtrl, kUpdateCalendarMonthCounts, true},  {kCalendarYearCtrl, kUpdateCalendarDayCounts, false},
        {kCalendarMonthCtrl, kUpdateCalendarDayCounts, true},   {kCalendarExpandedCtrl, kUpdateCalendarDayCounts, true},
        {kCalendarMonthCtrl, kUpdateCalendarHourCounts, false}, {kCalendarDayCtrl, kUpdateCalendarHourCounts, true},
        {kCalendarDayCtrl, kUpdateCalendarMonthCounts, false},  {kCalendarMonthCtrl, kUpdateCalendarCollectionRange, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "control " << row.control << " kind " << row.kind);
        // A new store for each row, as a set left from the row before would make the size below
        // wrong.
        CCalendarDateCounts store;
        // The dropped set is freed here too: AddressSanitizer reports a leak otherwise.
        EXPECT_EQ(store.Store(row.control, MakeSet(row.kind, {{CalDateTime(2008, 3, 4, 0, 0, 0), 2}})), row.taken);
        // The set has a single dated record, so the size is 1 when the set was taken and 0 when it
        // was refused.
        EXPECT_EQ(store.GetSize(), row.taken ? 1u : 0u);
        // The lock has to be given back on both ways out of Store, when it takes the set and when
        // it refuses it.
        EXPECT_EQ(store.IsLocked(), 0);
    }
}

TEST(CalendarDateCounts, RecordsWithoutATimestampAreDropped) {
    CCalendarDateCounts store;
    ASSERT_TRUE(store.Store(kCalendarMonthCtrl, MakeSet(kUpdateCalendarDayCounts, {{CalDateTime(2008, 3, 4, 0, 0, 0), 2},
                                                                                   {CalDateTime(), 5},
                                                                                   {CalDateTime(2008, 3, 6, 0, 0, 0), 1}})));
    // Three records went in and the middle one has no date, so two remain.
    EXPECT_EQ(store.GetSize(), 2u);
    // The record behind the dropped one still answers with its own count: 1, not the 5 of the
    // undated record.
    EXPECT_EQ(store.GetDateCount(kCalendarMonthCtrl, CalDateTime(2008, 3, 6, 0, 0, 0)), 1);
}

TEST(CalendarDateCounts, LookUpsMatchTheControlsUnit) {
    // One store for each unit, so that a look-up has only entries of its control's level to match.
    CCalendarDateCounts byMonth, byDay, byHour;
    ASSERT_TRUE(byMonth.Store(kCalendarYearCtrl, MakeSet(kUpdateCalendarMonthCounts, {{CalDateTime(2007, 11, 1, 0, 0, 0), 3},
                                                                                      {CalDateTime(2008, 2, 1, 0, 0, 0), 4}})));
    ASSERT_TRUE(byDay.Store(kCalendarExpandedCtrl, MakeSet(kUpdateCalendarDayCounts, {{CalDateTime(2008, 2, 1, 0, 0, 0), 1},
                                                                                      {CalDateTime(2008, 2, 29, 0, 0, 0), 7}})));
    ASSERT_TRUE(byHour.Store(kCalendarDayCtrl, MakeSet(kUpdateCalendarHourCounts, {{CalDateTime(2008, 2, 29, 9, 0, 0), 2},
                                                                                   {CalDateTime(2008, 2, 29, 23, 0, 0), 6}})));
    // The control passed to GetDateCount decides how much of the date is compared. The year
    // control reads 17 February 2008, 13:00 as February 2008 and finds 4; the day control compares
    // down to the hour, so 23:59 finds the entry of 23:00.
    struct Row {
        const CCalendarDateCounts* store;
        int control;
        CalDateTime date;
        int count;
    } rows[] = {
        {&byMonth, kCalendarYearCtrl, CalDateTime(2008, 2, 17, 13, 0, 0), 4},  // any day of the month
        {&byMonth, kCalendarYearCtrl, CalDateTime(2007, 11, 30, 0, 0, 0), 3},
        {&byMonth, kCalendarYearCtrl, CalDateTime(2008, 11, 1, 0, 0, 0), 0},   // another year
        {&byDay, kCalendarExpandedCtrl, CalDateTime(2008, 2, 29, 18, 0, 0), 7},  // any hour of the day
        {&byDay, kCalendarExpandedCtrl, CalDateTime(2008, 2, 2, 0, 0, 0), 0},
        {&byDay, kCalendarExpandedCtrl, CalDateTime(2008, 3, 29, 0, 0, 0), 0},   // no entry of the month
        {&byHour, kCalendarDayCtrl, CalDateTime(2008, 2, 29, 23, 59, 0), 6},
        {&byHour, kCalendarDayCtrl, CalDateTime(2008, 2, 29, 10, 0, 0), 0},
        {&byHour, kCalendarDayCtrl, CalDateTime(2008, 2, 28, 9, 0, 0), 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.date.year << "-" << row.date.month << "-" << row.date.day << " "
                                        << row.date.hour);
        EXPECT_EQ(row.store->GetDateCount(row.control, row.date), row.count);
    }
    // The same day answered 7 in the table above, so the 0 after Clear comes from the emptied
    // store and not from a date without an entry.
    byDay.Clear();
    EXPECT_EQ(byDay.GetDateCount(kCalendarExpandedCtrl, CalDateTime(2008, 2, 29, 0, 0, 0)), 0);
}

// A paint asks in date order and the store starts each search where the last one ended; asked
// forwards, backwards or jumping, every day gets its own count, days without entries none.
TEST(CalendarDateCounts, AnswersDoNotDependOnTheOrderOfTheQuestions) {
    std::vector<Dated> dated;
    // Entries on days 3, 6, up to 27. The counts differ between neighbours, such as 4 on day 3, 2
    // on day 6 and 5 on day 9, so an answer taken from the entry next to the right one shows as a
    // wrong number.
    for (int day = 3; day <= 28; day += 3) dated.push_back({CalDateTime(2008, 12, day, 0, 0, 0), day % 5 + 1});
    CCalendarDateCounts store;
    ASSERT_TRUE(store.Store(kCalendarMonthCtrl, MakeSet(kUpdateCalendarDayCounts, dated)));
    // This repeats the rule the entries were built by. The bound matters for day 30, which is
    // divisible by 3 but has no entry.
    auto expected = [](int day) { return day % 3 == 0 && day <= 28 ? day % 5 + 1 : 0; };
    std::vector<int> forwards, backwards, jumping;
    for (int day = 1; day <= 31; ++day) forwards.push_back(day);
    backwards.assign(forwards.rbegin(), forwards.rend());
    // 7 and 31 have no common divisor, so this visits each day from 1 to 31 once, in the order 1,
    // 8, 15, 22, 29, 5 and so on, jumping both ahead and back.
    for (int i = 0; i < 31; ++i) jumping.push_back((i * 7) % 31 + 1);
    // The same store serves the four passes without a reset, so each pass starts from the search
    // position the one before it left. The second forward pass begins at day 1 after the jumping
    // order ended at day 25.
    for (const std::vector<int>* order : {&forwards, &backwards, &jumping, &forwards}) {
        for (int day : *order) {
            SCOPED_TRACE(testing::Message() << "day " << day);
            EXPECT_EQ(store.GetDateCount(kCalendarMonthCtrl, CalDateTime(2008, 12, day, 0, 0, 0)), expected(day));
        }
    }
    // Dates just outside December. 3 January shares its day number with an entry of count 4, so a
    // comparison of the day alone would answer 4 instead of 0.
    EXPECT_EQ(store.GetDateCount(kCalendarMonthCtrl, CalDateTime(2008, 11, 30, 0, 0, 0)), 0);
    EXPECT_EQ(store.GetDateCount(kCalendarMonthCtrl, CalDateTime(2009, 1, 3, 0, 0, 0)), 0);
}

TEST(CalendarDateCounts, RecordsOutOfOrderAnswerWithTheirFirstMatch) {
    // The records are given out of date order on purpose. With 6 March stored as 1 and again as 5,
    // the answer is 1: the first of the two in the given order, neither the later one nor the sum.
    struct Row {
        int control;
        int32_t kind;
        std::vector<Dated> records;
        // The date asked may be finer than the record: 20 May finds the May record of the year
        // control, and 9:30 finds the record of 9:00.
        CalDateTime asked;
        int count;
    } rows[] = {
        {kCalendarMonthCtrl, kUpdateCalendarDayCounts,
         {{CalDateTime(2008, 3, 6, 0, 0, 0), 1}, {CalDateTime(2008, 3, 4, 0, 0, 0), 2}, {CalDateTime(2008, 3, 6, 0, 0, 0), 5}},
         CalDateTime(2008, 3, 6, 0, 0, 0), 1},
        {kCalendarMonthCtrl, kUpdateCalendarDayCounts,
         {{CalDateTime(2008, 3, 6, 0, 0, 0), 1}, {CalDateTime(2008, 3, 4, 0, 0, 0), 2}},
         CalDateTime(2008, 3, 4, 0, 0, 0), 2},
        {kCalendarYearCtrl, kUpdateCalendarMonthCounts,
         {{CalDateTime(2008, 5, 1, 0, 0, 0), 3}, {CalDateTime(2008, 2, 1, 0, 0, 0), 4}, {CalDateTime(2008, 5, 1, 0, 0, 0), 6}},
         CalDateTime(2008, 5, 20, 0, 0, 0), 3},
        {kCalendarDayCtrl, kUpdateCalendarHourCounts,
         {{CalDateTime(2008, 3, 6, 14, 0, 0), 1}, {CalDateTime(2008, 3, 6, 9, 0, 0), 2}},
         CalDateTime(2008, 3, 6, 9, 30, 0), 2},
        // In order: found by the same rule.
        {kCalendarDayCtrl, kUpdateCalendarHourCounts,
         {{CalDateTime(2008, 3, 6, 9, 0, 0), 2}, {CalDateTime(2008, 3, 6, 14, 0, 0), 1}},
         CalDateTime(2008, 3, 6, 14, 0, 0), 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "control " << row.control << " asked day " << row.asked.day);
        // The store is new for each row, so its search starts without a remembered position and
        // the answer depends on the row's records alone.
        CCalendarDateCounts store;
        ASSERT_TRUE(store.Store(row.control, MakeSet(row.kind, row.records)));
        EXPECT_EQ(store.GetDateCount(row.control, row.asked), row.count);
    }
}

TEST(CalendarDateCounts, SamplesSpreadOverTheDatesItems) {
    CCalendarDateCounts store;
    // 5 May gets the IDs 100 to 109 and 6 May gets 200 and 201, by the numbering in MakeSet.
    ASSERT_TRUE(store.Store(kCalendarMonthCtrl, MakeSet(kUpdateCalendarDayCounts, {{CalDateTime(2008, 5, 5, 0, 0, 0), 10},
                                                                                   {CalDateTime(2008, 5, 6, 0, 0, 0), 2}})));
    // The fake data manager knows every item but 102.
    struct Row {
        // The IDs the callback has to be asked for, in order, and how many of them it accepts. For
        // 10 items and a maximum of 3 the spacing is 10 / 3 = 3, giving 100, 103, 106; for a
        // maximum of 4 it is 2. With fewer items than the maximum each is asked for once, and a
        // maximum of 0 or a day without a record asks for nothing.
        int day, max;
        std::vector<int64_t> loaded;
        int added;
    } rows[] = {
        {5, 3, {100, 103, 106}, 3},
        {5, 10, {100, 101, 102, 103, 104, 105, 106, 107, 108, 109}, 9},
        {5, 4, {100, 102, 104, 106}, 3},
        {6, 3, {200, 201}, 2},
        {6, 0, {}, 0},
        {7, 3, {}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "day " << row.day << " max " << row.max);
        std::vector<int64_t> loaded;
        // The callback decides whether an item counts. A refused item is not replaced by another:
        // with a maximum of 4, item 102 is asked for and refused, and the result is 3.
        int added = store.GetSampleItems(kCalendarMonthCtrl, CalDateTime(2008, 5, row.day, 0, 0, 0), row.max,
                                         [&loaded](int64_t id) {
                                             loaded.push_back(id);
                                             return id != 102;
                                         });
        // Comparing the asked IDs apart from the result shows the choice of samples even where an
        // item was refused.
        EXPECT_EQ(loaded, row.loaded);
        EXPECT_EQ(added, row.added);
    }
}

TEST(CalendarDateCounts, AClosedStoreSkipsAndFreesWhatItIsGiven) {
    CCalendarDateCounts store;
    // The first set is taken, which proves that the refusal further down comes from Close and not
    // from the control or the kind.
    ASSERT_TRUE(store.Store(kCalendarMonthCtrl, MakeSet(kUpdateCalendarDayCounts, {{CalDateTime(2008, 5, 5, 0, 0, 0), 1}})));
    store.Close();
    // The set is passed by unique_ptr, so the caller has given it up even though the store refuses
    // it. Freeing it is the store's task.
    EXPECT_FALSE(store.Store(kCalendarMonthCtrl, MakeSet(kUpdateCalendarDayCounts, {{CalDateTime(2008, 5, 6, 0, 0, 0), 1}})));
    // Close also drops what was held before: 5 May had a count of 1 and now answers 0.
    EXPECT_EQ(store.GetDateCount(kCalendarMonthCtrl, CalDateTime(2008, 5, 5, 0, 0, 0)), 0);
    EXPECT_EQ(store.GetSize(), 0u);
}

TEST(CalendarDateCounts, EachNotificationIsPostedHandledOrIgnored) {
    // What a route has to say for one notification. A posted value of 0 stands for no message, and
    // the result is -1 in the table except for the range picked off the filter, which answers 1.
    struct Row {
        const char* what;
        // An empty pointer is one of the cases: the route of a null update has to equal that of a
        // kind the control ignores.
        std::unique_ptr<UpdateType> update;
        int32_t result;
        int posted;
        bool repaint, erase, atOnce;
    };
    // A plain array is filled in place. The unique_ptr makes a Row movable but not copyable, so a
    // std::vector built from the same list would not compile. The option cases combine: 0x42 is
    // 0x40 and 0x02 together, and its route both posts the message of the one and erases as for
    // the other.
    Row rows[] = {
        {"history", std::make_unique<UpdateType>(kUpdateHistoryInvoked), -1, 0, false, false, true},
        {"month counts", std::make_unique<UpdateType>(kUpdateCalendarMonthCounts), -1, kCalendarDateCountsMessage,
         false, false, false},
        {"day counts", std::make_unique<UpdateType>(kUpdateCalendarDayCounts), -1, kCalendarDateCountsMessage, false,
         false, false},
        {"hour counts", std::make_unique<UpdateType>(kUpdateCalendarHourCounts), -1, kCalendarDateCountsMessage,
         false, false, false},
        {"collection range", std::make_unique<UpdateType>(kUpdateCalendarCollectionRange), -1,
         kCalendarCollectionRangeMessage, false, false, false},
        {"the frame's own ranges", std::make_unique<UpdateType>(kUpdateCalendarSelDateRanges), -1, 0, false, false,
         false},
        {"a range picked off the filter", std::make_unique<UpdateType>(kUpdateCalendarDateRangePicked), 1, 0, false,
         false, true},
        {"day information", std::make_unique<UpdateType>(kUpdateCalendarDayInfo), -1, 0, true, false, false},
        {"folder scan", std::make_unique<UpdateType>(kUpdateFolderScanStarted), -1, kCalendarDataChangedMessage, false,
         false, false},
        {"calendar settings", std::make_unique<OptionsUpdatedUT>(0x02u, nullptr, nullptr), -1,
         kCalendarOptionsChangedMessage, false, false, false},
        {"start-up preferences", std::make_unique<OptionsUpdatedUT>(0x40u, nullptr, nullptr), -1, 0, false, true,
         false},
        {"both option bits", std::make_unique<OptionsUpdatedUT>(0x42u, nullptr, nullptr), -1,
         kCalendarOptionsChangedMessage, false, true, false},
        {"other options", std::make_unique<OptionsUpdatedUT>(0x01u, nullptr, nullptr), -1, 0, false, false, false},
        {"catalog items changed", std::make_unique<UpdateType>(35), -1, 0, false, false, false},
        {"null", nullptr, -1, 0, false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Routing only reads the update through a plain pointer; the row keeps the ownership. The
        // route is a value that tells the control what to do, so it can be checked without a
        // window.
        CalendarUpdateRoute route = RouteCalendarUpdate(row.update.get());
        EXPECT_EQ(route.Result, row.result);
        EXPECT_EQ(route.PostedMessage, row.posted);
        EXPECT_EQ(route.RepaintWhenVisible, row.repaint);
        EXPECT_EQ(route.EraseWhenVisible, row.erase);
        EXPECT_EQ(route.HandleAtOnce, row.atOnce);
    }
}

}  // namespace CalendarDateCountsTest_cpp
