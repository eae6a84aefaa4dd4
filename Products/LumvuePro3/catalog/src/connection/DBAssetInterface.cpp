/*
 * Carries out the asset operations of a catalog connection: it checks the arguments, fetches the
 * tables from the core's table manager and hands the work to the asset table. Simple calls go
 * through ifops::Change or ifops::Read, while those that touch several tables or records make
 * their own checks and stop at the first code they do not expect. The list forms of GetAssetInfo
 * build on the single-record one, except the field set form, which reads the table itself so that
 * it can retry. CopyAsset is put together from GetAssetInfo and AddAsset, and deleting a folder's
 * assets repeats the single delete. The tables and the suppression flag belong to the core.
 */
#include "Catalog/connection/DBAssetInterface.h"

#include <chrono>
#include <memory>
#include <thread>

#include "Catalog/CatalogNames.h"
#include "Catalog/connection/DBFieldSetInterface.h"
#include "Catalog/connection/DBThumbnailInterface.h"
#include "Catalog/tables/DBAssetTable.h"
#include "Catalog/tables/DBFieldDefnTables.h"
#include "Catalog/tables/DBFieldInfo.h"
#include "Catalog/tables/DBFolderPath.h"
#include "Catalog/tables/DBFolderTable.h"
#include "Catalog/tables/DBJoinCategoryAssetTable.h"
#include "Catalog/tables/DBJoinSyncDeviceAssetTable.h"
#include "Catalog/tables/DBTypeTables.h"
#include "InterfaceOps.h"
#include "XBase/XBase.h"

using ifops::Report;

namespace {

// Null when there is no table manager or the asset table is not open. Methods that use the result
// directly test it first and report CDBS_TABLE_NOT_OPEN.
CDBAssetTable* Assets(CDBConnectionCore* core) {
    CDBTableManager* m = ifops::Tables(core);
    return m ? m->GetAssetTable() : nullptr;
}

CDBFieldInfo FieldInfo(CDBConnectionCore* core) {
    CDBTableManager* m = ifops::Tables(core);
    return CDBFieldInfo(m ? m->GetFieldSetFieldTable() : nullptr, m ? m->GetJoinFieldDefnTable() : nullptr);
}

// Keeps the core's suppression flag set for a scope and restores the earlier value.
class SuppressNotifications {
public:
    // The earlier value is kept rather than assumed to be 0, so scopes can nest: an inner one that
    // finds 1 puts back 1, and the outer one stays in force. The destructor does this on every
    // return path. The core must outlive the object.
    explicit SuppressNotifications(CDBConnectionCore* core)
        : m_core(core), m_earlier(core->AreNotificationsSuppressed()) {
        core->SetNotificationsSuppressed(1);
    }
    ~SuppressNotifications() { m_core->SetNotificationsSuppressed(m_earlier); }

private:
    CDBConnectionCore* m_core;
    int m_earlier;
};

}  // namespace

int CDBAssetInterface::AddAsset(CDBAssetRec* record) {
    return ifops::Change("CDBAssetInterface::AddAsset", GetCore(), Assets(GetCore()), record, [](auto& t, auto& r) {
        if (r.Name.empty()) return int(CDBS_INVALID_ARGUMENT);
        // Whatever masks the caller had set are overwritten, so an add does not depend on which
        // fields were marked as changed. The caller's record keeps the new masks.
        r.ChangedMask[0] = kAddMask1;
        r.ChangedMask[1] = kAddMask2;
        return t.AddRecord(r);
    });
}

// Unlike AddAsset, this leaves ChangedMask as the caller set it. The file type is looked up first,
// so a record naming an unknown type is refused before the asset table is touched.
int CDBAssetInterface::EditAsset(CDBAssetRec* record) {
    CDBFileTypeTable* types = ifops::Tables(GetCore())->GetFileTypeTable();
    return ifops::Change("CDBAssetInterface::EditAsset", GetCore(), Assets(GetCore()), record, [&](auto& t, auto& r) {
        if (r.Name.empty()) return int(CDBS_INVALID_ARGUMENT);
        if (!types) return int(CDBS_TABLE_NOT_OPEN);
        int result = types->CheckIDExists(r.FileTypeID);
        // The missing ID is that of the file type, not of the asset, so it gets a code of its own
        // that callers can tell from a missing asset.
        if (result == CDBS_ID_NOT_FOUND) return int(CDBS_REFERENCE_MISSING);
        return result == CDBS_SUCCESS ? t.EditRecord(r) : result;
    });
}

