// The asset schema of a new catalog as data: the Asset table's described columns, the
// thirteen sub-tables with their columns, the field-set titles and the default items of
// the built-in lookup lists. The asset table's create sequence walks these lists; the
// order of the entries fixes the definition ids and so the generated column names.
#pragma once

#include <cstdint>
#include <vector>

namespace assetschema {

// Which lookup list a definition is bound to.
enum ListBinding : uint8_t {
    kNoList,
    kListByText,  // a list named by the definition's display text
    kImageTypeList,
    kRatingList,
    kKeywordList,
    kMediaTypeList,
};

struct FieldSpec {
    const char* column;  // null: generated from the definition id
    int32_t clientId;
    int32_t dataType;
    unsigned stringId;
    int fieldSet;  // 1 to 21; 0 joins none
    int32_t size;
    bool indexed;
    bool fullText;
    ListBinding list;
    // A tag of its own that follows the column (Asset only).
    const char* tag = nullptr;
    const char* tagFilter = nullptr;
};

struct SubTableSpec {
    const char* name;
    std::vector<FieldSpec> fields;
};

// The Asset columns defined before TAGGED (KEYWORDS among them, without a column).
const std::vector<FieldSpec>& AssetColumns();
// The reserved columns after TAGGED.
const std::vector<FieldSpec>& ReservedColumns();
// The state columns after the sub-tables.
const std::vector<FieldSpec>& StateColumns();
// The TAGGED definition (its column and tag are made apart).
const FieldSpec& TaggedColumn();
// The thirteen sub-tables in creation order.
const std::vector<SubTableSpec>& SubTables();
// The field-set titles by number 1 to 21 (index 0 unused).
extern const char* const kFieldSetTitles[22];

// One default list: the string id of its name, its item keys and value strings.
struct DefaultList {
    unsigned nameString;
    std::vector<const char*> keys;
    std::vector<unsigned> values;
};
const std::vector<DefaultList>& DefaultLists();

// Client ids the catalog looks definitions up by.
enum : int32_t { kKeywordsClientID = 22, kOrientationClientID = 56, kMediaTypeClientID = 157 };

}  // namespace assetschema
