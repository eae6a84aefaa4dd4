// The calendar's names, titles and tip texts over real locales, each compared with what glibc's
// own tools (locale -k, date) print for the same locale; and the hover tip's choices.
#include "BrowserCalendar/CalendarTexts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "../../../../../Common/Foundation/tests/ToolOutput.h"
#include "CalendarTestFixtures.h"
#include "Win/TextCodec.h"

namespace CalendarTextsTest_cpp {
namespace {

using calendar_test::ReadLocale;

// LC_ALL outranks the other locale variables, so the tool answers in the named locale whatever the
// test's own environment says. The rows name UTF-8 locales, which is why the output can be decoded
// as UTF-8.
std::wstring Tool(const char* locale, const std::string& command) {
    return win::Utf8ToWide(ToolOutput(std::string("LC_ALL=") + locale + " " + command));
}

// One keyword of `locale -k` split at its semicolons.
std::vector<std::wstring> LocaleList(const char* locale, const char* keyword) {
    // The tool prints the keyword, an equals sign and the quoted list, so the first and the last
    // quotation mark enclose the items.
    std::wstring text = Tool(locale, std::string("locale -k ") + keyword);
    std::vector<std::wstring> items;
    const size_t open = text.find(L'"'), close = text.rfind(L'"');
    // No quotation mark, or a single one found by both searches, gives an empty list. The callers
    // check the number of items before they index.
    if (open == std::wstring::npos || close <= open) return items;
    text = text.substr(open + 1, close - open - 1);
    for (size_t at = 0;;) {
        const size_t semi = text.find(L';', at);
        // After the last semicolon the search returns npos, and the oversized length makes substr
        // take the rest of the text. Empty items are kept, so the positions still match months and
        // weekdays.
        items.push_back(text.substr(at, semi - at));
        if (semi == std::wstring::npos) break;
        at = semi + 1;
    }
    return items;
}

// The expected values are those after the locale's cuts, so they can differ from what glibc
// prints: the French short January loses its period and the French Sunday is cut to two letters.
struct NamesRow {
    const char* name;
    int pinnedGregorian;  // -1: the locale's own facts
    const wchar_t* march;        // what the table holds for March
    const wchar_t* shortJanuary;
    const wchar_t* sunday;
    const wchar_t* title;  // 2008-03 in the year-month pattern
};

// Taiwan appears twice to separate the cut from the names: only the flag for the Gregorian variant
// differs. The cut empties the table's March but leaves the title as it was, so the title does not
// use the cut name.
const NamesRow kNames[] = {
    {"en_US.UTF-8", -1, L"March", L"Jan", L"Sun", L"March 2008"},
    {"fr_FR.UTF-8", -1, L"mars", L"janv", L"di", L"mars 2008"},
    {"de_DE.UTF-8", -1, L"März", L"Jan", L"So", L"März 2008"},
    {"zh_CN.UTF-8", -1, L"三月", L"1月", L"日", L"2008 三月"},
    // Taiwan's own facts have no Gregorian variant: the Chinese cuts take the names' first two
    // characters (and four of a month 11 or 12) away.
    {"zh_TW.UTF-8", -1, L"", L" 1月", L"日", L"2008 三月"},
    {"zh_TW.UTF-8", 1, L"三月", L" 1月", L"日", L"2008 三月"},
};

}  // namespace

// Each locale is checked twice: against the fixed texts of its row, and against every month and
// weekday that glibc's tools print, with the same cuts applied here by hand.
TEST(CalendarTexts, NameTablesAndTitlesFollowTheLocaleAndItsCuts) {
    for (const NamesRow& row : kNames) {
        SCOPED_TRACE(std::string(row.name) + " gregorian " + std::to_string(row.pinnedGregorian));
        std::optional<UserLocale> locale = ReadLocale(row.name);
        if (!locale) {
            std::printf("[  SKIPPED ] locale %s is not installed\n", row.name);
            continue;
        }
        // ReadLocale has already returned nothing for a name without facts, so there is a value to
        // dereference here. The copy lets the next line replace one flag for this row only.
        CalendarLocaleFacts facts = *CalendarLocaleFactsFor(row.name);
        if (row.pinnedGregorian >= 0) facts.GregorianVariant = row.pinnedGregorian;
        const CalendarNameTables tables = MakeCalendarNameTables(*locale, facts);
        EXPECT_EQ(tables.MonthNames[2], row.march);
        EXPECT_EQ(tables.ShortMonthNames[0], row.shortJanuary);
        EXPECT_EQ(tables.WeekdayNames[0], row.sunday);

        // The same names from glibc's tools, cut by the rules.
        const bool chinese = (facts.ChineseTraditional || facts.ChineseSimplified) && !facts.GregorianVariant;
        const auto abmon = LocaleList(row.name, "abmon"), abday = LocaleList(row.name, "abday");
        // These stop the test at once, because the loops below index twelve months and seven
        // weekdays without further checks.
        ASSERT_EQ(abmon.size(), 12u);
        ASSERT_EQ(abday.size(), 7u);
        for (int m = 0; m < 12; ++m) {
            // The name is cut at its first period. Without one, find returns npos and substr keeps
            // the whole name.
            EXPECT_EQ(tables.ShortMonthNames[m], abmon[m].substr(0, abmon[m].find(L'.'))) << m;
            wchar_t date[32];
            std::swprintf(date, 32, L"2000-%02d-01", m + 1);
            std::wstring full = Tool(row.name, "date -d " + win::WideToUtf8(date) + " +%B");
            // Names of months 1 to 10 lose two characters and those of 11 and 12 lose four, but
            // only if they are longer than one or two characters. The three characters of November
            // are fewer than four, so min limits the start to 3 and the result is empty; a start
            // past the end would make substr throw.
            if (chinese) full = full.size() > size_t(m < 10 ? 1 : 2) ? full.substr(std::min(full.size(), size_t(m < 10 ? 2 : 4))) : full;
            EXPECT_EQ(tables.MonthNames[m], full) << m;
        }
        for (int w = 0; w < 7; ++w) {
            std::wstring name = abday[w];
            if (facts.French && name.size() > 2) name.resize(2);
            EXPECT_EQ(tables.WeekdayNames[w], name) << w;
        }

        const std::wstring pattern = CalendarYearMonthPatternFor(*locale, facts);
        EXPECT_EQ(FormatCalendarYearMonth(CalDateTime(2008, 3, 1, 0, 0, 0), pattern, *locale), row.title);
    }
}

// With the locale's own pattern cleared, the facts decide. Traditional Chinese without the
// Gregorian variant gets the year and month with their Chinese signs; the same facts with that
// variant, and default facts, get the English order.
TEST(CalendarTexts, YearMonthFallsBackByLanguageWhenTheLocaleGivesNoPattern) {
    UserLocale locale;
    locale.yearMonthPattern.clear();
    CalendarLocaleFacts traditional;
    traditional.ChineseTraditional = 1;
    traditional.GregorianVariant = 0;
    EXPECT_EQ(FormatCalendarYearMonth(CalDateTime(2008, 3, 9, 0, 0, 0), CalendarYearMonthPatternFor(locale, traditional), locale),
              L"2008年3月");
    traditional.GregorianVariant = 1;
    EXPECT_EQ(CalendarYearMonthPatternFor(locale, traditional), L"MMMM yyyy");
    EXPECT_EQ(CalendarYearMonthPatternFor(locale, CalendarLocaleFacts{}), L"MMMM yyyy");
}

TEST(CalendarTexts, MissingNamesGiveEmptyEntriesAndLongOnesAreCut) {
    UserLocale locale;
    for (auto& name : locale.monthNames) name.clear();
    // Forty characters are more than the table's entry holds, so the name is expected back one
    // character short of the size constant.
    locale.abbrevMonthNames[4] = std::wstring(40, L'x');
    locale.abbrevDayNames[3].clear();
    CalendarLocaleFacts chinese;
    chinese.ChineseSimplified = 1;
    chinese.GregorianVariant = 0;
    locale.abbrevDayNames[1] = L"abc";  // longer than two, shorter than the cut
    const CalendarNameTables tables = MakeCalendarNameTables(locale, chinese);
    for (const auto& name : tables.MonthNames) EXPECT_EQ(name, L"");
    EXPECT_EQ(tables.ShortMonthNames[4], std::wstring(kCalendarShortNameSize - 1, L'x'));
    EXPECT_EQ(tables.WeekdayNames[3], L"");
    // The three characters are enough to trigger the Chinese cut but fewer than it removes, so the
    // entry ends up empty.
    EXPECT_EQ(tables.WeekdayNames[1], L"");
}

// The day control's tip for hours 0, 9 and 13 with either clock; date(1) gives the short date,
// the designator and the 12-hour form.
TEST(CalendarTexts, DayTipsShowTheHourInTheLocalesClock) {
    for (const char* name : {"en_US.UTF-8", "fr_FR.UTF-8", "de_DE.UTF-8", "zh_CN.UTF-8"}) {
        SCOPED_TRACE(name);
        std::optional<UserLocale> locale = ReadLocale(name);
        if (!locale) continue;
        // The short date does not depend on the hour, so it is fetched once for each locale.
        const std::wstring shortDate = Tool(name, "date -d 2008-03-15 +%x");
        for (int hour : {0, 9, 13}) {
            SCOPED_TRACE(hour);
            const std::string at = "'2008-03-15 " + std::to_string(hour) + ":00'";
            const CalDateTime date(2008, 3, 15, hour, 0, 0);
            const std::wstring designator = Tool(name, "date -d " + at + " +%p");
            EXPECT_EQ(CalendarTipText(2, date, true, L"", *locale), shortDate + L" " + Tool(name, "date -d " + at + " +%H:00"));
            // A locale that prints no designator falls back to the 24-hour form even when the
            // 12-hour clock is asked for. Otherwise the hour has no leading zero: 0 gives 12:00, 9
            // gives 9:00 and 13 gives 1:00, each followed by the designator.
            const std::wstring twelve = designator.empty() ? Tool(name, "date -d " + at + " +%H:00")
                                                           : Tool(name, "date -d " + at + " '+%-I:00 %p'");
            EXPECT_EQ(CalendarTipText(2, date, false, L"", *locale), shortDate + L" " + twelve);
            // Kinds 1 and 3 show the date alone, whichever clock is asked for and whatever the
            // hour.
            EXPECT_EQ(CalendarTipText(1, date, false, L"", *locale), shortDate);
            EXPECT_EQ(CalendarTipText(3, date, true, L"", *locale), shortDate);
        }
        EXPECT_EQ(CalendarTipText(0, CalDateTime(2008, 3, 15, 0, 0, 0), false, L"MMMM yyyy", *locale),
                  Tool(name, "date -d 2008-03-15 '+%B %Y'"));
    }
}

// The pattern's 70 letters are copied as they stand, so the date alone passes the limit. The text
// is cut after 63 of them and the hour never appears.
TEST(CalendarTexts, TipTextsHoldSixtyThreeCharacters) {
    UserLocale locale;
    locale.shortDatePattern = std::wstring(70, L'x');
    EXPECT_EQ(CalendarTipText(2, CalDateTime(2008, 3, 15, 9, 0, 0), true, L"", locale), std::wstring(63, L'x'));
}

// The first call of this overload fixes the pattern for the whole process, so the changed locale
// below has no effect. An earlier call under another pattern in the same process would change what
// is expected here.
TEST(CalendarTexts, YearMonthIsReadOnceForTheProcess) {
    UserLocale english;
    SetUserLocale(english);
    wchar_t out[80];
    ASSERT_EQ(FormatCalendarYearMonth(CalDateTime(2008, 3, 1, 0, 0, 0), out, 80), 10);
    EXPECT_STREQ(out, L"March 2008");
    UserLocale later = english;
    later.yearMonthPattern = L"yyyy MMMM";
    SetUserLocale(later);
    FormatCalendarYearMonth(CalDateTime(2008, 3, 1, 0, 0, 0), out, 80);
    EXPECT_STREQ(out, L"March 2008");
    // A buffer of six takes five characters and the terminating null. The return value counts the
    // characters written, not the length of the full text.
    EXPECT_EQ(FormatCalendarYearMonth(CalDateTime(2008, 3, 1, 0, 0, 0), out, 6), 5);
    EXPECT_STREQ(out, L"March");
    SetUserLocale(english);
}

TEST(CalendarTexts, HoverActionsByKindAndHit) {
    struct Row {
        int kind, hit, count;
        CalendarHoverAction::Kind action;
        // Carries a number only for text tips; for the group tip and for hiding it must be 0.
        unsigned string;
    };
    const Row rows[] = {
        {1, kCalendarHitCell, 10, CalendarHoverAction::kGroupTip, 0},
        {0, kCalendarHitCell, 0, CalendarHoverAction::kHide, 0},
        {2, kCalendarHitNextArrow, 0, CalendarHoverAction::kHide, 0},
        {3, kCalendarHitCell, 0, CalendarHoverAction::kHide, 0},
        {3, kCalendarHitNextArrow, 0, CalendarHoverAction::kTextTip, 21335},
        {3, kCalendarHitPreviousArrow, 0, CalendarHoverAction::kTextTip, 21336},
        {3, kCalendarHitCountBox, 0, CalendarHoverAction::kTextTip, 21337},
        {3, 1, 4, CalendarHoverAction::kHide, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.kind) + "/" + std::to_string(row.hit));
        const CalendarHoverAction action = CalendarHoverActionFor(row.kind, row.hit, row.count);
        EXPECT_EQ(action.Action, row.action);
        EXPECT_EQ(action.StringId, row.string);
    }
}

TEST(CalendarTexts, InfoTipTitlesAndLine) {
    UserLocale locale;  // English, "h:mm:ss tt"
    const CalDateTime date(2008, 3, 15, 13, 0, 0);
    EXPECT_EQ(CalendarInfoTipTitle(0, date, locale), L"March 2008");
    EXPECT_EQ(CalendarInfoTipTitle(1, date, locale), L"Sat,  March 15,  2008");
    // The time comes from the locale's pattern with the seconds and the separator before them
    // removed, so "h:mm:ss tt" shows 13:00 as 1:00 PM. This kind also shortens the month's name,
    // which kind 1 writes in full.
    EXPECT_EQ(CalendarInfoTipTitle(2, date, locale), L"Sat,  Mar 15,  2008  1:00 PM");
    EXPECT_EQ(CalendarPatternWithoutSeconds(L"HH:mm:ss"), L"HH:mm");
    EXPECT_EQ(CalendarInfoTipLine(1, L"item", L"items"), L"- 1 item");
    EXPECT_EQ(CalendarInfoTipLine(10, L"item", L"items"), L"- 10 items");
}

}  // namespace CalendarTextsTest_cpp
