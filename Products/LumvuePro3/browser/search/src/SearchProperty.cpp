/*
 * Turns a metadata field into a search condition: an operator with values that can be edited,
 * written into a query phrase, saved and loaded again. CSearchProperty::Create picks the class
 * from the kind of the field, and the three number classes share one range template that differs
 * in value type and stored type. The operator decides which values count, and a between condition
 * uses two. MakeSaved and LoadSaved carry the condition through a typed record, and a record whose
 * value type does not fit is refused.
 */
#include "BrowserSearch/SearchProperty.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <type_traits>

#include "BrowserSearch/SearchPhrases.h"
#include "Data/MetadataField.h"
#include "Foundation/NumberFormat.h"
#include "Foundation/ResourceModule.h"
#include "Win/TextCodec.h"
#include "Win/WinTime.h"

using namespace search;

namespace {

constexpr int32_t kYesNoNoUnequal[] = {24, 26};  // fields that only ask "is set"
// Pairs of a field ID and the string resource that GetLabel appends to the name of that field.
constexpr UINT kLabelNotes[][2] = {{8, 1344}, {158, 1345}};

// Accepts an optional sign, digits and at most one dot. Exponents, commas and spaces are refused,
// but an empty text, a lone sign and a lone dot pass, and the converters below read those as 0.
bool IsNumberText(const std::wstring& text) {
    size_t i = 0;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) ++i;
    int dots = 0;
    for (; i < text.size(); ++i) {
        if (text[i] == L'.') {
            if (++dots > 1) return false;
        } else if (text[i] < L'0' || text[i] > L'9') {
            return false;
        }
    }
    return true;
}

// The leading integer of a number text, held to the 32-bit range.
int32_t LeadingInteger(const std::wstring& text) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
    int64_t value = 0;
    // Holding the value at 2147483648 in each round keeps a long row of digits from overflowing.
    // That is one more than INT32_MAX, so that -2147483648 can still be reached. Reading stops at
    // a dot, so "-3.7" gives -3.
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i)
        value = std::min<int64_t>(value * 10 + (text[i] - L'0'), int64_t(INT32_MAX) + 1);
    // Only a negative number may use the extra step: "2147483648" becomes 2147483647, while
    // "-2147483648" stays as it is.
    value = negative ? -value : std::min<int64_t>(value, INT32_MAX);
    return int32_t(std::max<int64_t>(value, INT32_MIN));
}

double RealOf(const std::wstring& text) {
    std::string narrow = win::WideToUtf8(text);
    // std::from_chars takes a minus but no plus, so "+5" would fail and give 0 if the sign stayed.
    if (!narrow.empty() && narrow[0] == '+') narrow.erase(0, 1);
    double value = 0;
    std::from_chars(narrow.data(), narrow.data() + narrow.size(), value);  // "" and "." stay 0
    return value;
}

int CompareRationals(const SavedSearchRational& a, const SavedSearchRational& b) {
    // a.n / a.d against b.n / b.d without dividing; the signs of the denominators count.
    const int64_t left = int64_t(a.numerator) * b.denominator, right = int64_t(b.numerator) * a.denominator;
    // Multiplying by a negative denominator turns the order around. For 1/-2 against 1/3 the
    // products are 3 and -2, which alone would say greater; the denominators multiply to -6, so
    // the answer flips to -1. The products of two 32-bit numbers fit in 64 bits.
    const bool flip = (int64_t(a.denominator) * b.denominator) < 0;
    if (left == right) return 0;
    return (left < right) != flip ? -1 : 1;
}

SYSTEMTIME Today(WORD hour, WORD minute, WORD second) {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    now.wHour = hour;
    now.wMinute = minute;
    now.wSecond = second;
    now.wMilliseconds = 0;
    return now;
}

// A date that converts to a file time; anything else is not a date.
SearchDate DateOf(const SYSTEMTIME& time) {
    FILETIME converted{};
    return SearchDate{time, SystemTimeToFileTime(&time, &converted) ? SearchDate::kValid : SearchDate::kInvalid};
}

// An unset or invalid date is saved as an all-zero time. Its month 0 does not convert to a file
// time, so DateOf marks it invalid when it is loaded.
SYSTEMTIME SavedTimeOf(const SearchDate& date) { return date.status == SearchDate::kValid ? date.time : SYSTEMTIME{}; }

