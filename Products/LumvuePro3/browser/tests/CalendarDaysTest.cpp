#include "Browser/CalendarDays.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// "YYYYMMDD hh:mm:ss.mmm - YYYYMMDD hh:mm:ss.mmm", both ends.
std::string Ends(const CCalendarDateRange& range) {
    CDBTimestamp start, end;
    return range.GetStartDate(start).FormatDateTime() + " - " + range.GetEndDate(end).FormatDateTime();
}

TEST(CalendarDays, ADayIsItsMidnightToItsLastMillisecond) {
    struct Row {
        CalendarDay day;
        const char* range;
    };
    const Row rows[] = {
        {{2024, 2, 29}, "20240229 00:00:00.000 - 20240229 23:59:59.999"},  // a leap day
        {{2023, 12, 31}, "20231231 00:00:00.000 - 20231231 23:59:59.999"},
        // Days that do not exist give an empty range, which lists nothing, rather than a
        // neighbouring day.
        {{2023, 2, 29}, "00000000 00:00:00.000 - 00000000 00:00:00.000"},
        {{2024, 13, 1}, "00000000 00:00:00.000 - 00000000 00:00:00.000"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Ends(DayRange(row.day)), row.range) << row.day.year << "-" << row.day.month << "-" << row.day.day;
}

TEST(CalendarDays, TheDayOfATimeIsTheDayItsRangeStartsOn) {
    CDBTimestamp start;
    EXPECT_EQ(DayOf(DayRange({2024, 5, 17}).GetStartDate(start)), (CalendarDay{2024, 5, 17}));
    CDBTimestamp end;
    EXPECT_EQ(DayOf(DayRange({2024, 5, 17}).GetEndDate(end)), (CalendarDay{2024, 5, 17}));
    EXPECT_EQ(DayOf(CDBTimestamp()), CalendarDay{});
}

TEST(CalendarDays, APickListsItsDayUnlessItOnlyTurnedThePage) {
    const CalendarDay may10{2024, 5, 10};
    struct Row {
        CalendarDay picked;
        bool doubleClick, lists;
    };
    const Row rows[] = {
        {{2024, 5, 17}, false, true},   // a day of the month in front
        {{2024, 6, 10}, false, false},  // the next month's arrow
        {{2024, 4, 28}, false, false},  // a grey day of the month before
        {{2023, 5, 10}, false, false},  // the same month a year before
        {{2024, 6, 3}, true, true},     // a double click lists wherever it is
    };
    for (const Row& row : rows)
        EXPECT_EQ(PickListsDay(may10, row.picked, row.doubleClick), row.lists)
            << row.picked.year << "-" << row.picked.month << "-" << row.picked.day << " double " << row.doubleClick;
}

}  // namespace
