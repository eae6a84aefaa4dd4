/*
 * Builds and reads the parts of a query: a phrase whose values sit in one joined string, a set of
 * date ranges, and a month turned into two timestamps. AppendValue writes the joined string that
 * GetValueCount and GetValue take apart, so the three must agree on the separator.
 */
#include "Catalog/records/QueryRecords.h"

#include <algorithm>

#include "Win/CaseMapping.h"

namespace {

bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

}  // namespace

void CDBQueryPhraseRec::Copy(const CDBQueryPhraseRec& other) {
    FieldName = other.FieldName;
    Kind = other.Kind;
    Values = other.Values;
    From = other.From;
    To = other.To;
}

void CDBQueryPhraseRec::Set(std::string_view fieldName, int32_t kind, std::wstring_view values,
                            const CDBTimestamp* from, const CDBTimestamp* to) {
    SetFieldName(fieldName);
    Kind = kind;
    Values = values;
    From = from ? *from : CDBTimestamp();
    To = to ? *to : CDBTimestamp();
}

void CDBQueryPhraseRec::SetFieldName(std::string_view fieldName) {
    while (!fieldName.empty() && IsWhite(fieldName.front())) fieldName.remove_prefix(1);
    while (!fieldName.empty() && IsWhite(fieldName.back())) fieldName.remove_suffix(1);
    FieldName = fieldName;
}

void CDBQueryPhraseRec::AppendValue(std::wstring_view value) {
    if (!Values.empty()) Values += kQueryValueSeparator;
    Values += value;
}

// Counts separators plus one, so an empty Values counts as 1 and empty pieces are included.
int CDBQueryPhraseRec::GetValueCount() const {
    return 1 + int(std::count(Values.begin(), Values.end(), kQueryValueSeparator));
}

std::wstring CDBQueryPhraseRec::GetValue(int n) const {
    if (n < 1) return {};
    size_t start = 0;
    while (start <= Values.size()) {
        size_t end = Values.find(kQueryValueSeparator, start);
        if (end == std::wstring::npos) end = Values.size();
        // Numbering starts at 1 and skips empty pieces: if the separator were ';', "a;;b" would
        // give "b" for n = 2 and nothing for n = 3.
        if (end > start && --n == 0) return Values.substr(start, end - start);
        start = end + 1;
    }
    return {};
}

void CDBQueryPhraseRec::UppercaseValues() { Values = win::SimpleUpperWide(Values); }

bool CDBDateRangeArray::AddArray(const CDBDateRangeRec* ranges, int count) {
    for (int i = 0; i < count; ++i) {
        auto* copy = new CDBDateRangeRec(ranges[i]);
        if (!Add(uint32_t(i + 1), copy)) {
            // The list takes the copy over only when Add succeeds; ranges added earlier stay.
            delete copy;
            return false;
        }
    }
    return true;
}

// Gives the first day of the month and of the next one: Year 2023 with Month 12 yields 1 December
// 2023 and 1 January 2024. Neither output is written on failure.
bool CDBActivityQueryRec::GetRange(CDBTimestamp* from, CDBTimestamp* to) const {
    if (Month < 1 || Month > 12) return false;
    SYSTEMTIME first{}, next{};
    first.wYear = WORD(Year);
    first.wMonth = WORD(Month);
    first.wDay = 1;
    next = first;
    if (Month == 12) {
        next.wYear = WORD(Year + 1);
        next.wMonth = 1;
    } else {
        next.wMonth = WORD(Month + 1);
    }
    CDBTimestamp a, b;
    if (!a.SetSystemTime(first) || !b.SetSystemTime(next)) return false;
    *from = a;
    *to = b;
    return true;
}
