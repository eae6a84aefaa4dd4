/*
 * Keeps the list of print sizes with its selected row, and turns sizes into text and back.
 * PrintSizeList starts with six fixed rows; Add appends to them and Remove takes out only rows of
 * the custom kind. Custom rows leave through CustomText as pairs of inches joined by '|', the form
 * ParseCustomSizes reads back. Stored numbers use '.' both ways, so the text does not depend on
 * the locale. The functions at the end convert units and check a typed side.
 */
#include "Print/PrintSizes.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "Print/PrintDialogRules.h"
#include "Print/PrintPageRules.h"
#include "Win/TextCodec.h"

namespace {

constexpr double kMillimetresPerInch = 25.4;

// `value` with six decimals and '.', as "%f" writes it in the C locale.
void AppendSixDecimals(std::string& out, float value) {
    char buffer[64];
    const auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, double(value), std::chars_format::fixed, 6);
    if (ec == std::errc()) out.append(buffer, ptr);
}

bool IsStorableSide(float side) { return std::isfinite(side) && side > 0.0f && side <= kMaxCustomSideInches; }

}  // namespace

std::wstring PrintSizeRowText(const PrintSizeRow& row) {
    if (row.kind == 1 || row.kind == kPrintSizeLastBuiltIn) return {};
    // '.' whatever LC_NUMERIC says, as the C locale writes "%.1f".
    const auto oneDecimal = [](float value) {
        char buffer[64];
        const auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, double(value), std::chars_format::fixed, 1);
        return std::string(buffer, ec == std::errc() ? ptr : buffer);
    };
    // The millimetres are cut, not rounded: sides of 6 and 4 inches are 152.4 and 101.6 mm and
    // read 6.0" x 4.0" (152 x 101 mm).
    const std::string text = oneDecimal(row.firstSide) + "\" x " + oneDecimal(row.secondSide) + "\" (" +
                             std::to_string(int(row.firstSide * kMillimetresPerInch)) + " x " +
                             std::to_string(int(row.secondSide * kMillimetresPerInch)) + " mm)";
    return win::Utf8ToWide(text);
}

// A piece with fewer than two numbers keeps a zero side and is dropped; whatever follows the
// second number is ignored.
std::vector<CustomPrintSize> ParseCustomSizes(std::wstring_view text) {
    std::vector<CustomPrintSize> sizes;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(L'|', start);
        if (end == std::wstring_view::npos) end = text.size();
        const std::wstring_view piece = text.substr(start, end - start);
        // For the last piece this is text.size() + 1, which ends the loop; empty text still makes
        // one pass, over an empty piece.
        start = end + 1;
        float sides[2] = {0.0f, 0.0f};
        int count = 0;
        for (size_t at = 0; at < piece.size() && count < 2;) {
            at = piece.find_first_not_of(L" \t", at);
            if (at == std::wstring_view::npos) break;
            const size_t stop = std::min(piece.find_first_of(L" \t", at), piece.size());
            // Stored with a point whatever the locale.
            sides[count++] = float(ReadTypedNumber(piece.substr(at, stop - at), L"."));
            at = stop;
        }
        // Not only a zero side: a side the add dialog could not have made is dropped too.
        if (IsStorableSide(sides[0]) && IsStorableSide(sides[1])) sizes.emplace_back(sides[0], sides[1]);
    }
    return sizes;
}

std::wstring FormatCustomSizes(const std::vector<CustomPrintSize>& sizes) {
    std::string text;
    for (const auto& [first, second] : sizes) {
        if (!text.empty()) text += '|';
        AppendSixDecimals(text, first);
        text += ' ';
        AppendSixDecimals(text, second);
    }
    return win::Utf8ToWide(text);
}

PrintSizeList::PrintSizeList()
    : m_rows{{1, 0.0f, 0.0f}, {2, 5.0f, 3.5f}, {3, 6.0f, 4.0f}, {4, 7.0f, 5.0f}, {5, 8.0f, 10.0f}, {6, 0.0f, 0.0f}} {}

// Returns the new row's index, or -1 when the size is already listed. A zero side skips that test,
// so rows without a size can repeat.
int PrintSizeList::Add(float firstSide, float secondSide, int kind) {
    if (firstSide != 0.0f && secondSide != 0.0f) {
        const bool known = std::any_of(m_rows.begin(), m_rows.end(), [&](const PrintSizeRow& row) {
            return row.firstSide == firstSide && row.secondSide == secondSide;
        });
        if (known) return -1;
    }
    m_rows.push_back({kind, secondSide, firstSide});
    return int(m_rows.size()) - 1;
}

// Out-of-range indexes go to the nearest row, so -1 selects row 0. False means the selection did
// not move; `force` reports true even then.
bool PrintSizeList::Select(int index, bool force) {
    index = std::clamp(index, 0, int(m_rows.size()) - 1);
    if (index == m_current && !force) return false;
    m_current = index;
    return true;
}

int PrintSizeList::LastOfKind(int kind) const {
    for (int i = int(m_rows.size()) - 1; i >= 0; --i)
        if (m_rows[size_t(i)].kind == kind) return i;
    return -1;
}

// Returns the row to select next, or -1 if nothing was removed. Removing row 7 of rows 0 to 7
// gives 6; removing row 6 gives 6 again, now the row that followed it.
int PrintSizeList::Remove(int index) {
    if (index < 0 || index >= int(m_rows.size()) || m_rows[size_t(index)].kind != kPrintSizeCustom) return -1;
    m_rows.erase(m_rows.begin() + index);
    const int next = std::min(index, int(m_rows.size()) - 1);
    // With no current row, a following Select reports a change even for the same index. Until then
    // CurrentSize returns false and leaves its outputs alone.
    m_current = -1;
    return next;
}

bool PrintSizeList::CurrentSize(float& firstSide, float& secondSide) const {
    if (m_current < 0 || m_current >= int(m_rows.size())) return false;
    firstSide = m_rows[size_t(m_current)].firstSide;
    secondSide = m_rows[size_t(m_current)].secondSide;
    return true;
}

std::wstring PrintSizeList::CustomText() const {
    std::vector<CustomPrintSize> sizes;
    for (const PrintSizeRow& row : m_rows)
        if (row.kind == kPrintSizeCustom) sizes.emplace_back(row.firstSide, row.secondSide);
    return FormatCustomSizes(sizes);
}

// Rounds up, so 4 inches (101.6 mm) become 102; negative input gives 0.
float InchesToWholeMillimetres(float inches) { return std::max(0.0f, float(std::ceil(inches * kMillimetresPerInch))); }

// Rounds to the nearest tenth: 102 mm are 4.016 inches and give 4.0.
float MillimetresToTenthInches(float millimetres) {
    return std::max(0.0f, float(std::round(millimetres / kMillimetresPerInch * 10.0) / 10.0));
}

// The first flag tells that the value was replaced, the second that it was lowered to the maximum.
// Unreadable or negative input becomes 1 inch or 10 mm; a typed 0 is returned unchanged.
CustomSideInput ReadCustomSide(std::wstring_view text, std::wstring_view separator, bool inches) {
    const float fallback = inches ? 1.0f : 10.0f;
    const float maximum = inches ? kMaxCustomSideInches : kMaxCustomSideMillimetres;
    if (text.empty() || HasInvalidNumberChars(text, separator)) return {fallback, true, false};
    const float typed = float(ReadTypedNumber(text, separator));
    if (typed < 0) return {fallback, true, false};
    if (typed > maximum) return {maximum, true, true};
    return {typed, false, false};
}
