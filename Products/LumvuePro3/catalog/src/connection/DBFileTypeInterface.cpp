/*
 * Maintains file types, asset types and the joins between the two. Each method takes its tables
 * from the connection core's table manager, and most pass on a single table's answer. The two
 * methods that delete one type first remove its joins and then the type itself, with a DeletionLog
 * to undo a failure between the steps. A file type is refused while assets or field sets still use
 * it, whereas an asset type is deleted without such a test.
 */
#include "Catalog/connection/DBFileTypeInterface.h"

#include "Catalog/records/AssetRecords.h"
#include "Catalog/records/IDContainers.h"
#include "Catalog/records/TypeRecords.h"
#include "Catalog/tables/DBAssetTable.h"
#include "Catalog/tables/DBAssetTypeTables.h"
#include "Catalog/tables/DBFieldSetTables.h"
#include "Catalog/tables/DBTypeTables.h"
#include "InterfaceOps.h"

using ifops::Report;

using ifops::Change;
using ifops::DeleteAll;

int CDBFileTypeInterface::GetFileTypeList(CollectionClass<CDBFileTypeRec>* out, const wchar_t* extensionFilter) {
    const char* label = "CDBFileTypeInterface::GetFileTypeList";
    if (!out) return Report(label, CDBS_INVALID_ARGUMENT);
    CDBFileTypeTable* table = ifops::Tables(GetCore())->GetFileTypeTable();
    return Report(label, table ? table->GetRecordList(extensionFilter, *out) : CDBS_TABLE_NOT_OPEN);
}

int CDBFileTypeInterface::AddFileType(CDBFileTypeRec* record) {
    return Change("CDBFileTypeInterface::AddFileType", GetCore(), ifops::Tables(GetCore())->GetFileTypeTable(), record,
                  [](auto& t, auto& r) { return t.AddRecord(r); });
}

int CDBFileTypeInterface::EditFileType(CDBFileTypeRec* record) {
    return Change("CDBFileTypeInterface::EditFileType", GetCore(), ifops::Tables(GetCore())->GetFileTypeTable(),
                  record, [](auto& t, auto& r) { return t.EditRecord(r); });
}

// Assets of this type and field sets offered to it block the deletion. Joins to asset types do
// not; they are deleted along with the type.
int CDBFileTypeInterface::DeleteFileType(int64_t fileTypeId) {
    const char* label = "CDBFileTypeInterface::DeleteFileType";
    if (int r = ifops::RefuseReadOnly(GetCore()); r != CDBS_SUCCESS) return Report(label, r);
    CDBTableManager* m = ifops::Tables(GetCore());
    CDBAssetTable* assets = m->GetAssetTable();
    CDBJoinFieldSetFileTypeTable* offers = m->GetJoinFieldSetFileTypeTable();
    CDBJoinAssetTypeFileTypeTable* joins = m->GetJoinAssetTypeFileTypeTable();
    CDBFileTypeTable* types = m->GetFileTypeTable();
    // The four tables are tested together, so a missing one is noticed before anything has been
    // deleted.
    if (!assets || !offers || !joins || !types) return Report(label, CDBS_TABLE_NOT_OPEN);

    // A file type in use stays, and says so.
    CollectionClass<CDBAssetRec> users;
    // CDBS_NOT_FOUND only means that nothing uses the type, so it is let through and the count
    // decides. The same holds for the two lookups of joins below.
    int result = assets->GetAssetsOfFileType(fileTypeId, users);
    if (result != CDBS_SUCCESS && result != CDBS_NOT_FOUND) return Report(label, result);
    if (users.GetCount() > 0) return Report(label, CDBS_IN_USE);
    CDBIDVector offered;
    result = offers->GetJoinIDsByFileType(fileTypeId, offered);
    if (result != CDBS_SUCCESS && result != CDBS_NOT_FOUND) return Report(label, result);
    if (offered.GetCount() > 0) return Report(label, CDBS_IN_USE);

    CDBIDVector joinIds;
    result = joins->GetJoinIDsOfFileType(fileTypeId, joinIds);
    if (result != CDBS_SUCCESS && result != CDBS_NOT_FOUND) return Report(label, result);
    ifops::DeletionLog log;
    // This overwrites a CDBS_NOT_FOUND left by the lookup, so a type without joins still goes on
    // to its own deletion. The joins come first, so that none is left pointing at a deleted type.
    result = log.DeleteAll(joins, joinIds);
    if (result == CDBS_SUCCESS) result = log.Delete(types, fileTypeId);
    return Report(label, result == CDBS_SUCCESS ? result : log.Undo(result));
}

