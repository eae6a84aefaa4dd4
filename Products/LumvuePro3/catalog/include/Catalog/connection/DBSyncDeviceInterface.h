// The catalog's services for sync devices with their asset joins, and for activities
// with theirs.
#pragma once

#include <cstdint>

#include "Catalog/connection/DBInterfaceBase.h"
#include "Foundation/CollectionClass.h"

class CDBSyncDeviceRec;
class CDBJoinSyncDeviceAssetRec;
class CDBActivityRec;
class CDBJoinActivityAssetRec;
class CDBDateCountRec;

class CDBSyncDeviceInterface : public CDBInterfaceBase {
public:
    using CDBInterfaceBase::CDBInterfaceBase;

    int GetSyncDeviceList(CollectionClass<CDBSyncDeviceRec>* out);
    int AddSyncDevice(CDBSyncDeviceRec* record);
    int EditSyncDevice(CDBSyncDeviceRec* record);
    // The device's joins, then the device; a failure recalls the joins deleted so far.
    int DeleteSyncDevice(int64_t deviceId);
    int GetJoinSyncDeviceAssetListBySyncDevice(int64_t deviceId, int markedOnly,
                                               CollectionClass<CDBJoinSyncDeviceAssetRec>* out);
    int GetJoinSyncDeviceAssetInfo(int64_t joinId, CDBJoinSyncDeviceAssetRec* record);
    // 1016 for a second join of the same device and asset.
    int AddJoinSyncDeviceAsset(CDBJoinSyncDeviceAssetRec* record);
    int EditJoinSyncDeviceAsset(CDBJoinSyncDeviceAssetRec* record);
    int DeleteJoinSyncDeviceAsset(int64_t joinId);
    int DeleteJoinRecsMarkedForDeletion(int64_t deviceId);
};

class CDBActivityInterface : public CDBInterfaceBase {
public:
    using CDBInterfaceBase::CDBInterfaceBase;

    int GetActivityList(CollectionClass<CDBActivityRec>* out);
    int AddActivity(CDBActivityRec* record);
    int EditActivity(CDBActivityRec* record);
    // The activity's joins, then the activity; a failure recalls the joins deleted so far.
    int DeleteActivity(int64_t activityId);
    // The live joins of the pair, of one side when the other id is 0, or all of them.
    int GetJoinActivityAssetInfo(int64_t activityId, int64_t assetId, CollectionClass<CDBJoinActivityAssetRec>* out);
    int GetJoinActivityAssetInfo(int64_t joinId, CDBJoinActivityAssetRec* record);
    // Both ids are needed (1030, the count untouched).
    int GetJoinActivityAssetCount(int64_t activityId, int64_t assetId, int* count);
    // 1057 when the asset (a non-zero id) or the activity is missing.
    int AddJoinActivityAsset(CDBJoinActivityAssetRec* record);
    int EditJoinActivityAsset(CDBJoinActivityAssetRec* record);
    int DeleteJoinActivityAsset(int64_t joinId);
    // The joins grouped by the calendar month of their date.
    int GetActivityDateCount(int64_t, int64_t, CollectionClassBase<uint64_t, CDBDateCountRec>* out);
};
