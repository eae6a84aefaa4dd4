/*
 * Turns numbers, sizes, dates and resource strings into text as the user's locale wants it, and
 * parses dates and decimals back. The locale is read once from the C library, its strftime formats
 * being translated into Windows-style patterns such as "dd.MM.yyyy". These live in one shared
 * UserLocale that the formatting and parsing functions consult through GetUserLocale. Most work is
 * done on std::wstring, with thin overloads that copy the result into a caller's buffer.
 */
#include "Foundation/NumberFormat.h"

#include <climits>
#include <clocale>
#include <cwctype>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <charconv>
#include <langinfo.h>
#include <locale.h>
#include <mutex>

#include "Foundation/ResourceModule.h"
#include "Win/TextCodec.h"
#include "Win/WinTime.h"

namespace {

std::once_flag g_localeOnce;
UserLocale g_locale;

// Copies `text` into a caller buffer; 0 (and an empty buffer) when it does not fit.
int CopyOut(const std::wstring& text, wchar_t* out, int outSize) {
    if (!out || outSize <= 0) return 0;
    // The extra one is the terminator: five characters need an outSize of 6. The returned length
    // leaves the terminator out.
    if (text.size() + 1 > size_t(outSize)) {
        out[0] = L'\0';
        return 0;
    }
    text.copy(out, text.size());
    out[text.size()] = L'\0';
    return int(text.size());
}

std::wstring FromLocaleBytes(const char* s) { return s ? win::Utf8ToWide(s) : std::wstring(); }

// The short date's field order decides the title's: a year before the month leads it.
std::wstring YearMonthPatternFromShortDate(const char* format) {
    if (!format) return L"";
    // Only the positions of the two letters matter: "%d.%m.%Y" gives "MMMM yyyy" and "%Y-%m-%d"
    // gives "yyyy MMMM". Composite formats such as "%F" contain neither letter and give an empty
    // pattern.
    const char* year = std::strpbrk(format, "Yy");
    const char* month = std::strpbrk(format, "mbBh");
    if (!year || !month) return L"";
    return year < month ? L"yyyy MMMM" : L"MMMM yyyy";
}

// The short date with its month spelled out, blanks between the fields (a day's period kept) and the weekday's full name
// before it. A month followed by a letter of its own ("月") stays a number.
std::wstring LongDatePatternFromShortDate(const char* format) {
    const std::wstring shortDate = PatternFromStrftime(format);
    if (shortDate.empty()) return shortDate;
    std::wstring pattern;
    // Works run by run. "dd.MM.yyyy" becomes "dddd, d. MMMM yyyy": the period after the day stays
    // and gains a blank, the one after the month turns into a blank. "yyyy年MM月dd日" becomes "dddd,
    // yyyy年M月d日".
    for (size_t i = 0; i < shortDate.size();) {
        const wchar_t c = shortDate[i];
        size_t run = 1;
        while (i + run < shortDate.size() && shortDate[i + run] == c) ++run;
        const bool separatorNext = i + run >= shortDate.size() || std::wcschr(L"/-. ", shortDate[i + run]);
        if (c == L'M' && run <= 3) pattern += separatorNext ? L"MMMM" : L"M";
        else if (c == L'd' && run == 2) pattern += L"d";
        else if (c == L'/' || c == L'-') pattern += L' ';
        else if (c == L'.') pattern += i > 0 && shortDate[i - 1] == L'M' ? L" " : i + run < shortDate.size() ? L". " : L".";
        else pattern.append(run, c);
        i += run;
    }
    return L"dddd, " + pattern;
}

}  // namespace