// Works through the records in order and stops at the first failure; records before it keep their
// updates. A missing asset is not a failure when addMissing is 0: with three records and the
// second missing, the second gets kStatusNotFound, the third is still updated, and the call
// succeeds with notFound set to 1.
int CDBAssetInterface::UpdateAssets(CDBAssetRec* records, int count, int* notFound, int addMissing, int reset) {
    const char* label = "CDBAssetInterface::UpdateAssets";
    if (!records || count < 0) return Report(label, CDBS_INVALID_ARGUMENT);
    if (int r = ifops::RefuseReadOnly(GetCore()); r != CDBS_SUCCESS) return Report(label, r);
    CDBAssetTable* assets = Assets(GetCore());
    if (!assets) return Report(label, CDBS_TABLE_NOT_OPEN);
    int missing = 0;
    int result = CDBS_SUCCESS;
    for (int i = 0; i < count && result == CDBS_SUCCESS; ++i) {
        CDBAssetRec& rec = records[i];
        rec.UpdateStatus = 0;
        result = assets->UpdateRecord(rec, reset);
        if (result != CDBS_NOT_FOUND) continue;
        ++missing;
        // Set for every missing record, also for one that is not added, so the caller gets it back
        // with this bit on.
        rec.ChangedMask[0] |= AssetMask1::FolderID;
        if (!addMissing) {
            rec.UpdateStatus = kStatusNotFound;
            result = CDBS_SUCCESS;
        } else if (rec.FolderID == 0 || rec.FileTypeID == 0 || rec.Name.empty()) {
            // The result stays CDBS_NOT_FOUND, which ends the loop, so later records are neither
            // tried nor have their UpdateStatus cleared.
            rec.UpdateStatus = kStatusNotAddable;  // and the call ends with 1017
        } else {
            result = assets->AddRecord(rec);
            if (result == CDBS_SUCCESS) rec.UpdateStatus = kStatusAdded;
        }
    }
    // Counts each record that was not found, including those then added. It is also filled in when
    // the loop ended early, but not when the call was refused before the loop.
    if (notFound) *notFound = missing;
    return Report(label, result);
}

int CDBAssetInterface::SetAssetFolder(int64_t assetId, int64_t folderId) {
    const char* label = "CDBAssetInterface::SetAssetFolder";
    if (assetId == 0 || folderId == 0) return Report(label, CDBS_INVALID_ARGUMENT);
    if (int r = ifops::RefuseReadOnly(GetCore()); r != CDBS_SUCCESS) return Report(label, r);
    CDBTableManager* m = ifops::Tables(GetCore());
    CDBAssetTable* assets = m->GetAssetTable();
    CDBTableBase* folders = m->GetFolderTable();
    if (!assets || !folders) return Report(label, CDBS_TABLE_NOT_OPEN);
    // The folder is checked here, before the asset changes, so that an asset cannot be pointed at
    // a folder ID that has no row. A missing folder is reported as CDBS_REFERENCE_MISSING, which
    // keeps it apart from a missing asset.
    int result = folders->CheckIDExists(folderId);
    if (result == CDBS_ID_NOT_FOUND) result = CDBS_REFERENCE_MISSING;
    return Report(label, result == CDBS_SUCCESS ? assets->SetAssetFolder(assetId, folderId) : result);
}

int CDBAssetInterface::DeleteAsset(int64_t assetId, int notify) {
    const char* label = "CDBAssetInterface::DeleteAsset";
    if (assetId == 0) return Report(label, CDBS_INVALID_ARGUMENT);
    return Report(label, DeleteAssetNoFolderCheck(assetId, 1, notify));
}

