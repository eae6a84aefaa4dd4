/*
 * Records which asset lies on which sync device, with the file's path and date there. IS_DELETED
 * is a mark of its own, apart from xBase deletion: MarkDeletedByAsset sets it, and
 * DeleteMarkedBySyncDevice later deletes the marked rows of one device. Work on a device's rows
 * goes through ForEachOfDevice, which calls a visitor with each live row current. ImportFrom
 * filters, matches and adds source rows, relying on the id maps of the device and asset tables.
 */
#include "Catalog/tables/DBJoinSyncDeviceAssetTable.h"

#include <cinttypes>
#include <cstdio>

#include "Catalog/records/EntityRecords.h"
#include "RecordOps.h"
#include "Win/CaseMapping.h"
#include "XBase/XBase.h"

// The two single-id tags have no filter and so include deleted rows, which the walks must skip
// themselves. SAJ_TAG lists live rows only, so a deleted join does not block adding its pair
// again.
int CDBJoinSyncDeviceAssetTable::GetIndexInfo(TAG4INFOS* tags, std::string* keyFieldName, int* createFlags,
                                              const char*) {
    if (tags) {
        tag4infoAdd(tags, "SYD_ID_TAG", "SYNCDEV_ID", nullptr, 0, 0);
        tag4infoAdd(tags, "ASS_ID_TAG", "ASSET_ID", nullptr, 0, 0);
        tag4infoAdd(tags, "SAJ_TAG", "STRZERO(SYNCDEV_ID,17)+STRZERO(ASSET_ID,17)", ".NOT. DELETED()", 0, 0);
    }
    *keyFieldName = "ID";
    *createFlags = 0;
    return CDBS_SUCCESS;
}

int CDBJoinSyncDeviceAssetTable::CreateTable(const char* path, int flags) {
    return recordops::CreateLayout(*this, path, flags,
                                   {{"SYNCDEV_ID", 'B', 8},
                                    {"ASSET_ID", 'B', 8},
                                    {"FOLDER_ID", 'B', 8},
                                    {"IS_DELETED", 'I', 4},
                                    {"DEVFILEPTH", 'M', 0},
                                    {"DEVFILEDTE", '7', 8}});
}

// Has to match the SAJ_TAG expression digit for digit: each id is padded with zeros to 17 places,
// the device first.
std::string CDBJoinSyncDeviceAssetTable::PairKey(int64_t deviceId, int64_t assetId) {
    char key[48];
    std::snprintf(key, sizeof key, "%017" PRId64 "%017" PRId64, deviceId, assetId);
    return key;
}

// Reads the current row, so the caller must have positioned the table.
void CDBJoinSyncDeviceAssetTable::ReadJoinRecord(CDBJoinSyncDeviceAssetRec& record) {
    record.ID = GetInt64Field("ID");
    record.SyncDeviceID = GetInt64Field("SYNCDEV_ID");
    record.AssetID = GetInt64Field("ASSET_ID");
    record.IsDeleted = DBTriState(GetIntField("IS_DELETED"));
    GetMemoString("DEVFILEPTH", record.DeviceFilePath);
    FILETIME when;
    GetDateTimeField("DEVFILEDTE", &when);
    record.DeviceFileDate.Set(when);
    record.Timestamp = recordops::ReadStamp(*this);
}

// A hit leaves the table on the row, which EditRecord then locks and changes.
int CDBJoinSyncDeviceAssetTable::FindPair(int64_t deviceId, int64_t assetId, int* found) {
    *found = 0;
    DATA4* data = GetData();
    if (!data) return CDBS_TABLE_NOT_OPEN;
    TAG4* tag = GetTag("SAJ_TAG");
    if (!tag) return CDBS_TAG_NOT_FOUND;
    d4tagSelect(data, tag);
    *found = SeekString(PairKey(deviceId, assetId)) == 0;
    return CDBS_SUCCESS;
}

