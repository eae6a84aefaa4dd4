/*
 * Checks conversions between SYSTEMTIME fields, FILETIME ticks and Unix times, along with the
 * calendar helpers beneath them. A tick is 100 ns and tick 0 is the start of 1601, so Unix times
 * are shifted by kFileTimeUnixEpoch. The tests cover known instants in both directions, refused
 * dates, and rounding or clamping where a value has no exact counterpart.
 */
#include "Win/WinTime.h"

#include <gtest/gtest.h>

namespace WinTimeTest_cpp {
namespace {
namespace {

// Leaves wDayOfWeek at 0, whatever the date.
SYSTEMTIME St(WORD y, WORD mo, WORD d, WORD h = 0, WORD mi = 0, WORD s = 0, WORD ms = 0) {
    SYSTEMTIME st{};
    st.wYear = y;
    st.wMonth = mo;
    st.wDay = d;
    st.wHour = h;
    st.wMinute = mi;
    st.wSecond = s;
    st.wMilliseconds = ms;
    return st;
}

TEST(WinTime, KnownInstantsConvertBothWays) {
    const struct {
        SYSTEMTIME st;
        uint64_t ticks;
        WORD dayOfWeek;
    } cases[] = {
        {St(1601, 1, 1), 0, 1},                                    // Monday
        {St(1970, 1, 1), kFileTimeUnixEpoch, 4},                   // Thursday
        {St(2000, 2, 29, 12, 30, 15, 250), 125963010152500000ULL, 2},
        {St(2026, 12, 17, 18, 50, 1, 999), 134420070019990000ULL, 4},
    };
    for (const auto& c : cases) {
        FILETIME ft;
        ASSERT_TRUE(SystemTimeToFileTime(&c.st, &ft));
        EXPECT_EQ(FileTimeToU64(ft), c.ticks);
        SYSTEMTIME back;
        ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
        SYSTEMTIME expected = c.st;
        // The forward conversion ignored the weekday, but the way back fills it in, counting from
        // Sunday as 0.
        expected.wDayOfWeek = c.dayOfWeek;
        EXPECT_EQ(back, expected);
    }
}

TEST(WinTime, InvalidDatesAreRefused) {
    // 31 December 1600 lies just before tick 0; 1900 is divisible by 100 but not by 400, so it has
    // no 29 February.
    const SYSTEMTIME bad[] = {St(1600, 12, 31), St(1900, 2, 29), St(2023, 2, 29), St(2024, 13, 1),
                              St(2024, 4, 31), St(2024, 1, 1, 24), St(2024, 1, 1, 0, 0, 0, 1000)};
    for (const auto& st : bad) {
        FILETIME ft;
        EXPECT_FALSE(SystemTimeToFileTime(&st, &ft)) << st.wYear << "-" << st.wMonth << "-" << st.wDay;
    }
    SYSTEMTIME leap = St(2000, 2, 29);
    FILETIME ft;
    EXPECT_TRUE(SystemTimeToFileTime(&leap, &ft));
    // Ticks with the top bit set are refused.
    FILETIME tooBig = U64ToFileTime(0x8000000000000000ULL);
    SYSTEMTIME st;
    EXPECT_FALSE(FileTimeToSystemTime(&tooBig, &st));
}

TEST(WinTime, UnixConversions) {
    EXPECT_EQ(FileTimeToU64(win::FileTimeFromUnixSeconds(0)), kFileTimeUnixEpoch);
    EXPECT_EQ(win::UnixSecondsFromFileTime(win::FileTimeFromUnixSeconds(1766000000)), 1766000000);
    // Before 1970 rounds down, before 1601 clamps.
    EXPECT_EQ(win::UnixSecondsFromFileTime(U64ToFileTime(kFileTimeUnixEpoch - 1)), -1);
    // -150 ns is -1.5 ticks, rounded down to -2.
    EXPECT_EQ(FileTimeToU64(win::FileTimeFromUnixNanoseconds(-150)), kFileTimeUnixEpoch - 2);
    // 1601 lies 11644473600 seconds before 1970, so this time is earlier than tick 0.
    EXPECT_EQ(FileTimeToU64(win::FileTimeFromUnixSeconds(-20000000000LL)), 0u);
    // The last 89 ns are less than a tick and are lost.
    EXPECT_EQ(win::UnixNanosecondsFromFileTime(win::FileTimeFromUnixNanoseconds(123456789)), 123456700);
}

TEST(WinTime, CalendarHelpers) {
    EXPECT_TRUE(win::IsLeapYear(2000));
    EXPECT_FALSE(win::IsLeapYear(1900));
    EXPECT_EQ(win::DaysInMonth(1900, 2), 28);
    EXPECT_EQ(win::DaysInMonth(2024, 2), 29);
    // A month outside the calendar has 0 days.
    EXPECT_EQ(win::DaysInMonth(2024, 0), 0);
    EXPECT_EQ(win::DayOfWeek(2026, 12, 17), 4);
    FILETIME a = U64ToFileTime(5), b = U64ToFileTime(7);
    EXPECT_EQ(CompareFileTime(&a, &b), -1);
    EXPECT_EQ(CompareFileTime(&b, &a), 1);
    EXPECT_EQ(CompareFileTime(&a, &a), 0);
}

}  // namespace
}  // namespace
}  // namespace WinTimeTest_cpp