void SetTime(CDBTimestamp& stamp, const SearchDate& date) {
    if (date.status == SearchDate::kValid) stamp.SetSystemTime(date.time);  // else left unset
}

// Returns null unless both the value type tag and the real class of the record fit. The tag is
// needed because one class can serve several tags: yes/no conditions and whole numbers are both
// kept as uint32_t.
template <class T>
const SavedSearchAdv<T>* SavedAs(const SavedSearchAdvBase& saved, int32_t valueType) {
    return saved.valueType == valueType ? dynamic_cast<const SavedSearchAdv<T>*>(&saved) : nullptr;
}

}  // namespace

// Returns null for a missing field and for a kind without a search class, so the result has to be
// tested before use.
std::unique_ptr<CSearchProperty> CSearchProperty::Create(CDataManager* database, const MetadataField* field) {
    if (!field) return nullptr;
    switch (field->GetKind()) {
    case MetadataField::kInteger: return std::make_unique<CIntSearchProperty>(database, field);
    case MetadataField::kDouble: return std::make_unique<CDoubleSearchProperty>(database, field);
    case MetadataField::kYesNo: return std::make_unique<CBooleanSearchProperty>(database, field);
    case MetadataField::kDateTime: return std::make_unique<CDateSearchProperty>(database, field);
    case MetadataField::kText:
    case MetadataField::kText2: return std::make_unique<CStringSearchProperty>(database, field);
    case MetadataField::kClosedList:
    case MetadataField::kOpenList:
    case MetadataField::kOpenList2: return std::make_unique<CListSearchProperty>(database, field);
    case MetadataField::kRational: return std::make_unique<CRationalSearchProperty>(database, field);
    default: return nullptr;
    }
}

CSearchProperty::CSearchProperty(std::vector<int32_t> operators, CDataManager* database, int32_t kind,
                                 const MetadataField* field)
    : operators(std::move(operators)), database(database), kind(kind), field(field) {
    // The parameter of the same name has been moved from by now, so the first operator has to be
    // read from the member.
    oper = this->operators.empty() ? kOperNone : this->operators.front();
}

int64_t CSearchProperty::GetFieldDBID() const { return field ? field->GetDBID() : 0; }
// Without a field the ID is -1, which is neither of the yes/no exceptions, so such a yes/no
// property offers both operators.
int32_t CSearchProperty::GetFieldID() const { return field ? field->GetID() : -1; }

std::wstring CSearchProperty::GetLabel() const {
    if (!field) return {};
    std::wstring label = field->GetName();
    for (const auto& note : kLabelNotes)
        if (UINT(field->GetID()) == note[0]) label += L" " + LoadResourceString(nullptr, note[1]);
    return label;
}

std::wstring CSearchProperty::GetOperatorText() const { return LoadResourceString(nullptr, GetOperatorTextID(oper)); }

// Each BuildPhrase calls this before it appends values. The phrase names its field by the database
// ID, written as text.
void CSearchProperty::StartPhrase(CDBQueryPhraseRec& phrase, int32_t kind) const {
    phrase.Set(FieldText(GetFieldDBID()), kind, {}, nullptr, nullptr);
}

bool CSearchProperty::IsBetween() const { return oper == kOperBetween; }

// Numbers.

template <class T, class Stored, int32_t ValueType>
CRangeSearchProperty<T, Stored, ValueType>::CRangeSearchProperty(CDataManager* database, int32_t kind,
                                                                 const MetadataField* field)
    : CSearchProperty({1, 2, 3, 4, 5, 6, 7}, database, kind, field) {}

// Rationals with a zero denominator have no order: the answer is false both ways, so such a value
// neither blocks an input in SetChecked nor is moved by Normalize.
template <class T, class Stored, int32_t ValueType>
bool CRangeSearchProperty<T, Stored, ValueType>::Less(const T& a, const T& b) {
    if constexpr (std::is_same_v<T, SavedSearchRational>) {
        return a.denominator != 0 && b.denominator != 0 && CompareRationals(a, b) < 0;
    } else {
        return a < b;
    }
}

