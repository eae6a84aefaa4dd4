// The calendar's locale flags as the machine's locales give them, the East-Asian predicate, the
// title fonts' rows that follow from them, and the 32-character name copy.
#include "BrowserCalendar/CalendarLocale.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace CalendarLocaleTest_cpp {
namespace {

// One expected outcome per installed locale. The same charset and face hold for all four title
// fonts, while the two weights separate the plain titles from the bold ones.
struct LocaleRow {
    const char* name;
    CalendarLocaleFacts facts;
    bool eastAsian;
    int titleCharset;
    int titleWeight, boldTitleWeight;
    const wchar_t* face;
};

// Builds facts with the calendar variant and at most one language flag set, chosen through a
// pointer to member. Facts(1, &F::French) gives GregorianVariant 1 and French 1. A null flag
// leaves every language at its default, which is how the English and German rows are written.
CalendarLocaleFacts Facts(int gregorian, int CalendarLocaleFacts::*flag) {
    CalendarLocaleFacts facts;
    facts.GregorianVariant = gregorian;
    if (flag) facts.*flag = 1;
    return facts;
}

using F = CalendarLocaleFacts;

// Japanese and Taiwanese Chinese carry era data (their own year counting); the others do not.
const LocaleRow kLocales[] = {
    {"fr_FR.UTF-8", Facts(1, &F::French), false, kCalendarDefaultCharset, 400, 900, nullptr},
    {"fr_CA.UTF-8", Facts(1, &F::French), false, kCalendarDefaultCharset, 400, 900, nullptr},
    {"ja_JP.UTF-8", Facts(0, &F::Japanese), true, kCalendarShiftJisCharset, 400, 900, L"MS Gothic"},
    {"zh_TW.UTF-8", Facts(0, &F::ChineseTraditional), true, kCalendarBig5Charset, 400, 900, nullptr},
    {"zh_CN.UTF-8", Facts(1, &F::ChineseSimplified), false, kCalendarDefaultCharset, 400, 900, nullptr},
    {"ko_KR.UTF-8", Facts(1, &F::Korean), true, kCalendarHangeulCharset, 400, 900, nullptr},
    {"fi_FI.UTF-8", Facts(1, &F::Finnish), false, kCalendarDefaultCharset, 300, 500, nullptr},
    {"ru_RU.UTF-8", Facts(1, &F::Russian), false, kCalendarRussianCharset, 400, 900, nullptr},
    {"uk_UA.UTF-8", Facts(1, &F::Ukrainian), false, kCalendarRussianCharset, 400, 900, nullptr},
    {"pl_PL.UTF-8", Facts(1, &F::Polish), false, kCalendarEastEuropeCharset, 400, 900, nullptr},
    {"cs_CZ.UTF-8", Facts(1, &F::Czech), false, kCalendarEastEuropeCharset, 400, 900, nullptr},
    {"en_US.UTF-8", Facts(1, nullptr), false, kCalendarDefaultCharset, 400, 900, nullptr},
    {"de_DE.UTF-8", Facts(1, nullptr), false, kCalendarDefaultCharset, 400, 900, nullptr},
};

// The normal and bold rows are compared with constants because no locale may change them: size 0,
// default charset, no face. The charset, weights and face passed in apply only to the four title
// rows, at sizes 12 and 24.
void ExpectRows(const CalendarLocaleFacts& facts, int charset, int titleWeight, int boldTitleWeight, const wchar_t* face) {
    const auto rows = CalendarFontRows(facts);
    EXPECT_EQ(rows[kFontNormal], (CalendarFontRow{0, 400, kCalendarDefaultCharset, nullptr}));
    EXPECT_EQ(rows[kFontBold], (CalendarFontRow{0, 900, kCalendarDefaultCharset, nullptr}));
    EXPECT_EQ(rows[kFontTitle], (CalendarFontRow{12, titleWeight, charset, face}));
    EXPECT_EQ(rows[kFontLargeTitle], (CalendarFontRow{24, titleWeight, charset, face}));
    EXPECT_EQ(rows[kFontBoldTitle], (CalendarFontRow{12, boldTitleWeight, charset, face}));
    EXPECT_EQ(rows[kFontLargeBoldTitle], (CalendarFontRow{24, boldTitleWeight, charset, face}));
}

// Sets one environment variable for a scope and puts the old value back.
class ScopedEnv {
public:
    // Keeps the name pointer without copying it, so the string must outlive the object; the tests
    // pass literals.
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        // The old value is copied into a string before the variable changes, since the pointer
        // from getenv may not survive setenv. m_had tells a variable that was set to an empty text
        // from one that was not set at all.
        if (const char* old = std::getenv(name)) m_old = old, m_had = true;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    // Guards on the same variable must nest: objects of one scope are destroyed in reverse order,
    // so the inner guard puts back what the outer one had set before the outer one restores the
    // original.
    ~ScopedEnv() {
        if (m_had) setenv(m_name, m_old.c_str(), 1);
        else unsetenv(m_name);
    }

private:
    const char* m_name;
    std::string m_old;
    bool m_had = false;
};

}  // namespace

