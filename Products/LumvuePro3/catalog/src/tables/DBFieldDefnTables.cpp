#include "Catalog/tables/DBFieldDefnTables.h"

#include <cstdio>

#include "Catalog/records/IDContainers.h"
#include "RecordOps.h"
#include "Win/TextCodec.h"
#include "XBase/XBase.h"

namespace {

int64_t Int64(CDBTableBase& t, const char* name) { return t.GetInt64Field(name); }
int32_t Int32(CDBTableBase& t, const char* name) {
    FIELD4* f = t.GetField(name);
    return f ? int32_t(f4long(f)) : 0;
}
// A flag byte as written: 1 yes, 255 no, 0 not set.
int32_t FlagColumn(int8_t flag) { return int32_t(uint8_t(flag)); }

// A cache that another connection may have made stale: refreshed when the file changed.
template <class Load>
int Refresh(CDBTableBase& table, long& marker, Load load) {
    DATA4* data = table.GetData();
    if (!data) return CDBS_TABLE_NOT_OPEN;
    long counter = d4changeCounter(data);
    if (marker >= 0 && counter <= marker) return CDBS_SUCCESS;
    int result = load();
    marker = counter;  // also after a failed fill, as a later change refreshes it again
    return result;
}

}  // namespace

// ---- field definitions ----

CDBFieldSetFieldTable::~CDBFieldSetFieldTable() { m_cache.RemoveAll(); }

int CDBFieldSetFieldTable::Close() {
    Invalidate();
    return CDBTableBase::Close();
}

int CDBFieldSetFieldTable::GetIndexInfo(TAG4INFOS* tags, std::string* keyFieldName, int* createFlags, const char*) {
    if (tags) {
        tag4infoAdd(tags, "D_NAME_TAG", "DISP_NAME", ".NOT. DELETED()", r4unique, 0);
        tag4infoAdd(tags, "LL_ID_TAG", "LUL_ID", nullptr, 0, 0);
        tag4infoAdd(tags, "REL_ID_TAG", "REL_ID", nullptr, 0, 0);
        tag4infoAdd(tags, "FSC_ID_TAG", "CLIENT_ID", ".NOT. DELETED()", 0, 0);
    }
    *keyFieldName = "FLD_SET_ID";
    *createFlags = 0;
    return CDBS_SUCCESS;
}

int CDBFieldSetFieldTable::CreateTable(const char* path, int flags) {
    return recordops::CreateLayout(*this, path, flags,
                                   {{"COL_NAME", 'C', 10},
                                    {"DISP_NAME", 'C', 100},
                                    {"DATA_TYPE", 'I', 10},
                                    {"LUL_ID", 'B', 8},
                                    {"REL_ID", 'B', 8},
                                    {"FS_TABL_ID", 'B', 8},
                                    {"CLIENT_ID", 'I', 10},
                                    {"SIZE", 'I', 10},
                                    {"DECIMALS", 'I', 10},
                                    {"ATTRS", 'I', 10},
                                    {"IS_INDEXED", 'I', 4},
                                    {"IS_FULLTXT", 'I', 4}});
}

int CDBFieldSetFieldTable::AddRecord(CDBFieldSetFieldRec& record, int generateColumnName) {
    Invalidate();
    // The display name is unique among live definitions: its tag refuses a second one
    // (1025) inside the append, for every program alike.
    int result = recordops::Append(*this, [&] {
        int r = SetStringField("DISP_NAME", record.DisplayName.c_str());
        const std::pair<const char*, int64_t> ids[] = {
            {"LUL_ID", record.LookupListID}, {"REL_ID", record.RelatedID}, {"FS_TABL_ID", record.FieldSetTableID}};
        for (const auto& [name, value] : ids)
            if (r == CDBS_SUCCESS) r = SetInt64Field(name, value);
        const std::pair<const char*, int32_t> ints[] = {
            {"CLIENT_ID", record.ClientID},  {"DATA_TYPE", record.DataType},
            {"SIZE", record.Size},           {"DECIMALS", record.Decimals},
            {"ATTRS", record.Attributes},    {"IS_INDEXED", FlagColumn(record.IsIndexed)},
            {"IS_FULLTXT", FlagColumn(record.IsFullText)}};
        for (const auto& [name, value] : ints)
            if (r == CDBS_SUCCESS) r = recordops::SetInt32(*this, name, value);
        if (r == CDBS_SUCCESS && !generateColumnName)
            r = SetStringField("COL_NAME", win::Utf8ToWide(record.ColumnName).c_str());
        return r;
    });
    if (result != CDBS_SUCCESS) return result;
    record.ID = GetInt64Field("FLD_SET_ID");
    record.Timestamp = recordops::ReadStamp(*this);
    if (!generateColumnName) return CDBS_SUCCESS;
    char name[32];
    snprintf(name, sizeof name, "COL%05lld", static_cast<long long>(record.ID));
    record.ColumnName = name;
    result = LockRecord(d4recNo(GetData()));
    if (result != CDBS_SUCCESS) return result;
    result = SetStringField("COL_NAME", win::Utf8ToWide(record.ColumnName).c_str());
    if (result == CDBS_SUCCESS) result = WriteRecord();
    return UnlockTable(result);
}

