/*
 * Checks that numbers, sizes, dates and string resources turn into the text a given locale
 * expects, and that some of that text can be read back. The formatters take their separators and
 * patterns from one current locale that SetUserLocale replaces, so a test sets the locale first
 * and then formats. Tests that change it run on a fixture that puts the English one back.
 * GroupDigits and FormatTimePattern are handed a locale instead and do not depend on that state.
 */
#include "Foundation/NumberFormat.h"
#include "Foundation/ResourceModule.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace NumberFormatTest_cpp {
namespace {
namespace {

UserLocale English() { return UserLocale{}; }

// Only the separators and the two patterns differ from a default UserLocale; whatever else the
// struct holds, such as the negative order, stays the same as in English().
UserLocale German() {
    UserLocale l;
    l.decimalSeparator = L",";
    l.thousandSeparator = L".";
    l.shortDatePattern = L"dd.MM.yyyy";
    l.timePattern = L"HH:mm:ss";
    return l;
}

ResourceModule Units() {
    ResourceModule m;
    m.SetString(3009, L"bytes");
    m.SetString(3010, L"KB");
    m.SetString(3011, L"MB");
    m.SetString(3012, L"GB");
    return m;
}

// The current locale outlives a single test, so without this reset a test that ends in German
// would change the results of those that run after it.
class LocaleFixture : public ::testing::Test {
protected:
    void TearDown() override { SetUserLocale(English()); }
};

using NumberFormatTest = LocaleFixture;

TEST_F(NumberFormatTest, ByteSizeBoundariesWithBothSeparators) {
    struct Case {
        int64_t bytes;
        const wchar_t* dot;
        const wchar_t* comma;
    };
    // A unit is left at 1000 of it, but the division is by 1024. So 1000 bytes are 0.98 KB, shown
    // as 1.0 KB, and 1023999 bytes are 999.999 KB, rounded to 1000.0 KB; one byte more makes 1000
    // full KB and moves on to MB. The same step leads from MB to GB at 1048576000. Negative sizes
    // stay in bytes.
    const Case cases[] = {
        {0, L"0 bytes", L"0 bytes"},
        {-5, L"-5 bytes", L"-5 bytes"},
        {999, L"999 bytes", L"999 bytes"},
        {1000, L"1.0 KB", L"1,0 KB"},
        {1536, L"1.5 KB", L"1,5 KB"},
        {1023999, L"1000.0 KB", L"1000,0 KB"},
        {1024000, L"1.0 MB", L"1,0 MB"},
        {1048575999, L"1000.0 MB", L"1000,0 MB"},
        {1048576000, L"1.0 GB", L"1,0 GB"},
        {4294967295LL, L"4.0 GB", L"4,0 GB"},
        {5LL << 30, L"5.0 GB", L"5,0 GB"},
    };
    ResourceModule units = Units();
    for (bool comma : {false, true}) {
        SetUserLocale(comma ? German() : English());
        for (const auto& c : cases) {
            SCOPED_TRACE(c.bytes);
            EXPECT_EQ(FormatByteSize(&units, c.bytes), comma ? c.comma : c.dot);
        }
    }
}

TEST_F(NumberFormatTest, ByteSizeWithoutUnitTextAndIntoShortBuffer) {
    ResourceModule empty;
    // With no unit string to be found the number stands alone, without a space after it.
    EXPECT_EQ(FormatByteSize(&empty, 2048), L"2.0");
    ResourceModule units = Units();
    wchar_t small[4] = L"xyz";
    // "2.0 KB" needs seven characters with its terminator. The result is 0 and the buffer is
    // emptied, not filled with a cut-off number that could be misread.
    EXPECT_EQ(FormatByteSize(&units, 2048, small, 4), 0);
    EXPECT_STREQ(small, L"");
}

TEST_F(NumberFormatTest, GroupsNumbersPerLocale) {
    struct Case {
        int64_t value;
        const wchar_t* english;
        const wchar_t* german;
    };
    // INT64_MIN is the edge case: its magnitude does not fit in an int64_t, so its digits cannot
    // be had by simply negating the value.
    const Case cases[] = {
        {0, L"0", L"0"},
        {999, L"999", L"999"},
        {1000, L"1,000", L"1.000"},
        {-1234567890, L"-1,234,567,890", L"-1.234.567.890"},
        {1234567890123, L"1,234,567,890,123", L"1.234.567.890.123"},
        {INT64_MIN, L"-9,223,372,036,854,775,808", L"-9.223.372.036.854.775.808"},
    };
    for (bool german : {false, true}) {
        SetUserLocale(german ? German() : English());
        for (const auto& c : cases) {
            EXPECT_EQ(FormatNumber64(c.value), german ? c.german : c.english);
        }
    }
    wchar_t buf[32];
    SetUserLocale(English());
    // The lowest int is written as a difference because 2147483648 is no int literal. The result
    // counts characters without the terminator: one sign, ten digits and three commas make 14.
    EXPECT_EQ(FormatNumber(-2147483647 - 1, buf, 32), 14);
    EXPECT_STREQ(buf, L"-2,147,483,648");
    UserLocale paren;
    paren.negativeOrder = 0;
    EXPECT_EQ(GroupDigits(L"-12345", paren), L"(12,345)");
}

TEST_F(NumberFormatTest, DateAndTimePatterns) {
    // SYSTEMTIME puts the day of the week between month and day, so this is Saturday (6), 7 March
    // 2009, 8:05:09.
    SYSTEMTIME t{2009, 3, 6, 7, 8, 5, 9, 0};
    SetUserLocale(English());
    EXPECT_EQ(FormatDateTime(t, TRUE, TRUE), L"3/7/2009 8:05:09 AM");
    EXPECT_EQ(GetDateTimeFormat(TRUE, TRUE), L"M/d/yyyy h:mm:ss tt");
    SetUserLocale(German());
    EXPECT_EQ(FormatDateTime(t, TRUE, FALSE), L"07.03.2009");
    EXPECT_EQ(FormatDateTime(t, FALSE, TRUE), L"08:05:09");

    // An empty date pattern: only the time, no leading space.
    UserLocale noDate = German();
    noDate.shortDatePattern.clear();
    SetUserLocale(noDate);
    EXPECT_EQ(FormatDateTime(t, TRUE, TRUE), L"08:05:09");

    wchar_t exif[50];
    // The locale without a date pattern is still set here, yet the date appears: the EXIF form is
    // fixed and takes nothing from the locale.
    EXPECT_EQ(FormatExifDateTime(t, exif), 1);
    EXPECT_STREQ(exif, L"2009:03:07 08:05:09");
}

// Literal letters have to be quoted when they would read as pattern letters: the h in "%Hh%M"
// becomes 'h', or it would be taken for an hour. The Chinese characters mean nothing in a pattern
// and pass through bare.
TEST(NumberFormat, StrftimePatternsBecomeLocalePatterns) {
    EXPECT_EQ(PatternFromStrftime("%d.%m.%Y"), L"dd.MM.yyyy");
    EXPECT_EQ(PatternFromStrftime("%m/%d/%y"), L"MM/dd/yy");
    EXPECT_EQ(PatternFromStrftime("%r"), L"hh:mm:ss tt");
    EXPECT_EQ(PatternFromStrftime("%Hh%M"), L"HH'h'mm");
    EXPECT_EQ(PatternFromStrftime("%Y年%m月%d日"), L"yyyy年MM月dd日");
    SYSTEMTIME t{2020, 1, 3, 2, 14, 30, 0, 0};
    EXPECT_EQ(FormatTimePattern(L"HH'h'mm", t, UserLocale{}), L"14h30");
}

// The title and long-date patterns the reader derives from each locale's short date.
TEST(NumberFormat, ReaderDerivesYearMonthAndLongDatePatterns) {
    struct Row {
        const char* name;
        const wchar_t* yearMonth;
        const wchar_t* longDate;  // 2000-03-25
    } rows[] = {
        {"en_US.UTF-8", L"MMMM yyyy", L"Saturday, March 25 2000"},
        {"fr_FR.UTF-8", L"MMMM yyyy", L"samedi, 25 mars 2000"},
        {"de_DE.UTF-8", L"MMMM yyyy", L"Samstag, 25. März 2000"},
        {"zh_CN.UTF-8", L"yyyy MMMM", L"星期六, 2000年3月25日"},
    };
    // The value is copied because setenv may invalidate the pointer getenv returned; after the
    // loop the pointer only tells whether the variable was set at all.
    const char* old = std::getenv("LC_ALL");
    const std::string saved = old ? old : "";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A system without this locale installed gives a null handle, and the row is skipped
        // instead of failing.
        locale_t probe = newlocale(LC_ALL_MASK, row.name, locale_t(0));
        if (!probe) continue;
        freelocale(probe);
        // LC_ALL overrides LANG and the single LC_ variables, so it alone decides what
        // ReadUserLocale finds.
        setenv("LC_ALL", row.name, 1);
        const UserLocale locale = ReadUserLocale();
        EXPECT_EQ(locale.yearMonthPattern, row.yearMonth);
        SYSTEMTIME t{2000, 3, 6, 25, 12, 0, 0, 0};
        EXPECT_EQ(FormatTimePattern(locale.longDatePattern, t, locale), row.longDate);
    }
    if (old) setenv("LC_ALL", saved.c_str(), 1);
    else unsetenv("LC_ALL");
}

TEST(NumberFormat, ValidityAndComparison) {
    // The accepted years run from 1701 to 2399, both included. A month or day of zero passes,
    // while month 13 does not.
    auto at = [](int y, int m = 1, int d = 1) { return SYSTEMTIME{WORD(y), WORD(m), 0, WORD(d), 0, 0, 0, 0}; };
    EXPECT_FALSE(IsValidSystemTime(at(1700)));
    EXPECT_TRUE(IsValidSystemTime(at(1701)));
    EXPECT_TRUE(IsValidSystemTime(at(2399)));
    EXPECT_FALSE(IsValidSystemTime(at(2400)));
    EXPECT_TRUE(IsValidSystemTime(at(2000, 0, 0)));
    EXPECT_FALSE(IsValidSystemTime(at(2000, 13, 1)));
    EXPECT_EQ(CompareSystemTimes(at(2000, 1, 2), at(2000, 1, 1)), 1);
    EXPECT_EQ(CompareSystemTimes(at(2000), at(2000)), 0);
    EXPECT_TRUE(IsNonZero64(0, 1));
    EXPECT_FALSE(IsNonZero64(0, 0));
}

TEST_F(NumberFormatTest, ParsesDatesItFormats) {
    for (bool german : {false, true}) {
        SetUserLocale(german ? German() : English());
        // The weekday is left at 0 and the text does not contain it, so the 6 expected below must
        // be worked out from the date: 24 December 2011 was a Saturday. In English the hour is
        // written as 6 PM and has to come back as 18.
        SYSTEMTIME t{2011, 12, 0, 24, 18, 45, 30, 0};
        SYSTEMTIME back;
        ASSERT_TRUE(ParseDateTimeText(FormatDateTime(t, TRUE, TRUE), back));
        EXPECT_EQ(back.wYear, 2011);
        EXPECT_EQ(back.wMonth, 12);
        EXPECT_EQ(back.wDay, 24);
        EXPECT_EQ(back.wHour, 18);
        EXPECT_EQ(back.wMinute, 45);
        EXPECT_EQ(back.wSecond, 30);
        EXPECT_EQ(back.wDayOfWeek, 6);
    }
    // Filled with ones so that the comparison shows a failed parse clearing the result to zeros.
    SYSTEMTIME bad{1, 1, 1, 1, 1, 1, 1, 1};
    EXPECT_FALSE(ParseDateTimeText(L"not a date", bad));
    EXPECT_EQ(bad, SYSTEMTIME{});
    // The loop ended with German, so this reads as day, month, year and fails only because
    // February has no 31st.
    EXPECT_FALSE(ParseDateTimeText(L"31.02.2011", bad));
}

TEST_F(NumberFormatTest, LocaleFloatsBothWays) {
    for (bool german : {false, true}) {
        SetUserLocale(german ? German() : English());
        wchar_t text[16];
        std::wcscpy(text, german ? L"2,5" : L"2.5");
        EXPECT_FLOAT_EQ(ParseLocaleFloat(text), 2.5f);
        wchar_t out[32];
        ASSERT_NE(FormatLocaleFloat(-0.125, out, 32, 3), nullptr);
        EXPECT_STREQ(out, german ? L"-0,125" : L"-0.125");
        // Trailing zeros are dropped but the separator stays, so 3.0 with five decimals gives "3."
        // and not "3".
        ASSERT_NE(FormatLocaleFloat(3.0, out, 32, 5), nullptr);
        EXPECT_STREQ(out, german ? L"3," : L"3.");
    }
}

TEST(NumberFormat, StringResourceFormatting) {
    ResourceModule m;
    m.SetString(10, L"%d files in %s");
    wchar_t out[64] = L"unchanged";
    // An ID without a string leaves the buffer as it was, so a caller has to give it a sensible
    // content beforehand.
    FormatStringID(out, 64, &m, 11, 3);
    EXPECT_STREQ(out, L"unchanged");
    FormatStringID(out, 64, &m, 10, 3, L"Photos");
    EXPECT_STREQ(out, L"3 files in Photos");

    wchar_t small[8];
    // The size here is in bytes, whereas FormatStringID takes characters. Eight characters hold "3
    // files" and the terminator, so the text is cut there and the error code reports it.
    EXPECT_EQ(FormatStringIDSafe(small, sizeof small, &m, 10, 3, L"Photos"), STRSAFE_E_INSUFFICIENT_BUFFER);
    EXPECT_STREQ(small, L"3 files");
    // One byte cannot hold even the terminator, so this is an invalid argument and not a
    // truncation.
    EXPECT_EQ(FormatStringIDSafe(small, 1, &m, 10, 3, L"x"), E_INVALIDARG);
    EXPECT_EQ(FormatStringIDSafe(small, sizeof small, &m, 99), E_INVALIDARG);
    EXPECT_EQ(FormatStringIDSafe(out, sizeof out, &m, 10, 12, L"a"), S_OK);
    EXPECT_STREQ(out, L"12 files in a");
}

}  // namespace
}  // namespace
}  // namespace NumberFormatTest_cpp