// Deletes one asset in a fixed order: find and lock it, mark its sync rows, delete it with its
// dependent rows, unlock, then notify. DeleteAsset and DeleteAssetsByFolderID both end up here.
int CDBAssetInterface::DeleteAssetNoFolderCheck(int64_t assetId, int, int notify) {
    const char* label = "CDBAssetInterface::DeleteAssetNoFolderCheck";
    if (assetId == 0) return Report(label, CDBS_INVALID_ARGUMENT);
    if (int r = ifops::RefuseReadOnly(GetCore()); r != CDBS_SUCCESS) return Report(label, r);
    CDBTableManager* m = ifops::Tables(GetCore());
    CDBAssetTable* assets = m->GetAssetTable();
    CDBJoinSyncDeviceAssetTable* syncJoins = m->GetJoinSyncDeviceAssetTable();
    if (!assets || !syncJoins) return Report(label, CDBS_TABLE_NOT_OPEN);
    // The asset is read and locked before anything that names it changes: a missing
    // asset or one that another connection holds is refused with all its data in place.
    int result = assets->AssetExists(assetId);
    // AssetExists leaves the table positioned on the asset's record, so the current record number
    // is the one to lock. Nothing may move the table between the two calls.
    if (result == CDBS_SUCCESS) result = assets->LockRecord(d4recNo(assets->GetData()));
    if (result != CDBS_SUCCESS) return Report(label, result);
    result = syncJoins->MarkDeletedByAsset(assetId);
    // An asset that was never synced has no such rows, which is no reason to keep it.
    if (result == CDBS_NOT_FOUND) result = CDBS_SUCCESS;
    // The table deletes the rows that name the asset and the Asset record last.
    if (result == CDBS_SUCCESS) result = assets->DeleteAsset(assetId, notify);
    // Runs whether or not the steps above succeeded, so the lock taken earlier does not outlast
    // the call. The result is passed through it, so an earlier failure is still what the caller
    // sees.
    result = assets->UnlockTable(result);
    // Sent after the unlock, and only for a completed delete, so that listeners who read the table
    // at once do not meet this call's lock.
    if (result == CDBS_SUCCESS && notify) m->NotifyChange(0xFF, 1);
    return Report(label, result);
}

// The folder's assets are collected before the first is deleted, so the deletes do not disturb the
// search. Each delete locks and notifies by itself. The first failure ends the loop, and the
// assets deleted until then stay deleted.
int CDBAssetInterface::DeleteAssetsByFolderID(int64_t folderId) {
    const char* label = "CDBAssetInterface::DeleteAssetsByFolderID";
    if (int r = ifops::RefuseReadOnly(GetCore()); r != CDBS_SUCCESS) return Report(label, r);
    CDBAssetTable* assets = Assets(GetCore());
    if (!assets) return Report(label, CDBS_TABLE_NOT_OPEN);
    CollectionClass<CDBAssetRec> found;
    int result = assets->GetAssetsInFolder(folderId, 1, found);
    for (CDBAssetRec* a = found.GetFirst(); a && result == CDBS_SUCCESS; a = found.GetNext())
        result = DeleteAssetNoFolderCheck(a->AssetID, 0, 1);
    return Report(label, result);
}

