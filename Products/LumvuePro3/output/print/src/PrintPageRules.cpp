/*
 * Turns what is typed into the print dialog's fields into usable numbers and checks page ranges.
 * The field readers build on ReadTypedNumber, which gives 0 for text that holds no number, and
 * then apply the limits of their field. Where a TypedValue is returned, it carries the value to
 * use along with flags such as rewrite, which marks input that was replaced.
 */
#include "Print/PrintPageRules.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "Print/PrintDialogRules.h"
#include "Win/TextCodec.h"

// With "," as the separator, both "2,5" and "2.5" give 2.5. Text after the number is ignored, so
// "12abc" gives 12; callers that mind test with HasInvalidNumberChars first.
double ReadTypedNumber(std::wstring_view text, std::wstring_view separator) {
    std::wstring copy(text);
    if (!separator.empty() && separator != L".") {
        for (size_t at = copy.find(separator); at != std::wstring::npos; at = copy.find(separator, at + 1))
            copy.replace(at, separator.size(), L".");
    }
    const std::string narrow = win::WideToUtf8(copy);
    const char* begin = narrow.c_str();
    const char* end = begin + narrow.size();
    while (begin < end && (*begin == ' ' || *begin == '\t')) ++begin;
    // from_chars does not accept a leading plus sign, so it is skipped by hand.
    if (begin < end && *begin == '+') ++begin;
    double value = 0.0;
    const auto [ptr, ec] = std::from_chars(begin, end, value, std::chars_format::general);
    if (ec != std::errc() || ptr == begin || !std::isfinite(value)) return 0.0;
    return value;
}

// 2.5 with "," gives "2,50". A value too long for the buffer gives an empty text.
std::wstring FormatTwoDecimals(double value, std::wstring_view separator) {
    char buffer[64];
    const auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    std::wstring text = win::Utf8ToWide(std::string(buffer, ec == std::errc() ? ptr : buffer));
    if (const size_t dot = text.find(L'.'); dot != std::wstring::npos && !separator.empty())
        text.replace(dot, 1, separator);
    return text;
}

TypedValue ReadCopies(std::wstring_view text, std::wstring_view separator) {
    // Fractions are cut before the limits apply: "2.9" gives 2, while "0.5" becomes 0 and is then
    // raised to 1.
    const double typed = std::trunc(ReadTypedNumber(text, separator));
    if (typed <= 0) return {1, true, true};
    if (typed > kMaxCopies) return {kMaxCopies, true, true};
    return {typed, false, false};
}

TypedValue ReadGamma(std::wstring_view text, std::wstring_view separator, bool focusLost) {
    if (text.empty() || HasInvalidNumberChars(text, separator)) return {kMinGamma, true, false};
    const double typed = ReadTypedNumber(text, separator);
    if (typed > kMaxGamma) return {kMaxGamma, true, false};
    if (typed >= kMinGamma) return {typed, false, false};
    // While typing, "0" may be the start of "0.8": it stays, but is not used as such.
    return {kMinGamma, focusLost || typed > 0, false};
}

// factor is the number of display units in an inch, and the result is in inches. With 2.54 and a
// page side of 8 inches the limit is 20.32: typing 5.08 gives 2, and typing 25 is cut to 20.32 and
// gives 8.
TypedValue ReadMargin(std::wstring_view text, std::wstring_view separator, double factor, double pageSideInches) {
    TypedValue result;
    const double typed = ReadTypedNumber(text, separator);
    if (text.empty() || HasInvalidNumberChars(text, separator) || typed < 0) {
        result.rewrite = true;
    } else {
        result.value = typed;
        const double side = factor * pageSideInches;
        // A page side of 0 means no size to compare with, so no upper limit applies.
        if (pageSideInches > 0 && typed > side) result = {side, true, false};
    }
    result.value /= factor;
    return result;
}

// 0 stands for input that cannot be used, including counts above the limit; "2.7" gives 2.
int ReadPrintsPerImage(std::wstring_view text) {
    const double typed = std::trunc(ReadTypedNumber(text, L"."));
    return typed <= 0 || typed > kMaxPrintsPerImage ? 0 : int(typed);
}

int NormalisePrintPosition(int position) { return position < 0 || position > 8 ? 1 : position; }

double SpinValue(double value, bool up, double step) { return up ? value + step : value - step; }

// The first page is judged before the last: 5 to 3 is a fault of First, and 2 to 9 of 6 pages is
// one of Last.
PageRangeFault CheckPageRange(int first, int last, int pageCount) {
    if (first <= 0 || first > last) return PageRangeFault::First;
    if (last > pageCount) return PageRangeFault::Last;
    return PageRangeFault::None;
}
