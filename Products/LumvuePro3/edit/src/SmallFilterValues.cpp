/*
 * Reads, clamps, formats and steps the numbers of small filter fields, and decides which
 * characters such a field takes. ClampRatioText and ReadRatioText share one integer parser, so
 * they agree on what a typed text means. Tolerances are written and read in the classic locale,
 * which keeps the decimal point the same both ways. Pasting runs through the same per-character
 * rule as typing.
 */
#include "Edit/SmallFilterValues.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <locale>
#include <sstream>

namespace {

// The leading integer of a field; nothing without digits. Past the int's range counts as the
// farthest limit, so huge typed numbers still clamp.
std::optional<long long> LeadingInteger(const std::wstring& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == L' ' || text[i] == L'\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'-' || text[i] == L'+')) negative = text[i++] == L'-';
    if (i >= text.size() || text[i] < L'0' || text[i] > L'9') return std::nullopt;
    long long value = 0;
    // Capping after every digit keeps the next multiplication by ten far from overflow, while 2^40
    // still lies beyond any int limit the callers clamp to.
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) value = std::min(value * 10 + (text[i] - L'0'), 1LL << 40);
    return negative ? -value : value;
}

}  // namespace

// An empty result means the field stays as it is, either because the number is in range or because
// there is none yet, so a lone "-" isn't overwritten during typing. With limits 1 and 100, "250"
// gives "100" and "50" gives nothing.
std::optional<std::wstring> ClampRatioText(const std::wstring& typed, int minimum, int maximum) {
    const std::optional<long long> value = LeadingInteger(typed);
    if (!value) return std::nullopt;
    if (*value > maximum) return std::to_wstring(maximum);
    if (*value < minimum) return std::to_wstring(minimum);
    return std::nullopt;
}

int ReadRatioText(const std::wstring& typed, int minimum, int maximum) {
    const std::optional<long long> value = LeadingInteger(typed);
    return value ? int(std::clamp<long long>(*value, minimum, maximum)) : minimum;
}

std::wstring FormatTolerance(double value) {
    // "%5.2f" with the C locale's point, whatever the user's locale: the field reads it back alike.
    std::wostringstream out;
    out.imbue(std::locale::classic());
    out << std::fixed << std::setprecision(2) << std::setw(5) << value;
    return out.str();
}

// Text after the number is ignored, so "2.5x" reads as 2.5; text that doesn't start with a number
// gives 0.
double ParseTolerance(const std::wstring& text) {
    std::wistringstream in(text);
    in.imbue(std::locale::classic());
    double value = 0;
    if (!(in >> value) || !std::isfinite(value)) return 0;
    return value;
}

// A negative maximum counts as 0, which keeps the bounds in order for std::clamp.
double ClampTolerance(double value, int maximum) { return std::clamp(value, 0.0, double(std::max(maximum, 0))); }

// Delta counts hundredths: 1.25 with -5 gives 1.20. A step past a limit is refused as a whole, not
// shortened to reach it.
std::optional<double> SpinTolerance(double shown, int delta) {
    const double next = shown + delta / 100.0;
    // A small tolerance keeps 10.00 reachable from 9.99 despite the binary fraction.
    if (next < kToleranceSpinMinimum - 1e-9 || next > kToleranceSpinMaximum + 1e-9) return std::nullopt;
    // Trims the tiny excess that the tolerance above lets through.
    return std::clamp(next, kToleranceSpinMinimum, kToleranceSpinMaximum);
}

GradientEnds GradientEndsOf(int channel, bool reversed, bool horizontal, bool inverted) {
    const COLORREF colour = channel == 0 ? RGB(255, 0, 0) : channel == 1 ? RGB(0, 0, 255) : channel == 2 ? RGB(0, 255, 0)
                                                                                                     : RGB(255, 255, 255);
    // The two flags cancel out: with both set, black comes first again, as with neither.
    const bool colourFirst = reversed != inverted;
    return {colourFirst ? colour : RGB(0, 0, 0), colourFirst ? RGB(0, 0, 0) : colour, horizontal};
}

bool NumEditAccepts(int flags, wchar_t ch) {
    // Control characters pass whatever the flags, so Backspace and the Ctrl shortcuts keep
    // working.
    if (ch < 0x20 || ch == 0x7F) return true;
    if (ch >= L'0' && ch <= L'9') return true;
    if (ch == L'.') return (flags & kNumEditDecimalPoint) != 0;
    if (ch == L'-') return (flags & kNumEditMinus) != 0;
    return false;
}

bool NumEditTakes(int flags, const std::wstring& text, size_t selStart, size_t selEnd, wchar_t ch) {
    if (!NumEditAccepts(flags, ch)) return false;
    if (ch != L'-' && ch != L'.') return true;
    selEnd = std::min(selEnd, text.size());
    selStart = std::min(selStart, selEnd);
    bool sign = false, point = false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (i >= selStart && i < selEnd) continue;  // the selection goes with the typed character
        sign |= text[i] == L'-' || text[i] == L'+';
        point |= text[i] == L'.';
    }
    // A minus needs the very front and no sign left there: typed over a fully selected "-5" it is
    // taken, typed before an unselected "-5" it isn't.
    return ch == L'-' ? !sign && selStart == 0 : !point;
}

std::wstring NumEditPaste(int flags, const std::wstring& text, size_t selStart, size_t selEnd,
                          const std::wstring& pasted, size_t& caret) {
    selEnd = std::min(selEnd, text.size());
    selStart = std::min(selStart, selEnd);
    // The selection is cut first, then each character is tested against the text built so far.
    // Refused ones are skipped and the rest goes on: "1.2.3" pasted into an empty field with the
    // decimal flag gives "1.23".
    std::wstring out = text.substr(0, selStart) + text.substr(selEnd);
    caret = selStart;
    for (wchar_t ch : pasted) {
        if (ch < 0x20 || ch == 0x7F) continue;  // line breaks and tabs are no characters of a number
        if (NumEditTakes(flags, out, caret, caret, ch)) out.insert(caret++, 1, ch);
    }
    return out;
}
