// The search request and its filter language; the stages are in DBSearchRun.cpp.
#include "Catalog/connection/DBSearch.h"

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

#include "Catalog/connection/DBConnectionCore.h"
#include "Catalog/connection/DBTableManager.h"
#include "Catalog/records/AssetRecords.h"
#include "Catalog/records/FieldSetRecords.h"
#include "Catalog/records/FieldValues.h"
#include "Catalog/records/QueryRecords.h"
#include "Catalog/tables/DBAssetTable.h"
#include "Catalog/tables/DBFieldInfo.h"
#include "Catalog/tables/DBSubTableBase.h"
#include "Catalog/tables/DBTempIDTable.h"
#include "Catalog/tables/DBTempLVITable.h"
#include "Catalog/util/SimpleLower.h"
#include "Foundation/PathStrings.h"
#include "Win/CaseMapping.h"
#include "XBase/XBase.h"

namespace {

// The values of a phrase as GetValueCount and GetValue see them: as many as there are
// pieces, the non-empty pieces first (empty pieces between separators are skipped).
std::vector<std::wstring> SplitValues(const std::wstring& list) {
    // The list always gives at least one value, since the count starts at 1: an empty list gives
    // one empty value. That is why the builders never join an empty set of terms.
    std::vector<std::wstring> values;
    size_t count = 1, start = 0;
    for (;;) {
        size_t end = list.find(kQueryValueSeparator, start);
        if (end != start && start <= list.size())
            values.push_back(list.substr(start, (end == std::wstring::npos ? list.size() : end) - start));
        if (end == std::wstring::npos) break;
        ++count;
        start = end + 1;
    }
    // Pads with empty values up to the number of pieces, so the size agrees with the count while
    // the order puts text first. With pieces "a", "" and "b" the result is "a", "b", "".
    values.resize(count);
    return values;
}

// Search text enters an expression only through this helper, so quoting rests on MakeStringLiteral
// alone. Text pasted in by hand could end the literal early.
std::string Literal(const std::wstring& text) {
    std::string out;
    CDBTableBase::MakeStringLiteral(text.c_str(), out);
    return out;
}

template <class... Args>
std::string Format(const char* format, Args... args) {
    // The first call only measures and the second writes, with one extra byte for the terminator a
    // string keeps behind its data. Arguments go through C varargs, so strings must be passed as
    // c_str().
    int n = std::snprintf(nullptr, 0, format, args...);
    std::string out(size_t(n > 0 ? n : 0), '\0');
    std::snprintf(out.data(), out.size() + 1, format, args...);
    return out;
}

// "(" + terms joined + ")".
std::string Joined(const std::vector<std::string>& terms, const char* joiner) {
    std::string out = "(";
    for (size_t i = 0; i < terms.size(); ++i) out += (i ? joiner : "") + terms[i];
    return out + ")";
}

// Marks the open end of a range. The size test comes first, so only the bare four letters count,
// in any case; "NULL " with a trailing blank is an ordinary value.
bool IsNull(const std::wstring& value) { return value.size() == 4 && ::wcscasecmp(value.c_str(), L"NULL") == 0; }

// A number written back in the builder's own form: digits with an optional sign, point
// and exponent (no hexadecimal, no infinity), parsed whole in the C locale; integers for
// id kinds. Anything else is refused.
bool ParseNumber(const std::wstring& value, bool integer, std::string& out) {
    if (value.empty() || value.size() > 64) return false;
    std::string text;
    // The character test comes before the parsing because strtoll and strtod by themselves would
    // also skip leading blanks and read forms such as "0x10", "inf" or "nan".
    for (wchar_t c : value) {
        if (!((c >= L'0' && c <= L'9') || c == L'+' || c == L'-' || c == L'.' || c == L'e' || c == L'E'))
            return false;
        text += char(c);
    }
    char* end = nullptr;
    errno = 0;
    if (integer) {
        long long n = std::strtoll(text.c_str(), &end, 10);
        // Text left over or an overflow refuses the value: "1.5" stops at the point and fails,
        // while "+007" passes and is written back as "7".
        if (errno || end != text.c_str() + text.size()) return false;
        out = std::to_string(n);
        return true;
    }
    // An explicit C numeric locale, because plain strtod follows the locale of the process and
    // could expect a comma as the decimal point.
    locale_t c = ::newlocale(LC_NUMERIC_MASK, "C", locale_t(0));
    double d = ::strtod_l(text.c_str(), &end, c);
    ::freelocale(c);
    // A value such as "1e400" sets errno for its range, and one such as "1e" leaves the "e"
    // unread; both are refused here.
    if (errno || end != text.c_str() + text.size() || !std::isfinite(d)) return false;
    // Seventeen significant digits are enough to get the same double back when the text is parsed
    // again.
    out = Format("%.17g", d);
    return true;
}

}  // namespace

