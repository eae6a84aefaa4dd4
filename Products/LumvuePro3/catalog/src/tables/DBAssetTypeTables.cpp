/*
 * Stores the asset types and the table that joins them to file types. Both classes work on the
 * current record of an XBase table: a method first positions it by id, tag or expression, then
 * reads or writes fields by name, and leaves locking and appending mostly to recordops. The asset
 * type table matches imported records by name regardless of case. The join table maps the two ids
 * of an imported join through m_fileTypes and m_assetTypes before it compares or copies them, so
 * it needs both pointers and what their own imports recorded.
 */
#include "Catalog/tables/DBAssetTypeTables.h"

#include "Catalog/records/IDContainers.h"
#include "Catalog/records/TypeRecords.h"
#include "Catalog/tables/DBTypeTables.h"
#include "RecordOps.h"
#include "Win/CaseMapping.h"
#include "XBase/XBase.h"

// ---- asset types ----

int CDBAssetTypeTable::GetIndexInfo(TAG4INFOS* tags, std::string* keyFieldName, int* createFlags, const char*) {
    // A null tags means that the caller wants just the key field and the flags, which are set in
    // either case.
    if (tags) tag4infoAdd(tags, "NAME_TAG", "NAME", nullptr, 0, 0);
    *keyFieldName = "ASST_TP_ID";
    *createFlags = 0;
    return CDBS_SUCCESS;
}

int CDBAssetTypeTable::CreateTable(const char* path, int flags) {
    // ASST_TP_ID is not in this list although Fill reads it: GetIndexInfo names it as the key
    // field. NAME holds 20 characters and DESCR 80.
    return recordops::CreateLayout(*this, path, flags, {{"NAME", 'C', 20}, {"DESCR", 'C', 80}});
}

// Reads whatever record is current, so the caller has to position the table first.
void CDBAssetTypeTable::Fill(CDBAssetTypeRec& record) {
    record.ID = GetInt64Field("ASST_TP_ID");
    record.Name = GetStringField("NAME");
    record.Description = GetStringField("DESCR");
    record.Timestamp = recordops::ReadStamp(*this);
}

// On success the record comes back with its stored id and stamp; on failure it is left as the
// caller passed it.
int CDBAssetTypeTable::AddRecord(CDBAssetTypeRec& record) {
    int result = recordops::Append(*this, [&] {
        int r = SetStringField("NAME", record.Name.c_str());
        if (r == CDBS_SUCCESS) r = SetStringField("DESCR", record.Description.c_str());
        // With an auto-increment field the library numbers the record itself, so record.ID is
        // written only in a table that has none.
        if (r == CDBS_SUCCESS && !d4autoIncrementField(GetData())) r = SetInt64Field("ASST_TP_ID", record.ID);
        return r;
    });
    if (result == CDBS_SUCCESS) {
        // The appended record is still current here, which is how the id given by the table
        // reaches the caller.
        record.ID = GetInt64Field("ASST_TP_ID");
        record.Timestamp = recordops::ReadStamp(*this);
    }
    return result;
}

// Finds the record by record.ID and hands EditByID the stamp that the caller's copy holds. DESCR
// is not touched once setting NAME has failed.
int CDBAssetTypeTable::EditRecord(CDBAssetTypeRec& record) {
    return recordops::EditByID(*this, record.ID, record.Timestamp, [&] {
        int r = SetStringField("NAME", record.Name.c_str());
        return r == CDBS_SUCCESS ? SetStringField("DESCR", record.Description.c_str()) : r;
    });
}

int CDBAssetTypeTable::GetList(CollectionClass<CDBAssetTypeRec>& out) {
    return recordops::ListInto<CDBAssetTypeRec>(*this, out, [&](CDBAssetTypeRec& r) { Fill(r); });
}

// No match is a success with found at 0, and existingId is then not written. On a match this table
// stays on the matching record.
int CDBAssetTypeTable::FindImportMatch(CDBTableBase* source, int* found, int64_t* sourceId, int64_t* existingId) {
    *found = 0;
    *sourceId = source->GetInt64Field("ASST_TP_ID");
    // The name is upper-cased here and the field by UPPER in the expression, so that a source type
    // "raw" meets an existing "Raw": both are compared as "RAW".
    std::wstring name = win::SimpleUpperWide(source->GetStringField("NAME"));
    bool match = false;
    // A character field is filled up with blanks to its width, so the name is turned into a
    // literal padded for NAME.
    int result = recordops::FindFirst(*this, "UPPER(NAME) = " + recordops::PaddedLiteral(*this, "NAME", name), &match);
    if (result != CDBS_SUCCESS || !match) return result;
    *found = 1;
    *existingId = GetInt64Field("ASST_TP_ID");
    return CDBS_SUCCESS;
}