std::wstring PatternFromStrftime(const char* format) {
    std::wstring out;
    if (!format) return out;
    for (const char* p = format; *p; ++p) {
        if (*p != '%') {
            // Letters that are pattern letters must be quoted to stay literal.
            if (std::strchr("dMyhHmstg", *p)) {
                out += L'\'';
                out += wchar_t(*p);
                out += L'\'';
            } else if (static_cast<unsigned char>(*p) < 0x80) {
                out += wchar_t(*p);
            } else {
                // A literal of the locale's own script ("年") is UTF-8: its whole run is decoded.
                const char* end = p;
                while (*end && static_cast<unsigned char>(*end) >= 0x80) ++end;
                out += win::Utf8ToWide(std::string(p, end));
                // Stops on the run's last byte, because the loop's own increment steps past it.
                p = end - 1;
            }
            continue;
        }
        // Modifiers between the percent sign and the letter have no counterpart in these patterns
        // and are dropped, so "%-d" and "%d" both give "dd".
        ++p;
        while (*p == 'E' || *p == 'O' || *p == '-' || *p == '_' || *p == '0') ++p;
        switch (*p) {
            case 'd': out += L"dd"; break;
            case 'e': out += L"d"; break;
            case 'm': out += L"MM"; break;
            case 'b': case 'h': out += L"MMM"; break;
            case 'B': out += L"MMMM"; break;
            case 'a': out += L"ddd"; break;
            case 'A': out += L"dddd"; break;
            case 'y': out += L"yy"; break;
            case 'Y': out += L"yyyy"; break;
            case 'H': out += L"HH"; break;
            case 'k': out += L"H"; break;
            case 'I': out += L"hh"; break;
            case 'l': out += L"h"; break;
            case 'M': out += L"mm"; break;
            case 'S': out += L"ss"; break;
            case 'p': case 'P': out += L"tt"; break;
            case 'T': out += L"HH:mm:ss"; break;
            case 'R': out += L"HH:mm"; break;
            case 'r': out += L"hh:mm:ss tt"; break;
            case 'D': out += L"MM/dd/yy"; break;
            case 'F': out += L"yyyy-MM-dd"; break;
            case '%': out += L'%'; break;
            // A format ending in a lone percent sign stops here; going on would let the loop step
            // past the terminator.
            case '\0': return out;
            default: break;  // zones, week numbers: not part of a short pattern
        }
    }
    return out;
}

UserLocale ReadUserLocale() {
    UserLocale result;
    locale_t loc = newlocale(LC_ALL_MASK, "", locale_t(0));
    // When the environment names a locale that is not installed, the caller gets the defaults of
    // UserLocale.
    if (!loc) return result;
    // The C and POSIX locales carry no grouping and no real patterns: keep the
    // English defaults above for them.
    const char* name = nullptr;
    // The first variable that is set and not empty wins, as in the C library: LC_ALL, then the
    // category, then LANG.
    if (const char* v = std::getenv("LC_ALL"); v && *v) name = v;
    else if (const char* n = std::getenv("LC_NUMERIC"); n && *n) name = n;
    else if (const char* l = std::getenv("LANG"); l && *l) name = l;
    // The comparison covers one character, so "C.UTF-8" counts as plain as well.
    bool plain = !name || std::strncmp(name, "C", 1) == 0 || std::strcmp(name, "POSIX") == 0;
    if (!plain) {
        // localeconv reports on the calling thread's locale, so loc is installed for the moment.
        // Its result has to be copied before the old locale is restored and loc is freed.
        locale_t old = uselocale(loc);
        const lconv* lc = localeconv();
        if (lc->decimal_point && *lc->decimal_point) result.decimalSeparator = FromLocaleBytes(lc->decimal_point);
        result.thousandSeparator = FromLocaleBytes(lc->thousands_sep);
        // Only the first group size is used. A size of 0 or CHAR_MAX means no grouping, which
        // GroupDigits recognises by 0.
        result.grouping = (lc->grouping && *lc->grouping > 0 && *lc->grouping != CHAR_MAX) ? UINT(*lc->grouping) : 0;
        uselocale(old);
        result.shortDatePattern = PatternFromStrftime(nl_langinfo_l(D_FMT, loc));
        result.yearMonthPattern = YearMonthPatternFromShortDate(nl_langinfo_l(D_FMT, loc));
        result.longDatePattern = LongDatePatternFromShortDate(nl_langinfo_l(D_FMT, loc));
        std::wstring timePattern = PatternFromStrftime(nl_langinfo_l(T_FMT, loc));
        // A locale without a time format keeps the default pattern instead of an empty one.
        if (!timePattern.empty()) result.timePattern = timePattern;
        result.amSymbol = FromLocaleBytes(nl_langinfo_l(AM_STR, loc));
        result.pmSymbol = FromLocaleBytes(nl_langinfo_l(PM_STR, loc));
        for (int i = 0; i < 7; ++i) {
            // DAY_1 is Sunday, which matches wDayOfWeek counting from 0 for Sunday, so the index
            // can be used directly when formatting.
            result.dayNames[i] = FromLocaleBytes(nl_langinfo_l(nl_item(DAY_1 + i), loc));
            result.abbrevDayNames[i] = FromLocaleBytes(nl_langinfo_l(nl_item(ABDAY_1 + i), loc));
        }
        for (int i = 0; i < 12; ++i) {
            result.monthNames[i] = FromLocaleBytes(nl_langinfo_l(nl_item(MON_1 + i), loc));
            result.abbrevMonthNames[i] = FromLocaleBytes(nl_langinfo_l(nl_item(ABMON_1 + i), loc));
        }
    }
    freelocale(loc);
    return result;
}