// Copies an asset in three steps: the record with its field values, its category joins, then its
// thumbnails. The order matters, because the joins and thumbnails need the ID the new record
// receives in the first step. On success the caller's record describes the copy, not the source.
int CDBAssetInterface::CopyAsset(int64_t sourceId, int64_t targetFolderId, const wchar_t* newName,
                                 CDBAssetRec* record) {
    const char* label = "CDBAssetInterface::CopyAsset";
    if (!record || !newName || !*newName || sourceId == 0 || targetFolderId == 0)
        return Report(label, CDBS_INVALID_ARGUMENT);
    if (int r = ifops::RefuseReadOnly(GetCore()); r != CDBS_SUCCESS) return Report(label, r);
    CDBTableManager* m = ifops::Tables(GetCore());
    CDBAssetTable* assets = m->GetAssetTable();
    CDBFieldSetFieldTable* fields = m->GetFieldSetFieldTable();
    CDBJoinCategoryAssetTable* categoryJoins = m->GetJoinCategoryAssetTable();
    CDBThumbnailInterface* thumbs = GetCore()->GetThumbnailInterface();
    if (!assets || !fields || !categoryJoins || !thumbs) return Report(label, CDBS_TABLE_NOT_OPEN);
    // Holds until the method returns, so the several adds below do not each send a notification.
    SuppressNotifications quiet(GetCore());

    // The multi-valued fields, and the sub-table fields whose table has a row of the source.
    CollectionClass<CDBFieldSetFieldRec> definitions;
    int result = fields->GetFieldList(definitions);
    CDBIDVector copied;
    for (CDBFieldSetFieldRec* d = definitions.GetFirst(); d && result == CDBS_SUCCESS; d = definitions.GetNext()) {
        if (d->DataType == kDBFieldMultiLookupList || d->DataType == kDBFieldMultiStringList) {
            copied.Add(d->ID);
        } else if (d->FieldSetTableID != 0) {
            // A sub-table in which the source has no row is left out, so its fields are neither
            // read nor carried over to the copy.
            if (assets->HasSubTableRecord(sourceId, d->FieldSetTableID)) copied.Add(d->ID);
        }
    }
    // Asks for the same masks that AddAsset writes with, so what is read here is what the add
    // needs.
    if (result == CDBS_SUCCESS) result = GetAssetInfo(sourceId, kAddMask1, kAddMask2, &copied, record);
    if (result == CDBS_SUCCESS) {
        // The ID and sort order belong to the source. They are cleared so that the add treats this
        // as a new record; afterwards AssetID holds the copy's own ID, which the steps below use.
        record->AssetID = 0;
        record->SortOrder = 0;
        record->FolderID = targetFolderId;
        record->Name = newName;
        if (record->FieldValues)
            for (CDBFieldValueBase* value : record->FieldValues->Values()) value->SetModified();
        result = AddAsset(record);
    }
    if (result == CDBS_SUCCESS) {
        CollectionClass<CDBJoinCategoryAssetRec> joins;
        result = categoryJoins->GetJoinsOfAsset(sourceId, joins);
        // An asset in no category is copied all the same.
        if (result == CDBS_NOT_FOUND) result = CDBS_SUCCESS;
        for (CDBJoinCategoryAssetRec* j = joins.GetFirst(); j && result == CDBS_SUCCESS; j = joins.GetNext()) {
            // The row read for the source is reused as the new one: without clearing its ID it
            // would still carry the identity of the source's join.
            j->ID = 0;
            j->AssetID = record->AssetID;
            j->SortOrder = 0;
            result = categoryJoins->AddRecord(*j);
        }
    }
    if (result == CDBS_SUCCESS) {
        // This walks the manager's own collection with its built-in position, so nothing called in
        // the loop may start another walk over the same definitions.
        for (CDBThumbDefnRec* d = m->GetThumbDefinitions().GetFirst(); d && result == CDBS_SUCCESS;
             d = m->GetThumbDefinitions().GetNext()) {
            CDBThumbnailRec thumb;
            result = thumbs->GetThumbnailInfo(d->ID, sourceId, &thumb);
            // The source need not have a thumbnail for every definition; a size it lacks is
            // skipped, and the others are still copied.
            if (result == CDBS_NOT_FOUND) {
                result = CDBS_SUCCESS;
                continue;
            }
            if (result != CDBS_SUCCESS) break;
            thumb.ID = 0;
            thumb.AssetID = record->AssetID;
            result = thumbs->AddThumbnail(&thumb);
        }
    }
    return Report(label, result);
}

