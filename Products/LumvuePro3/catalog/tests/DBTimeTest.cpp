/*
 * Checks timestamps held as a 64-bit tick count: how they compare, how they turn into text and
 * calendar fields and back, and how a date drops the time of day. Two small helpers build the
 * inputs, one from a raw count and one from calendar fields. Most tests use values written out by
 * hand, and the last one runs the same conversions over a table of instants read from a data file.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "Catalog/records/DBTime.h"
#include "Win/TextCodec.h"

namespace DBTimeTest_cpp {
namespace {
namespace {

CDBTimestamp At(uint64_t value) {
    CDBTimestamp t;
    t.SetValue(value);
    return t;
}

SYSTEMTIME Time(int y, int mo, int d, int h, int mi, int s, int ms) {
    // Value initialization leaves the day of the week at 0, as no parameter supplies it.
    SYSTEMTIME st{};
    st.wYear = WORD(y);
    st.wMonth = WORD(mo);
    st.wDay = WORD(d);
    st.wHour = WORD(h);
    st.wMinute = WORD(mi);
    st.wSecond = WORD(s);
    st.wMilliseconds = WORD(ms);
    return st;
}

// 10000 ticks make a millisecond and the remainder is ignored: 10000 and 19999 are equal, while
// 19999 and 20000, one tick apart, are not. The operators must agree with Compare on each pair.
TEST(DBTimestamp, ComparesAtMillisecondResolution) {
    struct Case {
        uint64_t a, b;
        int expected;
    } cases[] = {
        {10000, 19999, 0}, {19999, 20000, -1}, {20000, 19999, 1}, {0, 9999, 0}, {0, 10000, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(At(c.a).Compare(At(c.b)), c.expected) << c.a << " vs " << c.b;
        EXPECT_EQ(At(c.a) == At(c.b), c.expected == 0);
        EXPECT_EQ(At(c.a) < At(c.b), c.expected < 0);
        EXPECT_EQ(At(c.a) >= At(c.b), c.expected >= 0);
    }
    // Empty follows the same resolution, so anything below one full millisecond counts as empty.
    EXPECT_TRUE(At(9999).IsEmpty());
    EXPECT_FALSE(At(10000).IsEmpty());
}

TEST(DBTimestamp, TextFormsRoundTrip) {
    CDBTimestamp zero;
    EXPECT_EQ(zero.FormatDateTime(), "00000000 00:00:00.000");
    EXPECT_EQ(zero.FormatDate(), "00000000");
    // Starts from a nonzero value, so the parse has to store the zero and can't pass by leaving it
    // alone.
    CDBTimestamp parsed = At(12345678);
    ASSERT_TRUE(parsed.ParseDateTime(L"00000000 00:00:00.000"));
    EXPECT_EQ(parsed.GetValue(), 0u);

    CDBTimestamp t;
    ASSERT_TRUE(t.SetSystemTime(Time(2009, 3, 14, 8, 5, 9, 7)));
    EXPECT_EQ(t.FormatDateTime(), "20090314 08:05:09.007");
    EXPECT_EQ(t.FormatDate(), "20090314");
    CDBTimestamp back;
    ASSERT_TRUE(back.ParseDateTime(win::Utf8ToWide(t.FormatDateTime())));
    // The raw counts can match exactly because the input has whole milliseconds, with no smaller
    // ticks for the text to lose.
    EXPECT_EQ(back.GetValue(), t.GetValue());
    const SYSTEMTIME st = back.GetSystemTime();
    EXPECT_EQ(st.wMilliseconds, 7);
    EXPECT_EQ(st.wSecond, 9);
}

TEST(DBTimestamp, ShortAndGarbageTextsFailAndChangeNothing) {
    const wchar_t* texts[] = {
        L"",
        L"2009",
        L"20090314 08:05:09.00",   // one column cut short
        L"20091314 08:05:09.007",  // month 13
        L"2009AB14 08:05:09.007",  // no month digits: month 0
        L"20090230 08:05:09.007",  // 30 February
        L"20090314 25:05:09.007",
    };
    for (const wchar_t* text : texts) {
        // A known value set beforehand shows that a failed parse leaves the timestamp as it was.
        CDBTimestamp t = At(77770000);
        EXPECT_FALSE(t.ParseDateTime(text)) << win::WideToUtf8(text);
        EXPECT_EQ(t.GetValue(), 77770000u);
    }
    // A cut from a longer text: the view ends where the date and time end.
    std::wstring longer = L"20090314 08:05:09.007xyz";
    CDBTimestamp t;
    EXPECT_FALSE(t.ParseDateTime(std::wstring_view(longer).substr(0, 20)));
    // The full form takes 21 characters: 8 for the date, a space and 12 for the time.
    EXPECT_TRUE(t.ParseDateTime(std::wstring_view(longer).substr(0, 21)));
}

TEST(DBDate, TruncatesToTheDay) {
    CDBTimestamp late;
    ASSERT_TRUE(late.SetSystemTime(Time(2009, 3, 14, 23, 59, 59, 999)));
    CDBDate date(late);
    EXPECT_EQ(date.FormatDateTime(), "20090314 00:00:00.000");
    EXPECT_TRUE(date.IsSameDay(late));
    CDBTimestamp next = late;
    next.AddDays(1);
    EXPECT_FALSE(date.IsSameDay(next));

    // An empty timestamp stays 0 when cut to its day.
    CDBDate zero(CDBTimestamp{});
    EXPECT_EQ(zero.GetValue(), 0u);

    CDBDate parsed;
    ASSERT_TRUE(parsed.SetFromText(L"20090314"));
    EXPECT_EQ(parsed, date);
    EXPECT_FALSE(parsed.SetFromText(L"200903"));
    // Parsing a full date and time into a date drops the time too, so the result equals the plain
    // day.
    ASSERT_TRUE(parsed.ParseDateTime(L"20090314 08:05:09.007"));
    EXPECT_EQ(parsed, date);
}

// Month 0 and day 0 are no calendar date, yet the all-zero structure is accepted as the empty
// value and comes back unchanged.
TEST(DBTimestamp, AllZeroSystemTimeIsZero) {
    CDBTimestamp t = At(5);
    ASSERT_TRUE(t.SetSystemTime(SYSTEMTIME{}));
    EXPECT_EQ(t.GetValue(), 0u);
    EXPECT_EQ(t.GetSystemTime(), SYSTEMTIME{});
}

// The calendar forms agree with Python's datetime (tests/data/make_instants.py).
TEST(DBTimestamp, CalendarAgreesWithPythonDatetime) {
    std::ifstream in(LUMVUE_TEST_DATA + "/instants.txt");
    ASSERT_TRUE(in) << "instants.txt missing";
    std::string line;
    int count = 0;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        uint64_t ft = 0, dayStart = 0;
        std::string date, time;
        // A line holds the tick count, the date, the time and the tick count at the start of that
        // day, parted by blanks.
        fields >> ft >> date >> time >> dayStart;
        const std::string text = date + " " + time;
        const CDBTimestamp t = At(ft);
        ASSERT_EQ(t.FormatDateTime(), text) << ft;
        EXPECT_EQ(CDBDate(t).GetValue(), dayStart) << ft;
        CDBTimestamp parsed;
        ASSERT_TRUE(parsed.ParseDateTime(win::Utf8ToWide(text)));
        // Text carries milliseconds only, so the ticks below one are lost: 12345678 would come
        // back as 12340000.
        EXPECT_EQ(parsed.GetValue(), ft - ft % CDBTimestamp::kTicksPerMillisecond);
        ++count;
    }
    // The count keeps an empty or shortened data file from passing.
    EXPECT_EQ(count, 1000);
}

}  // namespace
}  // namespace
}  // namespace DBTimeTest_cpp
