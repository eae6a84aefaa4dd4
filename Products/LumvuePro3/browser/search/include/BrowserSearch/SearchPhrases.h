// Query-phrase texts and rules that the typed criteria and the saved searches share.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Catalog/records/QueryRecords.h"

namespace search {

// Query operators (the phrase's Kind).
enum : int32_t {
    kOperNone = 0, kOperEqual = 1, kOperNotEqual = 2, kOperLess = 3, kOperLessEqual = 4, kOperGreater = 5,
    kOperGreaterEqual = 6, kOperBetween = 7, kOperOneOf = 8, kOperList2 = 9, kOperContains = 10, kOperMatches = 11,
};

// The rating field, whose "less than" searches are rewritten so that unrated items stay out.
inline constexpr int32_t kRatingFieldId = 21;

// A field's database ID as the catalog reads a phrase's field: its low 32 bits in decimal.
std::string FieldText(int64_t databaseId);
std::wstring IntText(int32_t value);        // "%d"
std::wstring UnsignedText(uint32_t value);  // "%u"
std::wstring RealText(double value);        // "%lf"

// Appends a typed text as one value; the value separator inside it is dropped, since it would
// split the text into two values.
void AppendTextValue(CDBQueryPhraseRec& phrase, std::wstring_view text);

// "Less than" and "at most" on the rating with a first value above 0: equal to 0 or 1, or
// between 1 and the highest rating kept. False (nothing set) when the rule does not apply.
bool RewriteRatingPhrase(int32_t fieldId, int32_t oper, int32_t first, CDBQueryPhraseRec& phrase);

}  // namespace search