// Reads one asset into the caller's record. With a null or empty fieldIds only the columns chosen
// by the masks are read; otherwise the value map is created if the record has none, and prepared
// for the wanted fields before the read fills it.
int CDBAssetInterface::GetAssetInfo(int64_t assetId, uint32_t mask1, uint32_t mask2, const CDBIDVector* fieldIds,
                                    CDBAssetRec* record) {
    const char* label = "CDBAssetInterface::GetAssetInfo";
    if (!record) return Report(label, CDBS_INVALID_ARGUMENT);
    CDBAssetTable* assets = Assets(GetCore());
    if (!assets) return Report(label, CDBS_TABLE_NOT_OPEN);
    CDBIDVector none;
    if (fieldIds && fieldIds->GetCount() > 0) {
        if (!record->FieldValues) record->FieldValues = std::make_unique<CDBFieldValueRecMap>();
        if (int r = InitFields(record->FieldValues.get(), fieldIds); r != CDBS_SUCCESS) return Report(label, r);
    }
    int result = assets->GetAssetWithFieldValues(assetId, mask1, mask2, fieldIds ? *fieldIds : none, *record, 1);
    // The path is not part of the table read: it is put together from the folders afterwards, and
    // only when the mask asks for it.
    if (result == CDBS_SUCCESS && (mask1 & AssetMask1::FullPath)) CDBFolderPath(GetCore()).FillAssetFolderPath(record);
    return Report(label, result);
}

// One asset that cannot be read, a missing one included, ends the call; records added to the
// collection before it stay there.
int CDBAssetInterface::GetAssetInfo(const int64_t* assetIds, int count, uint32_t mask1, uint32_t mask2,
                                    const CDBIDVector* fieldIds, CollectionClass<CDBAssetRec>* out) {
    const char* label = "CDBAssetInterface::GetAssetInfo";
    if (!out || (count > 0 && !assetIds)) return Report(label, CDBS_INVALID_ARGUMENT);
    for (int i = 0; i < count; ++i) {
        auto record = std::make_unique<CDBAssetRec>();
        int result = GetAssetInfo(assetIds[i], mask1, mask2, fieldIds, record.get());
        if (result != CDBS_SUCCESS) return Report(label, result);
        // The collection owns the record only if Add accepts it. When Add returns false, the
        // record stays with the unique_ptr and is freed.
        if (out->Add(assetIds[i], record.get())) record.release();
    }
    return Report(label, CDBS_SUCCESS);
}

// Fills records that the caller already holds. A missing asset is marked and skipped, so the call
// can succeed with some records unfilled: callers must look at each UpdateStatus. A null entry
// ends the call, with the records before it already filled.
int CDBAssetInterface::GetAssetInfo(std::vector<CDBAssetRec*>& records, uint32_t mask1, uint32_t mask2,
                                    const CDBIDVector* fieldIds) {
    const char* label = "CDBAssetInterface::GetAssetInfo";
    CDBAssetTable* assets = Assets(GetCore());
    if (!assets) return Report(label, CDBS_TABLE_NOT_OPEN);
    for (CDBAssetRec* rec : records) {
        if (!rec) return Report(label, CDBS_INVALID_ARGUMENT);
        rec->UpdateStatus = 0;
        int result = CDBS_SUCCESS;
        // A record without an ID is found by folder and name, and keeps the ID found, so a later
        // call can go straight to the asset.
        if (rec->AssetID == 0) result = assets->FindAssetByName(rec->FolderID, rec->Name.c_str(), &rec->AssetID);
        if (result == CDBS_SUCCESS) result = GetAssetInfo(rec->AssetID, mask1, mask2, fieldIds, rec);
        if (result == CDBS_NOT_FOUND) {
            rec->UpdateStatus = kStatusNotFound;
            continue;
        }
        if (result != CDBS_SUCCESS) return Report(label, result);
    }
    return Report(label, CDBS_SUCCESS);
}

