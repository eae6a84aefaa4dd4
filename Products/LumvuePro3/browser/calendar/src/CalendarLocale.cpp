#include "BrowserCalendar/CalendarLocale.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <langinfo.h>
#include <locale.h>
#include <mutex>
#include <string>

namespace {

std::mutex g_pinLock;
std::optional<CalendarLocaleFacts> g_pinned;

// The locale name the time texts come from, in the order ReadUserLocale looks.
const char* UserTimeLocaleName() {
    for (const char* var : {"LC_ALL", "LC_TIME", "LANG"}) {
        if (const char* value = std::getenv(var); value && *value) return value;
    }
    return nullptr;
}

// The flags of "language_TERRITORY", as the Windows language ids of those locales would set them.
CalendarLocaleFacts FlagsForName(const std::string& language, const std::string& territory) {
    CalendarLocaleFacts facts;
    facts.French = language == "fr";
    facts.Japanese = language == "ja";
    if (language == "zh") {
        facts.ChineseTraditional = territory == "TW" || territory == "HK" || territory == "MO";
        facts.ChineseSimplified = territory == "CN" || territory == "SG";
        facts.SingaporeChinese = territory == "SG";
    }
    facts.Finnish = language == "fi";
    facts.Korean = language == "ko";
    facts.Russian = language == "ru";
    facts.Polish = language == "pl";
    facts.Czech = language == "cs";
    facts.Ukrainian = language == "uk";
    return facts;
}

}  // namespace

std::optional<CalendarLocaleFacts> CalendarLocaleFactsFor(const char* localeName) {
    if (!localeName || !*localeName || std::strcmp(localeName, "C") == 0 || std::strncmp(localeName, "C.", 2) == 0 ||
        std::strcmp(localeName, "POSIX") == 0) {
        return CalendarLocaleFacts{};
    }
    locale_t locale = newlocale(LC_TIME_MASK, localeName, locale_t(0));
    if (!locale) return std::nullopt;
    std::string name(localeName);
    name = name.substr(0, name.find_first_of(".@"));
    size_t underscore = name.find('_');
    CalendarLocaleFacts facts = FlagsForName(name.substr(0, underscore),
                                             underscore == std::string::npos ? std::string() : name.substr(underscore + 1));
    // Era data ("+:2:2020/01/01:+*:...") means the locale counts years by another calendar too.
    const char* era = nl_langinfo_l(ERA, locale);
    facts.GregorianVariant = !era || !*era;
    freelocale(locale);
    return facts;
}

CalendarLocaleFacts ReadCalendarLocaleFacts() {
    {
        std::lock_guard<std::mutex> hold(g_pinLock);
        if (g_pinned) return *g_pinned;
    }
    return CalendarLocaleFactsFor(UserTimeLocaleName()).value_or(CalendarLocaleFacts{});
}

void PinCalendarLocaleFacts(std::optional<CalendarLocaleFacts> facts) {
    std::lock_guard<std::mutex> hold(g_pinLock);
    g_pinned = facts;
}

bool IsEastAsianLocale(const CalendarLocaleFacts& facts) {
    return ((facts.Japanese || facts.ChineseTraditional || facts.ChineseSimplified) && !facts.GregorianVariant) ||
           facts.Korean || facts.KoreanJohab;
}

bool CalendarFontRow::operator==(const CalendarFontRow& other) const {
    bool sameFace = Face == other.Face || (Face && other.Face && std::wcscmp(Face, other.Face) == 0);
    return PixelHeight == other.PixelHeight && Weight == other.Weight && Charset == other.Charset && sameFace;
}

std::array<CalendarFontRow, kCalendarFontCount> CalendarFontRows(const CalendarLocaleFacts& facts) {
    CalendarFontRow title{12, 400, kCalendarDefaultCharset, nullptr};
    CalendarFontRow boldTitle{12, 900, kCalendarDefaultCharset, nullptr};
    int charset = kCalendarDefaultCharset;
    const wchar_t* face = nullptr;
    // First matching row wins.
    if (facts.Japanese && !facts.GregorianVariant) {
        charset = kCalendarShiftJisCharset;
        face = L"MS Gothic";
    } else if (facts.ChineseTraditional && !facts.GregorianVariant) {
        charset = kCalendarBig5Charset;
    } else if (facts.ChineseSimplified && !facts.GregorianVariant) {
        charset = kCalendarGb2312Charset;
    } else if (facts.Korean) {
        charset = kCalendarHangeulCharset;
    } else if (facts.KoreanJohab) {
        charset = kCalendarJohabCharset;
    } else if (facts.Russian || facts.Ukrainian) {
        charset = kCalendarRussianCharset;
    } else if (facts.Polish || facts.Czech) {
        charset = kCalendarEastEuropeCharset;
    } else if (facts.Finnish) {
        title.Weight = 300;
        boldTitle.Weight = 500;
    }
    title.Charset = boldTitle.Charset = charset;
    title.Face = boldTitle.Face = face;
    CalendarFontRow largeTitle = title, largeBoldTitle = boldTitle;
    largeTitle.PixelHeight = largeBoldTitle.PixelHeight = 24;
    return {CalendarFontRow{0, 400, kCalendarDefaultCharset, nullptr}, CalendarFontRow{0, 900, kCalendarDefaultCharset, nullptr},
            title, largeTitle, boldTitle, largeBoldTitle};
}

wchar_t* CopyName32(wchar_t* destination, const wchar_t* source) {
    constexpr size_t kSize = 32;
    if (!destination) return nullptr;
    if (!source || std::wcslen(source) >= kSize) {
        destination[0] = L'\0';
        return nullptr;
    }
    std::wcscpy(destination, source);
    return destination;
}
