// The devices the catalog synchronises with, the activities and the joins of activities
// to assets with their per-month counts.
#pragma once

#include <cstdint>
#include <string>

#include "Catalog/tables/DBTableBase.h"
#include "Foundation/CollectionClass.h"

class CDBSyncDeviceRec;
class CDBActivityRec;
class CDBJoinActivityAssetRec;
class CDBDateCountRec;

class CDBSyncDeviceTable : public CDBTableBase {
public:
    explicit CDBSyncDeviceTable(CDBConnectionCore* core) : CDBTableBase(core) {}

    int Create() override { return CreateTable("SyncDevice", 0); }
    int Open(int flag) override { return OpenByName("SyncDevice", flag); }
    int GetIndexInfo(TAG4INFOS* tags, std::string* keyFieldName, int* createFlags, const char* alias) override;
    int CreateTable(const char* path, int flags) override;
    // Matched devices map to 0 (their sync joins stay this catalog's); others are copied.
    int ImportFrom(CDBTableBase* source, int flags, CDBProgress* progress) override;
    // By the whole identity, without case.
    int FindImportMatch(CDBTableBase* source, int* found, int64_t* sourceId, int64_t* existingId) override;
    int AddImportedRecord(CDBTableBase* source, int64_t* newId, int flags) override {
        return AppendRecordCopy(source, newId);
    }
    int AppendRecordCopy(CDBTableBase* source, int64_t* newId) override;

    // Writes the record's own id when the table's numbering is off (a restore).
    int AddRecord(CDBSyncDeviceRec& record);
    int EditRecord(CDBSyncDeviceRec& record);
    // 1054 for a record whose stored rules length exceeds its rules.
    int GetRecord(int64_t id, CDBSyncDeviceRec& record);
    int GetRecordList(CollectionClass<CDBSyncDeviceRec>& out);

private:
    int Fill(CDBSyncDeviceRec& record);
    int Assign(const CDBSyncDeviceRec& record);
};

class CDBActivityTable : public CDBTableBase {
public:
    explicit CDBActivityTable(CDBConnectionCore* core) : CDBTableBase(core) {}

    int Create() override { return CreateTable("Activity", 0); }
    int Open(int flag) override { return OpenByName("Activity", flag); }
    int GetIndexInfo(TAG4INFOS* tags, std::string* keyFieldName, int* createFlags, const char* alias) override;
    int CreateTable(const char* path, int flags) override;
    // A merge skips every activity.
    int FindImportMatch(CDBTableBase*, int*, int64_t*, int64_t*) override { return CDBS_NOT_SUPPORTED; }
    int AppendRecordCopy(CDBTableBase* source, int64_t* newId) override;

    int AddRecord(CDBActivityRec& record);
    int EditRecord(CDBActivityRec& record);
    int GetRecordList(CollectionClass<CDBActivityRec>& out);
};

class CDBJoinActivityAssetTable : public CDBTableBase {
public:
    // The tables whose ids a join names, checked on add.
    CDBJoinActivityAssetTable(CDBConnectionCore* core, CDBTableBase* activities, CDBTableBase* assets)
        : CDBTableBase(core), m_activities(activities), m_assets(assets) {}
    // The asset table, made after the join tables.
    void SetAssetTable(CDBTableBase* assets) { m_assets = assets; }

    int Create() override { return CreateTable("JoinActivityAsset", 0); }
    int Open(int flag) override { return OpenByName("JoinActivityAsset", flag); }
    int GetIndexInfo(TAG4INFOS* tags, std::string* keyFieldName, int* createFlags, const char* alias) override;
    int CreateTable(const char* path, int flags) override;
    // A merge copies no activity joins.
    int ImportFrom(CDBTableBase*, int, CDBProgress*) override { return CDBS_SUCCESS; }
    int AppendRecordCopy(CDBTableBase* source, int64_t* newId) override;

    // 1057 when the activity (or a non-zero asset) does not exist.
    int AddRecord(CDBJoinActivityAssetRec& record);
    // Rewrites the join of the record's id, without the stamp check.
    int UpdateRecord(CDBJoinActivityAssetRec& record);
    int GetRecord(int64_t id, CDBJoinActivityAssetRec& record);
    int GetRecordList(CollectionClass<CDBJoinActivityAssetRec>& out);
    int GetJoinsByActivity(int64_t activityId, CollectionClass<CDBJoinActivityAssetRec>& out);
    int GetJoinsByAsset(int64_t assetId, CollectionClass<CDBJoinActivityAssetRec>& out);
    int GetJoinsByPair(int64_t activityId, int64_t assetId, CollectionClass<CDBJoinActivityAssetRec>& out);
    // Live joins of the pair; 1030 for a zero id.
    int CountJoins(int64_t activityId, int64_t assetId, int* count);
    int HasJoins(int64_t activityId, int* has);
    int DeleteJoinsByAsset(int64_t assetId);
    int DeleteJoinsByActivity(int64_t activityId);
    // One record per calendar month that has joins, keyed by its first join's date, with
    // the asset of every join of that month.
    int GetActivityDateCounts(CollectionClassBase<uint64_t, CDBDateCountRec>& out);

    // "%017lld%017lld": the AAJ_TAG key of a pair.
    static std::string PairKey(int64_t activityId, int64_t assetId);

private:
    void Fill(CDBJoinActivityAssetRec& record);
    int Assign(const CDBJoinActivityAssetRec& record);
    int JoinsByID(const char* tag, int64_t id, CollectionClass<CDBJoinActivityAssetRec>& out);
    int DeleteJoinsBy(const char* tag, int64_t id);

    CDBTableBase* m_activities;
    CDBTableBase* m_assets;
};