int CDBAssetInterface::GetAssetInfo(const int64_t* assetIds, int count, int64_t fieldSetId, int withMemo,
                                    CollectionClass<CDBAssetRec>* out) {
    const char* label = "CDBAssetInterface::GetAssetInfo";
    if (!out || fieldSetId == 0 || (count > 0 && !assetIds)) return Report(label, CDBS_INVALID_ARGUMENT);
    CDBAssetTable* assets = Assets(GetCore());
    if (!assets) return Report(label, CDBS_TABLE_NOT_OPEN);
    for (int i = 0; i < count; ++i) {
        auto rec = std::make_unique<CDBAssetRec>();
        rec->FieldValues = std::make_unique<CDBFieldValueRecMap>();
        CDBIDVector ids;
        // Prepares the record's map and also fills ids with the fields of the set, which the read
        // below needs. Both are made afresh for each asset, since the map goes with its record.
        int result = InitFields(rec->FieldValues.get(), &ids, fieldSetId, withMemo);
        // Another program may be writing the asset: a few tries before giving up.
        for (int attempt = 0; result == CDBS_SUCCESS; ++attempt) {
            result = assets->GetAssetWithFieldValues(assetIds[i], kReadMask1, kReadMask2, ids, *rec, 1);
            // At most six reads with five pauses between them. An asset that is really missing
            // therefore costs 5 x 300 = 1500 ms before CDBS_NOT_FOUND is returned, and a lasting
            // engine error 5 x 200 = 1000 ms. Other codes are returned at once.
            if (attempt == 5 || (result != CDBS_ENGINE_ERROR && result != CDBS_NOT_FOUND)) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(result == CDBS_ENGINE_ERROR ? 200 : 300));
        }
        if (result != CDBS_SUCCESS) return Report(label, result);
        if (out->Add(assetIds[i], rec.get())) rec.release();
    }
    return Report(label, CDBS_SUCCESS);
}

// The field IDs are turned into column names once, before the loop over the assets. The records
// added to out are owned by the caller, including those already there when a later asset fails.
int CDBAssetInterface::GetAssetBasicInfo(const int64_t* assetIds, int count, const int64_t* fieldIds, int fieldCount,
                                         std::vector<CDBAssetBasicRec*>* out) {
    const char* label = "CDBAssetInterface::GetAssetBasicInfo";
    if (!out || (count > 0 && !assetIds) || (fieldCount > 0 && !fieldIds)) return Report(label, CDBS_INVALID_ARGUMENT);
    CDBAssetTable* assets = Assets(GetCore());
    CDBFieldSetFieldTable* fields = ifops::Tables(GetCore())->GetFieldSetFieldTable();
    if (!assets || !fields) return Report(label, CDBS_TABLE_NOT_OPEN);
    if (fieldCount > CDBAssetBasicRec::kExtraCount) return Report(label, CDBS_INVALID_ARGUMENT);
    std::vector<std::string> columns;
    for (int i = 0; i < fieldCount; ++i) {
        if (fieldIds[i] == 0) {
            // An ID of 0 keeps its place with an empty name, so the columns after it do not shift:
            // the IDs 5, 0, 7 fill the first and third extra values and leave the second unnamed.
            columns.emplace_back();
            continue;
        }
        CDBFieldSetFieldRec d;
        if (int r = fields->GetFieldByID(fieldIds[i], d); r != CDBS_SUCCESS) return Report(label, r);
        // Types from kDBFieldBinaryMemo upwards are refused, so the order of the data type values
        // matters here.
        if (d.DataType >= kDBFieldBinaryMemo) return Report(label, CDBS_INVALID_ARGUMENT);
        columns.push_back(d.ColumnName);
    }
    if (!columns.empty()) columns.resize(CDBAssetBasicRec::kExtraCount);  // by position; the rest unnamed
    for (int i = 0; i < count; ++i) {
        auto basic = std::make_unique<CDBAssetBasicRec>();
        if (int r = assets->GetAssetBasicInfo(assetIds[i], columns, 0, *basic); r != CDBS_SUCCESS) return Report(label, r);
        out->push_back(basic.release());
    }
    return Report(label, CDBS_SUCCESS);
}

int CDBAssetInterface::InitFields(CDBFieldValueRecMap* map, const int64_t* fieldIds, int count) {
    return Report("CDBAssetInterface::InitFields", FieldInfo(GetCore()).InitFields(map, fieldIds, count));
}

int CDBAssetInterface::InitFields(CDBFieldValueRecMap* map, const CDBIDVector* fieldIds) {
    return Report("CDBAssetInterface::InitFields", FieldInfo(GetCore()).InitFields(map, fieldIds));
}

