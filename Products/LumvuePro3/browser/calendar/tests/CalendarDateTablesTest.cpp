// The events list's date tables: what adding and removing a day does to a month's total and flags,
// the months' order across years, and the accessors' answers out of range. Run under ASan in CI:
// an AddDay that kept or leaked the day it frees shows there.
#include "BrowserCalendar/CalendarDateTables.h"

#include <gtest/gtest.h>

#include <memory>

namespace CalendarDateTablesTest_cpp {
namespace {

// The time fields stay zero, so two dates made for the same day compare equal.
CDBDate Date(int year, int month, int day) {
    SYSTEMTIME st{};
    st.wYear = WORD(year);
    st.wMonth = WORD(month);
    st.wDay = WORD(day);
    return CDBDate(st);
}

std::unique_ptr<CDateItem> Item(int year, int month, int day, int count) {
    return std::make_unique<CDateItem>(Date(year, month, day), count);
}

// A month of March 2010 whose days 3 (5 items) and 10 (7 items) make a total of 12, flags cleared.
std::unique_ptr<CYearMonthItem> MarchOfTwelve() {
    // The days go in as the 10th and then the 3rd, so the tests start from a month that was not
    // filled in date order.
    auto month = std::make_unique<CYearMonthItem>(Date(2010, 3, 3));
    month->AddDay(Item(2010, 3, 10, 7));
    month->AddDay(Item(2010, 3, 3, 5));
    // Adding days marks the month as changed and the new days as added. Both are cleared here, so
    // a flag found set later comes from the step under test.
    month->SetChanged(0);
    for (int i = 0; i < month->GetDayCount(); ++i) month->GetDay(i)->SetAdded(0);
    return month;
}

TEST(CalendarDateTables, AddingADayChangesTotalAndFlagsOnlyForANewOrChangedCount) {
    // The start is a total of 12 from the counts 5 and 7. A new count of 9 for the 3rd replaces
    // its 5: 12 - 5 + 9 = 16, with still two days. The 20th is new and gives 12 + 5 = 17; it is
    // marked as added, not as changed.
    struct Case {
        const char* name;
        int day, count;
        int total, days, monthChanged, dayAdded, dayChanged, dayCount;
    } cases[] = {
        {"the count it has", 3, 5, 12, 2, 0, 0, 0, 5},
        {"another count", 3, 9, 16, 2, 1, 0, 1, 9},
        {"a new day", 20, 5, 17, 3, 1, 1, 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases alter the month, so each gets a new one.
        auto month = MarchOfTwelve();
        // The answer is 1 even when the count is the same and nothing changes; it says that the
        // day was accepted, not that something differs.
        EXPECT_EQ(month->AddDay(Item(2010, 3, c.day, c.count)), 1);
        EXPECT_EQ(month->GetTotal(), c.total);
        EXPECT_EQ(month->GetDayCount(), c.days);
        EXPECT_EQ(month->GetChanged(), c.monthChanged);
        EXPECT_EQ(month->GetDates()->GetCount(Date(2010, 3, c.day)), c.dayCount);
        CDateItem* day = nullptr;
        // The day is looked for by its date, as its position in the month is not what is tested
        // here.
        for (int i = 0; i < month->GetDayCount(); ++i) {
            if (month->GetDay(i)->Date() == Date(2010, 3, c.day)) day = month->GetDay(i);
        }
        ASSERT_NE(day, nullptr);
        EXPECT_EQ(day->GetAdded(), c.dayAdded);
        EXPECT_EQ(day->GetChanged(), c.dayChanged);
    }
    auto month = MarchOfTwelve();
    // A null day is refused with 0 and leaves the total alone.
    EXPECT_EQ(month->AddDay(nullptr), 0);
    EXPECT_EQ(month->GetTotal(), 12);
}

TEST(CalendarDateTables, RemovingADaySubtractsItsCountAndKeepsTheOthersInOrder) {
    // Day 0 stands for 3 April, which shares its day number with a day of the month, so a
    // comparison of day numbers alone would remove 3 March.
    struct Case {
        const char* name;
        int day;
        int total, days;
    } cases[] = {
        {"a day of the month", 3, 7, 1},
        {"a date not in the month", 4, 12, 2},
        {"a date of another month", 0, 12, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto month = MarchOfTwelve();
        month->RemoveDay(c.day ? Date(2010, 3, c.day) : Date(2010, 4, 3));
        EXPECT_EQ(month->GetTotal(), c.total);
        EXPECT_EQ(month->GetDayCount(), c.days);
        // Removing does not mark the month as changed, not even when a day is taken out and the
        // total falls from 12 to 7.
        EXPECT_EQ(month->GetChanged(), 0);
    }
    CDateTable days;
    // The table takes over the pointers given up by release. Each count equals its day, so the
    // counts tell which items are left.
    for (int d : {5, 1, 9, 3}) days.Append(Item(2010, 3, d, d).release());
    days.RemoveAt(1);
    // Positions 7 and -1 lie outside the three days left by then and must change nothing.
    days.RemoveAt(7);
    days.RemoveAt(-1);
    ASSERT_EQ(days.GetSize(), 3);
    EXPECT_EQ(days.GetAt(0)->GetCount(), 5);
    EXPECT_EQ(days.GetAt(1)->GetCount(), 9);
    EXPECT_EQ(days.GetAt(2)->GetCount(), 3);
}

TEST(CalendarDateTables, SortAllOrdersMonthsAcrossYearsAndTheDaysOfEach) {
    CYearMonthTable months;
    // An empty table counts as sorted.
    EXPECT_EQ(months.IsSorted(), 1);
    // November has the highest month number but the earliest year, so sorting by the month alone
    // would put it last. The 1st of each month is added after a later day, so the days need
    // sorting too.
    for (const CDBDate& date : {Date(2010, 3, 31), Date(2009, 11, 2), Date(2010, 1, 15)}) {
        auto* month = new CYearMonthItem(date);
        month->AddDay(std::make_unique<CDateItem>(date, 2));
        month->AddDay(std::make_unique<CDateItem>(Date(date.GetSystemTime().wYear, date.GetSystemTime().wMonth, 1), 1));
        // The table takes the month over; nothing here deletes it.
        months.Append(month);
    }
    // A null month is ignored: the count is still 3 after the sort.
    months.Append(nullptr);
    EXPECT_EQ(months.IsSorted(), 0);
    // Only year and month are compared, so 30 January finds the month made from the 15th, at the
    // third place.
    EXPECT_EQ(months.FindMonth(Date(2010, 1, 30)), 2) << "found while unsorted";
    months.SortAll();
    EXPECT_EQ(months.IsSorted(), 1);
    ASSERT_EQ(months.GetCount(), 3);
    const CDBDate expected[] = {Date(2009, 11, 2), Date(2010, 1, 15), Date(2010, 3, 31)};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        CDBDate month;
        ASSERT_EQ(months.GetMonthDate(i, &month), 1);
        EXPECT_EQ(month, expected[i]);
        CDBDate first;
        ASSERT_EQ(months.GetDayDate(i, 0, &first), 1);
        EXPECT_EQ(first.GetSystemTime().wDay, 1) << "the first of the month sorts first";
        EXPECT_EQ(months.GetAt(i)->GetDates()->IsSorted(), 1);
        EXPECT_EQ(months.FindMonth(expected[i]), i);
    }
    EXPECT_EQ(months.FindMonth(Date(2010, 2, 1)), -1);
}

TEST(CalendarDateTables, AccessorsOutOfRangeAnswerZeroAndLeaveTheOutput) {
    CYearMonthTable months;
    auto* month = new CYearMonthItem(Date(2011, 6, 1));
    for (int d = 1; d <= 3; ++d) month->AddDay(Item(2011, 6, d, d));
    month->SetNew(1);
    months.Append(month);
    // A date that occurs nowhere in the table, so an output that was written to shows at once.
    const CDBDate marker = Date(1999, 12, 31);
    struct Case {
        // The month has the day positions 0 to 2. Position 3 is the first one past the end, and
        // month 1 the first past the only month.
        int month, day;
    } outside[] = {{0, 5}, {0, 3}, {0, -1}, {1, 0}, {-1, 0}};
    for (const Case& c : outside) {
        SCOPED_TRACE(testing::Message() << c.month << ", " << c.day);
        CDBDate out = marker;
        EXPECT_EQ(months.GetDayDate(c.month, c.day, &out), 0);
        EXPECT_EQ(out, marker);
        EXPECT_EQ(months.GetDayItemCount(c.month, c.day), 0);
        EXPECT_EQ(months.SetDayItemCount(c.month, c.day, 9), 0);
    }
    CDBDate out = marker;
    EXPECT_EQ(months.GetMonthDate(1, &out), 0);
    EXPECT_EQ(out, marker);
    EXPECT_EQ(months.GetDayCountOf(1), 0);
    EXPECT_EQ(months.GetNewFlag(1), 0);
    EXPECT_EQ(months.GetNewFlag(0), 1);
    EXPECT_EQ(months.GetDayCountOf(0), 3);
    // A count set in range moves the total and marks the day and the month.
    month->SetChanged(0);
    // Position 1 is the 2nd of June, which already has 2 items: accepted with 1, but not marked.
    EXPECT_EQ(months.SetDayItemCount(0, 1, 2), 1);
    EXPECT_EQ(month->GetChanged(), 0) << "the same count";
    EXPECT_EQ(months.SetDayItemCount(0, 1, 10), 1);
    EXPECT_EQ(month->GetTotal(), 1 + 10 + 3);
    EXPECT_EQ(month->GetChanged(), 1);
    EXPECT_EQ(month->GetDay(1)->GetChanged(), 1);
}

// The loader's collections release the records they own, and a date seen twice stays the caller's.
TEST(CalendarDateTables, RecordCollectionsOwnWhatTheyHold) {
    CDateCountRecTable table;
    // Each record is given up to the table, which has to grow to hold 70 and to free them at the
    // end.
    for (int i = 0; i < 70; ++i) table.Add(new CDBDateCountRec);
    EXPECT_EQ(table.GetCount(), 70);
    EXPECT_GE(table.GetCapacity(), 70);
    CDateCountRecCollection keyed(true);
    auto first = std::make_unique<CDBDateCountRec>();
    first->Date = Date(2012, 5, 1);
    auto again = std::make_unique<CDBDateCountRec>();
    again->Date = Date(2012, 5, 1);
    // The unique_ptr lets go only after the collection has the record. Nothing between the two
    // calls can free it twice.
    EXPECT_TRUE(keyed.Add(first->Date, first.get()));
    first.release();
    // The date is already there, so the record is refused and stays with its unique_ptr, which
    // frees it. Calling release here as well would leak it.
    EXPECT_FALSE(keyed.Add(again->Date, again.get()));
    EXPECT_NE(keyed.Find(Date(2012, 5, 1)), nullptr);
    EXPECT_EQ(keyed.GetCount(), 1);
}

}  // namespace
}  // namespace CalendarDateTablesTest_cpp