const UserLocale& GetUserLocale() {
    std::call_once(g_localeOnce, [] { g_locale = ReadUserLocale(); });
    return g_locale;
}

void SetUserLocale(const UserLocale& locale) {
    // Uses up the once-flag without reading anything; otherwise the first GetUserLocale afterwards
    // would overwrite the locale set here.
    std::call_once(g_localeOnce, [] {});
    g_locale = locale;
}

// Expects plain integer digits with an optional leading minus; a decimal point would be counted as
// a digit.
std::wstring GroupDigits(const std::wstring& digits, const UserLocale& locale) {
    bool negative = !digits.empty() && digits[0] == L'-';
    std::wstring body = negative ? digits.substr(1) : digits;
    std::wstring grouped;
    if (locale.grouping == 0) {
        grouped = body;
    } else {
        size_t n = body.size();
        for (size_t i = 0; i < n; ++i) {
            grouped += body[i];
            // Counts the digits still to come. For "1234567" in groups of 3, six are left after
            // the 1 and three after the 4, giving "1,234,567"; at the end none are left, so no
            // separator trails.
            size_t left = n - 1 - i;
            if (left > 0 && left % locale.grouping == 0) grouped += locale.thousandSeparator;
        }
    }
    if (!negative) return grouped;
    const wchar_t* before = L"-";
    const wchar_t* after = L"";
    // For -5 the orders give 0 "(5)", 2 "- 5", 3 "5-" and 4 "5 -"; any other value gives "-5".
    switch (locale.negativeOrder) {
        case 0: before = L"(", after = L")"; break;
        case 2: before = L"- "; break;
        case 3: before = L"", after = L"-"; break;
        case 4: before = L"", after = L" -"; break;
        default: break;
    }
    std::wstring result(before);
    result.append(grouped).append(after);
    return result;
}

int FormatNumber(int32_t value, wchar_t* out, int outSize) {
    return CopyOut(GroupDigits(std::to_wstring(value), GetUserLocale()), out, outSize);
}

std::wstring FormatNumber64(int64_t value) {
    return GroupDigits(std::to_wstring(value), GetUserLocale());
}

int FormatNumber64(int64_t value, wchar_t* out, int outSize) { return CopyOut(FormatNumber64(value), out, outSize); }

// The unit changes at 1000 of the smaller one, not at 1024, which keeps the number short: 999
// bytes stay whole, 1536 gives "1.5", and 1024000 bytes already show as "1.0" of the next unit.
// Negative values are printed as whole bytes.
std::wstring FormatByteSize(const ResourceModule* module, int64_t bytes) {
    double number = 0;
    bool whole = false;
    UINT unit;
    if (bytes > 4294967295LL) {
        number = double(bytes) / 1073741824.0;
        unit = 3012;
    } else if (bytes < 1000) {
        whole = true;
        unit = 3009;
    } else if (bytes < 1024000) {
        number = double(bytes) / 1024.0;
        unit = 3010;
    } else if (bytes > 1048575999) {
        number = double(bytes) / 1073741824.0;
        unit = 3012;
    } else {
        number = double(bytes) / 1048576.0;
        unit = 3011;
    }
    char buf[64];
    // to_chars ignores the C locale and writes a point, which is then exchanged for the user's
    // separator.
    std::to_chars_result r = whole ? std::to_chars(buf, buf + sizeof buf, bytes)
                                   : std::to_chars(buf, buf + sizeof buf, number, std::chars_format::fixed, 1);
    std::wstring text(buf, r.ptr);
    const std::wstring& sep = GetUserLocale().decimalSeparator;
    if (!sep.empty() && sep[0] != L'.') {
        for (auto& c : text)
            if (c == L'.') c = sep[0];
    }
    std::wstring unitText = LoadResourceString(module, unit);
    // Without a unit string the bare number is returned, with no trailing blank.
    if (!unitText.empty()) text += L" " + unitText;
    return text;
}