int CDBFieldSetFieldTable::ReadRecord(CDBFieldSetFieldRec& r) {
    if (!GetData()) return CDBS_TABLE_NOT_OPEN;
    r.ID = Int64(*this, "FLD_SET_ID");
    std::string column = win::WideToUtf8(GetStringField("COL_NAME"));
    column.erase(0, column.find_first_not_of(' '));
    r.ColumnName = column;
    r.DisplayName = GetStringField("DISP_NAME");
    r.DataType = Int32(*this, "DATA_TYPE");
    r.LookupListID = Int64(*this, "LUL_ID");
    r.RelatedID = Int64(*this, "REL_ID");
    r.FieldSetTableID = Int64(*this, "FS_TABL_ID");
    r.ClientID = Int32(*this, "CLIENT_ID");
    r.Size = Int32(*this, "SIZE");
    r.Decimals = Int32(*this, "DECIMALS");
    r.Attributes = Int32(*this, "ATTRS");
    r.IsIndexed = DBTriStateFromColumn(Int32(*this, "IS_INDEXED"));
    r.IsFullText = DBTriStateFromColumn(Int32(*this, "IS_FULLTXT"));
    r.Timestamp = recordops::ReadStamp(*this);
    return CDBS_SUCCESS;
}

int CDBFieldSetFieldTable::LoadCache() {
    m_cache.RemoveAll();
    return recordops::ForEachLive(*this, [&] {
        auto record = std::make_unique<CDBFieldSetFieldRec>();
        ReadRecord(*record);
        if (!m_cache.Add(record->DisplayName, record.get())) return int(CDBS_DUPLICATE_KEY);
        record.release();
        return int(CDBS_SUCCESS);
    });
}

int CDBFieldSetFieldTable::RefreshCache() { return Refresh(*this, m_marker, [&] { return LoadCache(); }); }

int CDBFieldSetFieldTable::GetFieldByID(int64_t id, CDBFieldSetFieldRec& record) {
    if (int result = RefreshCache(); result != CDBS_SUCCESS) return result;
    const CDBFieldSetFieldRec* cached = m_cache.Find(id);
    if (!cached) return CDBS_NOT_FOUND;
    record = *cached;
    return CDBS_SUCCESS;
}

int CDBFieldSetFieldTable::GetFieldByName(const std::wstring& name, CDBFieldSetFieldRec& record) {
    if (int result = RefreshCache(); result != CDBS_SUCCESS) return result;
    const CDBFieldSetFieldRec* cached = m_cache.Find(name);
    if (!cached) return CDBS_NOT_FOUND;
    record = *cached;
    return CDBS_SUCCESS;
}

int CDBFieldSetFieldTable::GetFieldByClientID(int32_t clientId, CDBFieldSetFieldRec& record) {
    if (int result = RefreshCache(); result != CDBS_SUCCESS) return result;
    const CDBFieldSetFieldRec* first = nullptr;
    for (CDBFieldSetFieldRec* cached = m_cache.GetFirst(); cached; cached = m_cache.GetNext())
        if (cached->ClientID == clientId && (!first || cached->ID < first->ID)) first = cached;
    if (!first) return CDBS_NOT_FOUND;
    record = *first;
    return CDBS_SUCCESS;
}

int CDBFieldSetFieldTable::GetFieldList(CollectionClass<CDBFieldSetFieldRec>& out) {
    if (int result = RefreshCache(); result != CDBS_SUCCESS) return result;
    for (CDBFieldSetFieldRec* cached = m_cache.GetFirst(); cached; cached = m_cache.GetNext()) {
        auto copy = std::make_unique<CDBFieldSetFieldRec>(*cached);
        if (!out.Add(copy->ID, copy.get())) return CDBS_DUPLICATE_KEY;
        copy.release();
    }
    return CDBS_SUCCESS;
}

