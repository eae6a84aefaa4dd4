// The assets of the backup being made: where each file comes from, where the backup
// puts it and the ids of its copy. An engine temporary table, alive from the start of a
// backup to its end.
#pragma once

#include <cstdint>

#include "Catalog/tables/DBTableBase.h"

class CDBBackupAssetRec;

class CDBBackupAssetTable : public CDBTableBase {
public:
    explicit CDBBackupAssetTable(CDBConnectionCore* core) : CDBTableBase(core) {}

    int Create() override { return CreateTable(nullptr, kTemporaryFlags); }
    int Open(int) override { return CDBS_NOT_SUPPORTED; }
    int GetIndexInfo(TAG4INFOS*, std::string*, int*, const char*) override { return CDBS_NOT_SUPPORTED; }
    int CreateTable(const char* path, int flags) override;

    int FindBackupAsset(int64_t assetId, int* found);
    // Appends the assets not yet listed; stops at the first failure.
    int AddBackupAssets(const CDBBackupAssetRec* records, unsigned count);
};