int FormatByteSize(const ResourceModule* module, int64_t bytes, wchar_t* out, int outSize) {
    return CopyOut(FormatByteSize(module, bytes), out, outSize);
}

// Appends to out without clearing it, so a caller can reuse one string or build text in steps. A
// run of equal letters forms one field, and its length selects the form.
void AppendTimePattern(const std::wstring& pattern, const SYSTEMTIME& t, const UserLocale& locale, std::wstring& out) {
    // Digits go straight into the text: a title is formatted for every cell at every paint.
    auto number = [&out](int v, size_t minDigits) {
        wchar_t digits[12];
        size_t n = 0;
        // Digits are collected from the last to the first and written out backwards below. The n
        // == 0 test makes zero yield one digit.
        for (unsigned u = unsigned(v < 0 ? -v : v); u || n == 0; u /= 10) digits[n++] = wchar_t(L'0' + u % 10);
        while (n < minDigits) digits[n++] = L'0';
        if (v < 0) out += L'-';
        while (n) out += digits[--n];
    };
    size_t i = 0;
    while (i < pattern.size()) {
        wchar_t c = pattern[i];
        if (c == L'\'') {
            size_t end = pattern.find(L'\'', i + 1);
            // A quote that is never closed makes the rest of the pattern literal.
            if (end == std::wstring::npos) end = pattern.size();
            if (end == i + 1) out += L'\'';  // '' is a quote
            else out.append(pattern, i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c) ++run;
        // Hours 0 and 12 both show as 12, and 13 shows as 1.
        int hour12 = t.wHour % 12 == 0 ? 12 : t.wHour % 12;
        switch (c) {
            case L'd':
                if (run == 1) number(t.wDay, 1);
                else if (run == 2) number(t.wDay, 2);
                else if (t.wDayOfWeek < 7) out += run == 3 ? locale.abbrevDayNames[t.wDayOfWeek] : locale.dayNames[t.wDayOfWeek];
                break;
            case L'M':
                if (run == 1) number(t.wMonth, 1);
                else if (run == 2) number(t.wMonth, 2);
                else if (t.wMonth >= 1 && t.wMonth <= 12)
                    out += run == 3 ? locale.abbrevMonthNames[t.wMonth - 1] : locale.monthNames[t.wMonth - 1];
                break;
            case L'y':
                // For 2005, "y" gives 5, "yy" gives 05 and three or more letters give 2005.
                number(run <= 2 ? t.wYear % 100 : t.wYear, run == 2 ? 2 : 1);
                break;
            case L'h': number(hour12, run == 1 ? 1 : 2); break;
            case L'H': number(t.wHour, run == 1 ? 1 : 2); break;
            case L'm': number(t.wMinute, run == 1 ? 1 : 2); break;
            case L's': number(t.wSecond, run == 1 ? 1 : 2); break;
            case L't': {
                const std::wstring& s = t.wHour < 12 ? locale.amSymbol : locale.pmSymbol;
                // A single t keeps the first character only, so "PM" becomes "P".
                out += run == 1 ? s.substr(0, 1) : s;
                break;
            }
            case L'g': break;  // era: none in the Gregorian calendar
            default: out.append(run, c); break;
        }
        i += run;
    }
}

std::wstring FormatTimePattern(const std::wstring& pattern, const SYSTEMTIME& t, const UserLocale& locale) {
    std::wstring out;
    AppendTimePattern(pattern, t, locale, out);
    return out;
}

std::wstring FormatDateTime(const SYSTEMTIME& time, BOOL withDate, BOOL withTime) {
    const UserLocale& locale = GetUserLocale();
    std::wstring out;
    if (withDate) out = FormatTimePattern(locale.shortDatePattern, time, locale);
    if (withTime) {
        if (!out.empty()) out += L' ';
        out += FormatTimePattern(locale.timePattern, time, locale);
    }
    return out;
}

int FormatDateTime(const SYSTEMTIME& time, wchar_t* out, int outSize, BOOL withDate, BOOL withTime) {
    return CopyOut(FormatDateTime(time, withDate, withTime), out, outSize);
}

std::wstring GetDateTimeFormat(BOOL withDate, BOOL withTime) {
    const UserLocale& locale = GetUserLocale();
    std::wstring out;
    if (withDate) out = locale.shortDatePattern;
    if (withDate && withTime) out += L' ';
    if (withTime) out += locale.timePattern;
    return out;
}

int FormatFileTime(const FILETIME& fileTime, wchar_t* out, int outSize, BOOL withDate, BOOL withTime) {
    FILETIME local;
    SYSTEMTIME st;
    // The file time is taken as UTC and shown in local time. If either conversion fails, the
    // buffer is emptied and 0 returned, as for a text that does not fit.
    if (!FileTimeToLocalFileTime(&fileTime, &local) || !FileTimeToSystemTime(&local, &st)) {
        if (out && outSize > 0) out[0] = L'\0';
        return 0;
    }
    return FormatDateTime(st, out, outSize, withDate, withTime);
}

int FormatExifDateTime(const SYSTEMTIME& t, wchar_t* out) {
    // The caller's buffer must have room for 50 wide characters, since no size is passed in.
    // Ordinary values take 19 plus the terminator, as in "2024:03:05 07:08:09".
    std::swprintf(out, 50, L"%04hd:%02hd:%02hd %02hd:%02hd:%02hd", short(t.wYear), short(t.wMonth), short(t.wDay),
                  short(t.wHour), short(t.wMinute), short(t.wSecond));
    return 1;
}

// A coarse range test: years 1701 to 2399, and only upper limits for month and day, so zeros pass.
// ParseDateTimeText does the full calendar check.
bool IsValidSystemTime(const SYSTEMTIME& t) {
    return t.wYear > 1700 && t.wYear < 2400 && t.wMonth <= 12 && t.wDay <= 31;
}

bool IsNonZero64(DWORD low, DWORD high) { return low != 0 || high != 0; }

int CompareSystemTimes(const SYSTEMTIME& a, const SYSTEMTIME& b) {
    // Starting from zero gives a defined comparison even when a conversion writes nothing; such a
    // time then counts as the earliest.
    FILETIME fa{}, fb{};
    SystemTimeToFileTime(&a, &fa);
    SystemTimeToFileTime(&b, &fb);
    return CompareFileTime(&fa, &fb);
}

// Walks the user's short date and time patterns alongside the text, with pos marking how far the
// text is consumed. Separators are lenient: under "dd.MM.yyyy" the text "5-3-24" is 5 March 2024.
// On failure out stays zeroed, because t is copied to it only at the very end.
bool ParseDateTimeText(const std::wstring& text, SYSTEMTIME& out) {
    out = SYSTEMTIME{};
    const UserLocale& locale = GetUserLocale();
    std::wstring pattern = locale.shortDatePattern + L" " + locale.timePattern;
    SYSTEMTIME t{};
    size_t pos = 0;
    bool sawDate = false, pm = false, sawAmPm = false;
    auto skipSpace = [&] {
        while (pos < text.size() && text[pos] == L' ') ++pos;
    };
    auto number = [&](int maxDigits, int& value) {
        skipSpace();
        size_t start = pos;
        value = 0;
        while (pos < text.size() && pos - start < size_t(maxDigits) && iswdigit(text[pos])) value = value * 10 + (text[pos++] - L'0');
        return pos > start;
    };
    size_t i = 0;
    bool timeOptional = false;
    while (i < pattern.size()) {
        wchar_t c = pattern[i];
        size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c) ++run;
        // This index is the blank that joins the two patterns. Text ending here is a date alone,
        // and its time stays at midnight.
        if (i == locale.shortDatePattern.size()) {
            // The time part may be missing entirely.
            skipSpace();
            if (pos == text.size()) break;
            timeOptional = true;
        }
        int v = 0;
        switch (c) {
            case L'd':
                if (run <= 2) {
                    if (!number(2, v)) return false;
                    t.wDay = WORD(v);
                    sawDate = true;
                } else {
                    while (pos < text.size() && iswalpha(text[pos])) ++pos;
                }
                break;
            case L'M':
                if (run <= 2) {
                    if (!number(2, v)) return false;
                    t.wMonth = WORD(v);
                } else {
                    skipSpace();
                    bool found = false;
                    for (int m = 0; m < 12 && !found; ++m) {
                        // The full name is tried first; otherwise "Mar" would match in "March" and
                        // leave "ch" behind.
                        for (const std::wstring* name : {&locale.monthNames[m], &locale.abbrevMonthNames[m]}) {
                            if (!name->empty() && text.compare(pos, name->size(), *name) == 0) {
                                t.wMonth = WORD(m + 1);
                                pos += name->size();
                                found = true;
                                break;
                            }
                        }
                    }
                    if (!found) return false;
                }
                break;
            case L'y':
                if (!number(4, v)) return false;
                // Two-digit years pivot at 50: 49 becomes 2049 and 50 becomes 1950.
                t.wYear = WORD(v < 100 ? (v < 50 ? 2000 + v : 1900 + v) : v);
                break;
            case L'h': case L'H':
                if (!number(2, v)) return false;
                t.wHour = WORD(v);
                break;
            case L'm':
                if (!number(2, v)) return false;
                t.wMinute = WORD(v);
                break;
            case L's':
                if (!number(2, v)) return false;
                t.wSecond = WORD(v);
                break;
            case L't':
                skipSpace();
                if (!locale.pmSymbol.empty() && text.compare(pos, locale.pmSymbol.size(), locale.pmSymbol) == 0) {
                    pm = true, sawAmPm = true, pos += locale.pmSymbol.size();
                } else if (!locale.amSymbol.empty() && text.compare(pos, locale.amSymbol.size(), locale.amSymbol) == 0) {
                    sawAmPm = true, pos += locale.amSymbol.size();
                }
                break;
            case L'\'': {
                size_t end = pattern.find(L'\'', i + 1);
                if (end == std::wstring::npos) end = pattern.size();
                skipSpace();
                std::wstring lit = pattern.substr(i + 1, end - i - 1);
                // Literal text is optional: if it is absent, nothing is consumed and parsing goes
                // on.
                if (text.compare(pos, lit.size(), lit) == 0) pos += lit.size();
                i = end + 1;
                continue;
            }
            case L' ': break;
            default:
                // A separator: accept it or any other single non-digit.
                skipSpace();
                if (pos < text.size() && !iswdigit(text[pos])) ++pos;
                break;
        }
        i += run;
    }
    skipSpace();
    // Leftover text is an error, and so is a pattern that yielded no day.
    if (pos != text.size() || !sawDate) return false;
    // 1 PM becomes 13 and 12 PM stays 12, while 12 AM becomes 0 on the next line. Without a marker
    // the hour is taken as typed.
    if (sawAmPm && t.wHour < 12 && pm) t.wHour = WORD(t.wHour + 12);
    if (sawAmPm && !pm && t.wHour == 12) t.wHour = 0;
    (void)timeOptional;
    // Fields the pattern never filled are still 0, so a missing month or day is rejected here too.
    // The month is tested before DaysInMonth is called with it.
    if (t.wMonth < 1 || t.wMonth > 12 || t.wDay < 1 || t.wDay > win::DaysInMonth(t.wYear, t.wMonth) ||
        t.wHour > 23 || t.wMinute > 59 || t.wSecond > 59)
        return false;
    t.wDayOfWeek = WORD(win::DayOfWeek(t.wYear, t.wMonth, t.wDay));
    out = t;
    return true;
}

