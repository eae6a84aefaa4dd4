// The rules of the numeric edit (ControlsUI/edits/NumericEdit.h): non-negative decimal numbers
// with the user's decimal separator, read and written in the C locale.
#pragma once

#include <string>

// "%lf" with '.' replaced by the separator and trailing zeros trimmed; a one-character
// separator left at the end gets "00" (2 shows "2,00", 2.5 shows "2,5").
std::wstring FormatNumericEditValue(double value, const std::wstring& separator);
// The separator read as '.'; 0 when the text holds no number.
double ParseNumericEditValue(const std::wstring& text, const std::wstring& separator);

// What a typed character does to the text.
struct NumericEditKey {
    enum Action { Accept, Drop, Replace } action = Drop;
    std::wstring text;  // Replace: the new text, with the caret at its end
};
NumericEditKey ApplyNumericEditKey(const std::wstring& text, wchar_t key, const std::wstring& separator);