// What ResolveField learns about the field of a phrase. An empty prefix means the column sits in
// the asset table itself; otherwise the prefix is an alias with "->", and the column can be read
// only while that table is part of the relation.
struct CDBSearch::Field {
    int64_t id = 0;
    int kind = 0;
    int width = 0;
    int64_t lookupList = 0;
    std::string prefix;
    std::string column;
    std::string Column() const { return prefix + column; }
};

// Each member is taken from the one before it, so the declaration order must stay assets, core,
// manager. A null asset table leaves all three null, which Init reports as an unavailable table.
CDBSearch::CDBSearch(CDBAssetTable* assets)
    : m_assets(assets),
      m_core(assets ? assets->GetCore() : nullptr),
      m_manager(m_core ? m_core->GetTableManager() : nullptr) {}

CDBSearch::~CDBSearch() = default;

// Checks the whole request before it stores any of it, so a refused call leaves the earlier
// request as it was. It must run before InitStringORSearch, which reads the options stored here.
int CDBSearch::Init(const wchar_t* mask, const int64_t* folderIds, int folderCount, const int64_t* categoryIds,
                    int categoryCount, const CDBDateRangeRec* dateRanges, int dateRangeCount, int64_t dateFieldId,
                    const CDBQueryPhraseRec* phrases, int phraseCount, const CDBActivityQueryRec* activities,
                    int activityCount, uint32_t options, CollectionClass<CDBAssetRec>* output,
                    CQueryResultQueue* queue) {
    if (m_core) m_core->Trace(L"CDBSearch::Init", L"Search Init Start");
    // A null array counts as empty whatever its count says, and a negative count becomes 0. The
    // copies further down rely on this.
    folderCount = folderIds ? std::max(folderCount, 0) : 0;
    categoryCount = categoryIds ? std::max(categoryCount, 0) : 0;
    dateRangeCount = dateRanges ? std::max(dateRangeCount, 0) : 0;
    phraseCount = phrases ? std::max(phraseCount, 0) : 0;
    activityCount = activities ? std::max(activityCount, 0) : 0;
    // Something must narrow the search. A mask that is empty but not null is enough to pass, and
    // so is the uncategorized option without any list.
    if (!mask && !folderCount && !categoryCount && !dateRangeCount && !phraseCount && !activityCount &&
        !(options & kUncategorized))
        return CDBS_INVALID_ARGUMENT;
    if (!output && !queue) return CDBS_INVALID_ARGUMENT;
    // Each of these tables is tested up front, whether or not the request touches it, so that a
    // search does not stop halfway for want of one.
    if (!m_assets || !m_manager || !m_manager->GetFolderTable() || !m_manager->GetCategoryTable() ||
        !m_manager->GetJoinCategoryAssetTable() || !m_manager->GetLookupValueItemTable() ||
        !m_manager->GetFileTypeTable() || !m_manager->GetJoinAssetTypeFileTypeTable() ||
        !m_manager->GetJoinActivityAssetTable())
        return CDBS_TABLE_UNAVAILABLE;

    m_hasMask = mask != nullptr;
    m_mask = mask ? mask : L"";
    m_folderIds.RemoveAll();
    m_folderIds.AddArray(folderIds, folderCount);
    m_categoryIds.RemoveAll();
    m_categoryIds.AddArray(categoryIds, categoryCount);
    m_dateRanges.assign(dateRanges, dateRanges + dateRangeCount);
    m_dateFieldId = dateFieldId;
    m_phrases.clear();
    for (int i = 0; i < phraseCount; ++i) {
        m_phrases.push_back(std::make_unique<CDBQueryPhraseRec>());
        m_phrases.back()->Copy(phrases[i]);
    }
    m_activities.clear();
    for (int i = 0; i < activityCount; ++i) {
        m_activities.push_back(std::make_unique<CDBActivityQueryRec>());
        m_activities.back()->Copy(activities[i]);
    }
    m_options = options;
    // When the caller gives both, the queue wins and the collection is not filled.
    m_output = queue ? nullptr : output;
    m_queue = queue;
    // Parsed once here; MaskScan and Deliver test every name against these patterns.
    m_patterns = ParseMask(m_mask.c_str());
    if (m_core) m_core->Trace(L"CDBSearch::Init", L"Search Init End");
    return CDBS_SUCCESS;
}

