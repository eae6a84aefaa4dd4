/*
 * Checks calendar date-times and time spans: carrying, borrowing, text form, ordering and
 * conversion to the Windows time structures. Add, Subtract and the normalizing calls change the
 * object they are called on, while Plus and Minus leave it alone and return a new value. Most
 * expectations are compared as 14-digit text, year first, which makes a wrong carry visible in the
 * failing digits. The span tests apply the same two pairs of calls to days, hours, minutes and
 * seconds.
 */
#include "Foundation/DateTime.h"

#include <gtest/gtest.h>

#include "Win/WinTime.h"

namespace DateTimeTest_cpp {
namespace {
namespace {

std::wstring Str(const CDateTimeValue& v) { return v.FormatCompact(); }

TEST(DateTime, DaysInMonthFollowsTheGregorianRules) {
    struct Case {
        // Century years are leap years only when divisible by 400, so 1900 and 2100 have 28 days
        // in February but 1600 and 2000 have 29. A month outside 1 to 12 gives -1.
        int year, month, days;
    } cases[] = {{2000, 2, 29}, {1900, 2, 28}, {2008, 2, 29}, {2007, 2, 28}, {2009, 4, 30}, {2009, 12, 31},
                 {2009, 13, -1}, {2009, 0, -1}, {1600, 2, 29}, {2100, 2, 28}};
    for (const auto& c : cases) EXPECT_EQ(DaysInMonth(c.year, c.month), c.days) << c.year << "-" << c.month;
}

TEST(DateTime, AddAndSubtractCarryThroughTheCalendar) {
    // 146097 days are exactly 400 Gregorian years. Three such cycles and a day after 31 January
    // 2009 is 1 February 3209; two cycles and 31 days before it is 31 December 1208. Each amount
    // may exceed its unit, such as 172800 seconds for two days.
    struct Case {
        CDateTimeValue start;
        int days, hours, minutes, seconds;
        bool add;
        const wchar_t* expected;
    } cases[] = {
        {{2008, 2, 28, 23, 59, 59}, 0, 0, 0, 1, true, L"20080229000000"},
        {{2007, 2, 28, 23, 59, 59}, 0, 0, 0, 1, true, L"20070301000000"},
        {{1900, 2, 28, 12, 0, 0}, 1, 0, 0, 0, true, L"19000301120000"},
        {{2000, 2, 28, 12, 0, 0}, 1, 0, 0, 0, true, L"20000229120000"},
        {{2009, 12, 31, 0, 0, 0}, 1, 0, 0, 0, true, L"20100101000000"},
        {{2009, 1, 1, 0, 0, 0}, 0, 0, 0, 1, false, L"20081231235959"},
        {{1900, 3, 1, 0, 0, 0}, 1, 0, 0, 0, false, L"19000228000000"},
        {{2009, 3, 1, 0, 0, 0}, 0, 0, 0, 86400 * 2, true, L"20090303000000"},
        {{2009, 1, 31, 0, 0, 0}, 365, 0, 0, 0, true, L"20100131000000"},
        {{2009, 1, 31, 0, 0, 0}, 146097 * 3 + 1, 0, 0, 0, true, L"32090201000000"},
        {{2009, 1, 31, 0, 0, 0}, 146097 * 2 + 31, 0, 0, 0, false, L"12081231000000"},
        {{2009, 1, 1, 0, 0, 0}, 0, 0, 90, 0, false, L"20081231223000"},
    };
    for (const auto& c : cases) {
        // The change must show both in the returned value and in v itself.
        CDateTimeValue v(c.start);
        CDateTimeValue result = c.add ? v.Add(c.days, c.hours, c.minutes, c.seconds)
                                      : v.Subtract(c.days, c.hours, c.minutes, c.seconds);
        EXPECT_EQ(Str(result), c.expected) << Str(c.start);
        EXPECT_EQ(Str(v), c.expected);
        // Built from the same start to prove that Plus and Minus do not alter their object.
        const CDateTimeValue untouched(c.start);
        CDateTimeValue copy = c.add ? untouched.Plus(c.days, c.hours, c.minutes, c.seconds)
                                    : untouched.Minus(c.days, c.hours, c.minutes, c.seconds);
        EXPECT_EQ(Str(copy), c.expected);
        EXPECT_TRUE(untouched.Equals(c.start));
    }
}

TEST(DateTime, NormalizingAMonthOutOfRangeEnds) {
    // Month 14 of 2009 is February 2010; its day 40, less 28 days, is 12 March.
    CDateTimeValue v(2009, 14, 40, 0, 0, 0);
    v.NormalizeUp();
    EXPECT_EQ(Str(v), L"20100312000000");
    // Month 0 of 2009 is December 2008, and day 0 of that is the last day of November.
    CDateTimeValue w(2009, 0, 0, 0, 0, 0);
    w.NormalizeDown();
    EXPECT_EQ(Str(w), L"20081130000000");
}

TEST(DateTime, CompactTextRoundTripsAndRefusesOtherText) {
    CDateTimeValue v;
    ASSERT_TRUE(v.ParseCompact(L"20081231235958"));
    EXPECT_TRUE(v.Equals(CDateTimeValue(2008, 12, 31, 23, 59, 58)));
    EXPECT_EQ(v.FormatCompact(), L"20081231235958");
    // The last two have the right length of 14 but hold a letter or a sign. After each refusal the
    // value parsed earlier must still be there.
    for (const wchar_t* bad : {L"", L"2008", L"2008123123595x", L"-0081231235958"}) {
        EXPECT_FALSE(v.ParseCompact(bad)) << bad;
        EXPECT_EQ(Str(v), L"20081231235958");
    }
    EXPECT_FALSE(v.ParseCompact(nullptr));
    // Short years are padded to four digits.
    EXPECT_EQ(CDateTimeValue(7, 1, 2, 3, 4, 5).FormatCompact(), L"00070102030405");
}

TEST(DateTime, OrdersFieldByField) {
    // a has the later month and day, so only a comparison that starts with the year puts it first.
    const CDateTimeValue a(2008, 12, 31, 0, 0, 0), b(2009, 1, 1, 0, 0, 0);
    EXPECT_TRUE(a.IsBefore(b));
    EXPECT_FALSE(a.IsAfter(b));
    EXPECT_TRUE(b.IsAfter(a));
    EXPECT_TRUE(a.IsNotAfter(b));
    EXPECT_TRUE(a.IsNotAfter(a));
    EXPECT_TRUE(a.IsNotBefore(a));
    EXPECT_FALSE(a.IsBefore(a));
    EXPECT_TRUE(a.Differs(b));
    EXPECT_TRUE(CDateTimeValue(&a).Equals(a));
    // A null pointer gives the same value as the default constructor.
    EXPECT_TRUE(CDateTimeValue(static_cast<const CDateTimeValue*>(nullptr)).Equals(CDateTimeValue()));
}

TEST(DateTime, ConvertsThroughSystemTimeAndFileTime) {
    const CDateTimeValue v(2009, 7, 4, 13, 14, 15);
    SYSTEMTIME st;
    v.ToSystemTime(st);
    EXPECT_EQ(st.wDayOfWeek, 6);  // a Saturday
    EXPECT_EQ(st.wMilliseconds, 0);
    EXPECT_EQ(st.wHour, 13);
    CDateTimeValue back;
    back.SetFromSystemTime(st);
    EXPECT_TRUE(back.Equals(v));

    FILETIME ft;
    ASSERT_TRUE(v.ToFileTime(ft));
    // The fields are taken as UTC: midnight of that day is 1246665600, and 13:14:15 adds 47655
    // seconds.
    EXPECT_EQ(win::UnixSecondsFromFileTime(ft), 1246713255);
    CDateTimeValue fromFt;
    fromFt.SetFromFileTime(ft);
    EXPECT_TRUE(fromFt.Equals(v));

    // FILETIME starts in 1601, so 1500 cannot be expressed.
    EXPECT_FALSE(CDateTimeValue(1500, 1, 1, 0, 0, 0).ToFileTime(ft));
    // SYSTEMTIME has a 16-bit year, in which 70000 would wrap to the plausible 4464.
    EXPECT_FALSE(CDateTimeValue(70000, 1, 1, 0, 0, 0).ToFileTime(ft));  // not a truncated year
    EXPECT_FALSE(CDateTimeValue(2009, 2, 30, 0, 0, 0).ToFileTime(ft));

    // Weekdays count from Sunday = 0.
    EXPECT_EQ(FirstWeekdayOfMonth(2009, 7), 3);  // 1 July 2009 was a Wednesday
    EXPECT_EQ(FirstWeekdayOfMonth(2000, 1), 6);
    EXPECT_EQ(FirstWeekdayOfMonth(2009, 13), -1);

    CDateTimeValue now;
    now.SetToNow();
    EXPECT_GE(now.year, 2024);
}

TEST(TimeSpan, CarriesAndBorrowsButNeverGoesBelowZeroDays) {
    // In the first case 1 hour minus 2 borrows a day that is not there: the hours wrap to 23 and
    // the days stay 0. In the last, 3661 seconds spread into 1 hour, 1 minute and 1 second.
    struct Case {
        CTimeSpanValue start;
        int d, h, m, s;
        bool add;
        CTimeSpanValue expected;
    } cases[] = {
        {{0, 1, 0, 0}, 0, 2, 0, 0, false, {0, 23, 0, 0}},
        {{0, 23, 59, 59}, 0, 0, 0, 1, true, {1, 0, 0, 0}},
        {{1, 0, 0, 0}, 0, 0, 0, 1, false, {0, 23, 59, 59}},
        {{0, 0, 0, 0}, 2, 0, 0, 0, false, {0, 0, 0, 0}},
        {{0, 0, 0, 0}, 0, 0, 0, 3661, true, {0, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        CTimeSpanValue v(&c.start);
        CTimeSpanValue r = c.add ? v.Add(c.d, c.h, c.m, c.s) : v.Subtract(c.d, c.h, c.m, c.s);
        EXPECT_TRUE(r.Equals(c.expected)) << r.days << " " << r.hours << ":" << r.minutes << ":" << r.seconds;
        CTimeSpanValue copy = c.add ? c.start.Plus(c.d, c.h, c.m, c.s) : c.start.Minus(c.d, c.h, c.m, c.s);
        EXPECT_TRUE(copy.Equals(c.expected));
    }
}

}  // namespace
}  // namespace
}  // namespace DateTimeTest_cpp
