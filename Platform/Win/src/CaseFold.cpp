#include "Win/CaseFold.h"

#include "Win/CaseMapping.h"

namespace win {

// One upper-casing for every case-insensitive name, the same the table engine uses.
wchar_t UpperChar(wchar_t c) { return wchar_t(SimpleUpper(char32_t(c))); }

std::wstring FoldCase(std::wstring_view text) {
    std::wstring out(text);
    for (auto& c : out) c = UpperChar(c);
    return out;
}

bool EqualsNoCase(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i] && UpperChar(a[i]) != UpperChar(b[i])) return false;
    }
    return true;
}

}  // namespace win