int CDBSearch::InitStringORSearch(const wchar_t* const* words, int wordCount, const int64_t* textFieldIds,
                                  int textFieldCount, int64_t lookupFieldId) {
    if (m_core) m_core->Trace(L"CDBSearch::InitStringORSearch", L"Search SOS Init Start");
    m_words.clear();
    // A null entry becomes an empty word instead of being dropped, so the number of words stays
    // the one given.
    for (int i = 0; words && i < wordCount; ++i) m_words.emplace_back(words[i] ? words[i] : L"");
    m_textFieldIds.assign(textFieldIds, textFieldIds + (textFieldIds ? std::max(textFieldCount, 0) : 0));
    m_lookupFieldId = lookupFieldId;
    // Depends on the options of the preceding Init: without kWordSearch the words are stored but
    // the word stage does not run.
    m_wordSearch = !m_words.empty() && (m_options & kWordSearch);
    if (m_core) m_core->Trace(L"CDBSearch::InitStringORSearch", L"Search SOS Init End");
    return CDBS_SUCCESS;
}

int CDBSearch::SetReadFields(const int64_t* fieldIds, int count, uint32_t mask1, uint32_t mask2) {
    m_readFields.RemoveAll();
    m_readFields.AddArray(fieldIds, fieldIds ? count : 0);
    m_readMask1 = mask1;
    m_readMask2 = mask2;
    return CDBS_SUCCESS;
}

int CDBSearch::SetAssetRestriction(CDBIDVector& ids) {
    // The first restriction stays: a later call reports success and changes nothing.
    if (m_restriction) return CDBS_SUCCESS;
    int result = CDBS_SUCCESS;
    m_restriction = NewIDTable(&result);
    if (result == CDBS_SUCCESS) result = m_restriction->AddIDs(ids);
    // A table that could not be filled is dropped, so a partial list never narrows the search and
    // a later call can try again.
    if (result != CDBS_SUCCESS) m_restriction.reset();
    return result;
}

// ---- the filter language ----

int CDBSearch::AddTerms(int count) {
    // Compared against the room left rather than by adding first, so a huge count cannot overflow.
    // With room for 10 more terms, 11 are refused and the total stays unchanged.
    if (count < 0 || count > kMaxTerms - m_terms) return CDBS_BAD_SEARCH_OPERATOR;
    m_terms += count;
    return CDBS_SUCCESS;
}

int CDBSearch::ReadField(int64_t fieldId, CDBFieldSetFieldRec& field) {
    if (!m_manager || !m_manager->GetFieldSetFieldTable()) return CDBS_TABLE_UNAVAILABLE;
    return CDBFieldInfo(m_manager->GetFieldSetFieldTable(), m_manager->GetJoinFieldDefnTable())
        .GetFieldSetFieldInfo(fieldId, &field);
}

// Accepts either one of the fixed names below, in any case, or a decimal field id. Besides filling
// the field it records which relations and sub-tables the filter text will need; doing so again
// for the same phrase changes nothing, so PhraseRanges and SetPhrase may resolve it once more. The
// caller passes a fresh Field, as not every member is set on each path.
int CDBSearch::ResolveField(const CDBQueryPhraseRec& phrase, Field& field) {
    struct Special {
        const char* key;
        int kind;
        int width;
        const char* column;
        uint32_t relations;
    };
    static const Special kSpecial[] = {
        {"CRC", kDBFieldInteger, 0, "CRC", 0},
        {"NAME", kDBFieldString, 260, "NAME", 0},
        {"FolderID", kDBFieldID, 0, "FOLDER_ID", 0},
        {"AssetID", kDBFieldID, 0, "ASSET_ID", 0},
        {"FileTypeID", kDBFieldID, 0, "FILE_TP_ID", kRelateFileType},
        {"SortOrder", kDBFieldInteger, 0, "SORT_ORDER", 0},
        {"AssetTypeID", kDBFieldID, 0, "ASST_TP_ID", kRelateFileType | kRelateAssetType},
    };
    const std::string& key = phrase.FieldName;
    for (const Special& s : kSpecial) {
        if (::strcasecmp(key.c_str(), s.key) != 0) continue;
        field.kind = s.kind;
        field.width = s.width;
        field.column = s.column;
        // The asset type is not an asset column: it is reached from the asset through its file
        // type to the join table, hence the prefix here and the two relation flags in the table
        // above.
        if (s.relations & kRelateAssetType) field.prefix = "JoinAssetTypeFileType->";
        m_relations |= s.relations;
        return CDBS_SUCCESS;
    }
    // Digits only, and at most 18 of them, so the value always fits in 64 bits: the largest is
    // 999999999999999999. Signs and blanks are refused.
    if (key.empty() || key.size() > 18 || key.find_first_not_of("0123456789") != std::string::npos)
        return CDBS_INVALID_ARGUMENT;
    CDBFieldSetFieldRec definition;
    if (int r = ReadField(std::strtoll(key.c_str(), nullptr, 10), definition); r != CDBS_SUCCESS) return r;
    field.id = definition.ID;
    field.kind = definition.DataType;
    field.width = definition.Size;
    field.lookupList = definition.LookupListID;
    field.column = definition.ColumnName;
    // A field stored in a sub-table is read through its alias, and noting the table in m_subTables
    // is what makes MainStage relate it. Multiple lookups are left out because their items are
    // found through the lookup value table instead.
    if (definition.FieldSetTableID != 0 && field.kind != kDBFieldMultiLookupList) {
        CDBSubTableBase* table = m_assets->GetSubTableByID(definition.FieldSetTableID);
        if (!table) return CDBS_TABLE_UNAVAILABLE;
        m_subTables[definition.FieldSetTableID] = table;
        field.prefix = std::string(table->GetAlias()) + "->";
    }
    return CDBS_SUCCESS;
}

