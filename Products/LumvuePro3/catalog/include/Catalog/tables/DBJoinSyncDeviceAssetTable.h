// Which asset has a copy on which sync device, where and since when. A join of a removed
// asset is marked first, so that the next synchronisation still finds the device file,
// and deleted on request afterwards.
#pragma once

#include <cstdint>
#include <string>

#include "Catalog/tables/DBTableBase.h"
#include "Foundation/CollectionClass.h"

class CDBJoinSyncDeviceAssetRec;

class CDBJoinSyncDeviceAssetTable : public CDBTableBase {
public:
    // The device and asset tables whose ids the joins name (checked on add; their id maps
    // translate a merge).
    CDBJoinSyncDeviceAssetTable(CDBConnectionCore* core, CDBTableBase* devices, CDBTableBase* assets)
        : CDBTableBase(core), m_devices(devices), m_assets(assets) {}
    // The asset table, made after the join tables.
    void SetAssetTable(CDBTableBase* assets) { m_assets = assets; }

    int Create() override { return CreateTable("JoinSyncDeviceAsset", 0); }
    int Open(int flag) override { return OpenByName("JoinSyncDeviceAsset", flag); }
    int GetIndexInfo(TAG4INFOS* tags, std::string* keyFieldName, int* createFlags, const char* alias) override;
    int CreateTable(const char* path, int flags) override;
    // Only joins of devices new to this catalog; a join matches by device and the whole
    // device path without case.
    int ImportFrom(CDBTableBase* source, int flags, CDBProgress* progress) override;
    int IsImportWanted(CDBTableBase* source, int* wanted) override;
    int FindImportMatch(CDBTableBase* source, int* found, int64_t* sourceId, int64_t* existingId) override;
    int AddImportedRecord(CDBTableBase* source, int64_t* newId, int flags) override;
    int AppendRecordCopy(CDBTableBase* source, int64_t* newId) override;

    // 1016 for an existing pair (an asset id of 0 is never a pair), 1057 for a missing
    // asset or device.
    int AddRecord(CDBJoinSyncDeviceAssetRec& record);
    // Writes the mark, path and date of the record's pair.
    int EditRecord(CDBJoinSyncDeviceAssetRec& record);
    int GetRecordByID(int64_t id, CDBJoinSyncDeviceAssetRec& record);
    int FindPair(int64_t deviceId, int64_t assetId, int* found);
    int GetListBySyncDevice(int64_t deviceId, int markedOnly, CollectionClass<CDBJoinSyncDeviceAssetRec>& out);
    int DeleteBySyncDevice(int64_t deviceId);
    int MarkDeletedByAsset(int64_t assetId);
    int DeleteMarkedBySyncDevice(int64_t deviceId);

    static std::string PairKey(int64_t deviceId, int64_t assetId);

private:
    void ReadJoinRecord(CDBJoinSyncDeviceAssetRec& record);
    int64_t Translate(CDBTableBase* table, int64_t id) const;
    // Calls `visit` on each record of the device (deleted ones passed over) until it fails.
    template <class Fn>
    int ForEachOfDevice(int64_t deviceId, bool missingIsError, Fn visit);

    CDBTableBase* m_devices;
    CDBTableBase* m_assets;
};
