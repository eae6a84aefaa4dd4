/*
 * Converts the contact-sheet page's lengths, line counts, scroll requests and caption positions
 * between stored values and what the controls show. Nothing here keeps state; each function works
 * from its arguments alone. Lengths are multiplied by the unit factor for display and divided by
 * it when read back, while the contact-sheet output kind shows whole numbers without scaling.
 */
#include "Print/ContactSheetPageRules.h"

#include <algorithm>
#include <cmath>
#include <cwctype>

#include "Print/PrintDialogRules.h"
#include "Print/PrintDlgCore.h"
#include "Print/PrintPageRules.h"

namespace {

std::wstring FormatShown(double shown, int printKind, std::wstring_view separator) {
    if (printKind == kPrintContactSheetOutput) return std::to_wstring(static_cast<long long>(std::trunc(shown)));
    return FormatTwoDecimals(shown, separator);
}

}  // namespace

std::wstring FormatSheetLength(double stored, int printKind, double unitFactor, std::wstring_view separator) {
    return FormatShown(printKind == kPrintContactSheetOutput ? stored : stored * unitFactor, printKind, separator);
}

// Works on the shown text, which is already in display units, so no unit factor is needed; the
// result stops at 0.
std::wstring SpinSheetLength(std::wstring_view shown, bool up, int printKind, std::wstring_view separator) {
    const double step = printKind == kPrintContactSheetOutput ? 1.0 : 0.1;
    const double next = std::max(0.0, SpinValue(ReadTypedNumber(shown, separator), up, step));
    return FormatShown(next, printKind, separator);
}

std::optional<double> ReadSheetLength(std::wstring_view text, double unitFactor, std::wstring_view separator) {
    if (text.empty() || HasInvalidNumberChars(text, separator)) return std::nullopt;
    const double typed = ReadTypedNumber(text, separator);
    if (typed < 0 || unitFactor <= 0) return std::nullopt;
    return typed / unitFactor;
}

std::wstring ZeroSheetLength(int printKind, std::wstring_view separator) { return FormatShown(0, printKind, separator); }

SheetScrollSteps SheetScrollStepsOf(int designHeight, int clientHeight) {
    SheetScrollSteps steps;
    steps.range = std::max(0, designHeight - clientHeight);
    steps.line = std::max(steps.range / 20, 5);
    steps.page = std::max(steps.range / 10, 5);
    return steps;
}

int SheetScrollPosition(int position, const SheetScrollSteps& steps, SheetScroll request, int thumb) {
    int next = position;
    switch (request) {
    case SheetScroll::LineUp: next = position - steps.line; break;
    case SheetScroll::LineDown: next = position + steps.line; break;
    case SheetScroll::PageUp: next = position - steps.page; break;
    case SheetScroll::PageDown: next = position + steps.page; break;
    case SheetScroll::Thumb: next = thumb; break;
    }
    return std::clamp(next, 0, steps.range);
}

bool IsDefaultPresetName(std::wstring_view name) {
    constexpr std::wstring_view kDefault = L"Default";
    // The length test comes first because std::equal reads as many characters of kDefault as the
    // name has.
    return name.size() == kDefault.size() &&
           std::equal(name.begin(), name.end(), kDefault.begin(),
                      [](wchar_t a, wchar_t b) { return std::towlower(wint_t(a)) == std::towlower(wint_t(b)); });
}

int CaptionPositionIndex(int capAlign) {
    // Row 1 (3-5) is no position of the list; it shows as the row below.
    const int index = capAlign < 6 ? capAlign : capAlign - 3;
    // 7 gives 4, 9 is held at 5, and a negative value gives 0.
    return std::clamp(index, 0, 5);
}

int CaptionPositionValue(int index) { return kCaptionPositions[std::clamp(index, 0, 5)]; }

LineCount ReadLineCount(std::wstring_view text) {
    // Truncating before the sign test lets -0.5 count as a plain 0, while -1 sets the flag.
    const double typed = std::trunc(ReadTypedNumber(text, L"."));
    if (typed < 0) return {0, true};
    // Capped while still a double, so a huge entry fits an int.
    return {int(std::min(typed, 1e6)), false};
}

int SpinLineCount(int count, bool up) { return std::max(0, up ? count + 1 : count - 1); }