// Turns one phrase into filter text, by the kind of its field. Success with an empty text is
// normal for lookup phrases, which leave their condition in m_lookupSets and m_relations instead.
int CDBSearch::BuildPhrase(const CDBQueryPhraseRec& source, std::string& out) {
    out.clear();
    Field field;
    if (int r = ResolveField(source, field); r != CDBS_SUCCESS) return r;
    // The operators as the builders use them: 1 equal, 2 not equal, 3 to 6 the four orderings, 7 a
    // range, 8 any of the values, 9 all of them, 10 contains, 11 begins with. Each builder refuses
    // those its kind has no form for.
    const int op = source.Kind;
    if (op < 1 || op > 11 || field.kind == kDBFieldBinaryMemo || field.kind < 0 || field.kind > 11)
        return CDBS_BAD_SEARCH_OPERATOR;
    // An expression's text ends at a NUL: such a value could only be cut short.
    if (source.Values.find(L'\0') != std::wstring::npos) return CDBS_BAD_SEARCH_OPERATOR;
    // Each value adds a term; a list beyond the engine's depth is refused before it is split.
    if (int r = AddTerms(source.GetValueCount()); r != CDBS_SUCCESS) return r;
    switch (field.kind) {
    case kDBFieldString:
    case kDBFieldMemo: {
        // The list is upper-cased as a whole before it is split, to match the UPPER() that the
        // text builders put around the column.
        std::vector<std::wstring> values = SplitValues(win::SimpleUpperWide(source.Values));
        return field.kind == kDBFieldString ? BuildText(field, op, values, out) : BuildMemo(field, op, values, out);
    }
    case kDBFieldBoolean:
        // The operator alone decides the text: 1 compares the column with 1, and 2 compares it
        // with -1. The values of the phrase do not enter it.
        if (op != 1 && op != 2) return CDBS_BAD_SEARCH_OPERATOR;
        out = Format("(%s = %d)", field.Column().c_str(), op == 1 ? 1 : -1);
        return CDBS_SUCCESS;
    case kDBFieldDateTime: {
        // Dates come from From and To, not from the value list. The end that the operator does not
        // use stays a default timestamp; 4 sets only the end, 6 only the start, 7 both.
        CDBTimestamp start, end;
        if (op == 4)
            end = source.From;
        else if (op == 6)
            start = source.From;
        else if (op == 7)
            start = source.From, end = source.To;
        else
            return CDBS_BAD_SEARCH_OPERATOR;
        CDBTableBase::BuildDateTimeRange(field.Column().c_str(), start.GetFileTime(), end.GetFileTime(), out);
        return CDBS_SUCCESS;
    }
    case kDBFieldMultiLookupList:
    case kDBFieldMultiStringList:
        return BuildLookup(field, op, SplitValues(source.Values));
    default:
        return BuildNumeric(field, op, SplitValues(source.Values), out);
    }
}