// Takes over just the description. The name already matched apart from its case, and the existing
// spelling stays.
int CDBAssetTypeTable::MergeImportedRecord(CDBTableBase* source, int64_t existingId, int) {
    int result = recordops::GoToID(*this, existingId);
    if (result != CDBS_SUCCESS) return result;
    // The lock goes by record number, so GoToID must have made the wanted record current before.
    result = LockRecord(d4recNo(GetData()));
    if (result != CDBS_SUCCESS) return result;
    result = SetStringField("DESCR", source->GetStringField("DESCR").c_str());
    if (result == CDBS_SUCCESS) result = WriteRecord();
    // Runs after a failed write as well, so the lock is released on each path that took it. The
    // result so far goes in, and what comes out is what the caller gets.
    return UnlockTable(result);
}

int CDBAssetTypeTable::AppendRecordCopy(CDBTableBase* source, int64_t* newId) {
    return recordops::CopyRecord(*this, source, "ASST_TP_ID", newId);
}

// ---- joins of asset types and file types ----

int CDBJoinAssetTypeFileTypeTable::GetIndexInfo(TAG4INFOS* tags, std::string* keyFieldName, int* createFlags,
                                                const char*) {
    // One tag for each id lets the joins be looked up from either side; HasAnyAssetType seeks in
    // FTYPID_TAG.
    return recordops::JoinIndexInfo(tags, keyFieldName, createFlags,
                                    {{"ATYPID_TAG", "ASST_TP_ID"}, {"FTYPID_TAG", "FILE_TP_ID"}});
}

int CDBJoinAssetTypeFileTypeTable::CreateTable(const char* path, int flags) {
    return recordops::CreateLayout(*this, path, flags, {{"FILE_TP_ID", 'B', 8}, {"ASST_TP_ID", 'B', 8}});
}

int CDBJoinAssetTypeFileTypeTable::FindJoin(int64_t fileTypeId, int64_t assetTypeId, int* found) {
    return recordops::FindJoin(*this, {"FILE_TP_ID", fileTypeId, "ASST_TP_ID", assetTypeId}, found, nullptr);
}

// Appends without looking for an equal join and without checking that the two types exist.
// AddRecord does both.
int CDBJoinAssetTypeFileTypeTable::AddRecordDirect(int64_t fileTypeId, int64_t assetTypeId) {
    return recordops::Append(*this, [&] {
        return recordops::SetJoinIds(*this, {"FILE_TP_ID", fileTypeId, "ASST_TP_ID", assetTypeId});
    });
}

int CDBJoinAssetTypeFileTypeTable::AddRecord(int64_t fileTypeId, int64_t assetTypeId, int64_t* joinId) {
    // Both type tables are needed to check the ids below.
    if (!m_assetTypes || !m_fileTypes) return CDBS_INVALID_ARGUMENT;
    // The first function decides whether a record may be appended, the second fills it. A result
    // other than success from the first, such as CDBS_ALREADY_EXISTS, keeps the second from adding
    // a join.
    int result = recordops::AppendUnique(
        *this,
        [&] {
            int found = 0;
            int r = FindJoin(fileTypeId, assetTypeId, &found);
            if (r != CDBS_SUCCESS) return r;
            // The cast keeps the return type of the lambda at int, since its return statements
            // must all deduce the same type.
            if (found) return int(CDBS_ALREADY_EXISTS);
            r = m_assetTypes->CheckIDExists(assetTypeId);
            return r == CDBS_SUCCESS ? m_fileTypes->CheckIDExists(fileTypeId) : r;
        },
        [&] { return recordops::SetJoinIds(*this, {"FILE_TP_ID", fileTypeId, "ASST_TP_ID", assetTypeId}); });
    // The new join is current after the append. With any other result, an existing join included,
    // joinId is left alone.
    if (result == CDBS_SUCCESS && joinId) *joinId = GetInt64Field("ID");
    return result;
}

int CDBJoinAssetTypeFileTypeTable::GetJoinIDsOfFileType(int64_t fileTypeId, CDBIDVector& out) {
    return recordops::CollectIds(*this, "FILE_TP_ID", fileTypeId, "ID", out);
}

