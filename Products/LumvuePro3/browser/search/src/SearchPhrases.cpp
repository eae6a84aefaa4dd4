#include "BrowserSearch/SearchPhrases.h"

#include <cassert>
#include <charconv>

namespace search {

std::string FieldText(int64_t databaseId) {
    // The catalog's field IDs fit in 32 bits; the text keeps the low ones as it always has.
    assert(databaseId >= 0 && databaseId <= int64_t(UINT32_MAX));
    return std::to_string(uint32_t(uint64_t(databaseId)));
}

std::wstring IntText(int32_t value) { return std::to_wstring(value); }
std::wstring UnsignedText(uint32_t value) { return std::to_wstring(value); }

std::wstring RealText(double value) {
    // Six decimals as "%lf" writes them, but always with a dot, whatever the user's locale.
    char text[400];  // the largest double takes 316 characters
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
    return std::wstring(text, result.ptr);
}

void AppendTextValue(CDBQueryPhraseRec& phrase, std::wstring_view text) {
    std::wstring value;
    value.reserve(text.size());
    for (wchar_t c : text)
        if (c != kQueryValueSeparator) value += c;
    phrase.AppendValue(value);
}

bool RewriteRatingPhrase(int32_t fieldId, int32_t oper, int32_t first, CDBQueryPhraseRec& phrase) {
    if (fieldId != kRatingFieldId || (oper != kOperLess && oper != kOperLessEqual) || first <= 0) return false;
    phrase.Values.clear();
    if (first == 1) {
        phrase.Kind = kOperEqual;
        phrase.AppendValue(IntText(oper == kOperLess ? 0 : 1));
    } else {
        phrase.Kind = kOperBetween;
        phrase.AppendValue(L"1");
        phrase.AppendValue(IntText(oper == kOperLess ? first - 1 : first));
    }
    return true;
}

}  // namespace search