// Expresses a phrase as number ranges on an asset column, as an alternative to its filter text.
// False means that it has no such form, for example with "not equal" or a column of another table;
// the ranges may then be partly filled and must not be used.
bool CDBSearch::PhraseRanges(const CDBQueryPhraseRec& source, std::string& column, std::vector<ValueRange>& ranges) {
    ranges.clear();
    Field field;
    if (ResolveField(source, field) != CDBS_SUCCESS || !field.prefix.empty()) return false;
    if (field.kind != kDBFieldInteger && field.kind != kDBFieldID && field.kind != kDBFieldDouble &&
        field.kind != kDBFieldSingleLookupList)
        return false;
    const int op = source.Kind;
    // Has to be the same test as in BuildNumeric. Otherwise a value such as "1.5" could be
    // accepted by one plan and refused by the other.
    const bool integer = field.kind == kDBFieldID || field.kind == kDBFieldSingleLookupList;
    const std::vector<std::wstring> values = SplitValues(source.Values);
    // The same numbers the filter text holds, so both plans compare the same values.
    auto number = [&](const std::wstring& value, double& out) {
        std::string text;
        if (!ParseNumber(value, integer, text)) return false;
        out = std::strtod(text.c_str(), nullptr);
        return true;
    };
    column = field.column;
    ValueRange r;
    switch (op) {
    case 1:
    case 8:
        for (const auto& v : values) {
            // Each value becomes a range of a single point: 5 and 7 give 5 to 5 and 7 to 7.
            if (!number(v, r.low)) return false;
            r.high = r.low;
            r.hasLow = r.hasHigh = true;
            ranges.push_back(r);
        }
        return !ranges.empty();
    case 3:
    case 4:
    case 5:
    case 6:
        // Operators 3 and 4 set only the upper end, 5 and 6 only the lower; 3 and 5 leave the
        // bound itself out. Operator 3 with 10 gives a strict high of 10 and no low.
        if (values.size() != 1 || !number(values[0], op <= 4 ? r.high : r.low)) return false;
        (op <= 4 ? r.hasHigh : r.hasLow) = true;
        r.highStrict = op == 3;
        r.lowStrict = op == 5;
        ranges.push_back(r);
        return true;
    case 7:
        // The values are read in pairs, low then high. An open end must be written as NULL:
        // SplitValues moves empty pieces to the end of the list, where they no longer say which
        // bound was left out, and an empty bound fails to parse.
        if (values.size() < 2 || values.size() % 2) return false;
        for (size_t i = 0; i < values.size(); i += 2) {
            ValueRange b;
            b.hasLow = !IsNull(values[i]);
            b.hasHigh = !IsNull(values[i + 1]);
            if ((!b.hasLow && !b.hasHigh) || (b.hasLow && !number(values[i], b.low)) ||
                (b.hasHigh && !number(values[i + 1], b.high)))
                return false;
            ranges.push_back(b);
        }
        return true;
    default:
        return false;
    }
}

int CDBSearch::BuildText(const Field& field, int op, const std::vector<std::wstring>& values, std::string& out) {
    const std::string column = field.Column();
    const int width2 = field.width * 2;
    auto compare = [&](const char* sign, const std::wstring& value) {
        // The literal is padded with blanks because "=" in xBase expressions compares only up to
        // the end of the shorter text. Unpadded, "AB" would also equal "ABC"; operator 11 below
        // leaves the padding out to get exactly that.
        return Format("(UPPER(%s) %s PADR(%s,%d))", column.c_str(), sign, Literal(value).c_str(), width2);
    };
    // Exactly one value; the two "less" operators also refuse an empty one, while the two
    // "greater" operators accept it.
    auto single = [&](bool nonEmpty) { return values.size() == 1 && !(nonEmpty && values[0].empty()); };
    std::vector<std::string> terms;
    switch (op) {
    case 1:
    case 8:
    case 2:
        // Unequal terms are joined with AND: "not A or not B" would hold for every row as soon as
        // two different values are given.
        for (const auto& v : values) terms.push_back(compare(op == 2 ? "<>" : "=", v));
        out = Joined(terms, op == 2 ? ".AND." : ".OR.");
        return CDBS_SUCCESS;
    // 4 is "at most" and 5 "greater than", as for numbers.
    case 3:
    case 4:
    case 5:
    case 6: {
        static const char* const kSigns[] = {"<", "<=", ">", ">="};
        if (!single(op == 3 || op == 4)) return CDBS_BAD_SEARCH_OPERATOR;
        // The operator minus 3 is the index, so 3 gives "<" and 6 gives ">=".
        out = compare(kSigns[op - 3], values[0]);
        return CDBS_SUCCESS;
    }
    case 7:
        // One pair only, and both ends must be given, unlike number ranges, which take several
        // pairs and open ends.
        if (values.size() != 2) return CDBS_BAD_SEARCH_OPERATOR;
        out = "(" + compare(">=", values[0]) + " .AND. " + compare("<=", values[1]) + ")";
        return CDBS_SUCCESS;
    case 10:
    case 11:
        for (const auto& v : values) {
            // Empty text is contained in every name and begins every name, so one stray empty
            // piece would make the whole OR true. The phrase is refused instead.
            if (v.empty()) return CDBS_BAD_SEARCH_OPERATOR;
            terms.push_back(op == 10 ? Format("(%s $ UPPER(%s))", Literal(v).c_str(), column.c_str())
                                     : Format("(UPPER(%s) = %s)", column.c_str(), Literal(v).c_str()));
        }
        out = Joined(terms, ".OR.");
        return CDBS_SUCCESS;
    default:
        return CDBS_BAD_SEARCH_OPERATOR;
    }
}

