#include "Controls/edits/NumericEditText.h"

#include "Controls/edits/NumericBehavior.h"

namespace {

std::wstring ReplaceAll(std::wstring text, const std::wstring& from, const std::wstring& to) {
    if (from.empty()) return text;
    for (size_t at = text.find(from); at != std::wstring::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

}  // namespace

std::wstring FormatNumericEditValue(double value, const std::wstring& separator) {
    std::wstring text = ReplaceAll(FormatStandardNumber(value, 6), L".", separator);
    while (!text.empty() && text.back() == L'0') text.pop_back();
    if (separator.size() == 1 && !text.empty() && text.back() == separator[0]) text += L"00";
    return text;
}

double ParseNumericEditValue(const std::wstring& text, const std::wstring& separator) {
    // Like wcstod: leading blanks are skipped and the number ends at the first other character.
    std::wstring dotted = ReplaceAll(text, separator, L".");
    dotted.erase(0, dotted.find_first_not_of(L" \t"));
    return ParseStandardNumber(dotted);
}

NumericEditKey ApplyNumericEditKey(const std::wstring& text, wchar_t key, const std::wstring& separator) {
    if ((key >= L'0' && key <= L'9') || key == 8) return {NumericEditKey::Accept, {}};
    if (separator.size() == 1 && key == separator[0]) {
        if (text.find(separator) != std::wstring::npos) return {NumericEditKey::Drop, {}};
        if (text.empty()) return {NumericEditKey::Replace, L"0" + separator};
        return {NumericEditKey::Accept, {}};
    }
    return {NumericEditKey::Drop, {}};
}
