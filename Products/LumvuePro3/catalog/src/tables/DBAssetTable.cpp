/*
 * Creates the asset table with its sub-tables, changes their columns later and opens the
 * sub-tables on demand. A column described by a definition lives in two places, as a record in the
 * schema tables and as a real engine column, and the methods here keep the two in step. Creation
 * registers sub-tables and field sets first, then gathers definitions through DefineSpec and
 * DefineField into column and tag lists, and builds the asset table last. Custom fields write the
 * definition before the column and remove them in the opposite order. Opened sub-tables are owned
 * by a map by name, with a second map by id that only points into it.
 */
#include "Catalog/tables/DBAssetTable.h"

#include <cwctype>
#include <unordered_set>

#include "Catalog/records/EntityRecords.h"
#include "Catalog/records/FieldSetRecords.h"
#include "Catalog/records/FieldValues.h"
#include "Catalog/records/IDContainers.h"
#include "Catalog/tables/AssetSchema.h"
#include "Catalog/tables/DBFieldDefnTables.h"
#include "Catalog/tables/DBFieldSetTables.h"
#include "Catalog/tables/DBLookupTables.h"
#include "Catalog/tables/DBSubTableBase.h"
#include "Catalog/tables/DBTypeTables.h"
#include "Foundation/ResourceModule.h"
#include "RecordOps.h"
#include "XBase/XBase.h"

namespace {

using FieldList = std::unique_ptr<FIELD4INFOS, void (*)(FIELD4INFOS*)>;
using TagList = std::unique_ptr<TAG4INFOS, void (*)(TAG4INFOS*)>;

// The engine's own free function is the deleter, so the lists are released on the early returns of
// their users too.
FieldList NewFields(CODE4* c) { return FieldList(field4infoCreate(c), field4infoFree); }
TagList NewTags(CODE4* c) { return TagList(tag4infoCreate(c), tag4infoFree); }

// The engine column(s) of a definition's data type; kinds kept in lookup value items
// (and unknown codes) make none.
int AppendColumns(FIELD4INFOS* fields, const CDBFieldSetFieldRec& d) {
    const char* name = d.ColumnName.c_str();
    switch (d.DataType) {
    case kDBFieldInteger: return field4infoAdd(fields, name, 'I', 10, 0, 0);
    // Ids are kept in an 8-byte double, which holds whole numbers exactly up to 2 to the power of
    // 53.
    case kDBFieldID:
    case kDBFieldSingleLookupList: return field4infoAdd(fields, name, 'B', 8, 0, 0);
    case kDBFieldDouble: return field4infoAdd(fields, name, 'B', 8, d.Decimals, 0);
    case kDBFieldBoolean: return field4infoAdd(fields, name, 'I', 4, 0, 0);
    case kDBFieldDateTime: return field4infoAdd(fields, name, '7', 8, 0, 0);
    // The column takes two bytes for each unit of Size, so a Size of 64 makes it 128 bytes wide.
    case kDBFieldString: return field4infoAdd(fields, name, 'C', 2 * d.Size, 0, 0);
    case kDBFieldMemo: return field4infoAdd(fields, name, 'M', 0, 0, 0);
    case kDBFieldBinaryMemo: return field4infoAdd(fields, name, 'X', 0, 0, 0);
    // A rational takes three columns: the value as a double, then two integers under the same name
    // with -N and -D added. ColumnsOf must list the same names.
    case kDBFieldRational: {
        int r = field4infoAdd(fields, name, 'B', 8, 6, 0);
        if (r >= 0) r = field4infoAdd(fields, (d.ColumnName + "-N").c_str(), 'I', 10, 0, 0);
        if (r >= 0) r = field4infoAdd(fields, (d.ColumnName + "-D").c_str(), 'I', 10, 0, 0);
        return r;
    }
    // Zero is not an error to the callers, which test for negative results: the definition is
    // still recorded, but without an engine column.
    default: return 0;
    }
}

// The columns a definition owns in its table.
std::vector<std::string> ColumnsOf(const CDBFieldSetFieldRec& d) {
    // AddColumns and RemoveColumns drop columns by the names returned here, so a change to the
    // kinds in AppendColumns needs a matching change in this function.
    if (d.DataType == kDBFieldMultiLookupList || d.DataType == kDBFieldMultiStringList || d.DataType > 11 ||
        d.DataType < 0)
        return {};
    if (d.DataType == kDBFieldRational) return {d.ColumnName, d.ColumnName + "-N", d.ColumnName + "-D"};
    return {d.ColumnName};
}

// The tags of the Asset table, without the id tags, in creation order.
void AddAssetTags(TAG4INFOS* tags) {
    // The key holds the first 240 characters of the upper-case name, so names that differ only in
    // case or after that point get equal keys.
    tag4infoAdd(tags, "NAME_TAG", "LEFT(UPPER(NAME), 240)", nullptr, 0, 0);
    // One spec can give two tags: a plain one named after its column, and one with its own name
    // and an optional filter.
    auto add = [&](const assetschema::FieldSpec& f) {
        if (f.indexed) tag4infoAdd(tags, f.column, f.column, nullptr, 0, 0);
        if (f.tag) tag4infoAdd(tags, f.tag, f.column, f.tagFilter, 0, 0);
    };
    for (const auto& f : assetschema::AssetColumns()) add(f);
    add(assetschema::TaggedColumn());
    for (const auto& f : assetschema::StateColumns()) add(f);
}

}  // namespace