int CDBSearch::BuildMemo(const Field& field, int op, const std::vector<std::wstring>& values, std::string& out) {
    const std::string column = field.Column();
    std::vector<std::string> terms;
    for (const auto& v : values) {
        switch (op) {
        case 1:
        case 8:
        case 2:
            // The column gets the character 4 at its end and the value gets the list separator, so
            // a value equal to only the beginning of a memo does not match. The two end marks have
            // to be the same character for this to hold, so change them together.
            terms.push_back(Format("(UPPER(%s)+'%c' %s UPPER(%s))", column.c_str(), '\x04', op == 2 ? "<>" : "=",
                                   Literal(v + kQueryValueSeparator).c_str()));
            break;
        case 10:
        case 11:
            if (v.empty()) return CDBS_BAD_SEARCH_OPERATOR;
            terms.push_back(op == 10 ? Format("(UPPER(%s) $ UPPER(%s))", Literal(v).c_str(), column.c_str())
                                     : Format("(UPPER(%s) = UPPER(%s))", column.c_str(), Literal(v).c_str()));
            break;
        default:
            return CDBS_BAD_SEARCH_OPERATOR;
        }
    }
    // A lone "begins with" term already has its own parentheses and is returned without a second
    // pair.
    out = op == 11 && terms.size() == 1 ? terms[0] : Joined(terms, op == 2 ? ".AND." : ".OR.");
    return CDBS_SUCCESS;
}

// Builds the comparisons of number, id and single lookup columns. The text holds the numbers as
// ParseNumber rewrote them, not as the caller typed them.
int CDBSearch::BuildNumeric(const Field& field, int op, const std::vector<std::wstring>& values, std::string& out) {
    const std::string column = field.Column();
    const bool integer = field.kind == kDBFieldID || field.kind == kDBFieldSingleLookupList;
    std::vector<std::string> numbers(values.size());
    // All values are parsed before any text is built. Only a range may hold NULL, and its entry in
    // numbers then stays empty and must not be printed.
    for (size_t i = 0; i < values.size(); ++i)
        if (!(op == 7 && IsNull(values[i])) && !ParseNumber(values[i], integer, numbers[i]))
            return CDBS_BAD_SEARCH_OPERATOR;
    auto compare = [&](const char* sign, const std::string& number) {
        return Format("(%s %s %s)", column.c_str(), sign, number.c_str());
    };
    std::vector<std::string> terms;
    switch (op) {
    case 1:
    case 8:
    case 2:
        for (const auto& n : numbers) terms.push_back(compare(op == 2 ? "<>" : "=", n));
        out = Joined(terms, op == 2 ? ".AND." : ".OR.");
        return CDBS_SUCCESS;
    case 3:
    case 4:
    case 5:
    case 6: {
        static const char* const kSigns[] = {"<", "<=", ">", ">="};
        if (numbers.size() != 1) return CDBS_BAD_SEARCH_OPERATOR;
        out = compare(kSigns[op - 3], numbers[0]);
        return CDBS_SUCCESS;
    }
    case 7:
        // For a column c, the values 1, 5, NULL, 9 give "(((c >= 1) .AND. (c <= 5)).OR.(c <= 9))".
        if (numbers.size() < 2 || numbers.size() % 2) return CDBS_BAD_SEARCH_OPERATOR;
        for (size_t i = 0; i < numbers.size(); i += 2) {
            bool lowOpen = IsNull(values[i]), highOpen = IsNull(values[i + 1]);
            // A pair with both ends open would hold for every number, so it is refused rather than
            // dropped.
            if (lowOpen && highOpen) return CDBS_BAD_SEARCH_OPERATOR;
            if (lowOpen)
                terms.push_back(compare("<=", numbers[i + 1]));
            else if (highOpen)
                terms.push_back(compare(">=", numbers[i]));
            else
                terms.push_back("(" + compare(">=", numbers[i]) + " .AND. " + compare("<=", numbers[i + 1]) + ")");
        }
        out = Joined(terms, ".OR.");
        return CDBS_SUCCESS;
    default:
        return CDBS_BAD_SEARCH_OPERATOR;
    }
}

int CDBSearch::BuildLookup(const Field& field, int op, const std::vector<std::wstring>& values) {
    if (op != 8 && op != 9) return CDBS_BAD_SEARCH_OPERATOR;
    // The items are collected first, so a bad value refuses the phrase before anything is recorded
    // in the members.
    std::vector<int64_t> items;
    for (const auto& v : values) {
        std::string number;
        if (!ParseNumber(v, true, number)) return CDBS_BAD_SEARCH_OPERATOR;
        int64_t item = std::strtoll(number.c_str(), nullptr, 10);
        if (item <= 0) return CDBS_BAD_SEARCH_OPERATOR;
        items.push_back(item);
    }
    if (!m_core) return CDBS_TABLE_UNAVAILABLE;
    // The temporary tables of the stages are made only when the stages run (MakeLookupTables):
    // index sets answer the phrase from the lookup values' tag.
    LookupSet set;
    set.all = op == 9;
    // Each pair is kept twice: in the set of its own phrase, which decides the match, and in a
    // flat list over all phrases, from which LookupCandidates seeks. Every call adds another set,
    // so a phrase must be built only once.
    for (int64_t item : items) {
        set.pairs.emplace_back(field.id, item);
        m_lookupPairs.emplace_back(field.id, item);
    }
    m_lookupSets.push_back(std::move(set));
    if (op == 9) m_relations |= kAllItemsLookup;
    m_relations |= kLookupSearch;
    return CDBS_SUCCESS;
}

