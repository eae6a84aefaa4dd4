// The selection's ranges: containment, subtraction and merging on lists the tests make, the
// browser frame's form, and the day numbers against the standard library's calendar.
#include "BrowserCalendar/CalendarRange.h"
#include "CalendarTestDates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

namespace CalendarRangeTest_cpp {
namespace {
namespace {

using calendar_test::At;
using calendar_test::Days;
using calendar_test::Text;

}  // namespace

// Both ends belong to the range, whichever is given first. The loop only shows that the two
// directions agree; the fixed expectations after it show that the shared answer is right.
TEST(CalendarRange, ContainsIsBlindToTheOrderOfTheEnds) {
    const CalDateTime a = At(2008, 5, 1), b = At(2008, 5, 31, 23, 59, 59);
    const CalendarRange forward(a, b), backward(b, a);
    // The dates sit one second before the range, on its start, inside it, on its end and one
    // second after it.
    for (const CalDateTime& date : {At(2008, 4, 30, 23, 59, 59), a, At(2008, 5, 15, 12), b, At(2008, 6, 1)}) {
        EXPECT_EQ(forward.Contains(date), backward.Contains(date)) << date.month << '-' << date.day;
    }
    EXPECT_TRUE(backward.Contains(a));
    EXPECT_TRUE(backward.Contains(b));
    EXPECT_FALSE(backward.Contains(At(2008, 6, 1)));
    // One point: both ends equal.
    EXPECT_TRUE(CalendarRange(a, a).Contains(a));

    // Years count as contained even if only partly covered: the range begins in March 2007, and
    // 2007 is still in it.
    const CalendarRange years(At(2010, 1, 1), At(2007, 3, 1));
    EXPECT_FALSE(years.ContainsYear(2006));
    EXPECT_TRUE(years.ContainsYear(2007));
    EXPECT_TRUE(years.ContainsYear(2010));
    EXPECT_FALSE(years.ContainsYear(2011));

    const CalendarRangeList list{Days(2008, 5, 1, 3), Days(2009, 7, 4, 4)};
    EXPECT_TRUE(RangesContainDate(list, At(2009, 7, 4, 8)));
    // Midnight on 4 May is one second after the first range's end, 3 May 23:59:59.
    EXPECT_FALSE(RangesContainDate(list, At(2008, 5, 4)));
    EXPECT_TRUE(RangesContainYear(list, 2009));
    EXPECT_FALSE(RangesContainYear(list, 2010));
    // Exact ends only: a range inside another, or the same range reversed, is not listed.
    EXPECT_TRUE(RangesContainRange(list, Days(2008, 5, 1, 3)));
    EXPECT_FALSE(RangesContainRange(list, Days(2008, 5, 2, 3)));
    EXPECT_FALSE(RangesContainRange(list, {list.GetAt(0).End, list.GetAt(0).Start}));
}

// What remains stops one second before the part taken and resumes one second after it. Taking 10
// to 12 May from the whole month leaves 13 to 31 May and 1 to 9 May. A range whose end merely
// equals the start of the part taken is not cut, although Contains would count that moment as
// inside.
TEST(CalendarRange, SubtractRange) {
    const CalendarRange may = Days(2008, 5, 1, 31);
    struct Row {
        const char* name;
        CalendarRangeList list;
        CalendarRange taken;
        CalendarRangeList expected;
    } rows[] = {
        {"inside: the later part stays first, the earlier follows",
         {may},
         Days(2008, 5, 10, 12),
         {Days(2008, 5, 13, 31), Days(2008, 5, 1, 9)}},
        {"covering removes it, and the next is still looked at",
         {Days(2008, 5, 2, 3), Days(2008, 5, 5, 6), Days(2008, 6, 1, 1)},
         Days(2008, 5, 1, 10),
         {Days(2008, 6, 1, 1)}},
        {"between two ranges changes nothing",
         {Days(2008, 5, 1, 3), Days(2008, 5, 20, 21)},
         Days(2008, 5, 10, 12),
         {Days(2008, 5, 1, 3), Days(2008, 5, 20, 21)}},
        {"over the end of a range cuts its tail",
         {may},
         {At(2008, 5, 20), At(2008, 6, 30, 23, 59, 59)},
         {Days(2008, 5, 1, 19)}},
        {"over the start of a range cuts its head",
         {may},
         {At(2008, 4, 1), At(2008, 5, 9, 23, 59, 59)},
         {Days(2008, 5, 10, 31)}},
        {"a range ending exactly at the start stays whole",
         {{At(2008, 5, 1), At(2008, 5, 10)}},
         Days(2008, 5, 10, 12),
         {{At(2008, 5, 1), At(2008, 5, 10)}}},
        {"two splits in one walk",
         {may, Days(2008, 7, 1, 31)},
         {At(2008, 5, 20), At(2008, 7, 10, 23, 59, 59)},
         {Days(2008, 5, 1, 19), Days(2008, 7, 11, 31)}},
        {"a range taken given backwards",
         {may},
         {At(2008, 5, 12, 23, 59, 59), At(2008, 5, 10)},
         {Days(2008, 5, 13, 31), Days(2008, 5, 1, 9)}},
        {"an empty list", {}, Days(2008, 5, 10, 12), {}},
    };
    for (Row& row : rows) {
        // Changes the row's list in place, so the rows are not const. After a removal the next
        // range moves into the freed index and must still be looked at, which the covering row
        // with its two neighbouring ranges checks.
        SubtractRange(row.list, row.taken);
        EXPECT_EQ(Text(row.list), Text(row.expected)) << row.name;
    }
}

// Ranges join when they overlap or when one ends exactly a second before the other starts, as 1
// May 23:59:59 and 2 May 00:00:00 do. The joined range keeps the place of the earlier list entry;
// the other entry is removed.
TEST(CalendarRange, MergeRangesOnePass) {
    struct Row {
        const char* name;
        CalendarRangeList list;
        CalendarRangeList expected;
    } rows[] = {
        {"one second apart", {Days(2008, 5, 1, 1), Days(2008, 5, 2, 2)}, {Days(2008, 5, 1, 2)}},
        {"one second apart, the later first", {Days(2008, 5, 2, 2), Days(2008, 5, 1, 1)}, {Days(2008, 5, 1, 2)}},
        {"two seconds apart stay", {Days(2008, 5, 1, 1), {At(2008, 5, 2, 0, 0, 1), At(2008, 5, 2, 2)}},
         {Days(2008, 5, 1, 1), {At(2008, 5, 2, 0, 0, 1), At(2008, 5, 2, 2)}}},
        {"the enclosing range second", {Days(2008, 5, 10, 10), Days(2008, 5, 1, 31)}, {Days(2008, 5, 1, 31)}},
        {"the enclosed range second", {Days(2008, 5, 1, 31), Days(2008, 5, 10, 10)}, {Days(2008, 5, 1, 31)}},
        {"overlapping ends", {Days(2008, 5, 5, 20), Days(2008, 5, 1, 10)}, {Days(2008, 5, 1, 20)}},
        {"the order of the rest is kept, no sorting",
         {Days(2008, 7, 1, 1), Days(2008, 5, 1, 1), Days(2008, 7, 2, 2), Days(2008, 3, 1, 1)},
         {Days(2008, 7, 1, 2), Days(2008, 5, 1, 1), Days(2008, 3, 1, 1)}},
        {"a backward range second encloses the first and is taken as it is",
         {Days(2008, 5, 10, 10), {At(2008, 5, 31, 23, 59, 59), At(2008, 5, 1)}},
         {{At(2008, 5, 31, 23, 59, 59), At(2008, 5, 1)}}},
        // The second after 50:00:00 carries into 3 May, so the last range does not touch.
        {"hours past the day's end still compare field by field",
         {{At(2008, 5, 1), At(2008, 5, 1, 40, 0, 0)}, {At(2008, 5, 1, 30, 0, 0), At(2008, 5, 1, 50, 0, 0)},
          {At(2008, 5, 1, 50, 0, 1), At(2008, 5, 1, 51, 0, 0)}},
         {{At(2008, 5, 1), At(2008, 5, 1, 50, 0, 0)}, {At(2008, 5, 1, 50, 0, 1), At(2008, 5, 1, 51, 0, 0)}}},
        {"one range", {Days(2008, 5, 1, 1)}, {Days(2008, 5, 1, 1)}},
        {"none", {}, {}},
    };
    for (Row& row : rows) {
        // In the row with hours over 24, one second after 1 May 50:00:00 is 3 May 02:00:01. Its
        // fields differ from those of 1 May 50:00:01, so the two stay apart.
        MergeRanges(row.list);
        EXPECT_EQ(Text(row.list), Text(row.expected)) << row.name;
    }
}

// The selection's rule for one pass, written out as it reads: the pass must give the same list
// for ranges in either order, touching, nested and apart.
void ReferencePass(CalendarRangeList& list) {
    // One second is the gap between the end of a day, 23:59:59, and the start of the next.
    const CalTimeSpan second(0, 0, 0, 1);
    for (int i = 0; i < list.GetSize() - 1; ++i) {
        // The index moves on only when nothing was joined, because removing an entry brings the
        // next one to the same index. Entries already passed are not looked at again after the
        // range at i has grown: from 1, 3 and 2 May one pass makes 1 to 2 May and leaves the 3rd
        // separate.
        for (int j = i + 1; j < list.GetSize();) {
            CalendarRange xi = list.GetAt(i);
            const CalendarRange xj = list.GetAt(j);
            // The order of the cases matters. The third is reached only when neither end of the
            // second range lies in the first, so a hit there means that the second encloses the
            // first and replaces it, its direction included.
            if (xi.Contains(xj.Start)) xi.End = xj.End > xi.End ? xj.End : xi.End;
            else if (xi.Contains(xj.End)) xi.Start = xj.Start;
            else if (xj.Contains(xi.Start)) xi = xj;
            else if (xi.End + second == xj.Start) xi.End = xj.End;
            else if (xj.End + second == xi.Start) xi.Start = xj.Start;
            else {
                ++j;
                continue;
            }
            list.SetAt(i, xi);
            list.RemoveAt(j);
        }
    }
}

TEST(CalendarRange, MergeRangesIsTheSelectionsRuleForAnyList) {
    // A fixed seed makes each run use the same lists, so a failing round can be repeated.
    std::mt19937 random(312);
    for (int round = 0; round < 300; ++round) {
        const bool backwards = round % 3 == 0;
        CalendarRangeList list;
        for (int k = 0; k < 40; ++k) {
            // Hours of a few days, so that ranges touch to the second, nest and overlap.
            const CalDateTime start = At(2008, 5, 1) + CalTimeSpan(0, int(random() % 96), 0, 0);
            // Starts fall on whole hours and ends one second before a whole hour. A range from
            // 10:00:00 to 12:59:59 therefore touches one that starts at 13:00:00, and forty ranges
            // within four days meet often.
            const CalDateTime end = start + CalTimeSpan(0, int(random() % 6), 59, 59);
            // Every third round turns about half of its ranges round, so the rule is also checked
            // for ends in reverse order.
            if (backwards && random() % 2) list.Add({end, start});
            else list.Add({start, end});
        }
        // Copied before either merge runs, since both change their list in place.
        CalendarRangeList expected = list;
        ReferencePass(expected);
        MergeRanges(list);
        ASSERT_EQ(Text(list), Text(expected)) << "round " << round;
    }
}

// Merging again while the count falls joins everything: the result covers exactly the seconds of
// the ranges made, and no two of its ranges overlap or touch.
TEST(CalendarRange, RepeatedMergeReachesTheUnionOfItsRanges) {
    // The expectation is one mark per second over sixty days, filled while the ranges are made and
    // independent of any merging rule.
    constexpr int kDays = 60;
    const int firstDay = CalDateTimeToDayNumber(At(2008, 1, 1));
    // Seconds since 1 January 2008 00:00:00, for use as an index into the marks: 2 January
    // 00:00:01 is 86401.
    auto secondOf = [&](const CalDateTime& t) {
        return (CalDateTimeToDayNumber(t) - firstDay) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
    };
    auto dayAt = [&](int offset) {
        CalDateTime out;
        DayNumberToCalDateTime(firstDay + offset, &out);
        // The conversion from a day number gives noon, so the hour is cleared to reach the start
        // of the day.
        out.hour = 0;
        return out;
    };

    std::mt19937 random(311);
    for (int round = 0; round < 20; ++round) {
        CalendarRangeList list;
        std::vector<char> expected(size_t(kDays) * 86400, 0);
        for (int k = 0; k < 30; ++k) {
            // The first day is at most 54 and the last at most four days later, so 58 is the
            // highest index and the marks stay inside the sixty days.
            const int first = int(random() % (kDays - 5));
            const int last = first + int(random() % 5);
            list.Add({dayAt(first), dayAt(last) + CalTimeSpan(0, 23, 59, 59)});
            std::fill(expected.begin() + first * 86400, expected.begin() + (last + 1) * 86400, 1);
        }
        // Starting from one more than the size makes the first pass run. The loop ends after a
        // pass that joined nothing; in such a pass every pair was compared, so nothing joinable is
        // left.
        for (int before = list.GetSize() + 1; list.GetSize() < before;) {
            before = list.GetSize();
            MergeRanges(list);
        }

        std::vector<char> got(expected.size(), 0);
        int overlaps = 0;
        for (const CalendarRange& r : list.Ranges()) {
            // The end second belongs to the range, while the iterator pair excludes its end, hence
            // the added one.
            const auto from = got.begin() + secondOf(r.Start), to = got.begin() + secondOf(r.End) + 1;
            // Has to come before the fill: marks already set here belong to an earlier range,
            // which means an overlap.
            overlaps += int(std::count(from, to, 1));
            std::fill(from, to, 1);
        }
        EXPECT_EQ(overlaps, 0) << Text(list);
        EXPECT_TRUE(got == expected) << Text(list);
        for (const CalendarRange& x : list.Ranges())
            for (const CalendarRange& y : list.Ranges()) {
                // Skips a range against itself by address, so two equal ranges would still be
                // compared. Each pair comes up in both orders, and one test of end against start
                // is enough.
                if (&x == &y) continue;
                EXPECT_NE(secondOf(x.End) + 1, secondOf(y.Start)) << "touching ranges left: " << Text(list);
            }
    }
}

TEST(CalendarRange, ListOperationsCheckTheirIndex) {
    CalendarRangeList list;
    // Add returns the index of the new entry, 0 in an empty list.
    EXPECT_EQ(list.Add(Days(2008, 5, 1, 1)), 0);
    list.InsertAt(5, Days(2008, 5, 3, 3));  // past the end: appended
    list.InsertAt(0, Days(2008, 4, 1, 1));
    // The list has three entries here, so 3 is the first index outside it; -1 and 3 below try both
    // sides for removal.
    list.SetAt(3, Days(2000, 1, 1, 1));     // outside: ignored
    list.RemoveAt(-1);
    list.RemoveAt(3);
    EXPECT_EQ(Text(list), Text({Days(2008, 4, 1, 1), Days(2008, 5, 1, 1), Days(2008, 5, 3, 3)}));
    list.RemoveAt(1);
    EXPECT_EQ(Text(list), Text({Days(2008, 4, 1, 1), Days(2008, 5, 3, 3)}));
    list.RemoveAll();
    EXPECT_EQ(list.GetSize(), 0);
}

TEST(CalendarRange, TheBrowserFramesFormKeepsBothEnds) {
    const CalendarRange may = Days(2008, 5, 1, 31);
    const CCalendarDateRange handed = ToCalendarDateRange(may);
    CDBTimestamp start, end;
    // The conversion must keep the time of day as well as the date, since the last second of 31
    // May is what makes the range cover that day.
    EXPECT_EQ(handed.GetStartDate(start).FormatDateTime(), "20080501 00:00:00.000");
    EXPECT_EQ(handed.GetEndDate(end).FormatDateTime(), "20080531 23:59:59.000");
    EXPECT_EQ(FromCalendarDateRange(handed), may);

    // A new range (both ends cleared) is the empty range and back.
    const CCalendarDateRange empty = ToCalendarDateRange(CalendarRange());
    // Cleared ends have to become empty timestamps, not some real date, or the way back could not
    // give an empty range again.
    EXPECT_TRUE(empty.GetStartDate(start).IsEmpty());
    EXPECT_TRUE(empty.GetEndDate(end).IsEmpty());
    EXPECT_EQ(FromCalendarDateRange(empty), CalendarRange());
}

TEST(CalendarDayNumber, KnownDays) {
    struct Row {
        CalDateTime date;
        int number;
    } rows[] = {
        {At(2000, 1, 1), 2451545},
        {At(2000, 1, 1, 23, 59, 59), 2451545},  // the time is ignored
        {At(1970, 1, 1), 2440588},
        {At(1582, 10, 15), 2299161},  // the first Gregorian day
        {At(2000, 2, 29), 2451604},
        {At(2000, 3, 1), 2451605},
        {At(1900, 3, 1), 2415080},  // 1900 had no 29 February
    };
    for (const Row& row : rows) {
        EXPECT_EQ(CalDateTimeToDayNumber(row.date), row.number) << row.date.year;
        // Starts from values that differ from the expected ones, so a field the conversion leaves
        // unwritten shows up in the comparison.
        CalDateTime back(1, 1, 1, 1, 1, 1);
        DayNumberToCalDateTime(row.number, &back);
        // The time does not survive the way through a day number: 1 January 2000 23:59:59 comes
        // back as noon of the same day.
        EXPECT_EQ(back, At(row.date.year, row.date.month, row.date.day, 12, 0, 0)) << row.number;
    }
}

// Every day of eight centuries against std::chrono's civil calendar (1970-01-01 is day 2440588).
TEST(CalendarDayNumber, EveryDayFrom1600To2400MatchesTheStandardCalendar) {
    using namespace std::chrono;
    // The span holds both kinds of century year: 1600, 2000 and 2400 have a 29 February; 1700,
    // 1800, 1900, 2100, 2200 and 2300 do not.
    const sys_days first = year_month_day{year{1600}, January, day{1}};
    const sys_days last = year_month_day{year{2400}, December, day{31}};
    int mismatches = 0;
    for (sys_days d = first; d <= last; d += days{1}) {
        const year_month_day ymd{d};
        const CalDateTime date = At(int(ymd.year()), int(unsigned(ymd.month())), int(unsigned(ymd.day())));
        // Days before 1970 have a negative count, so 31 December 1969 gives 2440588 - 1 = 2440587.
        const int expected = int(d.time_since_epoch().count()) + 2440588;
        CalDateTime back;
        DayNumberToCalDateTime(expected, &back);
        if (CalDateTimeToDayNumber(date) != expected || back != At(date.year, date.month, date.day, 12)) {
            // Only the first five differing days are printed, since one wrong rule could fail for
            // hundreds of thousands of days; the count below still reports the total.
            if (++mismatches <= 5) ADD_FAILURE() << date.year << '-' << date.month << '-' << date.day;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace CalendarRangeTest_cpp
