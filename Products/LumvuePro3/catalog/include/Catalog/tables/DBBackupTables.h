// What the backup has written: one BackupUnit record per folder a backup writes (the
// first backup of a set, each further disc, each later update) and one JoinBackupAsset
// record per asset a unit holds.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Catalog/tables/DBTableBase.h"
#include "Win/WinTypes.h"

class CBackupInfo;
class CBackupAsset;
class CDBBackupRootTable;
class CDBIDVector;
class CDBJoinBackupAssetTable;

class CDBBackupUnitTable : public CDBTableBase {
public:
    CDBBackupUnitTable(CDBConnectionCore* core, CDBBackupRootTable* roots) : CDBTableBase(core), m_roots(roots) {}

    int Create() override { return CreateTable("BackupUnit", 0); }
    int Open(int flag) override { return OpenByName("BackupUnit", flag); }
    int GetIndexInfo(TAG4INFOS* tags, std::string* keyFieldName, int* createFlags, const char* alias) override;
    int CreateTable(const char* path, int flags) override;
    // A merge brings no backup records over.
    int ImportFrom(CDBTableBase*, int, CDBProgress* progress) override { return ReportImportProgress(progress); }

    // Adds a unit to the set of `masterUnitId` (> 0), else a new set with its root. The
    // unit's folder is the backup path's last component: fewer than two characters
    // answer 1048 and add nothing. The info's backup flags (Value1) go into BKU_TYPE.
    int AddBackupUnit(int64_t masterUnitId, CBackupInfo& info);
    // The current unit with its root's name, type, folder and full backup path.
    int GetBackupInfo(CBackupInfo& info);
    int GetBackupList(std::vector<CBackupInfo>& out);
    // The newest unit's date, or with a unit the newest other unit of its set; zero when
    // there is none.
    int GetPreviousBackupDate(FILETIME* out, const CBackupInfo* unit);
    int GetUnitIDsOfRoot(int64_t rootId, CDBIDVector* out);
    // The disc span of a unit; 1047 for a unit that is not there.
    int SetSpanID(int64_t unitId, int64_t spanId);
    // Deletes a unit (1017 when there is none) with its asset joins, and its set's root
    // when no other unit of the set is left.
    int RemoveBackupUnit(int64_t unitId, CDBJoinBackupAssetTable* joins);

private:
    CDBBackupRootTable* m_roots;
};

class CDBJoinBackupAssetTable : public CDBTableBase {
public:
    explicit CDBJoinBackupAssetTable(CDBConnectionCore* core) : CDBTableBase(core) {}

    int Create() override { return CreateTable("JoinBackupAsset", 0); }
    int Open(int flag) override { return OpenByName("JoinBackupAsset", flag); }
    int GetIndexInfo(TAG4INFOS* tags, std::string* keyFieldName, int* createFlags, const char* alias) override;
    int CreateTable(const char* path, int flags) override;
    int ImportFrom(CDBTableBase*, int, CDBProgress* progress) override { return ReportImportProgress(progress); }

    // Assets with an id of 0 or less are skipped; records added before a failure stay.
    int AddBackupAssets(int64_t unitId, const std::vector<CBackupAsset>& assets);
    // For each asset the newest of the units that lists it; a copy to restore when that
    // unit holds one.
    int GetRestoreAssets(CDBIDVector& units, std::vector<CBackupAsset>& out, std::map<int64_t, int64_t>& assetToUnit);
    // The assets whose newest listing among the units holds a copy.
    int GetBackupAssetIDs(CDBIDVector& units, std::map<int64_t, int64_t>& result);

private:
    // Visits the live joins of the units, newest unit first.
    template <class Fn>
    int VisitNewestFirst(CDBIDVector& units, Fn visit);
};