int CDBJoinAssetTypeFileTypeTable::GetJoinIDsOfAssetType(int64_t assetTypeId, CDBIDVector& out) {
    return recordops::CollectIds(*this, "ASST_TP_ID", assetTypeId, "ID", out);
}

int CDBJoinAssetTypeFileTypeTable::GetFileTypesOfAssetType(int64_t assetTypeId,
                                                           CollectionClass<CDBFileTypeRec>& out) {
    // Checked first because each id found in the joins is looked up in the file type table.
    if (!m_fileTypes || !m_fileTypes->GetData()) return CDBS_TABLE_NOT_OPEN;
    CDBIDVector fileTypes;
    int result = recordops::CollectIds(*this, "ASST_TP_ID", assetTypeId, "FILE_TP_ID", fileTypes);
    if (result != CDBS_SUCCESS) return result;
    for (int i = 0; i < fileTypes.GetCount(); ++i) {
        if (recordops::GoToID(*m_fileTypes, fileTypes.GetAt(i)) != CDBS_SUCCESS) continue;  // a join of a deleted type
        auto record = std::make_unique<CDBFileTypeRec>();
        m_fileTypes->ReadRecord(*record);
        // Once Add succeeds, out owns the record and the unique_ptr lets go of it. If Add refuses
        // the id, the unique_ptr frees the record, while those added earlier stay in out.
        if (!out.Add(record->ID, record.get())) return CDBS_DUPLICATE_KEY;
        record.release();
    }
    return CDBS_SUCCESS;
}

// Tells whether the file type is joined to at least one of the given asset types. With a count of
// 0 the answer is no, and the array is not read.
int CDBJoinAssetTypeFileTypeTable::HasAnyAssetType(int64_t fileTypeId, const int64_t* assetTypeIds, int count,
                                                   int* found) {
    *found = 0;
    DATA4* data = GetData();
    if (!data) return CDBS_TABLE_NOT_OPEN;
    TAG4* tag = GetTag("FTYPID_TAG");
    if (!tag) return CDBS_TAG_NOT_FOUND;
    // The seeks below use the selected tag, so it has to be the one on FILE_TP_ID.
    d4tagSelect(data, tag);
    int r = SeekDouble(fileTypeId);
    // A seek result of 0 is an exact hit, a positive one means no further join of this file type,
    // and a negative one is an error. The loop ends early once a listed type is found.
    for (; r == 0 && !*found; r = SeekNextDouble(fileTypeId)) {
        // A deleted record remains in the file with a mark until the table is packed, so it is
        // passed over here.
        if (d4deleted(data)) continue;
        int64_t assetType = GetInt64Field("ASST_TP_ID");
        for (int i = 0; i < count; ++i)
            if (assetTypeIds[i] == assetType) *found = 1;
    }
    // Running out of joins is the normal end and no failure; found is then still 0.
    return r < 0 ? MapCodeBaseResult(r) : CDBS_SUCCESS;
}

int CDBJoinAssetTypeFileTypeTable::FindImportMatch(CDBTableBase* source, int* found, int64_t* sourceId,
                                                   int64_t* existingId) {
    *sourceId = source->GetInt64Field("ID");
    // The source ids belong to another catalog, so each is mapped to the id its type has here
    // before the search.
    int result = FindJoin(recordops::MappedID(m_fileTypes, source->GetInt64Field("FILE_TP_ID")),
                          recordops::MappedID(m_assetTypes, source->GetInt64Field("ASST_TP_ID")), found);
    // FindJoin leaves the table on the join it found, so ID can be read directly. existingId may
    // be null.
    if (*found && existingId) *existingId = GetInt64Field("ID");
    return result;
}

int CDBJoinAssetTypeFileTypeTable::AddImportedRecord(CDBTableBase* source, int64_t* newId, int) {
    // Each id field is paired with the table that maps it, because the copied ids would otherwise
    // point to types of the source catalog.
    return recordops::CopyJoinMapped(*this, source, {{"FILE_TP_ID", m_fileTypes}, {"ASST_TP_ID", m_assetTypes}}, newId);
}

int CDBJoinAssetTypeFileTypeTable::AppendRecordCopy(CDBTableBase* source, int64_t* newId) {
    // No type tables are passed, so unlike AddImportedRecord this does not map the two ids.
    return recordops::CopyRecord(*this, source, "ID", newId);
}
