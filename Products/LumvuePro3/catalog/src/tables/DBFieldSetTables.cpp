#include "Catalog/tables/DBFieldSetTables.h"

#include <string_view>

#include "Catalog/records/FieldSetRecords.h"
#include "Catalog/records/IDContainers.h"
#include "RecordOps.h"
#include "Win/CaseMapping.h"
#include "Win/TextCodec.h"
#include "XBase/XBase.h"

namespace {

std::wstring UpperWide(const std::string& utf8) { return win::SimpleUpperWide(win::Utf8ToWide(utf8)); }

std::string Trimmed(std::string_view text) {
    size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

}  // namespace

// ---- definitions ----

CDBFieldSetDefnTable::CDBFieldSetDefnTable(CDBConnectionCore* core) : CDBTableBase(core) {}

CDBFieldSetDefnTable::~CDBFieldSetDefnTable() = default;

int CDBFieldSetDefnTable::Close() {
    Invalidate();
    return CDBTableBase::Close();
}

int CDBFieldSetDefnTable::GetIndexInfo(TAG4INFOS* tags, std::string* keyFieldName, int* createFlags, const char*) {
    // Keyed by the deletion mark, without filter: deleted definitions come first.
    if (tags) tag4infoAdd(tags, "FSC_ID_TAG", ".NOT. DELETED()", nullptr, 0, 0);
    *keyFieldName = "FSD_ID";
    *createFlags = 0;
    return CDBS_SUCCESS;
}

int CDBFieldSetDefnTable::CreateTable(const char* path, int flags) {
    return recordops::CreateLayout(*this, path, flags, {{"NAME", 'C', 255}, {"CLIENT_ID", 'I', 10}});
}

namespace {

void FillDefn(CDBTableBase& t, CDBFieldSetDefnRec& r) {
    r.ID = t.GetInt64Field("FSD_ID");
    r.Name = win::WideToUtf8(t.GetStringField("NAME"));
    r.ClientID = int32_t(f4long(t.GetField("CLIENT_ID")));
    r.Timestamp = recordops::ReadStamp(t);
}

}  // namespace

int CDBFieldSetDefnTable::AddRecord(CDBFieldSetDefnRec& record) {
    Invalidate();
    int result = recordops::Append(*this, [&] {
        int r = SetStringField("NAME", win::Utf8ToWide(record.Name).c_str());
        return r == CDBS_SUCCESS ? recordops::SetInt32(*this, "CLIENT_ID", record.ClientID) : r;
    });
    if (result == CDBS_SUCCESS) {
        record.ID = GetInt64Field("FSD_ID");
        record.Timestamp = recordops::ReadStamp(*this);
    }
    return result;
}

int CDBFieldSetDefnTable::EditRecord(CDBFieldSetDefnRec& record) {
    Invalidate();
    return recordops::EditByID(*this, record.ID, record.Timestamp,
                               [&] { return SetStringField("NAME", win::Utf8ToWide(record.Name).c_str()); });
}

int CDBFieldSetDefnTable::DeleteByID(int64_t id) {
    Invalidate();
    return CDBTableBase::DeleteByID(id);
}

int CDBFieldSetDefnTable::GetRecordList(CollectionClass<CDBFieldSetDefnRec>& out) {
    DATA4* data = GetData();
    if (!data) return CDBS_TABLE_NOT_OPEN;
    long counter = d4changeCounter(data);
    if (m_marker < 0 || counter > m_marker) {
        Invalidate();
        m_cache.RemoveAll();
        int result = recordops::ListInto<CDBFieldSetDefnRec>(*this, m_cache,
                                                             [&](CDBFieldSetDefnRec& r) { FillDefn(*this, r); });
        if (result != CDBS_SUCCESS) return result;
        m_marker = d4changeCounter(data);
    }
    for (CDBFieldSetDefnRec* cached = m_cache.GetFirst(); cached; cached = m_cache.GetNext()) {
        auto copy = std::make_unique<CDBFieldSetDefnRec>(*cached);
        if (!out.Add(copy->ID, copy.get())) return CDBS_DUPLICATE_KEY;
        copy.release();
    }
    return CDBS_SUCCESS;
}

int CDBFieldSetDefnTable::GetClientIDMap(std::map<int32_t, int64_t>& out) {
    DATA4* data = GetData();
    if (!data) return CDBS_TABLE_NOT_OPEN;
    TAG4* tag = GetTag("FSC_ID_TAG");
    if (!tag) return CDBS_TAG_NOT_FOUND;
    d4tagSelect(data, tag);
    int r = d4top(data);
    for (; r == 0; r = d4skip(data, 1)) out[int32_t(f4long(GetField("CLIENT_ID")))] = GetInt64Field("FSD_ID");
    return r < 0 ? MapCodeBaseResult(r) : CDBS_SUCCESS;
}

int CDBFieldSetDefnTable::FindImportMatch(CDBTableBase* source, int* found, int64_t* sourceId, int64_t* existingId) {
    *found = 0;
    *sourceId = source->GetInt64Field("FSD_ID");
    std::wstring name = win::SimpleUpperWide(source->GetStringField("NAME"));
    bool match = false;
    int result =
        recordops::FindFirst(*this, "UPPER(NAME) = " + recordops::PaddedLiteral(*this, "NAME", name), &match);
    if (result != CDBS_SUCCESS || !match) return result;
    *found = 1;
    *existingId = GetInt64Field("FSD_ID");
    return CDBS_SUCCESS;
}

int CDBFieldSetDefnTable::MergeImportedRecord(CDBTableBase*, int64_t, int) {
    Invalidate();
    return CDBS_SUCCESS;
}

int CDBFieldSetDefnTable::AppendRecordCopy(CDBTableBase* source, int64_t* newId) {
    Invalidate();
    return recordops::CopyRecord(*this, source, "FSD_ID", newId);
}

// ---- sub-table names ----

int CDBFieldSetTableTable::GetIndexInfo(TAG4INFOS* tags, std::string* keyFieldName, int* createFlags, const char*) {
    if (tags) tag4infoAdd(tags, "NAME_TAG", "NAME", ".NOT. DELETED()", r4unique, 0);
    *keyFieldName = "FS_TABL_ID";
    *createFlags = 0;
    return CDBS_SUCCESS;
}

int CDBFieldSetTableTable::CreateTable(const char* path, int flags) {
    return recordops::CreateLayout(*this, path, flags, {{"NAME", 'C', 240}});
}

void CDBFieldSetTableTable::Fill(CDBFieldSetTableRec& record) {
    record.ID = GetInt64Field("FS_TABL_ID");
    record.Name = Trimmed(win::WideToUtf8(GetStringField("NAME")));
    record.Timestamp = recordops::ReadStamp(*this);
}

int CDBFieldSetTableTable::GetIDByName(const char* name, int64_t* id) {
    DATA4* data = GetData();
    if (!data) return CDBS_TABLE_NOT_OPEN;
    TAG4* tag = GetTag("NAME_TAG");
    if (!tag) return CDBS_TAG_NOT_FOUND;
    d4tagSelect(data, tag);
    // The key padded to the field: a seek of a shorter text would stop at a longer name.
    std::string key = win::TruncateUtf8(name ? name : "", 240);
    key.resize(240, ' ');
    int r = d4seekN(data, key.data(), int(key.size()));
    if (r < 0) return MapCodeBaseResult(r);
    if (r != 0) return CDBS_NOT_FOUND;
    *id = GetInt64Field("FS_TABL_ID");
    return CDBS_SUCCESS;
}

int CDBFieldSetTableTable::AddRecord(CDBFieldSetTableRec& record) {
    std::string name = Trimmed(record.Name);
    bool found = false;
    int result = recordops::FindFirst(
        *this, "UPPER(LTRIM(NAME)) = " + recordops::PaddedLiteral(*this, "NAME", UpperWide(name)), &found);
    if (result != CDBS_SUCCESS) return result;
    if (found) {
        record.ID = GetInt64Field("FS_TABL_ID");
        return CDBS_ALREADY_EXISTS;
    }
    result = recordops::Append(*this, [&] { return SetStringField("NAME", win::Utf8ToWide(name).c_str()); });
    if (result == CDBS_SUCCESS) {
        record.ID = GetInt64Field("FS_TABL_ID");
        record.Timestamp = recordops::ReadStamp(*this);
    }
    return result;
}

int CDBFieldSetTableTable::EditRecord(CDBFieldSetTableRec& record) {
    return recordops::EditByID(*this, record.ID, record.Timestamp,
                               [&] { return SetStringField("NAME", win::Utf8ToWide(Trimmed(record.Name)).c_str()); });
}

int CDBFieldSetTableTable::GetRecord(int64_t id, CDBFieldSetTableRec& record) {
    int result = recordops::GoToID(*this, id);
    if (result == CDBS_SUCCESS) Fill(record);
    return result;
}

int CDBFieldSetTableTable::GetRecordList(CollectionClass<CDBFieldSetTableRec>& out) {
    return recordops::ListInto<CDBFieldSetTableRec>(*this, out, [&](CDBFieldSetTableRec& r) { Fill(r); });
}

// ---- joins to file types ----

int CDBJoinFieldSetFileTypeTable::GetIndexInfo(TAG4INFOS* tags, std::string* keyFieldName, int* createFlags,
                                               const char*) {
    return recordops::JoinIndexInfo(tags, keyFieldName, createFlags,
                                    {{"FSD_ID_TAG", "FSD_ID"}, {"FTYPID_TAG", "FILE_TP_ID"}});
}

int CDBJoinFieldSetFileTypeTable::CreateTable(const char* path, int flags) {
    return recordops::CreateLayout(*this, path, flags, {{"FSD_ID", 'B', 8}, {"FILE_TP_ID", 'B', 8}});
}

int CDBJoinFieldSetFileTypeTable::FindJoin(int64_t fieldSetId, int64_t fileTypeId, int* found, int64_t* joinId) {
    return recordops::FindJoin(*this, {"FSD_ID", fieldSetId, "FILE_TP_ID", fileTypeId}, found, joinId);
}

int CDBJoinFieldSetFileTypeTable::AddJoin(int64_t fieldSetId, int64_t fileTypeId) {
    return recordops::Append(*this, [&] {
        return recordops::SetJoinIds(*this, {"FSD_ID", fieldSetId, "FILE_TP_ID", fileTypeId});
    });
}

int CDBJoinFieldSetFileTypeTable::AddRecord(int64_t fieldSetId, int64_t fileTypeId, int64_t* joinId) {
    int found = 0;
    int result = FindJoin(fieldSetId, fileTypeId, &found, nullptr);
    if (result != CDBS_SUCCESS) return result;
    if (found) return CDBS_ALREADY_EXISTS;
    if (!m_fieldSets || !m_fileTypes) return CDBS_INVALID_ARGUMENT;
    for (auto [table, id] : {std::pair{m_fieldSets, fieldSetId}, std::pair{m_fileTypes, fileTypeId}}) {
        result = table->CheckIDExists(id);
        if (result == CDBS_ID_NOT_FOUND) return CDBS_JOIN_TARGET_MISSING;
        if (result != CDBS_SUCCESS) return result;
    }
    result = AddJoin(fieldSetId, fileTypeId);
    if (result == CDBS_SUCCESS && joinId) *joinId = GetInt64Field("ID");
    return result;
}

int CDBJoinFieldSetFileTypeTable::GetJoinIDsByFieldSet(int64_t fieldSetId, CDBIDVector& out) {
    return recordops::CollectIds(*this, "FSD_ID", fieldSetId, "ID", out);
}

int CDBJoinFieldSetFileTypeTable::GetFieldSetIDsByFileType(int64_t fileTypeId, CDBIDVector& out) {
    return recordops::CollectIds(*this, "FILE_TP_ID", fileTypeId, "FSD_ID", out);
}

int CDBJoinFieldSetFileTypeTable::GetJoinIDsByFileType(int64_t fileTypeId, CDBIDVector& out) {
    DATA4* data = GetData();
    if (!data) return CDBS_TABLE_NOT_OPEN;
    TAG4* tag = GetTag("FTYPID_TAG");
    if (!tag) return CDBS_TAG_NOT_FOUND;
    d4tagSelect(data, tag);
    int r = SeekDouble(fileTypeId);
    for (; r == 0; r = SeekNextDouble(fileTypeId))
        if (!d4deleted(data)) out.Add(GetInt64Field("ID"));
    return r < 0 ? MapCodeBaseResult(r) : CDBS_SUCCESS;
}

int64_t CDBJoinFieldSetFileTypeTable::Translate(CDBTableBase* table, int64_t id) {
    return recordops::MappedID(table, id);
}

int CDBJoinFieldSetFileTypeTable::FindImportMatch(CDBTableBase* source, int* found, int64_t* sourceId,
                                                  int64_t* existingId) {
    *sourceId = source->GetInt64Field("ID");
    return FindJoin(Translate(m_fieldSets, source->GetInt64Field("FSD_ID")),
                    Translate(m_fileTypes, source->GetInt64Field("FILE_TP_ID")), found, existingId);
}

int CDBJoinFieldSetFileTypeTable::AddImportedRecord(CDBTableBase* source, int64_t* newId, int) {
    return recordops::CopyJoinMapped(*this, source, {{"FSD_ID", m_fieldSets}, {"FILE_TP_ID", m_fileTypes}}, newId);
}

int CDBJoinFieldSetFileTypeTable::AppendRecordCopy(CDBTableBase* source, int64_t* newId) {
    return recordops::CopyRecord(*this, source, "ID", newId);
}