template <class T, class Stored, int32_t ValueType>
bool CRangeSearchProperty<T, Stored, ValueType>::LoadSaved(const SavedSearchAdvBase& saved) {
    const auto* stored = SavedAs<Stored>(saved, ValueType);
    if (!stored) return false;
    oper = saved.oper;
    Normalize();
    // Whole numbers are stored unsigned, and the cast brings the sign back: -1 is saved as
    // 4294967295 and loads as -1. Values beyond the second are ignored, and missing ones leave the
    // present value in place.
    for (size_t i = 0; i < 2 && i < stored->values.size(); ++i) values[i] = T(stored->values[i]);
    return true;
}

template <class T, class Stored, int32_t ValueType>
void CRangeSearchProperty<T, Stored, ValueType>::Normalize() {
    // An upper end below the lower one is raised to it, so 8 to 5 becomes 8 to 8.
    if (IsBetween() && Less(values[1], values[0])) values[1] = values[0];
}

template <class T, class Stored, int32_t ValueType>
std::unique_ptr<SavedSearchAdv<Stored>> CRangeSearchProperty<T, Stored, ValueType>::SaveValues() const {
    auto saved = NewSaved<Stored>(ValueType);
    saved->values.push_back(Stored(values[0]));
    // The second value is written for a between condition alone; with other operators it is not
    // kept in the record.
    if (IsBetween()) saved->values.push_back(Stored(values[1]));
    return saved;
}

template <class T, class Stored, int32_t ValueType>
SearchValueResult CRangeSearchProperty<T, Stored, ValueType>::SetChecked(T value, bool second) {
    // The order matters for a between condition alone. With 3 to 7, a new lower end of 8 is
    // refused and the old value stays, while 7 is accepted, since equal ends are allowed. This
    // refusal carries 0 in place of a message.
    if (IsBetween() && (second ? Less(value, values[0]) : Less(values[1], value))) return {false, 0};
    values[second] = value;
    return {true, 0};
}

// The template members are defined in this file, so the number types are instantiated here for the
// other sources to link against. Another value type needs its own line.
template class CRangeSearchProperty<int32_t, uint32_t, kSavedValueWhole>;
template class CRangeSearchProperty<double, double, kSavedValueReal>;
template class CRangeSearchProperty<SavedSearchRational, SavedSearchRational, kSavedValueRational>;

CIntSearchProperty::CIntSearchProperty(CDataManager* database, const MetadataField* field)
    : CRangeSearchProperty(database, MetadataField::kInteger, field) {}

bool CIntSearchProperty::BuildPhrase(CDBQueryPhraseRec& phrase) const {
    StartPhrase(phrase, oper);
    // The rewrite replaces the operator and values of the phrase just started, so it has to come
    // after StartPhrase. A rating below 4 becomes between 1 and 3, which leaves out 0; the
    // property itself keeps its operator and value.
    if (RewriteRatingPhrase(GetFieldID(), oper, values[0], phrase)) return true;
    phrase.AppendValue(IntText(values[0]));
    if (IsBetween()) phrase.AppendValue(IntText(values[1]));
    return true;
}

std::unique_ptr<SavedSearchAdvBase> CIntSearchProperty::MakeSaved() const {
    // A limit of 1 leaves one possible rating, so it is saved as an equality: below 1 as equal to
    // 0, at most 1 as equal to 1. Larger limits are saved with their own operator, and BuildPhrase
    // rewrites them when the search runs.
    if (GetFieldID() == kRatingFieldId && (oper == kOperLess || oper == kOperLessEqual) && values[0] == 1) {
        auto saved = NewSaved<uint32_t>(kSavedValueWhole);
        saved->values.push_back(oper == kOperLessEqual ? 1 : 0);
        saved->oper = kOperEqual;
        return saved;
    }
    return SaveValues();
}

SearchValueResult CIntSearchProperty::SetValueText(const std::wstring& text, bool second) {
    if (!IsNumberText(text)) return {false, kNotANumberMessage};
    // Decimals are cut off before the range test, so a rating of "5.9" is taken as 5, while "6" is
    // refused.
    const int32_t value = LeadingInteger(text);
    if (GetFieldID() == kRatingFieldId && (value < 0 || value > 5)) return {false, kRatingRangeMessage};
    return SetChecked(value, second);
}