int CDBFileTypeInterface::GetAssetTypeList(CollectionClass<CDBAssetTypeRec>* out) {
    const char* label = "CDBFileTypeInterface::GetAssetTypeList";
    if (!out) return Report(label, CDBS_INVALID_ARGUMENT);
    CDBAssetTypeTable* table = ifops::Tables(GetCore())->GetAssetTypeTable();
    return Report(label, table ? table->GetList(*out) : CDBS_TABLE_NOT_OPEN);
}

int CDBFileTypeInterface::AddAssetType(CDBAssetTypeRec* record) {
    return Change("CDBFileTypeInterface::AddAssetType", GetCore(), ifops::Tables(GetCore())->GetAssetTypeTable(),
                  record, [](auto& t, auto& r) { return t.AddRecord(r); });
}

int CDBFileTypeInterface::EditAssetType(CDBAssetTypeRec* record) {
    return Change("CDBFileTypeInterface::EditAssetType", GetCore(), ifops::Tables(GetCore())->GetAssetTypeTable(),
                  record, [](auto& t, auto& r) { return t.EditRecord(r); });
}

// Removes the asset type and its joins; the file types it was joined to stay. No force argument or
// CDBS_IN_USE answer exists here, so a caller who wants to warn about joined file types has to
// look for them beforehand, for instance with GetFileTypeListForAssetType.
int CDBFileTypeInterface::DeleteAssetType(int64_t assetTypeId) {
    const char* label = "CDBFileTypeInterface::DeleteAssetType";
    if (int r = ifops::RefuseReadOnly(GetCore()); r != CDBS_SUCCESS) return Report(label, r);
    CDBTableManager* m = ifops::Tables(GetCore());
    CDBJoinAssetTypeFileTypeTable* joins = m->GetJoinAssetTypeFileTypeTable();
    CDBAssetTypeTable* types = m->GetAssetTypeTable();
    if (!joins || !types) return Report(label, CDBS_TABLE_NOT_OPEN);
    CDBIDVector joinIds;
    int result = joins->GetJoinIDsOfAssetType(assetTypeId, joinIds);
    // An asset type without joins may answer CDBS_NOT_FOUND, which must not stop the deletion of
    // the type itself.
    if (result != CDBS_SUCCESS && result != CDBS_NOT_FOUND) return Report(label, result);
    ifops::DeletionLog log;
    result = log.DeleteAll(joins, joinIds);
    if (result == CDBS_SUCCESS) result = log.Delete(types, assetTypeId);
    return Report(label, result == CDBS_SUCCESS ? result : log.Undo(result));
}

// Can be repeated without harm: a join that already exists is reported as success, so the caller
// can't tell a new join from an old one.
int CDBFileTypeInterface::AddFileTypeToAssetType(int64_t fileTypeId, int64_t assetTypeId) {
    const char* label = "CDBFileTypeInterface::AddFileTypeToAssetType";
    if (int r = ifops::RefuseReadOnly(GetCore()); r != CDBS_SUCCESS) return Report(label, r);
    CDBTableManager* m = ifops::Tables(GetCore());
    CDBFileTypeTable* files = m->GetFileTypeTable();
    CDBAssetTypeTable* types = m->GetAssetTypeTable();
    CDBJoinAssetTypeFileTypeTable* joins = m->GetJoinAssetTypeFileTypeTable();
    if (!files || !types || !joins) return Report(label, CDBS_TABLE_NOT_OPEN);
    // Both ends of the join must exist before it is written. The loop reaches each table through
    // the base class and picks the ID that belongs to it; the first one missing ends the call with
    // CDBS_NOT_FOUND.
    for (CDBTableBase* table : {static_cast<CDBTableBase*>(files), static_cast<CDBTableBase*>(types)}) {
        int64_t id = table == files ? fileTypeId : assetTypeId;
        int result = table->CheckIDExists(id);
        if (result == CDBS_ID_NOT_FOUND) result = CDBS_NOT_FOUND;
        if (result != CDBS_SUCCESS) return Report(label, result);
    }
    // AddRecord needs a place for the new join's ID, but this method does not hand it on.
    // RemoveFileTypeFromAssetType finds the join again from the two type IDs.
    int64_t joinId = 0;
    int result = joins->AddRecord(fileTypeId, assetTypeId, &joinId);
    return Report(label, result == CDBS_ALREADY_EXISTS ? CDBS_SUCCESS : result);
}