CDBAssetTable::CDBAssetTable(CDBConnectionCore* core, const Schema& schema) : CDBTableBase(core), m_schema(schema) {}

CDBAssetTable::~CDBAssetTable() = default;

int CDBAssetTable::Open(int flag) {
    const int r = OpenByName("Asset", flag);
    // The record cache is set on the open data handle, so it waits until the open has succeeded.
    if (r == CDBS_SUCCESS) d4recordCache(GetData(), kKeptRecordBytes);
    return r;
}

void CDBAssetTable::Rebind(CDBConnectionCore* core) {
    CDBTableBase::Rebind(core);
    // Opened sub-tables were made with the former core, so they have to move to the new one
    // together with this table.
    for (auto& [name, table] : m_subTableObjects) table->Rebind(core);
}

int CDBAssetTable::Close() {
    m_intents.Close();
    for (auto& [name, table] : m_subTableObjects) table->Close();
    // The map by id holds plain pointers to objects owned by m_subTableObjects, so it is emptied
    // before they are destroyed. Pointers handed out by GetSubTable end here as well. The change
    // counter can stay, as an empty map has no stale answer to give.
    m_subTablesByID.clear();
    m_subTableObjects.clear();
    return CDBTableBase::Close();
}

int CDBAssetTable::AppendRecordCopy(CDBTableBase* source, int64_t* newId) {
    return recordops::CopyRecord(*this, source, "ASSET_ID", newId);
}

int CDBAssetTable::GetIndexInfo(TAG4INFOS* tags, std::string* keyFieldName, int* createFlags, const char*) {
    *keyFieldName = "ASSET_ID";
    *createFlags = kSmallMemoBlocks | kMemoOption;
    // A caller that passes no tag list still gets the key field name and the create flags.
    if (!tags) return CDBS_SUCCESS;
    AddAssetTags(tags);
    if (!m_schema.fields) return CDBS_SUCCESS;
    // Custom indexed columns of the Asset table follow the built-in tags.
    std::unordered_set<std::string> builtIn;
    // Definitions also exist for built-in columns, because DefineSpec records them. Their tag
    // names are collected here so that an indexed built-in column does not get a second tag of the
    // same name.
    for (int i = 0; i < tag4infoCount(tags); ++i) builtIn.insert(tag4infoAt(tags, i)->name);
    CollectionClass<CDBFieldSetFieldRec> definitions;
    int result = m_schema.fields->GetFieldList(definitions);
    // A FieldSetTableID of 0 means the column is in the Asset table itself; other values belong to
    // sub-tables and are passed over.
    for (CDBFieldSetFieldRec* d = definitions.GetFirst(); d && result == CDBS_SUCCESS; d = definitions.GetNext())
        if (d->IsIndexed == kDBYes && d->FieldSetTableID == 0 && !builtIn.count(d->ColumnName))
            tag4infoAdd(tags, d->ColumnName.c_str(), d->ColumnName.c_str(), nullptr, 0, 0);
    return result;
}

// ---- the create sequence ----