// An AssetID of 0 stands for a device file without an asset. Such a record skips the pair and
// asset checks, so one device can have several of them. The device table is needed in every case.
int CDBJoinSyncDeviceAssetTable::AddRecord(CDBJoinSyncDeviceAssetRec& record) {
    if (!m_devices || (record.AssetID != 0 && !m_assets)) return CDBS_INVALID_ARGUMENT;
    if (record.AssetID != 0) {
        int found = 0;
        int result = FindPair(record.SyncDeviceID, record.AssetID, &found);
        if (result != CDBS_SUCCESS) return result;
        if (found) return CDBS_ALREADY_EXISTS;
        if ((result = m_assets->CheckIDExists(record.AssetID)) != CDBS_SUCCESS) return result;
    }
    if (int result = m_devices->CheckIDExists(record.SyncDeviceID); result != CDBS_SUCCESS) return result;
    int result = recordops::Append(*this, [&] {
        int r = SetInt64Field("SYNCDEV_ID", record.SyncDeviceID);
        if (r == CDBS_SUCCESS) r = SetInt64Field("ASSET_ID", record.AssetID);
        // The field stores two states: whatever IsDBYes does not accept is written as 0.
        if (r == CDBS_SUCCESS) r = SetIntField("IS_DELETED", IsDBYes(record.IsDeleted) ? 1 : 0);
        if (r == CDBS_SUCCESS) r = SetMemoString("DEVFILEPTH", record.DeviceFilePath.c_str());
        if (r == CDBS_SUCCESS) r = recordops::SetDateTime(*this, "DEVFILEDTE", record.DeviceFileDate);
        return r;
    });
    if (result == CDBS_SUCCESS) {
        record.ID = GetInt64Field("ID");
        record.Timestamp = recordops::ReadStamp(*this);
    }
    return result;
}

// Finds the row by device and asset, not by record.ID, so the pair itself cannot be changed here.
int CDBJoinSyncDeviceAssetTable::EditRecord(CDBJoinSyncDeviceAssetRec& record) {
    int found = 0;
    int result = FindPair(record.SyncDeviceID, record.AssetID, &found);
    if (result != CDBS_SUCCESS) return result;
    if (!found) return CDBS_NOT_FOUND;
    result = LockRecord(d4recNo(GetData()));
    if (result != CDBS_SUCCESS) return result;
    result = SetIntField("IS_DELETED", IsDBYes(record.IsDeleted) ? 1 : 0);
    if (result == CDBS_SUCCESS) result = SetMemoString("DEVFILEPTH", record.DeviceFilePath.c_str());
    if (result == CDBS_SUCCESS) result = recordops::SetDateTime(*this, "DEVFILEDTE", record.DeviceFileDate);
    // After a failed field the changed flag is cleared instead, so the partly edited buffer is not
    // flushed later.
    if (result == CDBS_SUCCESS) result = WriteRecord();
    else d4changed(GetData(), 0);
    return UnlockTable(result);
}

int CDBJoinSyncDeviceAssetTable::GetRecordByID(int64_t id, CDBJoinSyncDeviceAssetRec& record) {
    int result = recordops::GoToID(*this, id);
    if (result == CDBS_SUCCESS) ReadJoinRecord(record);
    return result;
}

// visit returns CDBS_SUCCESS to go on; another value ends the walk and becomes the result. It must
// leave the current row and the selected tag alone, since SeekNextDouble continues from them. It
// may delete the row, because SYD_ID_TAG keeps deleted rows and the walk does not lose its place.
template <class Fn>
int CDBJoinSyncDeviceAssetTable::ForEachOfDevice(int64_t deviceId, bool missingIsError, Fn visit) {
    DATA4* data = GetData();
    if (!data) return CDBS_TABLE_NOT_OPEN;
    TAG4* tag = GetTag("SYD_ID_TAG");
    if (!tag) return CDBS_TAG_NOT_FOUND;
    d4tagSelect(data, tag);
    int r = SeekDouble(deviceId);
    if (r < 0) return MapCodeBaseResult(r);
    // The seek sees deleted rows too, so a device whose rows are all deleted already still counts
    // as present and gives CDBS_SUCCESS.
    if (r != 0) return missingIsError ? CDBS_NOT_FOUND : CDBS_SUCCESS;
    for (; r == 0; r = SeekNextDouble(deviceId)) {
        if (d4deleted(data)) continue;
        if (int result = visit(); result != CDBS_SUCCESS) return result;
    }
    return r < 0 ? MapCodeBaseResult(r) : CDBS_SUCCESS;
}