int CDBSearch::MakeLookupTables() {
    // Tables already made are kept, so this may be called again. New ones are held in locals until
    // all are filled; a failure on the way leaves the members untouched.
    if (m_sharedLookup || m_lookupSets.empty()) return CDBS_SUCCESS;
    auto shared = std::make_unique<CDBTempLVITable>(m_core);
    if (int r = shared->Create(); r != CDBS_SUCCESS) return r;
    auto tables = std::make_unique<CDBTempLVITableMap>();
    for (const LookupSet& set : m_lookupSets) {
        auto table = std::make_unique<CDBTempLVITable>(m_core);
        if (int r = table->Create(); r != CDBS_SUCCESS) return r;
        for (auto [field, item] : set.pairs) {
            // The shared table holds the pairs of every phrase and tells which value rows matter
            // at all; the table of each set tells which phrase a row counts for.
            if (int r = shared->AddPair(field, item); r != CDBS_SUCCESS) return r;
            if (int r = table->AddPair(field, item); r != CDBS_SUCCESS) return r;
        }
        table->MatchCount = 0;
        table->Mode = set.all ? CDBTempLVITable::kMatchAll : 0;
        tables->Add(table.release());
    }
    m_sharedLookup = std::move(shared);
    m_lookupTables = std::move(tables);
    return CDBS_SUCCESS;
}

// Tells the index plan how a phrase can be answered: from lookup pairs, by testing the text on
// each record, or only by the stages. Lookup kinds are recognised before BuildPhrase is reached,
// as building one again would record its set a second time.
int CDBSearch::SetPhrase(const CDBQueryPhraseRec& phrase, std::string& text) {
    text.clear();
    Field field;
    if (ResolveField(phrase, field) != CDBS_SUCCESS) return kStagesOnly;
    if (field.kind == kDBFieldMultiLookupList || field.kind == kDBFieldMultiStringList) return kLookupPhrase;
    // A column in another table cannot be read from the asset record alone, so the phrase is left
    // to the relation of the stages.
    if (!field.prefix.empty()) return kStagesOnly;
    // The same text the filter holds; its terms were counted when the filter was built.
    const int terms = m_terms;
    const int r = BuildPhrase(phrase, text);
    // Puts the term count back, so that building the text again does not use up the limit.
    m_terms = terms;
    return r == CDBS_SUCCESS && !text.empty() ? kRecordCheck : kStagesOnly;
}

// Stores an expression under a name, so a filter can call it as name(). It is parsed against the
// asset table, whose columns need no alias; DoSearch clears the calculations after a successful
// search.
int CDBSearch::RegisterCalculation(const std::string& text, const char* name) {
    EXPR4* expr = expr4parse(m_assets->GetData(), text.c_str());
    if (!expr || expr4calcCreate(m_assets->GetCodeBase(), expr, name) < 0) return m_assets->MapCodeBaseResult(-1);
    return CDBS_SUCCESS;
}

int CDBSearch::BuildFilter(std::string& out) {
    out.clear();
    // The count starts again with the filter, and the activity stage later adds to the same total.
    m_terms = 0;
    auto append = [&](const std::string& piece) {
        if (!piece.empty()) out += (out.empty() ? "" : " .AND. ") + piece;
    };
    if (!m_dateRanges.empty()) {
        CDBFieldSetFieldRec field;
        if (int r = ReadField(m_dateFieldId, field); r != CDBS_SUCCESS) return r;
        if (field.DataType != kDBFieldDateTime) return CDBS_INVALID_ARGUMENT;
        if (int r = AddTerms(int(m_dateRanges.size())); r != CDBS_SUCCESS) return r;
        std::string ranges;
        for (const CDBDateRangeRec& range : m_dateRanges) {
            std::string form;
            CDBTableBase::BuildDateTimeRange(field.ColumnName.c_str(), range.Start.GetFileTime(),
                                             range.End.GetFileTime(), form);
            // Ranges are alternatives, joined with OR. They are registered as one calculation, so
            // the filter holds only "DateExpr()" and the ANDs around it cannot bind to a single
            // range.
            if (!form.empty()) ranges += (ranges.empty() ? "" : " .OR. ") + form;
        }
        if (!ranges.empty()) {
            if (int r = RegisterCalculation(ranges, "DateExpr"); r != CDBS_SUCCESS) return r;
            append("DateExpr()");
        }
    }
    std::string phrases;
    for (const auto& phrase : m_phrases) {
        std::string text;
        if (int r = BuildPhrase(*phrase, text); r != CDBS_SUCCESS) return r;
        // One more term for each phrase, on top of those for its values, for the joint that adds
        // it to the others.
        if (int r = AddTerms(1); r != CDBS_SUCCESS) return r;
        if (!text.empty()) phrases += (phrases.empty() ? "" : " .AND. ") + text;
    }
    append(phrases);
    // Added whatever was asked for, so the filter text is never empty and online assets stay out
    // of the main stage.
    append(Format("%s = %d", "VYKONLINE", 0));
    // Must come after the phrases, since building them is what sets the flag. Lookup phrases have
    // no text of their own, so this link to the lookup value row is their only trace in the
    // filter.
    if (m_relations & kLookupSearch)
        append(Format("(%s = %s->%s)", "ASSET_ID", m_manager->GetTable(CDBTableManager::kLookupValueItem)->GetAlias(),
                      "ASSET_ID"));
    return CDBS_SUCCESS;
}