float ParseLocaleFloat(wchar_t* text) {
    if (!text) return 0.0f;
    const std::wstring& sep = GetUserLocale().decimalSeparator;
    if (!sep.empty()) {
        // Changes the caller's buffer: with a comma as separator, "3,5" is left as "3.5".
        if (wchar_t* p = std::wcschr(text, sep[0])) *p = L'.';
    }
    std::string narrow = win::WideToUtf8(text);
    double v = 0;
    const char* b = narrow.c_str();
    while (*b == ' ' || *b == '\t') ++b;
    // from_chars accepts a minus sign but no plus, so a plus is stepped over by hand.
    if (*b == '+') ++b;
    // Text after the number is ignored, and text without a number leaves v at 0.
    std::from_chars(b, narrow.c_str() + narrow.size(), v);
    return float(v);
}

wchar_t* FormatLocaleFloat(double value, wchar_t* out, int outSize, int digits) {
    if (!out || outSize <= 0) return nullptr;
    out[0] = L'\0';
    if (digits < 1) digits = 1;
    if (digits > 17) digits = 17;
    char buf[64];
    // %g in the C locale, with the point kept as the classic runtime's _gcvt keeps it.
    std::to_chars_result r = std::to_chars(buf, buf + sizeof buf - 2, value, std::chars_format::general, digits);
    std::string text(buf, r.ptr);
    // A number without a point gets one before any exponent: 5 becomes "5." and "1e+20" becomes
    // "1.e+20". Infinity and NaN are left alone, so they have no point and the function returns
    // null although their text is in out.
    if (std::isfinite(value) && text.find('.') == std::string::npos) {
        size_t e = text.find('e');
        if (e == std::string::npos) e = text.size();
        text = text.substr(0, e) + '.' + text.substr(e);
    }
    size_t dot = text.find('.');
    std::wstring wide = win::Utf8ToWide(text);
    // The index found in the narrow text is valid in the wide one because to_chars writes only
    // ASCII.
    if (dot != std::string::npos) wide.replace(dot, 1, GetUserLocale().decimalSeparator);
    CopyOut(wide, out, outSize);
    return dot == std::string::npos ? nullptr : out;
}