int CDBAssetTable::OpenSchemaTables() {
    const Schema& s = m_schema;
    // All six tables are written or read during creation, so their pointers are checked together
    // before the first one is opened. Tables that are already open are left as they are.
    if (!s.fields || !s.joins || !s.fieldSets || !s.subTables || !s.lists || !s.items) return CDBS_INVALID_ARGUMENT;
    for (CDBTableBase* table : std::initializer_list<CDBTableBase*>{s.subTables, s.fields, s.joins, s.fieldSets,
                                                                    s.lists, s.items})
        if (!table->IsOpen())
            if (int result = table->Open(0); result != CDBS_SUCCESS) return result;
    return CDBS_SUCCESS;
}

// These records must exist before CreateSubTables runs, since it looks up each sub-table's id by
// name to put it in the column definitions.
int CDBAssetTable::RegisterSubTables() {
    for (const assetschema::SubTableSpec& spec : assetschema::SubTables()) {
        CDBFieldSetTableRec record;
        record.Name = spec.name;
        if (int result = m_schema.subTables->AddRecord(record); result != CDBS_SUCCESS) return result;
    }
    return CDBS_SUCCESS;
}

int CDBAssetTable::CreateFieldSets(std::vector<int64_t>& ids) {
    // The vector is indexed by the field set number 1 to 21. Slot 0 keeps the id 0, which
    // DefineField takes to mean that the field joins no field set.
    ids.assign(22, 0);
    for (int32_t n = 1; n <= 21; ++n) {
        CDBFieldSetDefnRec record;
        record.Name = assetschema::kFieldSetTitles[n];
        record.ClientID = n;
        if (int result = m_schema.fieldSets->AddRecord(record); result != CDBS_SUCCESS) return result;
        ids[n] = record.ID;
    }
    return CDBS_SUCCESS;
}

int CDBAssetTable::FindOrCreateList(const assetschema::FieldSpec& spec, const std::wstring& displayText,
                                    int64_t* listId) {
    *listId = 0;
    CDBLookupListTable* lists = m_schema.lists;
    // Reuses a list that already has the name and creates one only on CDBS_NOT_FOUND. Any other
    // lookup failure is returned, so a read error does not lead to a duplicate list.
    auto findOr = [&](const std::wstring& name, auto create) {
        CDBLookupListRec record;
        int result = lists->GetRecordByName(name.c_str(), record);
        if (result == CDBS_SUCCESS) *listId = record.ID;
        return result == CDBS_NOT_FOUND ? create() : result;
    };
    switch (spec.list) {
    case assetschema::kNoList: return CDBS_SUCCESS;
    case assetschema::kImageTypeList: return findOr(L"ImageType", [&] { return lists->CreateImageTypeList(listId); });
    case assetschema::kMediaTypeList: return findOr(L"MediaType", [&] { return lists->CreateMediaTypeList(listId); });
    case assetschema::kKeywordList: return findOr(L"Keyword", [&] { return lists->CreateKeywordList(listId); });
    case assetschema::kRatingList:
        return findOr(L"Rating", [&] {
            // The list table passes its rating items to this callback, which stores them in the
            // items table under the id of the new list.
            return lists->CreateRatingList(listId, [&](int64_t list, const char* key, const std::wstring& text, bool) {
                CDBLookupListItemRec item;
                item.ListID = list;
                item.Key = key;
                item.Value = text;
                return m_schema.items->AddRecord(0, item);
            });
        });
    case assetschema::kListByText:
        // The display text is the list's name, so two fields with the same text share one list.
        // The multi-string argument matters only when the list is created.
        return findOr(displayText, [&] {
            return lists->CreateList(displayText.c_str(), listId, spec.dataType == kDBFieldMultiStringList);
        });
    }
    // Reached when the list kind is none of the enumerators above.
    return CDBS_INVALID_ARGUMENT;
}

