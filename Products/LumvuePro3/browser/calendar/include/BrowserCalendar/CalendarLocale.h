// What the calendar's texts and fonts take from the user's locale: a few flags about its language
// and calendar, and the six font rows the controls draw with. Headless: the window side
// (CCalendarFonts) turns the rows into fonts over the theme's GUI font.
#pragma once

#include <array>
#include <optional>

// The flags, named after the languages whose date texts or title fonts differ. Read from the
// environment ReadUserLocale reads (LC_ALL, LC_TIME, LANG) without touching the process locale.
struct CalendarLocaleFacts {
    int GregorianVariant = 1;  // the locale's calendar is plain Gregorian (its era data names no other)
    int French = 0;
    int Japanese = 0;
    int ChineseTraditional = 0;
    int ChineseSimplified = 0;
    int SingaporeChinese = 0;  // zh_SG: simplified titles, but of the traditional group for the menu's font
    int Finnish = 0;
    int Korean = 0;
    int KoreanJohab = 0;  // no POSIX locale names it; kept so that pinned facts can
    int Russian = 0;
    int Polish = 0;
    int Czech = 0;
    int Ukrainian = 0;

    bool operator==(const CalendarLocaleFacts&) const = default;
};

// The facts of a named locale ("ja_JP.UTF-8"); nullopt when the machine lacks it. A name without a
// language (C, POSIX) gives the plain facts.
std::optional<CalendarLocaleFacts> CalendarLocaleFactsFor(const char* localeName);
// The user's facts: the pinned ones when PinCalendarLocaleFacts set some, else read afresh.
CalendarLocaleFacts ReadCalendarLocaleFacts();
// Pins the facts (tests, as SetUserLocale pins the user locale); nullopt reads the environment again.
void PinCalendarLocaleFacts(std::optional<CalendarLocaleFacts> facts);

// Japanese or Chinese with their own calendar, or Korean: weekday headers show the abbreviated
// names and month titles the locale's year-month pattern.
bool IsEastAsianLocale(const CalendarLocaleFacts& facts);

// Character sets of the title fonts, numbered as the Windows font table numbers them.
enum : int {
    kCalendarDefaultCharset = 1,
    kCalendarShiftJisCharset = 128,
    kCalendarHangeulCharset = 129,
    kCalendarJohabCharset = 130,
    kCalendarGb2312Charset = 134,
    kCalendarBig5Charset = 136,
    kCalendarRussianCharset = 204,
    kCalendarEastEuropeCharset = 238,
};

// One of the six fonts: PixelHeight 0 and a null Face keep the GUI font's.
struct CalendarFontRow {
    int PixelHeight = 0;
    int Weight = 400;
    int Charset = kCalendarDefaultCharset;
    const wchar_t* Face = nullptr;

    bool operator==(const CalendarFontRow& other) const;
};

// In field order: Normal, Bold, Title, LargeTitle, BoldTitle, LargeBoldTitle.
enum : int { kFontNormal, kFontBold, kFontTitle, kFontLargeTitle, kFontBoldTitle, kFontLargeBoldTitle, kCalendarFontCount };
std::array<CalendarFontRow, kCalendarFontCount> CalendarFontRows(const CalendarLocaleFacts& facts);

// Copies source into a buffer of 32 characters; the destination, or null (the buffer emptied) for
// a source of 32 characters or more or a null pointer.
wchar_t* CopyName32(wchar_t* destination, const wchar_t* source);