int CDBFieldSetFieldTable::GetFieldIDsOrderByClientID(std::map<int32_t, std::pair<int64_t, int32_t>>& clients,
                                                      std::vector<std::pair<int32_t, int64_t>>& lookupLists) {
    DATA4* data = GetData();
    if (!data) return CDBS_TABLE_NOT_OPEN;
    TAG4* tag = GetTag("FSC_ID_TAG");
    if (!tag) return CDBS_TAG_NOT_FOUND;
    d4tagSelect(data, tag);
    int r = d4top(data);
    for (; r == 0; r = d4skip(data, 1)) {
        int32_t client = Int32(*this, "CLIENT_ID");
        if (client == 0) continue;
        clients.emplace(client, std::pair{Int64(*this, "FLD_SET_ID"), Int32(*this, "DATA_TYPE")});
        if (int64_t list = Int64(*this, "LUL_ID"); list != 0) lookupLists.emplace_back(client, list);
    }
    return r < 0 ? MapCodeBaseResult(r) : CDBS_SUCCESS;
}

int CDBFieldSetFieldTable::SetField(CDBFieldSetFieldRec& record, const char* field, int64_t value, bool wide) {
    Invalidate();
    int result = recordops::GoToID(*this, record.ID);
    if (result != CDBS_SUCCESS) return result;
    result = LockRecord(d4recNo(GetData()));
    if (result != CDBS_SUCCESS) return result;
    result = wide ? SetInt64Field(field, value) : recordops::SetInt32(*this, field, int32_t(value));
    if (result == CDBS_SUCCESS) result = WriteRecord();
    if (result == CDBS_SUCCESS) record.Timestamp = recordops::ReadStamp(*this);
    return UnlockTable(result);
}

int CDBFieldSetFieldTable::SetRelID(CDBFieldSetFieldRec& record, int64_t relatedId) {
    int result = SetField(record, "REL_ID", relatedId, true);
    if (result == CDBS_SUCCESS) record.RelatedID = relatedId;
    return result;
}

int CDBFieldSetFieldTable::SetClientID(CDBFieldSetFieldRec& record, int32_t clientId) {
    int result = SetField(record, "CLIENT_ID", clientId, false);
    if (result == CDBS_SUCCESS) record.ClientID = clientId;
    return result;
}

int CDBFieldSetFieldTable::IsLookupListInUse(int64_t listId) {
    bool found = false;
    int result = recordops::FindFirst(*this, "LUL_ID = " + std::to_string(listId), &found);
    if (result != CDBS_SUCCESS) return result;
    return found ? CDBS_IN_USE : CDBS_SUCCESS;
}

int CDBFieldSetFieldTable::DeleteByID(int64_t id) {
    Invalidate();
    return CDBTableBase::DeleteByID(id);
}

int CDBFieldSetFieldTable::AppendRecordCopy(CDBTableBase* source, int64_t* newId) {
    Invalidate();
    return recordops::CopyRecord(*this, source, "FLD_SET_ID", newId);
}

// ---- joins of definitions and field sets ----

CDBJoinFieldDefnTable::~CDBJoinFieldDefnTable() { m_cache.RemoveAll(); }

int CDBJoinFieldDefnTable::Close() {
    Invalidate();
    return CDBTableBase::Close();
}

int CDBJoinFieldDefnTable::GetIndexInfo(TAG4INFOS* tags, std::string* keyFieldName, int* createFlags, const char*) {
    return recordops::JoinIndexInfo(tags, keyFieldName, createFlags, {{"FSF_ID_TAG", "FLD_SET_ID"}, {"FSD_ID_TAG", "FSD_ID"}});
}

int CDBJoinFieldDefnTable::CreateTable(const char* path, int flags) {
    return recordops::CreateLayout(*this, path, flags, {{"FLD_SET_ID", 'B', 8}, {"FSD_ID", 'B', 8}});
}

int CDBJoinFieldDefnTable::RefreshCache() {
    return Refresh(*this, m_marker, [&] {
        m_cache.RemoveAll();
        return recordops::ListInto<CDBJoinFieldDefnRec>(*this, m_cache, [&](CDBJoinFieldDefnRec& r) {
            r.ID = GetInt64Field("ID");
            r.FieldID = GetInt64Field("FLD_SET_ID");
            r.FieldSetID = GetInt64Field("FSD_ID");
        });
    });
}

int CDBJoinFieldDefnTable::FindJoin(int64_t fieldId, int64_t fieldSetId, int* found, int64_t* joinId) {
    bool match = false;
    int result = recordops::FindFirst(
        *this, "FLD_SET_ID = " + std::to_string(fieldId) + " .AND. FSD_ID = " + std::to_string(fieldSetId), &match);
    *found = match;
    if (match && joinId) *joinId = GetInt64Field("ID");
    return result;
}