int CDBJoinSyncDeviceAssetTable::GetListBySyncDevice(int64_t deviceId, int markedOnly,
                                                     CollectionClass<CDBJoinSyncDeviceAssetRec>& out) {
    return ForEachOfDevice(deviceId, false, [&] {
        // The casts give every return of the lambda the type int, which its deduced return type
        // requires.
        if (markedOnly && GetIntField("IS_DELETED") != 1) return int(CDBS_SUCCESS);
        auto record = std::make_unique<CDBJoinSyncDeviceAssetRec>();
        ReadJoinRecord(*record);
        // Ownership passes to the collection only if Add accepts the record.
        if (out.Add(record->ID, record.get())) record.release();
        return int(CDBS_SUCCESS);
    });
}

namespace {

// d4delete only marks the row in the buffer; WriteRecord puts the mark in the file while the lock
// is held.
int DeleteCurrent(CDBTableBase& t) {
    int result = t.LockRecord(d4recNo(t.GetData()));
    if (result == CDBS_SUCCESS) result = t.MapCodeBaseResult(d4delete(t.GetData()));
    if (result == CDBS_SUCCESS) result = t.WriteRecord();
    return t.UnlockTable(result);
}

}  // namespace

// A device without rows is an error here, but not in DeleteMarkedBySyncDevice, where having
// nothing to remove is a normal outcome. In both, a failed delete ends the walk and leaves earlier
// deletions in place.
int CDBJoinSyncDeviceAssetTable::DeleteBySyncDevice(int64_t deviceId) {
    return ForEachOfDevice(deviceId, true, [&] { return DeleteCurrent(*this); });
}

int CDBJoinSyncDeviceAssetTable::DeleteMarkedBySyncDevice(int64_t deviceId) {
    return ForEachOfDevice(deviceId, false,
                           [&] { return GetIntField("IS_DELETED") == 1 ? DeleteCurrent(*this) : int(CDBS_SUCCESS); });
}

int CDBJoinSyncDeviceAssetTable::MarkDeletedByAsset(int64_t assetId) {
    DATA4* data = GetData();
    if (!data) return CDBS_TABLE_NOT_OPEN;
    TAG4* tag = GetTag("ASS_ID_TAG");
    if (!tag) return CDBS_TAG_NOT_FOUND;
    d4tagSelect(data, tag);
    int r = SeekDouble(assetId);
    for (; r == 0; r = SeekNextDouble(assetId)) {
        if (d4deleted(data)) continue;
        // A join another writer holds stays unmarked; the walk goes on.
        if (LockRecord(d4recNo(data)) != CDBS_SUCCESS) continue;
        // Neither the tag's key nor a filter uses IS_DELETED, so the row keeps its place in
        // ASS_ID_TAG and the walk can continue from it.
        int result = SetIntField("IS_DELETED", 1);
        if (result == CDBS_SUCCESS) result = WriteRecord();
        if ((result = UnlockTable(result)) != CDBS_SUCCESS) return result;
    }
    return r < 0 ? MapCodeBaseResult(r) : CDBS_SUCCESS;
}

// Gives 0 for a null table or an id without a mapping. If the map holds 12 -> 40, then 12 gives 40
// and 13 gives 0.
int64_t CDBJoinSyncDeviceAssetTable::Translate(CDBTableBase* table, int64_t id) const {
    if (!table) return 0;
    auto it = table->GetIDMap().find(id);
    return it == table->GetIDMap().end() ? 0 : it->second;
}

