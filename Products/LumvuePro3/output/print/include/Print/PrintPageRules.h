// The number rules of the printer and page settings pages without a window: what a typed copies
// count, gamma, margin, page range, position or prints-per-image count becomes, and whether the
// page writes its text back (always with ChangeValue, so a corrected text never comes back to
// its handler).
#pragma once

#include <string>
#include <string_view>

// A typed number with the locale's separator read as '.': the longest number at its start after
// blanks, 0 when there is none (the C runtime's reading).
double ReadTypedNumber(std::wstring_view text, std::wstring_view separator);
// "%.2f" and "%d" as the pages show numbers, '.' turned into the locale's separator.
std::wstring FormatTwoDecimals(double value, std::wstring_view separator);

// What the page does with a typed value: uses `value`, writes it back when `rewrite`, beeps
// when `beep`.
struct TypedValue {
    double value = 0.0;
    bool rewrite = false;
    bool beep = false;
};

// Copies: truncated; 0 or less becomes 1 and 1000 or more 999, each with a beep.
inline constexpr int kMaxCopies = 999;
TypedValue ReadCopies(std::wstring_view text, std::wstring_view separator);

// Gamma lies in [0.1, 3]. While typing, an invalid or empty text or a value in (0, 0.1) is
// rewritten as 0.1 and one above 3 as 3; 0 or less stays in the edit but is used as 0.1. On
// losing the focus everything below 0.1 is rewritten.
inline constexpr double kMinGamma = 0.1, kMaxGamma = 3.0;
TypedValue ReadGamma(std::wstring_view text, std::wstring_view separator, bool focusLost);

// A margin in the shown unit: an empty or invalid text or a negative value gives 0, and one
// above the page side (`factor` times `pageSideInches`, when that is known) the page side; both
// rewritten. `value` is in inches, the result over `factor`, as the settings keep it.
TypedValue ReadMargin(std::wstring_view text, std::wstring_view separator, double factor, double pageSideInches);

// Prints per image 1 to 9999; 0 when the text is out of range (the page beeps and shows "1").
inline constexpr int kMaxPrintsPerImage = 9999;
int ReadPrintsPerImage(std::wstring_view text);

// A stored position outside the nine of the combo shows and stores as 1 (the centre top row).
int NormalisePrintPosition(int position);

// A spin's arrow moves its edit's value one step up or down; the edit's rule then limits it.
double SpinValue(double value, bool up, double step);

// Which range edit is wrong: the first when it is not above 0 or above the last, else the last
// when it passes the page count.
enum class PageRangeFault { None, First, Last };
PageRangeFault CheckPageRange(int first, int last, int pageCount);