int CDBAssetTable::DefineField(FIELD4INFOS* fields, TAG4INFOS* tags, int64_t fieldSetId,
                               CDBFieldSetFieldRec& definition, bool generateName) {
    if (!m_schema.fields || !m_schema.joins || !fields || !tags) return CDBS_INVALID_ARGUMENT;
    // The record is added first because it can generate the column name and supplies the
    // definition's id; the column, the tag and the join below use them. The column and tag are
    // only noted in the lists here and come into being when the table is created.
    int result = m_schema.fields->AddRecord(definition, generateName ? 1 : 0);
    if (result != CDBS_SUCCESS) return result;
    if (int r = AppendColumns(fields, definition); r < 0) return MapCodeBaseResult(r);
    if (definition.IsIndexed == kDBYes) {
        const char* column = definition.ColumnName.c_str();
        if (int r = tag4infoAdd(tags, column, column, nullptr, 0, 0); r < 0) return MapCodeBaseResult(r);
    }
    if (fieldSetId == 0) return CDBS_SUCCESS;
    int64_t joinId = 0;
    return m_schema.joins->AddRecord(definition.ID, fieldSetId, &joinId);
}

// Turns a built-in spec into a definition record, a column and up to two tags. A spec without a
// column name gets a generated one. A spec with its own tag needs a fixed column name, because the
// tag's expression is taken from the spec and not from the finished definition.
int CDBAssetTable::DefineSpec(FIELD4INFOS* fields, TAG4INFOS* tags, const std::vector<int64_t>& fieldSetIds,
                              const assetschema::FieldSpec& spec, int64_t subTableId) {
    CDBFieldSetFieldRec d;
    d.ClientID = spec.clientId;
    d.DataType = spec.dataType;
    d.Size = spec.size;
    d.FieldSetTableID = subTableId;
    d.IsIndexed = spec.indexed ? kDBYes : kDBNo;
    d.IsFullText = spec.fullText ? kDBYes : kDBNo;
    d.DisplayName = LoadResourceString(GetDefaultResourceModule(), spec.stringId);
    if (spec.column) d.ColumnName = spec.column;
    // The list comes before the field, since the definition record stores the list's id.
    int result = FindOrCreateList(spec, d.DisplayName, &d.LookupListID);
    if (result == CDBS_SUCCESS) result = DefineField(fields, tags, fieldSetIds[spec.fieldSet], d, !spec.column);
    if (result == CDBS_SUCCESS && spec.tag)
        if (int r = tag4infoAdd(tags, spec.tag, spec.column, spec.tagFilter, 0, 0); r < 0) result = MapCodeBaseResult(r);
    return result;
}

int CDBAssetTable::CreateSubTables(const std::vector<int64_t>& fieldSetIds) {
    for (const assetschema::SubTableSpec& spec : assetschema::SubTables()) {
        int64_t subTableId = 0;
        int result = m_schema.subTables->GetIDByName(spec.name, &subTableId);
        if (result != CDBS_SUCCESS) return result;
        // Each sub-table starts with fresh lists, so its columns do not mix with those of the
        // asset table or of the sub-table before it.
        FieldList fields = NewFields(GetCodeBase());
        TagList tags = NewTags(GetCodeBase());
        for (const assetschema::FieldSpec& f : spec.fields)
            if ((result = DefineSpec(fields.get(), tags.get(), fieldSetIds, f, subTableId)) != CDBS_SUCCESS)
                return result;
        // The object serves just to create the table and ends with this pass; GetSubTable opens
        // its own object when the table is needed.
        CDBSubTableBase table(GetCore(), spec.name);
        result = table.CreateTable("ASSET_ID", fields.get(), tags.get(), spec.name,
                                   kKeyNotAutoIncrement | kSmallMemoBlocks | kMemoOption);
        if (result != CDBS_SUCCESS) return result;
    }
    return CDBS_SUCCESS;
}