int CDBJoinSyncDeviceAssetTable::IsImportWanted(CDBTableBase* source, int* wanted) {
    *wanted = Translate(m_devices, source->GetInt64Field("SYNCDEV_ID")) != 0;
    return CDBS_SUCCESS;
}

// Matches on device and path, ignoring case, and does not compare the asset. An existing row for
// the same file on that device is therefore a match even if it names another asset.
int CDBJoinSyncDeviceAssetTable::FindImportMatch(CDBTableBase* source, int* found, int64_t* sourceId,
                                                 int64_t* existingId) {
    *found = 0;
    *sourceId = source->GetInt64Field("ID");
    std::wstring path;
    source->GetMemoString("DEVFILEPTH", path);
    path = win::SimpleUpperWide(path);
    int64_t device = Translate(m_devices, source->GetInt64Field("SYNCDEV_ID"));
    // The path is a memo: the query narrows to the device, the whole path compares here.
    int result = recordops::ForEachMatch(*this, "SYNCDEV_ID = " + std::to_string(device), [&] {
        std::wstring stored;
        GetMemoString("DEVFILEPTH", stored);
        if (win::SimpleUpperWide(stored) != path) return int(CDBS_SUCCESS);
        *found = 1;
        *existingId = GetInt64Field("ID");
        return int(CDBS_CANCELLED);  // stops the walk on the match
    });
    // A match stops the walk with CDBS_CANCELLED, so found has to outrank the walk's result.
    return *found ? CDBS_SUCCESS : result;
}

// The source must be of this same class, because its own ReadJoinRecord reads the row.
int CDBJoinSyncDeviceAssetTable::AddImportedRecord(CDBTableBase* source, int64_t* newId, int) {
    auto* joins = dynamic_cast<CDBJoinSyncDeviceAssetTable*>(source);
    if (!joins) return CDBS_INVALID_ARGUMENT;
    CDBJoinSyncDeviceAssetRec record;
    joins->ReadJoinRecord(record);
    // An asset without a mapping becomes 0, which AddRecord accepts as a join without an asset, so
    // the device's file entry is kept.
    record.AssetID = Translate(m_assets, record.AssetID);
    record.SyncDeviceID = Translate(m_devices, record.SyncDeviceID);
    // The add's own answer and id: a refused join maps to nothing.
    int result = AddRecord(record);
    if (result == CDBS_SUCCESS) *newId = record.ID;
    return result;
}

int CDBJoinSyncDeviceAssetTable::AppendRecordCopy(CDBTableBase* source, int64_t* newId) {
    return recordops::CopyRecord(*this, source, "ID", newId);
}

int CDBJoinSyncDeviceAssetTable::ImportFrom(CDBTableBase* source, int, CDBProgress* progress) {
    // Joins of devices we knew already, and joins we hold already, stay out.
    return WalkImportSource(source, progress, [&] {
        int wanted = 0, found = 0;
        int64_t sourceId = 0, existingId = 0, newId = 0;
        // The order matters: the wanted test spares unwanted rows the path search, and
        // FindImportMatch fills sourceId, which MapImportedId needs after the add.
        int result = IsImportWanted(source, &wanted);
        if (result == CDBS_SUCCESS && wanted) result = FindImportMatch(source, &found, &sourceId, &existingId);
        // CDBS_NOT_SUPPORTED is turned into success, so a row with that answer does not count as a
        // failure of the import.
        if (result != CDBS_SUCCESS || !wanted || found) return result == CDBS_NOT_SUPPORTED ? int(CDBS_SUCCESS) : result;
        result = AddImportedRecord(source, &newId, 0);
        if (result == CDBS_SUCCESS) MapImportedId(sourceId, newId);
        return result == CDBS_NOT_SUPPORTED ? int(CDBS_SUCCESS) : result;
    });
}