std::wstring CIntSearchProperty::FormatValue(bool second) const { return IntText(values[second]); }

CDoubleSearchProperty::CDoubleSearchProperty(CDataManager* database, const MetadataField* field)
    : CRangeSearchProperty(database, MetadataField::kDouble, field) {}

bool CDoubleSearchProperty::BuildPhrase(CDBQueryPhraseRec& phrase) const {
    StartPhrase(phrase, oper);
    phrase.AppendValue(RealText(values[0]));
    if (IsBetween()) phrase.AppendValue(RealText(values[1]));
    return true;
}

std::unique_ptr<SavedSearchAdvBase> CDoubleSearchProperty::MakeSaved() const { return SaveValues(); }

SearchValueResult CDoubleSearchProperty::SetValueText(const std::wstring& text, bool second) {
    if (!IsNumberText(text)) return {false, kNotANumberMessage};
    return SetChecked(RealOf(text), second);
}

std::wstring CDoubleSearchProperty::FormatValue(bool second) const {
    const double value = values[second];
    if (value - std::trunc(value) > 0) return RealText(value);
    char text[400];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 0);
    return std::wstring(text, result.ptr);
}

// Yes/no.

CBooleanSearchProperty::CBooleanSearchProperty(CDataManager* database, const MetadataField* field)
    : CSearchProperty({1}, database, MetadataField::kYesNo, field) {
    const int32_t id = GetFieldID();
    // The base constructor has already chosen the first operator, so adding one here does not
    // change the default.
    if (id != kYesNoNoUnequal[0] && id != kYesNoNoUnequal[1]) operators.push_back(kOperNotEqual);
}

bool CBooleanSearchProperty::BuildPhrase(CDBQueryPhraseRec& phrase) const {
    StartPhrase(phrase, oper);
    return true;
}

std::unique_ptr<SavedSearchAdvBase> CBooleanSearchProperty::MakeSaved() const {
    return NewSaved<uint32_t>(kSavedValueNone);
}

// Whole-number records are accepted too, but their values are not read: the operator alone holds
// the whole condition.
bool CBooleanSearchProperty::LoadSaved(const SavedSearchAdvBase& saved) {
    if (saved.valueType != kSavedValueNone && saved.valueType != kSavedValueWhole) return false;
    oper = saved.oper;
    Normalize();
    return true;
}

// Dates.

CDateSearchProperty::CDateSearchProperty(CDataManager* database, const MetadataField* field)
    : CSearchProperty({4, 6, 7}, database, MetadataField::kDateTime, field) {
    // The two ends cover the whole of today in local time, so a between condition left as it is
    // means today.
    dates[0] = DateOf(Today(0, 0, 0));
    dates[1] = DateOf(Today(23, 59, 59));
}

UINT CDateSearchProperty::GetOperatorTextID(int32_t anOperator) const {
    if (anOperator == kOperLessEqual) return kOnOrBeforeText;
    if (anOperator == kOperGreaterEqual) return kOnOrAfterText;
    return CSearchProperty::GetOperatorTextID(anOperator);
}

bool CDateSearchProperty::BuildPhrase(CDBQueryPhraseRec& phrase) const {
    StartPhrase(phrase, oper);
    if (oper == kOperLessEqual) {
        // A one-sided condition puts its date in From, whichever end it comes from. On or before
        // takes the later end, so the default of 23:59:59 includes all of today. A date that is
        // not valid leaves the stamp unset.
        SetTime(phrase.From, dates[1]);
    } else if (oper == kOperGreaterEqual || oper == kOperBetween) {
        SetTime(phrase.From, dates[0]);
        if (oper == kOperBetween) SetTime(phrase.To, dates[1]);
    }
    return true;
}

std::unique_ptr<SavedSearchAdvBase> CDateSearchProperty::MakeSaved() const {
    auto saved = NewSaved<SYSTEMTIME>(kSavedValueDateTime);
    if (oper == kOperLessEqual) {
        saved->values.push_back(SavedTimeOf(dates[1]));
    } else if (oper == kOperGreaterEqual) {
        saved->values.push_back(SavedTimeOf(dates[0]));
    } else if (oper == kOperBetween) {
        saved->values.push_back(SavedTimeOf(dates[0]));
        saved->values.push_back(SavedTimeOf(dates[1]));
    }
    return saved;
}

