/*
 * Produces the calendar's text: month and weekday names, titles, tips and the pattern behind
 * year-month titles. Dates pass through CalendarSystemTime into the shared pattern formatter, and
 * most results are cut to the size of a fixed buffer. The name tables and the year-month pattern
 * are shared by the whole process: the tables have to be built before their names are of use and
 * can be rebuilt, while the pattern is read on first use and then kept.
 */
#include "BrowserCalendar/CalendarTexts.h"

#include <algorithm>
#include <cwchar>
#include <mutex>

#include "BrowserCalendar/CalendarRange.h"

namespace {

// Empty until BuildCalendarNameTables runs. CalendarNames hands out a reference to it, so a
// rebuild changes the strings its holders see.
CalendarNameTables g_names;
std::once_flag g_patternOnce;
std::wstring g_yearMonthPattern;

// size counts the closing null, so 80 keeps at most 79 characters; it must be at least 1.
std::wstring Cut(std::wstring text, int size) {
    if (text.size() >= size_t(size)) text.resize(size_t(size) - 1);
    return text;
}

bool ChineseWithoutVariant(const CalendarLocaleFacts& facts) {
    return (facts.ChineseTraditional || facts.ChineseSimplified) && !facts.GregorianVariant;
}

}  // namespace

SYSTEMTIME CalendarSystemTime(const CalDateTime& date) {
    // The weekday from the day number (day 0 was a Monday), without the file-time round trip of
    // ToSystemTime: titles are formatted for every cell at every paint. No real date, no name.
    const bool real = date.month >= 1 && date.month <= 12 && date.day >= 1;
    // SYSTEMTIME counts from Sunday as 0, hence the added one: day number 0, a Monday, gives 1,
    // and day number 6 gives 0. The 7 lies outside the valid weekdays.
    const WORD weekday = real ? WORD((CalDateTimeToDayNumber(date) + 1) % 7) : WORD(7);
    return SYSTEMTIME{WORD(date.year), WORD(date.month), weekday,        WORD(date.day),
                      WORD(date.hour), WORD(date.minute), WORD(date.second), 0};
}

namespace {

// Fills the tables in place: a rebuild keeps the entries' storage.
void FillCalendarNameTables(CalendarNameTables& tables, const UserLocale& locale, const CalendarLocaleFacts& facts) {
    const bool chinese = ChineseWithoutVariant(facts);
    for (size_t m = 0; m < 12; ++m) {
        std::wstring& shortName = tables.ShortMonthNames[m];
        shortName.assign(locale.abbrevMonthNames[m], 0, kCalendarShortNameSize - 1);
        // Ends the name at its first dot, so "Jan." becomes "Jan". Without a dot, find returns the
        // largest size_t and the name keeps its length.
        shortName.resize(std::min(shortName.size(), shortName.find(L'.')));
        std::wstring& name = tables.MonthNames[m];
        // Copied afresh from the locale each time, so a rebuild never cuts an already shortened
        // name again.
        name.assign(locale.monthNames[m], 0, kCalendarMonthNameSize - 1);
        // The Chinese names lose their leading characters: two of months 1 to 10 and four of
        // months 11 and 12.
        if (chinese && m < 10 && name.size() > 1) name.erase(0, 2);
        else if (chinese && m >= 10 && name.size() > 2) name.erase(0, std::min<size_t>(4, name.size()));
    }
    for (size_t w = 0; w < 7; ++w) {
        std::wstring& name = tables.WeekdayNames[w];
        name.assign(locale.abbrevDayNames[w], 0, kCalendarShortNameSize - 1);
        // French is tested first and keeps two letters: "lun." becomes "lu".
        if (facts.French && name.size() > 2) name.resize(2);
        else if (!facts.French && chinese && name.size() > 2) name.erase(0, std::min<size_t>(4, name.size()));
    }
}

}  // namespace

CalendarNameTables MakeCalendarNameTables(const UserLocale& locale, const CalendarLocaleFacts& facts) {
    CalendarNameTables tables;
    FillCalendarNameTables(tables, locale, facts);
    return tables;
}

void BuildCalendarNameTables(const CalendarLocaleFacts& facts) { FillCalendarNameTables(g_names, GetUserLocale(), facts); }

const CalendarNameTables& CalendarNames() { return g_names; }

// The locale's own pattern wins; the built-in ones serve only when it is empty.
std::wstring CalendarYearMonthPatternFor(const UserLocale& locale, const CalendarLocaleFacts& facts) {
    if (!locale.yearMonthPattern.empty()) return Cut(locale.yearMonthPattern, 80);
    return ChineseWithoutVariant(facts) ? L"yyyy'年'M'月'" : L"MMMM yyyy";
}

// Threads that arrive during the first call wait for it. A later change of locale does not alter
// the pattern, unlike the name tables.
const std::wstring& CalendarYearMonthPattern() {
    std::call_once(g_patternOnce,
                   [] { g_yearMonthPattern = CalendarYearMonthPatternFor(GetUserLocale(), ReadCalendarLocaleFacts()); });
    return g_yearMonthPattern;
}

