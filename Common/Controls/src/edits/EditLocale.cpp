/*
 * Reads number, currency, date and time conventions from the C library's locale data into an
 * EditLocale, and derives separators, day order and clock type from the strftime formats.
 * ReadEditLocale copies everything out of a temporary locale object. UserEditLocale returns the
 * override if one is set and otherwise a copy read once from the environment. The format queries
 * first expand composite conversions, so that a plain scan for '%' and one letter is enough.
 */
#include "Controls/edits/EditLocale.h"

#include "Win/TextCodec.h"

#include <langinfo.h>
#include <locale.h>

#include <cstring>
#include <cwchar>
#include <cctype>

namespace {

// Locale texts come in the locale's own character set; the ones that are not UTF-8 are taken as
// Latin-1, which is right for the single-byte sets the separators and signs use.
std::wstring Widen(locale_t locale, nl_item item) {
    const char* value = nl_langinfo_l(item, locale);
    if (!value)
        return {};
    const char* codeset = nl_langinfo_l(CODESET, locale);
    if (codeset && std::strcmp(codeset, "UTF-8") == 0)
        return win::Utf8ToWide(value);
    // The cast to unsigned char keeps bytes from 0x80 up from turning negative: byte 0xA0 becomes
    // U+00A0.
    std::wstring wide;
    for (const char* p = value; *p; ++p)
        wide += wchar_t(static_cast<unsigned char>(*p));
    return wide;
}

// The bytes are group sizes, not text, so they are kept raw and not widened.
std::string Grouping(locale_t locale, nl_item item) {
    const char* value = nl_langinfo_l(item, locale);
    return value ? std::string(value) : std::string();
}

// Reading through signed char gives the same result whether char is signed or not. Callers must
// treat both 127 and negative values as "not given"; a null item also gives -1.
int Byte(locale_t locale, nl_item item) {
    const char* value = nl_langinfo_l(item, locale);
    // CHAR_MAX (127 or -1 as char) means "not given".
    return value ? static_cast<signed char>(*value) : -1;
}

// Not owned: the object passed to SetUserEditLocale must outlive its use here.
const EditLocale* g_override = nullptr;

// A format with its composite conversions spelled out.
std::wstring Expand(const std::wstring& format) {
    std::wstring out;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != L'%' || i + 1 >= format.size()) {
            out += format[i];
            continue;
        }
        // Flags and widths between '%' and the conversion are kept as they stand.
        size_t j = i + 1;
        // The skipped modifiers do not reach the output: "%-d/%-m" becomes "%d/%m". The scans
        // below depend on this, as they take the character right after '%' for the conversion.
        while (j < format.size() && (format[j] == L'E' || format[j] == L'O' || format[j] == L'-' ||
                                     format[j] == L'_' || format[j] == L'0' || format[j] == L'^' || format[j] == L'#'))
            ++j;
        if (j >= format.size())
            break;
        switch (format[j]) {
        case L'D': out += L"%m/%d/%y"; break;
        case L'F': out += L"%Y-%m-%d"; break;
        case L'T': out += L"%H:%M:%S"; break;
        case L'R': out += L"%H:%M"; break;
        case L'r': out += L"%I:%M:%S %p"; break;
        default: out += L'%'; out += format[j]; break;
        }
        i = j;
    }
    return out;
}

// The character right after the first of the given conversions, when it is punctuation.
wchar_t SeparatorAfter(const std::wstring& format, const wchar_t* conversions, wchar_t fallback) {
    // The first matching conversion decides, even if it leads to the fallback. "%d.%m.%Y" gives
    // '.', while "%b %d" gives the fallback because a space is not punctuation. Non-ASCII
    // characters are ruled out before ispunct, which takes only unsigned char values.
    const std::wstring expanded = Expand(format);
    for (size_t i = 0; i + 2 < expanded.size(); ++i) {
        if (expanded[i] != L'%')
            continue;
        const wchar_t conversion = expanded[i + 1];
        if (std::wcschr(conversions, conversion)) {
            const wchar_t next = expanded[i + 2];
            return next != L'%' && next < 0x80 && std::ispunct(int(next)) ? next : fallback;
        }
        // Steps over the conversion letter, so the second '%' of "%%" is not taken for the start
        // of another one.
        ++i;
    }
    return fallback;
}

}  // namespace