// The order of the steps matters. Generated column names depend on how many definitions came
// before, so moving a group of columns, or the sub-tables between the reserved and the state
// columns, would give later columns other names.
int CDBAssetTable::CreateAssetTable(const char* path, int flags) {
    CODE4* c = GetCodeBase();
    if (!c) return CDBS_NO_ENGINE;
    FieldList fields = NewFields(c);
    TagList tags = NewTags(c);
    int result = OpenSchemaTables();
    if (result == CDBS_SUCCESS) result = RegisterSubTables();
    std::vector<int64_t> fieldSetIds;
    if (result == CDBS_SUCCESS) result = CreateFieldSets(fieldSetIds);
    if (result != CDBS_SUCCESS) return result;

    // NAME gets a column and a tag but no definition record, unlike the columns that pass through
    // DefineSpec.
    field4infoAdd(fields.get(), "NAME", 'C', 781, 0, 0);
    // The name and expression must match those in AddAssetTags, so that GetIndexInfo describes the
    // tag that is made here.
    tag4infoAdd(tags.get(), "NAME_TAG", "LEFT(UPPER(NAME), 240)", nullptr, 0, 0);
    for (const assetschema::FieldSpec& f : assetschema::AssetColumns())
        if ((result = DefineSpec(fields.get(), tags.get(), fieldSetIds, f, 0)) != CDBS_SUCCESS) return result;

    // TAGGED holds 1 or 0 in a wider column than the flags; column and tag come first,
    // its definition under its own name.
    const assetschema::FieldSpec& tagged = assetschema::TaggedColumn();
    field4infoAdd(fields.get(), tagged.column, 'I', 10, 0, 0);
    tag4infoAdd(tags.get(), tagged.tag, tagged.column, tagged.tagFilter, 0, 0);
    CDBFieldSetFieldRec taggedDefinition;
    taggedDefinition.ClientID = tagged.clientId;
    taggedDefinition.DataType = tagged.dataType;
    taggedDefinition.ColumnName = tagged.column;
    taggedDefinition.DisplayName = LoadResourceString(GetDefaultResourceModule(), tagged.stringId);
    result = m_schema.fields->AddRecord(taggedDefinition, 0);
    int64_t joinId = 0;
    if (result == CDBS_SUCCESS)
        result = m_schema.joins->AddRecord(taggedDefinition.ID, fieldSetIds[tagged.fieldSet], &joinId);
    if (result != CDBS_SUCCESS) return result;

    for (const assetschema::FieldSpec& f : assetschema::ReservedColumns())
        if ((result = DefineSpec(fields.get(), tags.get(), fieldSetIds, f, 0)) != CDBS_SUCCESS) return result;
    // A sub-table that fails would shift every later generated column name: creation
    // stops here with its status.
    if ((result = CreateSubTables(fieldSetIds)) != CDBS_SUCCESS) return result;
    for (const assetschema::FieldSpec& f : assetschema::StateColumns())
        if ((result = DefineSpec(fields.get(), tags.get(), fieldSetIds, f, 0)) != CDBS_SUCCESS) return result;
    // Up to this point the asset table's columns and tags were only collected; here the table
    // itself is made from them.
    return CreateTable("ASSET_ID", fields.get(), tags.get(), path, flags);
}

int CDBAssetTable::CreateStructureCopy(const char* path, int closeAfter) {
    return CreateLayoutCopy(path, closeAfter, "ASSET_ID");
}

// ---- custom columns ----

int CDBAssetTable::AddColumns(CDBTableBase* table, CollectionClass<CDBFieldSetFieldRec>* definitions) {
    if (!definitions || !table) return CDBS_INVALID_ARGUMENT;
    // A table that is not open is left alone, and this counts as success.
    if (!table->IsOpen()) return CDBS_SUCCESS;
    CODE4* c = table->GetCodeBase();
    FieldList fields = NewFields(c);
    TagList tags = NewTags(c);
    std::vector<std::string> added;
    for (CDBFieldSetFieldRec* d = definitions->GetFirst(); d; d = definitions->GetNext()) {
        if (int r = AppendColumns(fields.get(), *d); r < 0) return table->MapCodeBaseResult(r);
        // The names are kept in step with the column list, so that all columns of this call can be
        // taken out again if the tags fail.
        for (const std::string& column : ColumnsOf(*d)) added.push_back(column);
        if (d->IsIndexed == kDBYes)
            tag4infoAdd(tags.get(), d->ColumnName.c_str(), d->ColumnName.c_str(), nullptr, 0, 0);
    }
    // Definitions kept in lookup value items add no engine column, so there may be nothing to
    // rebuild.
    if (field4infoCount(fields.get()) == 0) return CDBS_SUCCESS;
    // The engine builds the new table beside the old one: on failure the old handle and
    // files stay as they were.
    error4set(c, 0);
    DATA4* rebuilt = d4fieldsAdd(table->GetData(), field4infoCount(fields.get()), field4infoList(fields.get()));
    if (!rebuilt) {
        // The code is read before it is cleared, as clearing loses it. If the engine gave no
        // handle and no negative code either, -1 stands for the failure.
        int err = error4code(c);
        error4set(c, 0);
        return table->MapCodeBaseResult(err < 0 ? err : -1);
    }
    int result = table->AdoptHandle(rebuilt);
    if (result != CDBS_SUCCESS || tag4infoCount(tags.get()) == 0) return result;
    // The engine's error code stays set until cleared, so it is reset here for the check below to
    // see only errors from adding the tags.
    error4set(c, 0);
    int r = i4tagAdd(d4index(rebuilt, nullptr), tag4infoList(tags.get()));
    if (r >= 0 && error4code(c) >= 0) return table->BuildFieldCache();
    // Without its tags the column is taken out again.
    result = table->MapCodeBaseResult(r < 0 ? r : error4code(c));
    error4set(c, 0);
    std::vector<const char*> names;
    for (const std::string& n : added) names.push_back(n.c_str());
    // The caller gets the tag error from above, whatever the outcome of this removal.
    if (DATA4* back = d4fieldsRemove(table->GetData(), int(names.size()), names.data())) table->AdoptHandle(back);
    return result;
}