// Each activity gives one parenthesised pair of date range and activity id, and the pairs are
// joined with OR. The columns have no alias because the stage walks the activity join table as
// master.
std::string CDBSearch::BuildActivityExpression() const {
    std::string out;
    for (const auto& query : m_activities) {
        CDBTimestamp from, to;
        query->GetRange(&from, &to);
        std::string range;
        CDBTableBase::BuildDateTimeRange("ACT_DATE", from.GetFileTime(), to.GetFileTime(), range);
        std::string term = range + Format(" .AND. (%s = %lld)", "ACT_ID", (long long)query->ActivityID);
        out += out.empty() ? "(" + term + ")" : " .OR. (" + term + ")";
    }
    return out;
}

// Works only with a relation that supplies a blank record: an asset without a category then shows
// 0 as the ASSET_ID of the join table. With kNoFolderEntries, assets of file type 1 are left out
// as well.
std::string CDBSearch::BuildUncategorizedExpression() const {
    const char* alias = m_manager->GetTable(CDBTableManager::kJoinCategoryAsset)->GetAlias();
    if (m_options & kNoFolderEntries)
        return Format("%s <> %d .AND. %s->%s = 0", "FILE_TP_ID", 1, alias, "ASSET_ID");
    return Format("%s->%s = 0", alias, "ASSET_ID");
}

std::string CDBSearch::BuildWordTerms(const char* alias, const char* column, bool all) const {
    std::string target = alias ? Format("%s->%s", alias, column) : std::string(column);
    std::string out;
    const char* joiner = all ? " .AND. " : " .OR. ";
    // Only the first ten words enter the expression. Each term asks whether the word occurs
    // anywhere in the text, as "$" means "is contained in".
    for (size_t i = 0; i < m_words.size() && i < 10; ++i)
        out += (i ? joiner : "") + Format("UPPER(%s) $ UPPER(%s)", Literal(m_words[i]).c_str(), target.c_str());
    return out;
}

// ---- the name mask ----

std::vector<std::wstring> CDBSearch::ParseMask(const wchar_t* mask) {
    std::vector<std::wstring> patterns;
    const std::wstring text = mask ? mask : L"";
    size_t i = 0;
    while (i < text.size()) {
        // Remembers whether the last separator skipped was a quote. The mask "my file" *.jpg, with
        // its quotes, gives the two patterns "my file" and "*.jpg".
        bool quoted = false;
        while (i < text.size() && (text[i] == L' ' || text[i] == L'"' || text[i] == L';')) quoted = text[i++] == L'"';
        if (i >= text.size()) break;
        size_t end = quoted ? text.find(L'"', i) : std::wstring::npos;
        // A quote that is never closed falls back to the next blank or semicolon, so the rest of
        // the mask is not swallowed as one pattern.
        if (end == std::wstring::npos) end = text.find_first_of(L" ;", i);
        if (end == std::wstring::npos) end = text.size();
        std::wstring pattern = catalog::SimpleLowerWide(text.substr(i, end - i));
        if (!pattern.empty()) patterns.push_back(pattern);
        // Steps over the closing quote; otherwise the next round would take it for an opening one.
        i = end + (end < text.size() && text[end] == L'"' ? 1 : 0);
    }
    return patterns;
}

bool CDBSearch::MatchesMask(const std::wstring& name) const {
    if (m_patterns.empty()) return true;
    std::wstring lower = catalog::SimpleLowerWide(name);
    // Trailing blanks are padding and would keep a pattern such as "*.jpg" from matching. A name
    // of blanks alone becomes empty.
    lower.erase(lower.find_last_not_of(L' ') + 1);
    for (const std::wstring& pattern : m_patterns) {
        // A pattern without "*" is searched for anywhere in the name: "img" becomes "*img*", and
        // "img?" becomes "*img?*".
        const std::wstring used = pattern.find(L'*') == std::wstring::npos ? L"*" + pattern + L"*" : pattern;
        if (WildcardMatchEx(lower.c_str(), used.c_str())) return true;
    }
    return false;
}
