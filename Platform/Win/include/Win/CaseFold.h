// Case-insensitive comparison of names (registry keys and values, INI sections and
// keys): each character is upper-cased on its own (Unicode simple upper-casing, see
// CaseMapping.h), as the system compares such names.
#pragma once

#include <string>
#include <string_view>

namespace win {

wchar_t UpperChar(wchar_t c);
std::wstring FoldCase(std::wstring_view text);
bool EqualsNoCase(std::wstring_view a, std::wstring_view b);

}  // namespace win
