/*
 * Checks date arithmetic, ordering and conversions of a calendar date and time without time zones.
 * Sums are made both with the plain and with the in-place operators, which must agree. Fields out
 * of range are accepted as input and brought into the calendar by the arithmetic, so some tests
 * start from such values on purpose.
 */
#include "Foundation/CalDateTime.h"

#include <gtest/gtest.h>

#include <ostream>

#include "Win/WinTime.h"

// Found by argument lookup, so it lives beside the class, in the global namespace.
static std::ostream& operator<<(std::ostream& out, const CalDateTime& v) {
    // gtest uses this operator to print values when a comparison fails; the fields come without
    // leading zeros, as in 2024-5-6.
    return out << v.year << '-' << v.month << '-' << v.day << ' ' << v.hour << ':' << v.minute << ':' << v.second;
}

namespace CalDateTimeTest_cpp {
namespace {
namespace {

TEST(CalDateTime, CarriesAndBorrowsThroughTheCalendar) {
    const struct {
        CalDateTime start;
        // The order is days, hours, minutes, seconds. Parts may be negative or larger than their
        // unit: 86400 * 30 seconds are 30 days, which lead from 31 January 2024 over the leap day
        // to 1 March.
        CalTimeSpan span;
        bool add;
        CalDateTime expected;
    } cases[] = {
        {{2024, 5, 6, 10, 59, 59}, {0, 0, 0, 1}, true, {2024, 5, 6, 11, 0, 0}},      // minute end
        {{2024, 5, 6, 23, 59, 30}, {0, 0, 0, 45}, true, {2024, 5, 7, 0, 0, 15}},     // day end
        {{2024, 4, 30, 12, 0, 0}, {1, 0, 0, 0}, true, {2024, 5, 1, 12, 0, 0}},       // a 30-day month
        {{2023, 12, 31, 23, 59, 59}, {0, 0, 0, 1}, true, {2024, 1, 1, 0, 0, 0}},     // year end
        {{1900, 2, 28, 0, 0, 0}, {1, 0, 0, 0}, true, {1900, 3, 1, 0, 0, 0}},         // no leap day in 1900
        {{2000, 2, 28, 0, 0, 0}, {1, 0, 0, 0}, true, {2000, 2, 29, 0, 0, 0}},        // but in 2000
        {{2024, 2, 28, 0, 0, 0}, {2, 0, 0, 0}, true, {2024, 3, 1, 0, 0, 0}},         // and 2024
        {{2024, 1, 31, 0, 0, 0}, {0, 0, 0, 86400 * 30}, true, {2024, 3, 1, 0, 0, 0}}, // seconds into days
        {{2024, 3, 1, 0, 0, 0}, {0, 0, 0, 1}, false, {2024, 2, 29, 23, 59, 59}},     // borrows into February
        {{2023, 3, 1, 0, 0, 0}, {1, 0, 0, 0}, false, {2023, 2, 28, 0, 0, 0}},
        {{2024, 1, 1, 0, 0, 0}, {0, 0, 1, 0}, false, {2023, 12, 31, 23, 59, 0}},     // borrows into last year
        {{2024, 1, 1, 0, 0, 0}, {-1, 0, 0, 0}, true, {2023, 12, 31, 0, 0, 0}},       // a negative span goes back
        {{2023, 12, 31, 0, 0, 0}, {0, -24, 0, 0}, false, {2024, 1, 1, 0, 0, 0}},     // and forward
    };
    for (const auto& c : cases) {
        CalDateTime v = c.start;
        v = c.add ? v + c.span : v - c.span;
        EXPECT_EQ(v, c.expected) << "from " << c.start;
        // Starts again from the untouched value, so that += and -= are tested apart from + and -.
        CalDateTime inPlace = c.start;
        if (c.add) inPlace += c.span;
        else inPlace -= c.span;
        EXPECT_EQ(inPlace, c.expected) << "from " << c.start;
    }
}

TEST(CalDateTime, ClearedOrOutOfRangeValuesStillEnd) {
    CalDateTime cleared;
    EXPECT_EQ(cleared, CalDateTime(0, 0, 0, 0, 0, 0));
    // Day 0 and month 0 would give days-in-month -1: the arithmetic brings the month into range.
    const CalDateTime later = cleared + CalTimeSpan(0, 0, 0, 1);
    // Only the range is checked, since a date with month 0 and day 0 has no obvious successor.
    EXPECT_GE(later.month, 1);
    EXPECT_LE(later.month, 12);
    const CalDateTime earlier = cleared - CalTimeSpan(400, 0, 0, 0);
    EXPECT_GE(earlier.day, 1);
    // Adding nothing still normalises: month 14 of 2024 is February 2025, and day 40 less its 28
    // days is 12 March.
    EXPECT_EQ(CalDateTime(2024, 14, 40, 0, 0, 0) + CalTimeSpan(0, 0, 0, 0), CalDateTime(2025, 3, 12, 0, 0, 0));
    // An impossible month answers -1, so callers must not count with the result unchecked.
    EXPECT_EQ(CalDateTime::GetDaysInMonth(2024, 13), -1);
    EXPECT_EQ(CalDateTime::GetDaysInMonth(1900, 2), 28);
}

TEST(CalDateTime, ComparesFieldByFieldInOrder) {
    const CalDateTime a(2024, 5, 6, 7, 8, 9);
    // Each value is greater in one field, while the fields below it are mostly lower, such as
    // 2025-1-1 against 2024-5-6. A comparison that let a lower field decide would fail.
    const CalDateTime laterFields[] = {{2025, 1, 1, 0, 0, 0}, {2024, 6, 1, 0, 0, 0}, {2024, 5, 7, 0, 0, 0},
                                       {2024, 5, 6, 8, 0, 0}, {2024, 5, 6, 7, 9, 0}, {2024, 5, 6, 7, 8, 10}};
    for (const auto& b : laterFields) {
        EXPECT_TRUE(a < b && b > a && a <= b && b >= a && a != b) << b;
        // The opposite of every operator is checked as well, so one that always answers true
        // cannot pass.
        EXPECT_FALSE(a > b || b < a || a >= b || b <= a || a == b) << b;
    }
    EXPECT_TRUE(a == a && a <= a && a >= a && !(a != a));
}

TEST(CalDateTime, ConvertsThroughFileTimeWithoutTimeZones) {
    const CalDateTime v(2024, 2, 29, 23, 59, 58);
    FILETIME ft;
    ASSERT_TRUE(v.ToFileTime(ft));
    // Two seconds before 1709251200, which is midnight UTC at the start of 1 March 2024. Any local
    // time offset would shift it.
    EXPECT_EQ(win::UnixSecondsFromFileTime(ft), 1709251198);
    CalDateTime back;
    back.SetFromFileTime(ft);
    EXPECT_EQ(back, v);
    SYSTEMTIME st;
    v.ToSystemTime(st);
    EXPECT_EQ(st.wDayOfWeek, 4);  // a Thursday
    EXPECT_EQ(st.wMilliseconds, 0);
}

TEST(CalDateTime, WeekdayOfTheFirstOfAMonth) {
    // Weekdays count from 0 for Sunday to 6 for Saturday, as in SYSTEMTIME. 1601 is the year in
    // which FILETIME begins.
    const struct {
        int year, month, weekday;
    } cases[] = {{1900, 1, 1}, {2000, 2, 2}, {2024, 2, 4}, {2024, 12, 0}, {2026, 8, 6}, {1601, 1, 1}};
    for (const auto& c : cases) EXPECT_EQ(FirstWeekdayOfMonth(c.year, c.month), c.weekday) << c.year << '-' << c.month;
}

}  // namespace
}  // namespace
}  // namespace CalDateTimeTest_cpp