// Locales missing on the machine are passed over one by one, and the test counts as skipped only
// if none was found. A run can therefore succeed after checking just a few rows of the table.
TEST(CalendarLocale, EachLocaleSetsItsFlagsAndTitleFonts) {
    int checked = 0;
    for (const LocaleRow& row : kLocales) {
        SCOPED_TRACE(row.name);
        std::optional<CalendarLocaleFacts> facts = CalendarLocaleFactsFor(row.name);
        if (!facts) {
            std::printf("[  SKIPPED ] locale %s is not installed\n", row.name);
            continue;
        }
        ++checked;
        // Compares the whole structure, so a flag set by mistake for another language fails the
        // row as well as a missing one.
        EXPECT_EQ(*facts, row.facts);
        EXPECT_EQ(IsEastAsianLocale(*facts), row.eastAsian);
        ExpectRows(*facts, row.titleCharset, row.titleWeight, row.boldTitleWeight, row.face);
    }
    if (checked == 0) GTEST_SKIP() << "no locale of the table is installed (locales-all)";
}

// Feeds hand-made facts, including combinations that the locale table above does not hold, so
// these rules are checked whatever is installed. The order matters where two flags are set at
// once, and where the calendar variant turns a language's own row off.
TEST(CalendarLocale, CharsetRulesApplyInOrder) {
    struct Row {
        const char* what;
        CalendarLocaleFacts facts;
        bool eastAsian;
        int charset;
        int titleWeight, boldTitleWeight;
        const wchar_t* face;
    };
    // The Russian charset row matches first, so the weights stay 400 and 900. The Finnish 300 and
    // 500 belong to the default charset row and are not reached.
    CalendarLocaleFacts russianFinnish = Facts(1, &F::Russian);
    russianFinnish.Finnish = 1;
    // With GregorianVariant 1 the Japanese row does not match, so the search goes on to the Korean
    // row, which ignores the variant. The result is the Hangeul charset without the MS Gothic
    // face.
    CalendarLocaleFacts japaneseKorean = Facts(1, &F::Japanese);
    japaneseKorean.Korean = 1;
    const Row rows[] = {
        {"Japanese with a Gregorian variant falls to the last row", Facts(1, &F::Japanese), false,
         kCalendarDefaultCharset, 400, 900, nullptr},
        {"Traditional Chinese with a Gregorian variant", Facts(1, &F::ChineseTraditional), false,
         kCalendarDefaultCharset, 400, 900, nullptr},
        {"Simplified Chinese with its own calendar", Facts(0, &F::ChineseSimplified), true, kCalendarGb2312Charset,
         400, 900, nullptr},
        {"Korean whatever the calendar", Facts(0, &F::Korean), true, kCalendarHangeulCharset, 400, 900, nullptr},
        {"Johab whatever the calendar", Facts(1, &F::KoreanJohab), true, kCalendarJohabCharset, 400, 900, nullptr},
        {"a Japanese variant still meets the Korean row", japaneseKorean, true, kCalendarHangeulCharset, 400, 900,
         nullptr},
        {"Finnish weights only on the last row", russianFinnish, false, kCalendarRussianCharset, 400, 900, nullptr},
        {"Finnish", Facts(0, &F::Finnish), false, kCalendarDefaultCharset, 300, 500, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(IsEastAsianLocale(row.facts), row.eastAsian);
        ExpectRows(row.facts, row.charset, row.titleWeight, row.boldTitleWeight, row.face);
    }
}

TEST(CalendarLocale, FactsComeFromTheTimeLocaleUnlessPinned) {
    if (!CalendarLocaleFactsFor("fi_FI.UTF-8") || !CalendarLocaleFactsFor("pl_PL.UTF-8")) {
        GTEST_SKIP() << "fi_FI and pl_PL are not installed";
    }
    // LC_ALL outranks LC_TIME and LANG, so it has to be absent for the next two settings to count.
    // LANG names a different language from LC_TIME, so reading the wrong variable would give
    // Polish instead of Finnish.
    ScopedEnv all("LC_ALL", nullptr);
    ScopedEnv time("LC_TIME", "fi_FI.UTF-8");
    ScopedEnv lang("LANG", "pl_PL.UTF-8");
    EXPECT_EQ(ReadCalendarLocaleFacts().Finnish, 1);

    CalendarLocaleFacts pinned = Facts(0, &F::Japanese);
    // A pin wins over the environment until std::nullopt removes it. Without that removal the
    // reads further down would still return the Japanese facts.
    PinCalendarLocaleFacts(pinned);
    EXPECT_EQ(ReadCalendarLocaleFacts(), pinned);
    PinCalendarLocaleFacts(std::nullopt);
    EXPECT_EQ(ReadCalendarLocaleFacts().Finnish, 1);

    // An unknown locale reads as the plain facts rather than failing.
    ScopedEnv unknown("LC_ALL", "xx_YY.UTF-8");
    // LC_TIME still says Finnish here, but the unknown LC_ALL takes precedence, and the code must
    // not fall back to the weaker variable.
    EXPECT_EQ(ReadCalendarLocaleFacts(), CalendarLocaleFacts{});
}

// The limit of 32 includes the terminator. A source of 31 characters fills the buffer exactly, and
// one of 32 is refused rather than cut short.
TEST(CalendarLocale, CopyName32KeepsThirtyOneCharactersAndRefusesMore) {
    struct Row {
        size_t length;
        bool copied;
    } rows[] = {{0, true}, {31, true}, {32, false}, {33, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.length);
        std::wstring source(row.length, L'g');
        wchar_t buffer[40];
        // The buffer is longer than the limit and filled with a marker, so that a write past index
        // 31 shows up and an untouched buffer cannot pass for an empty string.
        std::fill(std::begin(buffer), std::end(buffer), L'#');
        wchar_t* result = CopyName32(buffer, source.c_str());
        EXPECT_EQ(result, row.copied ? buffer : nullptr);
        // A refused copy must still leave a terminator at the start, so the caller reads an empty
        // string and not old contents.
        EXPECT_EQ(std::wstring(buffer), row.copied ? source : std::wstring());
        EXPECT_EQ(buffer[32], L'#');  // nothing written past the 32 characters
    }
    wchar_t buffer[32] = L"kept";
    // A null source or a null destination is answered with null, the same result as a name that is
    // too long.
    EXPECT_EQ(CopyName32(buffer, nullptr), nullptr);
    EXPECT_EQ(CopyName32(nullptr, L"x"), nullptr);
}

}  // namespace CalendarLocaleTest_cpp