int CDBFileTypeInterface::RemoveFileTypeFromAssetType(int64_t fileTypeId, int64_t assetTypeId) {
    const char* label = "CDBFileTypeInterface::RemoveFileTypeFromAssetType";
    if (int r = ifops::RefuseReadOnly(GetCore()); r != CDBS_SUCCESS) return Report(label, r);
    CDBJoinAssetTypeFileTypeTable* joins = ifops::Tables(GetCore())->GetJoinAssetTypeFileTypeTable();
    if (!joins) return Report(label, CDBS_TABLE_NOT_OPEN);
    // The asset type's joins, narrowed to those of the file type.
    CDBIDVector ofAssetType, ofFileType;
    int result = joins->GetJoinIDsOfAssetType(assetTypeId, ofAssetType);
    if (result == CDBS_SUCCESS) result = joins->GetJoinIDsOfFileType(fileTypeId, ofFileType);
    // Unlike in the deletions above, CDBS_NOT_FOUND is returned here: if either type has no joins,
    // there is none between them to remove.
    if (result != CDBS_SUCCESS) return Report(label, result);
    // With joins 4, 5 and 6 for the asset type and 2 and 5 for the file type, only 5 is left, and
    // only that join is deleted. An empty rest means that the two types were not joined.
    ofAssetType.Intersect(ofFileType);
    if (ofAssetType.GetCount() == 0) return Report(label, CDBS_NOT_FOUND);
    ifops::DeletionLog log;
    result = log.DeleteAll(joins, ofAssetType);
    return Report(label, result == CDBS_SUCCESS ? result : log.Undo(result));
}

int CDBFileTypeInterface::GetFileTypeListForAssetType(int64_t assetTypeId, CollectionClass<CDBFileTypeRec>* out) {
    const char* label = "CDBFileTypeInterface::GetFileTypeListForAssetType";
    if (!out) return Report(label, CDBS_INVALID_ARGUMENT);
    CDBJoinAssetTypeFileTypeTable* joins = ifops::Tables(GetCore())->GetJoinAssetTypeFileTypeTable();
    return Report(label, joins ? joins->GetFileTypesOfAssetType(assetTypeId, *out) : CDBS_TABLE_NOT_OPEN);
}

// Goes straight to the table, without the checks for existing IDs that AddFileTypeToAssetType
// makes, and without turning CDBS_ALREADY_EXISTS into success.
int CDBFileTypeInterface::AddFileTypeToAssetTypeDirect(int64_t fileTypeId, int64_t assetTypeId) {
    const char* label = "CDBFileTypeInterface::AddFileTypeToAssetTypeDirect";
    if (int r = ifops::RefuseReadOnly(GetCore()); r != CDBS_SUCCESS) return Report(label, r);
    CDBJoinAssetTypeFileTypeTable* joins = ifops::Tables(GetCore())->GetJoinAssetTypeFileTypeTable();
    return Report(label, joins ? joins->AddRecordDirect(fileTypeId, assetTypeId) : CDBS_TABLE_NOT_OPEN);
}

// Only the file type table is handed over, without the in-use tests of DeleteFileType. The joins
// have a call of their own, DeleteAllAssetTypeJoins, so clearing everything takes all three of
// these methods.
int CDBFileTypeInterface::DeleteAllFileTypes() {
    return DeleteAll("CDBFileTypeInterface::DeleteAllFileTypes", GetCore(),
                     ifops::Tables(GetCore())->GetFileTypeTable());
}

int CDBFileTypeInterface::DeleteAllAssetTypes() {
    return DeleteAll("CDBFileTypeInterface::DeleteAllAssetTypes", GetCore(),
                     ifops::Tables(GetCore())->GetAssetTypeTable());
}

int CDBFileTypeInterface::DeleteAllAssetTypeJoins() {
    return DeleteAll("CDBFileTypeInterface::DeleteAllAssetTypeJoins", GetCore(),
                     ifops::Tables(GetCore())->GetJoinAssetTypeFileTypeTable());
}