bool CDateSearchProperty::LoadSaved(const SavedSearchAdvBase& saved) {
    const auto* times = SavedAs<SYSTEMTIME>(saved, kSavedValueDateTime);
    if (!times) return false;
    oper = saved.oper;
    Normalize();
    // A record without dates still loads its operator, and the present dates stay.
    if (times->values.empty()) return true;
    if (oper == kOperLessEqual) {
        // On or before is saved with its later end as the single value, so the first stored date
        // goes back to the second place here.
        dates[1] = DateOf(times->values[0]);
    } else {
        dates[0] = DateOf(times->values[0]);
        if (times->values.size() > 1) dates[1] = DateOf(times->values[1]);
    }
    return true;
}

void CDateSearchProperty::Normalize() {
    // Both dates have to be valid before they are compared; otherwise they stay as they are.
    if (IsBetween() && dates[0].status == SearchDate::kValid && dates[1].status == SearchDate::kValid &&
        CompareSystemTimes(dates[1].time, dates[0].time) < 0)
        dates[1] = dates[0];
}

std::wstring CDateSearchProperty::GetDateText(bool second) const {
    const SearchDate& date = dates[second];
    if (date.status == SearchDate::kUnset) return {};
    if (date.status == SearchDate::kInvalid) return kInvalidText;
    const SYSTEMTIME& t = date.time;
    if (t.wHour == 0 && t.wMinute == 0 && t.wSecond == 0) return FormatDateTime(t, TRUE, FALSE) + L" 00:00:00";
    return FormatDateTime(t, TRUE, TRUE);
}

void CDateSearchProperty::SetDateText(const std::wstring& text, bool second) {
    SYSTEMTIME time{};
    // Text that cannot be parsed replaces the old date by an invalid one, which GetDateText then
    // shows as such.
    dates[second] = ParseDateTimeText(text, time) ? DateOf(time) : SearchDate{SYSTEMTIME{}, SearchDate::kInvalid};
}

void CDateSearchProperty::SetDate(const SYSTEMTIME& time, bool second) { dates[second] = DateOf(time); }

// Texts.

CStringSearchProperty::CStringSearchProperty(CDataManager* database, const MetadataField* field)
    : CSearchProperty({1, 2, 8, 10, 11}, database, MetadataField::kText, field) {}

// Splits at spaces, tabs, semicolons and commas, but keeps a quoted part together: "red car", blue
// gives red car and blue. Empty quotes give no token.
std::vector<std::wstring> CStringSearchProperty::Tokenize(const std::wstring& text) {
    const auto isSeparator = [](wchar_t c) { return c == L' ' || c == L'\t' || c == L';' || c == L','; };
    std::vector<std::wstring> tokens;
    size_t i = 0;
    while (i < text.size()) {
        if (isSeparator(text[i])) {
            ++i;
            continue;
        }
        if (text[i] == L'"') {
            const size_t close = text.find(L'"', i + 1);
            // A quote that is never closed counts as an ordinary character, so "red car gives "red
            // and car. The same holds for a quote inside a word, since quotes are looked for only
            // where a token starts.
            if (close != std::wstring::npos) {
                if (close > i + 1) tokens.push_back(text.substr(i + 1, close - i - 1));
                // The closing quote ends the token even without a separator after it, so "a"b
                // gives a and b.
                i = close + 1;
                continue;
            }
        }
        size_t end = i;
        while (end < text.size() && !isSeparator(text[end])) ++end;
        tokens.push_back(text.substr(i, end - i));
        i = end;
    }
    return tokens;
}

bool CStringSearchProperty::BuildPhrase(CDBQueryPhraseRec& phrase) const {
    StartPhrase(phrase, oper);
    // One-of takes each token as a value of its own; the other operators get the whole text,
    // quotes and spaces included, as one value. AppendTextValue drops the value separator from
    // both, so that one value cannot turn into two.
    if (oper == kOperOneOf) {
        for (const std::wstring& token : Tokenize(text)) AppendTextValue(phrase, token);
    } else {
        AppendTextValue(phrase, text);
    }
    return true;
}