// A null name means the same as "", the locale set in the environment. If the locale cannot be
// opened, the caller gets EditLocale's defaults.
EditLocale ReadEditLocale(const char* name) {
    EditLocale result;
    const locale_t locale = newlocale(LC_ALL_MASK, name ? name : "", locale_t(nullptr));
    if (!locale)
        return result;
    result.decimalPoint = Widen(locale, RADIXCHAR);
    result.groupSeparator = Widen(locale, THOUSEP);
    result.grouping = Grouping(locale, GROUPING);
    // Some locales, "C" among them, give no sign; the default then stays.
    const std::wstring negative = Widen(locale, NEGATIVE_SIGN);
    if (!negative.empty())
        result.negativeSign = negative;
    result.currencySymbol = Widen(locale, CURRENCY_SYMBOL);
    // Comparing with 1 makes "not given" count as no.
    result.currencyPrecedes = Byte(locale, P_CS_PRECEDES) == 1;
    result.currencySpaced = Byte(locale, P_SEP_BY_SPACE) == 1;
    const int digits = Byte(locale, FRAC_DIGITS);
    if (digits >= 0 && digits < 127)
        result.currencyDigits = digits;
    result.monDecimalPoint = Widen(locale, MON_DECIMAL_POINT);
    result.monGroupSeparator = Widen(locale, MON_THOUSANDS_SEP);
    result.monGrouping = Grouping(locale, MON_GROUPING);
    result.dateFormat = Widen(locale, D_FMT);
    result.am = Widen(locale, AM_STR);
    result.pm = Widen(locale, PM_STR);
    // A clock without designators or with an hour field of 00-23 is a 24-hour clock.
    result.timeFormat = Widen(locale, T_FMT);
    const std::wstring& timeFormat = result.timeFormat;
    // The search runs on the unexpanded format, so %T and %R, which contain %H, have to be looked
    // for by name.
    result.clock24 = result.am.empty() || timeFormat.find(L"%H") != std::wstring::npos ||
                     timeFormat.find(L"%T") != std::wstring::npos || timeFormat.find(L"%R") != std::wstring::npos;
    // Comes last, because the strings from nl_langinfo_l belong to the locale object; the result
    // holds copies.
    freelocale(locale);
    return result;
}

const EditLocale& UserEditLocale() {
    if (g_override)
        return *g_override;
    // Read at the first call without an override and then kept, so later changes to the
    // environment have no effect.
    static const EditLocale user = ReadEditLocale("");
    return user;
}

// Null removes the override. A NumericBehavior copies its separators when it is constructed, so an
// existing one does not follow a change made here.
void SetUserEditLocale(const EditLocale* locale) { g_override = locale; }

wchar_t EditLocale::DateSeparator() const { return SeparatorAfter(dateFormat, L"mdeyYbBh", L'/'); }

// Whichever of day and month comes first decides: "%d.%m.%Y" is true, "%Y-%m-%d" is false, and a
// format with neither is false.
bool EditLocale::DayFirst() const {
    const std::wstring expanded = Expand(dateFormat);
    for (size_t i = 0; i + 1 < expanded.size(); ++i) {
        if (expanded[i] != L'%')
            continue;
        const wchar_t conversion = expanded[i + 1];
        if (conversion == L'd' || conversion == L'e')
            return true;
        if (conversion == L'm' || conversion == L'b' || conversion == L'B' || conversion == L'h')
            return false;
        ++i;
    }
    return false;
}

wchar_t EditLocale::TimeSeparator() const { return SeparatorAfter(timeFormat, L"HIkl", L':'); }

// The edits work with one character per separator or sign, so empty and longer texts give the
// fallback. The narrow no-break space U+202F is also replaced.
wchar_t SingleChar(const std::wstring& value, wchar_t fallback) {
    if (value.size() != 1 || value[0] == L'\u202F')
        return fallback;
    return value[0];
}
