// The print sizes of the full-page kind without a window: the six built-in rows, the user's own
// sizes, the rules of the list (one row checked, no duplicate sizes) and the `CustomFormats`
// text that keeps the user's sizes between runs.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Kinds 1 and 6 carry no size; 2 to 5 are the fixed sizes, 7 a size of the user's.
inline constexpr int kPrintSizeCustom = 7, kPrintSizeLastBuiltIn = 6;
inline constexpr int kBuiltInPrintSizes = 6;
// The add dialog's range and the stored text's: sides above 0 and at most this many inches.
inline constexpr float kMaxCustomSideInches = 120.0f;
inline constexpr float kMaxCustomSideMillimetres = 3048.0f;

// The composer prints secondSide wide and firstSide high, before any turn.
struct PrintSizeRow {
    int kind = 1;
    float secondSide = 0.0f;
    float firstSide = 0.0f;
};

// "3.5\" x 5.0\" (88 x 127 mm)" in the C locale, millimetres truncated; empty for kinds 1 and 6,
// whose texts are string resources.
std::wstring PrintSizeRowText(const PrintSizeRow& row);

// The user's sizes as (firstSide, secondSide) in inches. The text is stored data: a pair is
// kept only when both sides are finite and within (0, 120] inches, so that no "nan", "inf" or
// huge side reaches the composer, which divides by them.
using CustomPrintSize = std::pair<float, float>;
std::vector<CustomPrintSize> ParseCustomSizes(std::wstring_view text);
// "%f %f" then "|%f %f" per further pair, '.' as the decimal point whatever the locale.
std::wstring FormatCustomSizes(const std::vector<CustomPrintSize>& sizes);

// The rows of the sizes page and its current (checked) row.
class PrintSizeList {
public:
    PrintSizeList();

    const std::vector<PrintSizeRow>& Rows() const { return m_rows; }
    int Current() const { return m_current; }

    // The new row's index; -1 when both sides are non-zero and a row of exactly these sides
    // exists (the page then tells the user), and nothing is added.
    int Add(float firstSide, float secondSide, int kind);
    // Makes `index` (cut to the last row) current; false when it already was and `force` is
    // not set, so nothing changes.
    bool Select(int index, bool force);
    // The last row of `kind`; -1 when none.
    int LastOfKind(int kind) const;
    // Removes a custom row and answers the row to check next: the one now at its index, or the
    // last one; -1 when `index` is no custom row.
    int Remove(int index);
    // The current custom row's sides; false without a current row.
    bool CurrentSize(float& firstSide, float& secondSide) const;
    // The text of every custom row in list order.
    std::wstring CustomText() const;

private:
    std::vector<PrintSizeRow> m_rows;
    int m_current = -1;
};

// The add dialog's unit switch: inches to whole millimetres rounded up, millimetres to inches
// rounded to one decimal; never below 0.
float InchesToWholeMillimetres(float inches);
float MillimetresToTenthInches(float millimetres);
// The add dialog's reading of a typed side in its unit: an empty or invalid text or a negative
// value gives the default (1 inch or 10 mm), a value above the maximum the maximum (the dialog
// beeps). `replaced` says whether the text is written back.
struct CustomSideInput {
    float value = 1.0f;
    bool replaced = false;
    bool beep = false;
};
CustomSideInput ReadCustomSide(std::wstring_view text, std::wstring_view separator, bool inches);