namespace {
// Windows format strings use %s for a wide string in wide functions; so does
// glibc's swprintf with %ls only. Rewrite %s / %c to their wide forms.
std::wstring WidenFormat(const std::wstring& format) {
    std::wstring out;
    for (size_t i = 0; i < format.size(); ++i) {
        out += format[i];
        if (format[i] != L'%') continue;
        size_t j = i + 1;
        if (j < format.size() && format[j] == L'%') {
            out += L'%';
            i = j;
            continue;
        }
        while (j < format.size() && std::wcschr(L"-+ #0123456789.*", format[j])) out += format[j++];
        if (j < format.size() && (format[j] == L's' || format[j] == L'c')) out += L'l';
        // Resumes at the conversion letter itself, which the next round copies. An existing "%ls"
        // therefore passes through unchanged.
        i = j - 1;
    }
    return out;
}
bool LoadFormat(const ResourceModule* module, UINT id, std::wstring& format) {
    const ResourceModule* m = module ? module : GetDefaultResourceModule();
    if (!m || !m->LoadString(id, format)) return false;
    if (format.size() > 255) format.resize(255);
    return true;
}
}  // namespace

// The arguments must match the conversions in the resource string, with wide strings for %s. If
// the string cannot be loaded, out is not touched, so a caller that shows it regardless must fill
// it beforehand.
void FormatStringID(wchar_t* out, int outSize, const ResourceModule* module, UINT id, ...) {
    std::wstring format;
    if (!out || outSize <= 0 || !LoadFormat(module, id, format)) return;
    va_list args;
    va_start(args, id);
    std::vswprintf(out, size_t(outSize), WidenFormat(format).c_str(), args);
    va_end(args);
}