int CDBAssetTable::RemoveColumns(CDBTableBase* table, CollectionClass<CDBFieldSetFieldRec>* definitions) {
    if (!definitions || !table) return CDBS_INVALID_ARGUMENT;
    if (!table->IsOpen()) return CDBS_SUCCESS;
    std::vector<std::string> columns;
    // Only columns that exist are listed, so a definition whose column is already gone causes no
    // failure. Memo columns are asked for separately through GetMemoField.
    for (CDBFieldSetFieldRec* d = definitions->GetFirst(); d; d = definitions->GetNext())
        for (const std::string& column : ColumnsOf(*d))
            if (table->GetField(column.c_str()) || table->GetMemoField(column.c_str())) columns.push_back(column);
    if (columns.empty()) return CDBS_SUCCESS;
    std::vector<const char*> names;
    for (const std::string& n : columns) names.push_back(n.c_str());
    CODE4* c = table->GetCodeBase();
    error4set(c, 0);
    DATA4* rebuilt = d4fieldsRemove(table->GetData(), int(names.size()), names.data());
    if (!rebuilt) {
        int err = error4code(c);
        error4set(c, 0);
        return table->MapCodeBaseResult(err < 0 ? err : -1);
    }
    // The removal gives a new data handle, and the table must switch to it; field or tag pointers
    // taken from the old handle must not be used afterwards.
    return table->AdoptHandle(rebuilt);
}

// Gives the table that holds the definition's column, or null when its sub-table cannot be found
// or opened.
CDBTableBase* CDBAssetTable::TableOfDefinition(const CDBFieldSetFieldRec& definition) {
    if (definition.FieldSetTableID == 0) return this;
    return GetSubTableByID(definition.FieldSetTableID);
}

int CDBAssetTable::AddCustomField(CDBFieldSetFieldRec& definition, int64_t fieldSetId) {
    if (!m_schema.fields || !m_schema.joins) return CDBS_INVALID_ARGUMENT;
    CDBTableBase* table = TableOfDefinition(definition);
    if (!table) return CDBS_TABLE_UNAVAILABLE;
    // An empty column name asks for a generated one. The caller's definition receives its new id
    // here, which the join, the column and the undo steps below depend on.
    int result = m_schema.fields->AddRecord(definition, definition.ColumnName.empty() ? 1 : 0);
    if (result != CDBS_SUCCESS) return result;
    int64_t joinId = 0;
    if (fieldSetId != 0) result = m_schema.joins->AddRecord(definition.ID, fieldSetId, &joinId);
    if (result == CDBS_SUCCESS) {
        CollectionClass<CDBFieldSetFieldRec> list;
        // The list gets a copy made after the record was added, so it carries the final column
        // name.
        list.Add(definition.ID, new CDBFieldSetFieldRec(definition));
        result = AddColumns(table, &list);
    }
    if (result != CDBS_SUCCESS) {
        // The definition goes with the column that could not be made.
        if (joinId != 0) m_schema.joins->DeleteByID(joinId);
        m_schema.fields->DeleteByID(definition.ID);
    }
    return result;
}