// Works from a field set instead of a list: ids is an output here, filled with the fields that
// were prepared.
int CDBAssetInterface::InitFields(CDBFieldValueRecMap* map, CDBIDVector* ids, int64_t fieldSetId, int withMemo) {
    return Report("CDBAssetInterface::InitFields", FieldInfo(GetCore()).InitFields(map, ids, fieldSetId, withMemo));
}

// Hands the record to the table as it is: the name check and the filling of the masks done by
// AddAsset do not take place, so the caller must have set up the record.
int CDBAssetInterface::AddAssetDirect(CDBAssetRec* record) {
    return ifops::Change("CDBAssetInterface::AddAssetDirect", GetCore(), Assets(GetCore()), record,
                         [](auto& t, auto& r) { return t.AppendAsset(&r); });
}

int CDBAssetInterface::GetScanInfo(CollectionClass<CDBAssetRec>* assets, uint32_t mask1, uint32_t mask2,
                                   const CDBIDVector& definitionIDs, int checkThumbnails, int checkDefinition1,
                                   int requireExifScanned, int requireStateFlag, uint32_t boxWidth,
                                   uint32_t boxHeight, int32_t colourTransform, int orientationAware) {
    return ifops::Read("CDBAssetInterface::GetScanInfo", Assets(GetCore()), assets, [&](auto& t, auto& a) {
        return t.GetScanInfo(a, mask1, mask2, definitionIDs, checkThumbnails, checkDefinition1, requireExifScanned,
                             requireStateFlag, boxWidth, boxHeight, colourTransform, orientationAware);
    });
}

int CDBAssetInterface::GetOfflineEditList(CollectionClass<CDBAssetRec>* out, int wanted, uint32_t mask1,
                                          uint32_t mask2, const CDBIDVector& definitionIDs) {
    return ifops::Read("CDBAssetInterface::GetOfflineEditList", Assets(GetCore()), out, [&](auto& t, auto& o) {
        return t.GetOfflineEditList(o, wanted, mask1, mask2, definitionIDs);
    });
}

// Succeeds also when the table is not open, in which case no map is set. A null map has the effect
// of ClearImageTypeMap.
int CDBAssetInterface::SetImageTypeMap(const std::map<std::wstring, int32_t>* map) {
    if (CDBAssetTable* assets = Assets(GetCore())) assets->SetImageTypeMap(map);
    return CDBS_SUCCESS;
}

void CDBAssetInterface::ClearImageTypeMap() {
    if (CDBAssetTable* assets = Assets(GetCore())) assets->SetImageTypeMap(nullptr);
}

int CDBAssetInterface::GetRatingStatusList(const int64_t* assetIds, int count, std::map<int, int>* summary) {
    return ifops::Read("CDBAssetInterface::GetRatingStatusList", Assets(GetCore()), summary,
                       [&](auto& t, auto& s) { return t.GetRatingStatusList(assetIds, count, s); });
}

int CDBAssetInterface::UpdateFileAndImageTypes(CollectionClass<CDBUpdateFileAndImageTypeRec>* changes) {
    return ifops::Change("CDBAssetInterface::UpdateFileAndImageTypes", GetCore(), Assets(GetCore()), changes,
                         [](auto& t, auto& c) { return t.UpdateFileAndImageTypes(c); });
}

// Sends the same notification as a delete with notify set, for callers that made a run of changes
// quietly and want to announce them once.
int CDBAssetInterface::FireUpdateAssetsNotification() {
    if (CDBTableManager* m = ifops::Tables(GetCore())) m->NotifyChange(0xFF, 1);
    return Report("CDBAssetInterface::FireUpdateAssetsNotification", CDBS_SUCCESS);
}

// False also covers a closed table, a null name and a failed lookup, so it does not prove that the
// name is free.
bool CDBAssetInterface::AssetNameExists(int64_t folderId, const wchar_t* name) {
    CDBAssetTable* assets = Assets(GetCore());
    int64_t id = 0;
    return assets && name && assets->FindAssetByName(folderId, name, &id) == CDBS_SUCCESS;
}