std::wstring FormatCalendarYearMonth(const CalDateTime& date, const std::wstring& pattern, const UserLocale& locale) {
    return FormatTimePattern(pattern, CalendarSystemTime(date), locale);
}

// Writes at most size - 1 characters and a closing null, and returns the count without the null.
// With no buffer or no room it writes nothing and returns 0.
int FormatCalendarYearMonth(const CalDateTime& date, wchar_t* out, int size) {
    if (!out || size <= 0) return 0;
    // Titles are formatted for every cell at every paint: the text's storage is kept.
    thread_local std::wstring text;
    text.clear();
    AppendTimePattern(CalendarYearMonthPattern(), CalendarSystemTime(date), GetUserLocale(), text);
    const size_t length = std::min(text.size(), size_t(size) - 1);
    text.copy(out, length);
    out[length] = L'\0';
    return int(length);
}

std::wstring FormatCalendarLongDate(const CalDateTime& date, const UserLocale& locale) {
    return FormatTimePattern(locale.longDatePattern, CalendarSystemTime(date), locale);
}

// Kind 0 names the month, kind 2 adds the hour to the short date, and other kinds show the short
// date alone.
std::wstring CalendarTipText(int kind, const CalDateTime& date, bool use24HourClock, const std::wstring& yearMonthPattern,
                             const UserLocale& locale) {
    if (kind == 0) return Cut(FormatCalendarYearMonth(date, yearMonthPattern, locale), kCalendarTipTextSize);
    std::wstring text = FormatTimePattern(locale.shortDatePattern, CalendarSystemTime(date), locale);
    if (kind == 2) {
        wchar_t hour[64];
        // A locale without a morning symbol gets the 24-hour form, since twelve-hour times could
        // not be told apart.
        if (use24HourClock || locale.amSymbol.empty()) {
            std::swprintf(hour, 64, L" %02d:00", date.hour);
        } else {
            // Hour 0 becomes 12 with the morning symbol, and hour 15 becomes 3 with the afternoon
            // one.
            const int twelve = date.hour % 12 == 0 ? 12 : date.hour % 12;
            std::swprintf(hour, 64, L" %d:00 %ls", twelve,
                          (date.hour < 12 ? locale.amSymbol : locale.pmSymbol).c_str());
        }
        text += hour;
    }
    return Cut(text, kCalendarTipTextSize);
}

CalendarHoverAction CalendarHoverActionFor(int kind, int hit, int count) {
    // A cell with items gets the group tip in every kind; the text tips below belong to kind 3
    // alone.
    if (hit == kCalendarHitCell && count > 0) return {CalendarHoverAction::kGroupTip, 0};
    if (kind != 3) return {};
    switch (hit) {
        case kCalendarHitNextArrow: return {CalendarHoverAction::kTextTip, 21335};
        case kCalendarHitPreviousArrow: return {CalendarHoverAction::kTextTip, 21336};
        case kCalendarHitCountBox: return {CalendarHoverAction::kTextTip, 21337};
        default: return {};
    }
}

// "h:mm:ss tt" becomes "h:mm tt": at the first s the colon is dropped from the output, then the
// second s is skipped.
std::wstring CalendarPatternWithoutSeconds(const std::wstring& pattern) {
    std::wstring out;
    bool quoted = false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const wchar_t c = pattern[i];
        // The quotes are copied too, and an s between them is literal text that stays.
        if (c == L'\'') quoted = !quoted;
        if (quoted || c != L's') {
            out += c;
            continue;
        }
        // The separator before the seconds goes with them.
        while (!out.empty() && !std::wcschr(L"hHmt'", out.back())) out.pop_back();
        while (i + 1 < pattern.size() && pattern[i + 1] == L's') ++i;
    }
    return out;
}

// The order of the parts is fixed here and only the names come from the locale; the quoted pieces
// put commas and double spaces in as they stand. Kind 2 adds the locale's time without seconds.
std::wstring CalendarInfoTipTitle(int kind, const CalDateTime& date, const UserLocale& locale) {
    const SYSTEMTIME st = CalendarSystemTime(date);
    std::wstring title;
    if (kind == 0) {
        title = FormatTimePattern(L"MMMM yyyy", st, locale);
    } else if (kind == 2) {
        title = FormatTimePattern(L"ddd','  MMM d','  yyyy  ", st, locale) +
                FormatTimePattern(CalendarPatternWithoutSeconds(locale.timePattern), st, locale);
    } else {
        title = FormatTimePattern(L"ddd','  MMMM d','  yyyy", st, locale);
    }
    return Cut(title, kCalendarInfoTitleSize);
}

std::wstring CalendarInfoTipLine(int count, const std::wstring& one, const std::wstring& many) {
    wchar_t line[kCalendarInfoTitleSize];
    // Only a count of exactly 1 takes the singular; 0 takes the plural.
    std::swprintf(line, kCalendarInfoTitleSize, L"- %d %ls", count, (count == 1 ? one : many).c_str());
    return line;
}