int CDBJoinFieldDefnTable::AddRecord(int64_t fieldId, int64_t fieldSetId, int64_t* joinId) {
    if (!m_fields || !m_fieldSets) return CDBS_INVALID_ARGUMENT;
    Invalidate();
    int result = recordops::AppendUnique(
        *this,
        [&] {
            int found = 0;
            int r = FindJoin(fieldId, fieldSetId, &found, nullptr);
            if (r != CDBS_SUCCESS) return r;
            if (found) return int(CDBS_ALREADY_EXISTS);
            for (CDBTableBase* table : {m_fieldSets, static_cast<CDBTableBase*>(m_fields)}) {
                r = table->CheckIDExists(table == m_fieldSets ? fieldSetId : fieldId);
                if (r != CDBS_SUCCESS) return r;
            }
            return int(CDBS_SUCCESS);
        },
        [&] {
            int r = SetInt64Field("FLD_SET_ID", fieldId);
            return r == CDBS_SUCCESS ? SetInt64Field("FSD_ID", fieldSetId) : r;
        });
    if (result == CDBS_SUCCESS && joinId) *joinId = GetInt64Field("ID");
    return result;
}

int CDBJoinFieldDefnTable::GetFieldsOfSet(int64_t fieldSetId, CollectionClass<CDBFieldSetFieldRec>& out) {
    if (int result = RefreshCache(); result != CDBS_SUCCESS) return result;
    int result = CDBS_SUCCESS;
    for (CDBJoinFieldDefnRec* join = m_cache.GetFirst(); join; join = m_cache.GetNext()) {
        if (join->FieldSetID != fieldSetId) continue;
        auto field = std::make_unique<CDBFieldSetFieldRec>();
        result = m_fields->GetFieldByID(join->FieldID, *field);
        if (result != CDBS_SUCCESS) continue;
        if (!out.Add(field->ID, field.get())) return CDBS_DUPLICATE_KEY;
        field.release();
    }
    return result;
}

int CDBJoinFieldDefnTable::GetJoinIDsOfSet(int64_t fieldSetId, CDBIDVector& out) {
    if (int result = RefreshCache(); result != CDBS_SUCCESS) return result;
    for (CDBJoinFieldDefnRec* join = m_cache.GetFirst(); join; join = m_cache.GetNext())
        if (join->FieldSetID == fieldSetId) out.Add(join->ID);
    return CDBS_SUCCESS;
}

int CDBJoinFieldDefnTable::GetJoinIDsOfField(int64_t fieldId, CDBIDVector& out) {
    if (int result = RefreshCache(); result != CDBS_SUCCESS) return result;
    for (CDBJoinFieldDefnRec* join = m_cache.GetFirst(); join; join = m_cache.GetNext())
        if (join->FieldID == fieldId) out.Add(join->ID);
    return CDBS_SUCCESS;
}

int CDBJoinFieldDefnTable::DeleteByID(int64_t id) {
    Invalidate();
    return CDBTableBase::DeleteByID(id);
}

int CDBJoinFieldDefnTable::FindImportMatch(CDBTableBase* source, int* found, int64_t* sourceId, int64_t* existingId) {
    *sourceId = source->GetInt64Field("ID");
    int64_t fieldSet = recordops::MappedID(m_fieldSets, source->GetInt64Field("FSD_ID"));
    return FindJoin(source->GetInt64Field("FLD_SET_ID"), fieldSet, found, existingId);
}

int CDBJoinFieldDefnTable::MergeImportedRecord(CDBTableBase*, int64_t, int) {
    Invalidate();
    return CDBS_SUCCESS;
}

// Field definitions are not merged, so a merged join keeps the source's definition id
// only where this catalog has that definition; other joins are passed over.
int CDBJoinFieldDefnTable::AddImportedRecord(CDBTableBase* source, int64_t* newId, int) {
    Invalidate();
    int64_t field = source->GetInt64Field("FLD_SET_ID");
    int64_t fieldSet = recordops::MappedID(m_fieldSets, source->GetInt64Field("FSD_ID"));
    if (!m_fields || m_fields->CheckIDExists(field) != CDBS_SUCCESS || fieldSet == 0) {
        if (newId) *newId = -1;
        return CDBS_SUCCESS;
    }
    int result = AppendRecordCopy(source, newId);
    if (result != CDBS_SUCCESS) return result;
    result = LockRecord(d4recNo(GetData()));
    if (result != CDBS_SUCCESS) return result;
    result = SetInt64Field("FSD_ID", fieldSet);
    if (result == CDBS_SUCCESS) result = WriteRecord();
    return UnlockTable(result);
}

int CDBJoinFieldDefnTable::AppendRecordCopy(CDBTableBase* source, int64_t* newId) {
    Invalidate();
    return recordops::CopyRecord(*this, source, "ID", newId);
}
