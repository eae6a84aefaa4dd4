// The texts every calendar control draws and shows: the month and weekday names, a month's title
// in the locale's year-month pattern, the date tooltip and the hover info tip's title, line and
// what the tip does for a hit. Headless: the controls (CCalendarBaseCtrl) call these.
#pragma once

#include <array>
#include <string>

#include "BrowserCalendar/CalendarLocale.h"
#include "Foundation/CalDateTime.h"
#include "Foundation/NumberFormat.h"

// Buffer sizes of the tables' entries and of the texts, terminator included: a longer name or
// text is cut to one character less.
inline constexpr int kCalendarMonthNameSize = 64;
inline constexpr int kCalendarShortNameSize = 20;
inline constexpr int kCalendarTipTextSize = 64;
inline constexpr int kCalendarInfoTitleSize = 256;

struct CalendarNameTables {
    std::array<std::wstring, 12> MonthNames;       // January first
    std::array<std::wstring, 12> ShortMonthNames;  // cut at their first "."
    std::array<std::wstring, 7> WeekdayNames;      // 0 = Sunday
};

// The tables of a locale, with the cuts of its facts: French weekdays keep two characters; the
// Chinese languages without a Gregorian variant lose the leading characters of their month and
// weekday names. A missing name gives an empty entry.
CalendarNameTables MakeCalendarNameTables(const UserLocale& locale, const CalendarLocaleFacts& facts);
// Rebuilds the process-wide tables from the user's locale and the facts the view's fonts hold.
// User-interface thread only: the controls read the tables while they paint.
void BuildCalendarNameTables(const CalendarLocaleFacts& facts);
const CalendarNameTables& CalendarNames();

// The year-month pattern of a locale: its own, else "yyyy'年'M'月'" for Chinese without a
// Gregorian variant, else "MMMM yyyy".
std::wstring CalendarYearMonthPatternFor(const UserLocale& locale, const CalendarLocaleFacts& facts);
// The user's pattern, read on first use and kept for the life of the process.
const std::wstring& CalendarYearMonthPattern();
// A date's title in the kept pattern; the text cut to `size` - 1 characters, 0 when nothing fits.
int FormatCalendarYearMonth(const CalDateTime& date, wchar_t* out, int size);
std::wstring FormatCalendarYearMonth(const CalDateTime& date, const std::wstring& pattern, const UserLocale& locale);
// A date in the locale's long-date pattern (the menu's day rows).
std::wstring FormatCalendarLongDate(const CalDateTime& date, const UserLocale& locale);

// A date of any fields as the formatting functions take it, with its weekday.
SYSTEMTIME CalendarSystemTime(const CalDateTime& date);

// The date tooltip of a control kind: 0 the title, 1 and 3 the short date, 2 the short date with
// the hour (24-hour "09:00" with the 24-hour clock or without an AM designator, else "1:00 PM").
// At most kCalendarTipTextSize - 1 characters.
std::wstring CalendarTipText(int kind, const CalDateTime& date, bool use24HourClock, const std::wstring& yearMonthPattern,
                             const UserLocale& locale);

// The hit kinds the info tip tells apart.
enum : int { kCalendarHitCell = 5, kCalendarHitPreviousArrow = 7, kCalendarHitNextArrow = 8, kCalendarHitCountBox = 9 };
// What the hover over a hit does: a group tip with samples, a text-only tip of a string, or hide.
struct CalendarHoverAction {
    enum Kind { kHide, kGroupTip, kTextTip } Action = kHide;
    unsigned StringId = 0;  // the text tip's string
};
CalendarHoverAction CalendarHoverActionFor(int kind, int hit, int count);
inline constexpr int kCalendarInfoTipSamples = 4;
// The group tip's title by kind, and its line "- n item(s)" from strings 1107 (one) and 1108.
std::wstring CalendarInfoTipTitle(int kind, const CalDateTime& date, const UserLocale& locale);
std::wstring CalendarInfoTipLine(int count, const std::wstring& one, const std::wstring& many);
// A time pattern without its seconds and the separator before them.
std::wstring CalendarPatternWithoutSeconds(const std::wstring& pattern);