std::unique_ptr<SavedSearchAdvBase> CStringSearchProperty::MakeSaved() const {
    std::vector<std::wstring> tokens = Tokenize(text);
    // Null means that there is nothing to save, as for a text of separators or empty quotes alone,
    // so the caller has to expect it.
    if (tokens.empty()) return nullptr;
    auto saved = NewSaved<std::wstring>(kSavedValueText);
    saved->values = std::move(tokens);
    return saved;
}

bool CStringSearchProperty::LoadSaved(const SavedSearchAdvBase& saved) {
    const auto* texts = SavedAs<std::wstring>(saved, kSavedValueText);
    if (!texts) return false;
    oper = saved.oper;
    Normalize();
    text.clear();
    for (size_t i = 0; i < texts->values.size(); ++i) text += (i ? L" " : L"") + texts->values[i];
    return true;
}

// Lists.

CListSearchProperty::CListSearchProperty(CDataManager* database, const MetadataField* field)
    : CSearchProperty({8}, database, field ? field->GetKind() : MetadataField::kClosedList, field) {
    // The base constructor has set the kind, taking a closed list when there is no field, so a
    // property without a field offers a single choice and has list ID 0.
    multipleChoice = kind == MetadataField::kOpenList || kind == MetadataField::kOpenList2;
    if (multipleChoice) operators.push_back(kOperList2);
    listId = field ? field->GetLinkedDBID() : 0;
}

bool CListSearchProperty::BuildPhrase(CDBQueryPhraseRec& phrase) const {
    StartPhrase(phrase, oper);
    for (uint32_t id : chosen) phrase.AppendValue(UnsignedText(id));
    return true;
}

std::unique_ptr<SavedSearchAdvBase> CListSearchProperty::MakeSaved() const {
    // With no entry chosen there is nothing to save, and the caller gets null.
    if (chosen.empty()) return nullptr;
    auto saved = NewSaved<uint32_t>(kSavedValueWhole);
    saved->values = chosen;
    return saved;
}

bool CListSearchProperty::LoadSaved(const SavedSearchAdvBase& saved) {
    const auto* entries = SavedAs<uint32_t>(saved, kSavedValueWhole);
    if (!entries) return false;
    oper = saved.oper;
    Normalize();
    chosen = entries->values;
    return true;
}

// Rationals.

CRationalSearchProperty::CRationalSearchProperty(CDataManager* database, const MetadataField* field)
    : CRangeSearchProperty(database, MetadataField::kRational, field) {}

bool CRationalSearchProperty::HasDenominators() const {
    // The second denominator counts for a between condition alone, so a single value can be used
    // while the other is still 0.
    return values[0].denominator != 0 && (!IsBetween() || values[1].denominator != 0);
}

bool CRationalSearchProperty::BuildPhrase(CDBQueryPhraseRec& phrase) const {
    // This test has to come before the division below. On false the phrase has not been started
    // and must not be used.
    if (!HasDenominators()) return false;
    StartPhrase(phrase, oper);
    // The query gets the quotient as a decimal text with six places: 1/125 becomes 0.008000 and
    // 1/3 becomes 0.333333.
    for (int i = 0; i < (IsBetween() ? 2 : 1); ++i)
        phrase.AppendValue(RealText(double(values[i].numerator) / double(values[i].denominator)));
    return true;
}

std::unique_ptr<SavedSearchAdvBase> CRationalSearchProperty::MakeSaved() const {
    if (!HasDenominators()) return nullptr;
    return SaveValues();
}

bool CRationalSearchProperty::SetRational(int32_t numerator, int32_t denominator, bool second) {
    // A zero denominator is refused and the old value stays.
    if (denominator == 0) return false;
    values[second] = {numerator, denominator};
    return true;
}

bool CRationalSearchProperty::GetRational(int32_t& numerator, int32_t& denominator, bool second) const {
    if (values[second].denominator == 0) {
        // A value without a denominator is reported as 0/0 together with false, so the outputs are
        // set either way.
        numerator = denominator = 0;
        return false;
    }
    numerator = values[second].numerator;
    denominator = values[second].denominator;
    return true;
}

std::wstring CRationalSearchProperty::GetText(bool second) const {
    return IntText(values[second].numerator) + L"/" + IntText(values[second].denominator);
}
