/*
 * Works out what a print dialog starts from: the request, the measuring unit and decimal separator
 * of the locale, the window's place and the kind of print a menu command asks for. The functions
 * share no state and take what they need as arguments or from the locale. PrintLocaleOf serves the
 * number handling: its metric flag suits PrintUnitFactor, and its separator HasInvalidNumberChars.
 */
#include "Print/PrintDialogRules.h"

#include <langinfo.h>

#include <algorithm>
#include <cwctype>

#include "Win/TextCodec.h"

PrintRequest MakePrintRequest(const std::wstring& appKeyPath, std::wstring title) {
    PrintRequest request;
    request.title = std::move(title);
    request.settingsKey = appKeyPath + kPrintOptionsKey;
    return request;
}

bool LocaleMeasuresMetric(locale_t locale) {
    // glibc answers 1 for metric and 2 for the US system, as one byte.
    const char* system = nl_langinfo_l(_NL_MEASUREMENT_MEASUREMENT, locale);
    return system && system[0] == 1;
}

double PrintUnitFactor(bool metric, int printKind) {
    // Sheets written to files are measured in pixels, so the locale's unit does not apply.
    if (printKind == kPrintContactSheetOutput) return 1.0;
    return metric ? kMetricUnitFactor : 1.0;
}

std::wstring LocaleDecimalSeparator(locale_t locale) {
    const char* radix = nl_langinfo_l(RADIXCHAR, locale);
    std::wstring separator = radix ? win::Utf8ToWide(radix) : std::wstring();
    // Windows gives at most 10 characters; an empty one would make every character a digit's peer.
    if (separator.size() > 10) separator.resize(10);
    return separator.empty() ? L"." : separator;
}

PrintLocale PrintLocaleOf(const char* name) {
    PrintLocale result;
    locale_t locale = newlocale(LC_MEASUREMENT_MASK | LC_NUMERIC_MASK, name, locale_t(0));
    // A locale that cannot be made leaves the struct's defaults. The strings nl_langinfo_l returns
    // belong to `locale`, so both answers are copied out before freelocale.
    if (!locale) return result;
    result.metric = LocaleMeasuresMetric(locale);
    result.decimalSeparator = LocaleDecimalSeparator(locale);
    freelocale(locale);
    return result;
}

// The empty name makes newlocale read the environment; the process locale is not changed.
PrintLocale UserPrintLocale() { return PrintLocaleOf(""); }

// Checks characters, not the form of the number. With a comma as separator 1,5 passes, and so do
// 1.5 and 1..5, as a dot is always accepted; a minus sign or a space does not. Empty text counts
// as valid.
bool HasInvalidNumberChars(std::wstring_view text, std::wstring_view separator) {
    const auto lower = [](wchar_t c) { return wchar_t(std::towlower(wint_t(c))); };
    for (const wchar_t c : text) {
        if (std::iswdigit(wint_t(c)) || c == L'.') continue;
        const bool inSeparator = std::any_of(separator.begin(), separator.end(),
                                             [&](wchar_t s) { return lower(s) == lower(c); });
        if (!inSeparator) return true;
    }
    return false;
}

namespace {

LONG Width(const RECT& r) { return r.right - r.left; }
LONG Height(const RECT& r) { return r.bottom - r.top; }

bool Intersects(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Moved and cut so that it lies inside `area`.
RECT KeepInside(RECT rect, const RECT& area) {
    // The size is cut first, so the upper bound of each clamp is never below the lower one, which
    // std::clamp requires.
    const LONG width = std::min(Width(rect), Width(area)), height = std::min(Height(rect), Height(area));
    const LONG left = std::clamp(rect.left, area.left, area.right - width);
    const LONG top = std::clamp(rect.top, area.top, area.bottom - height);
    return {left, top, left + width, top + height};
}

}  // namespace

// A stored window goes to the first display it touches. With one display of 1920 by 1080, a window
// of 800 by 600 stored at 2000, 100 touches none; an owner from 100, 100 to 1100, 900 then brings
// it to 200, 200. A work area smaller than `minimum` still cuts the window to its own size.
RECT PlacePrintDialog(const std::optional<RECT>& stored, const std::vector<RECT>& workAreas, const RECT& owner,
                      SIZE minimum) {
    const RECT fallback = workAreas.empty() ? RECT{0, 0, minimum.cx, minimum.cy} : workAreas.front();
    RECT rect = stored.value_or(fallback);
    rect.right = rect.left + std::max(Width(rect), minimum.cx);
    rect.bottom = rect.top + std::max(Height(rect), minimum.cy);
    const auto on = std::find_if(workAreas.begin(), workAreas.end(), [&](const RECT& a) { return Intersects(rect, a); });
    if (on != workAreas.end()) return KeepInside(rect, *on);
    // Off every display (one unplugged since): over the owner, on the owner's display.
    const RECT centre = Width(owner) > 0 && Height(owner) > 0 ? owner : fallback;
    const LONG left = centre.left + (Width(centre) - Width(rect)) / 2, top = centre.top + (Height(centre) - Height(rect)) / 2;
    rect = {left, top, left + Width(rect), top + Height(rect)};
    const auto ownerDisplay =
        std::find_if(workAreas.begin(), workAreas.end(), [&](const RECT& a) { return Intersects(centre, a); });
    return ownerDisplay != workAreas.end() ? KeepInside(rect, *ownerDisplay) : KeepInside(rect, fallback);
}

std::optional<PrintLaunch> PrintLaunchOf(int command) {
    using S = CPrintDlgSettings;
    switch (command) {
    // Starts with the full page like the next command, but under a launch value of its own.
    case kGeneralPrintCommand: return PrintLaunch{S::kLaunchGeneral, kPrintFullPage};
    case kPrintFullPageCommand: return PrintLaunch{S::kLaunchFullPage, kPrintFullPage};
    case kPrintContactSheetCommand: return PrintLaunch{S::kLaunchContactSheet, kPrintContactSheet};
    case kPrintLayoutMenuCommand: return PrintLaunch{S::kLaunchLayout, kPrintLayout};
    case kCreateContactSheetCommand: return PrintLaunch{S::kLaunchContactSheetOutput, kPrintContactSheetOutput};
    default: return std::nullopt;
    }
}
