/*
 * Builds the text of captions, from short item lists and from date ranges. FormatCaption is the
 * small formatter under both, and it takes its values as typed arguments. DateRangeText picks the
 * shortest wording that still names the range exactly to the hour, and loads the half-day markers
 * from the string resources only when the 12-hour clock needs them.
 */
#include "BrowserNavigation/CaptionText.h"

#include "Foundation/ResourceModule.h"

namespace {

// The morning and afternoon markers of the 12-hour clock.
constexpr uint32_t kMorning = 1120, kAfternoon = 1121;

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The 0 for a month outside 1 to 12 keeps the index inside the table.
int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// The "%s" before a month, day or hour: a leading zero below 10.
std::wstring_view Pad(int value) { return value < 10 ? L"0" : L""; }

}  // namespace

// The argument's own type decides how it prints, not the letter after the percent sign. A
// placeholder without an argument vanishes and surplus arguments are ignored. There is no escape:
// "%%d" with 5 gives "%5".
std::wstring FormatCaption(std::wstring_view pattern, std::initializer_list<CaptionArg> args) {
    std::wstring out;
    auto next = args.begin();
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != L'%' || i + 1 == pattern.size() || (pattern[i + 1] != L'd' && pattern[i + 1] != L's')) {
            out += pattern[i];
            continue;
        }
        ++i;
        if (next == args.end()) continue;
        if (const auto* number = std::get_if<int64_t>(&*next))
            out += std::to_wstring(*number);
        else
            out += std::get<std::wstring_view>(*next);
        ++next;
    }
    return out;
}

std::wstring CaptionString(uint32_t id) { return LoadResourceString(nullptr, id); }

// The closing bracket is added here, so countPart has to bring the opening one. Up to three items
// are named, as in ": a, b and c]"; with more, the count part stands alone and the items are not
// read.
std::wstring ListCaption(const std::wstring& countPart, const std::wstring* items, size_t count,
                         const std::wstring& joiningWord) {
    std::wstring text = countPart;
    if (count <= 3) {
        text += L": ";
        for (size_t i = 0; i < count; ++i) {
            if (i > 0) text += i + 1 == count ? FormatCaption(L" %s ", {joiningWord}) : std::wstring(L", ");
            text += items[i];
        }
    }
    return text + L"]";
}

std::wstring DateRangeText(const SYSTEMTIME& s, const SYSTEMTIME& e, bool twentyFourHours) {
    const int64_t sy = s.wYear, sm = s.wMonth, sd = s.wDay, sh = s.wHour;
    const int64_t ey = e.wYear, em = e.wMonth, ed = e.wDay, eh = e.wHour;
    // The tests run from coarse to fine, because a whole year would also pass the month and day
    // tests below. Minutes are not looked at.
    if (sm == 1 && sd == 1 && sh == 0 && em == 12 && ed == 31 && eh == 23)
        return sy == ey ? FormatCaption(L"%d", {sy}) : FormatCaption(L"%d - %d", {sy, ey});
    // February 1 at 0 to February 28 at 23 gives "2023/02" in 2023, but in the leap year 2024 it
    // falls through to the day form.
    if (sd == 1 && sh == 0 && ed == DaysInMonth(int(ey), int(em)) && eh == 23) {
        if (sy == ey && sm == em) return FormatCaption(L"%d/%s%d", {sy, Pad(int(sm)), sm});
        return FormatCaption(L"%d/%s%d - %d/%s%d", {sy, Pad(int(sm)), sm, ey, Pad(int(em)), em});
    }
    if (sh == 0 && eh == 23) {
        if (sy == ey && sm == em && sd == ed)
            return FormatCaption(L"%d/%s%d/%s%d", {sy, Pad(int(sm)), sm, Pad(int(sd)), sd});
        return FormatCaption(L"%d/%s%d/%s%d - %d/%s%d/%s%d", {sy, Pad(int(sm)), sm, Pad(int(sd)), sd, ey,
                                                               Pad(int(em)), em, Pad(int(ed)), ed});
    }
    const bool sameHour = sy == ey && sm == em && sd == ed && sh == eh;
    if (twentyFourHours) {
        if (sameHour)
            return FormatCaption(L"%d/%s%d/%s%d %s%d:00", {sy, Pad(int(sm)), sm, Pad(int(sd)), sd, Pad(int(sh)), sh});
        // The end hour is included in the range, hence its ":59".
        return FormatCaption(L"%d/%s%d/%s%d %s%d:00 - %d/%s%d/%s%d %s%d:59",
                             {sy, Pad(int(sm)), sm, Pad(int(sd)), sd, Pad(int(sh)), sh, ey, Pad(int(em)), em,
                              Pad(int(ed)), ed, Pad(int(eh)), eh});
    }
    const std::wstring startMarker = CaptionString(sh < 12 ? kMorning : kAfternoon);
    // Hours 0 and 12 both show as 12, and 13 shows as 1.
    const int64_t startHour = sh % 12 == 0 ? 12 : sh % 12;
    if (sameHour)
        return FormatCaption(L"%d/%s%d/%s%d %d:00 %s", {sy, Pad(int(sm)), sm, Pad(int(sd)), sd, startHour, startMarker});
    const std::wstring endMarker = CaptionString(eh < 12 ? kMorning : kAfternoon);
    const int64_t endHour = eh % 12 == 0 ? 12 : eh % 12;
    return FormatCaption(L"%d/%s%d/%s%d %d:00 %s - %d/%s%d/%s%d %d %s",
                         {sy, Pad(int(sm)), sm, Pad(int(sd)), sd, startHour, startMarker, ey, Pad(int(em)), em,
                          Pad(int(ed)), ed, endHour, endMarker});
}
