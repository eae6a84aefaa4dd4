#include "Controls/edits/NumericEditText.h"

#include <charconv>

namespace {

std::wstring ReplaceAll(std::wstring text, const std::wstring& from, const std::wstring& to) {
    if (from.empty()) return text;
    for (size_t at = text.find(from); at != std::wstring::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

}  // namespace

std::wstring FormatNumericEditValue(double value, const std::wstring& separator) {
    char buffer[400];
    // snprintf's "%f" follows the C locale only when the program has not set another; write
    // the digits through to_chars, which never looks at the locale.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    std::wstring text(buffer, result.ptr);
    text = ReplaceAll(text, L".", separator);
    while (!text.empty() && text.back() == L'0') text.pop_back();
    if (separator.size() == 1 && !text.empty() && text.back() == separator[0]) text += L"00";
    return text;
}

double ParseNumericEditValue(const std::wstring& text, const std::wstring& separator) {
    const std::wstring dotted = ReplaceAll(text, separator, L".");
    std::string narrow;
    for (wchar_t c : dotted) {
        if (c == L' ' && narrow.empty()) continue;
        if (c > 127) break;
        narrow += char(c);
    }
    double value = 0;
    const char* begin = narrow.data();
    if (!narrow.empty() && narrow[0] == '+') ++begin;
    std::from_chars(begin, narrow.data() + narrow.size(), value);
    return value;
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