HRESULT FormatStringIDSafe(wchar_t* out, size_t outBytes, const ResourceModule* module, UINT id, ...) {
    // The size arrives in bytes, and wchar_t is wider than two bytes on some platforms, so it is
    // converted before use.
    size_t outChars = outBytes / sizeof(wchar_t);
    if (!out || outChars < 1 || outBytes < 2) return E_INVALIDARG;
    std::wstring format;
    if (!LoadFormat(module, id, format)) {
        out[0] = L'\0';
        return E_INVALIDARG;
    }
    va_list args, copy;
    va_start(args, id);
    va_copy(copy, args);
    // Format into a buffer large enough for the whole text, then cut.
    std::wstring full(1024, L'\0');
    int n;
    // vswprintf reports a short buffer only as a negative value, without the needed length, so the
    // buffer grows fourfold from 1024 up to 1048576 characters. A format it cannot process looks
    // the same and ends at that limit.
    while ((n = std::vswprintf(full.data(), full.size(), WidenFormat(format).c_str(), copy)) < 0 && full.size() < (1u << 20)) {
        va_end(copy);
        // Each attempt consumes its argument list, so the next one needs a fresh copy of args.
        va_copy(copy, args);
        full.resize(full.size() * 4);
    }
    va_end(copy);
    va_end(args);
    if (n < 0) {
        out[0] = L'\0';
        return E_INVALIDARG;
    }
    full.resize(size_t(n));
    // A text that does not fit is cut to outChars - 1 characters and terminated, and the result
    // code tells the caller about the cut.
    if (full.size() + 1 > outChars) {
        full.copy(out, outChars - 1);
        out[outChars - 1] = L'\0';
        return STRSAFE_E_INSUFFICIENT_BUFFER;
    }
    full.copy(out, full.size());
    out[full.size()] = L'\0';
    return S_OK;
}

int GetUserCharset() { return 0; }