int CDBAssetTable::RemoveCustomField(int64_t fieldId) {
    if (!m_schema.fields || !m_schema.joins) return CDBS_INVALID_ARGUMENT;
    CDBFieldSetFieldRec definition;
    int result = m_schema.fields->GetFieldByID(fieldId, definition);
    if (result != CDBS_SUCCESS) return result;
    CDBTableBase* table = TableOfDefinition(definition);
    if (!table) return CDBS_TABLE_UNAVAILABLE;
    CollectionClass<CDBFieldSetFieldRec> list;
    list.Add(definition.ID, new CDBFieldSetFieldRec(definition));
    // The column goes first. If that fails, the definition and its joins remain and still describe
    // the existing column.
    if ((result = RemoveColumns(table, &list)) != CDBS_SUCCESS) return result;
    CDBIDVector joins;
    m_schema.joins->GetJoinIDsOfField(fieldId, joins);
    // The join ids were collected beforehand, so deleting does not disturb the search for them. A
    // failed delete stops the loop and keeps the definition.
    for (int i = 0; i < joins.GetCount() && result == CDBS_SUCCESS; ++i) result = m_schema.joins->DeleteByID(joins.GetAt(i));
    return result == CDBS_SUCCESS ? m_schema.fields->DeleteByID(fieldId) : result;
}

// ---- sub-tables ----

CDBSubTableBase* CDBAssetTable::GetSubTable(const std::string& name) {
    auto it = m_subTableObjects.find(name);
    if (it != m_subTableObjects.end()) return it->second.get();
    // The related schema tables are handed over so that the sub-table works on the same ones as
    // this table.
    CDBSubTableBase::Related related{m_schema.fields, m_schema.subTables, m_schema.wordJoins, m_schema.lookupValues};
    std::unique_ptr<CDBSubTableBase> table = MakeSubTable(GetCore(), name, related);
    // A sub-table that fails to open is not stored, so the next call tries again. One that opens
    // is owned by the map, and the returned pointer is valid until Close.
    if (!table || table->Open(0) != CDBS_SUCCESS) return nullptr;
    return m_subTableObjects.emplace(name, std::move(table)).first->second.get();
}

CDBSubTableBase* CDBAssetTable::GetSubTableByID(int64_t subTableId) {
    if (!m_schema.subTables || !m_schema.subTables->GetData()) return nullptr;
    // Every field value of a sub-table asks for its table: the answer is kept until the
    // table of sub-tables changes (here or in another program), instead of a seek each time.
    const long counter = d4changeCounter(m_schema.subTables->GetData());
    if (counter != m_subTablesByIDCounter) {
        // Only the answers by id are dropped. The opened tables stay in m_subTableObjects, so
        // pointers already handed out remain valid.
        m_subTablesByID.clear();
        m_subTablesByIDCounter = counter;
    }
    if (auto it = m_subTablesByID.find(subTableId); it != m_subTablesByID.end()) return it->second;
    CDBFieldSetTableRec record;
    if (m_schema.subTables->GetRecord(subTableId, record) != CDBS_SUCCESS) return nullptr;
    std::string name = record.Name;
    // The stored name may be padded with blanks, while tables are looked up by the bare name: "Abc
    // " becomes "Abc". For a name of blanks alone, npos plus 1 wraps to 0 and the whole text is
    // erased.
    name.erase(name.find_last_not_of(' ') + 1);
    CDBSubTableBase* table = GetSubTable(name);
    // A failed lookup is not remembered, so a sub-table that becomes available later is still
    // found.
    if (table) m_subTablesByID[subTableId] = table;
    return table;
}

// Splits text into runs of letters and digits and keeps the first of each distinct word, in order
// of appearance. Case counts as a difference: "Rome, rome 2019-Rome" gives "Rome", "rome" and
// "2019". Empty text, or text of separators alone, gives an empty list.
std::vector<std::wstring> CDBAssetTable::CreateFTSWordList(const std::wstring& text) {
    std::vector<std::wstring> words;
    std::unordered_set<std::wstring> seen;
    std::wstring word;
    auto flush = [&] {
        // The insert into the set both tests for a repeat and records the word. The buffer is
        // cleared in either case, or a repeated word would run into the next one.
        if (!word.empty() && seen.insert(word).second) words.push_back(word);
        word.clear();
    };
    for (wchar_t ch : text) {
        if (std::iswalnum(static_cast<wint_t>(ch))) word += ch;
        else flush();
    }
    // Text that ends in a letter or digit has no separator after its last word, so that word is
    // stored here.
    flush();
    return words;
}
