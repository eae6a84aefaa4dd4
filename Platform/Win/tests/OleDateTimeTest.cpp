/*
 * Checks which calendar fields COleDateTime and CTime accept and that valid ones read back
 * unchanged.
 */
#include "Win/OleDateTime.h"

#include <gtest/gtest.h>

namespace OleDateTimeTest_cpp {
namespace {

// Years run from 100 to 9999, and a two-digit year such as 99 is refused, not expanded. Hour 24 is
// refused too.
TEST(OleDateTime, ValidityAndFields) {
    const struct {
        int y, mo, d, h, mi, s;
        bool valid;
    } rows[] = {
        {2000, 2, 29, 0, 0, 0, true},   {1900, 2, 29, 0, 0, 0, false}, {99, 1, 1, 0, 0, 0, false},
        {100, 1, 1, 0, 0, 0, true},     {9999, 12, 31, 23, 59, 59, true}, {10000, 1, 1, 0, 0, 0, false},
        {2005, 4, 31, 0, 0, 0, false},  {2005, 4, 30, 24, 0, 0, false}, {1850, 6, 15, 10, 20, 30, true},
    };
    for (const auto& r : rows) {
        const COleDateTime value(r.y, r.mo, r.d, r.h, r.mi, r.s);
        EXPECT_EQ(value.IsValid(), r.valid) << r.y << "-" << r.mo << "-" << r.d;
        if (r.valid) {
            EXPECT_EQ(value.GetYear(), r.y);
            EXPECT_EQ(value.GetMonth(), r.mo);
            EXPECT_EQ(value.GetDay(), r.d);
            EXPECT_EQ(value.GetHour(), r.h);
            EXPECT_EQ(value.GetMinute(), r.mi);
            EXPECT_EQ(value.GetSecond(), r.s);
        } else {
            // An invalid value reports -1 as its year.
            EXPECT_EQ(value.GetYear(), -1);
        }
    }
    // Order must follow real time even before the zero day, where the time of day still counts
    // forward.
    EXPECT_LT(COleDateTime(1850, 6, 15, 10, 0, 0), COleDateTime(1850, 6, 15, 10, 0, 1));
    // Seconds() counts from midnight on 30 December 1899, so one day later is 86400.
    EXPECT_EQ(COleDateTime(1899, 12, 31, 0, 0, 0).Seconds(), 86400);

    // CTime refuses this date, which COleDateTime accepts just above.
    EXPECT_FALSE(CTime(1899, 12, 31, 0, 0, 0).IsValid());
    EXPECT_FALSE(CTime(2005, 13, 1, 0, 0, 0).IsValid());
    const CTime local(2005, 3, 1, 14, 30, 15);
    EXPECT_EQ(local.GetYear(), 2005);
    EXPECT_EQ(local.GetDay(), 1);
    EXPECT_EQ(local.GetHour(), 14);
    EXPECT_EQ(local.GetSecond(), 15);
}

}  // namespace
}  // namespace OleDateTimeTest_cpp
