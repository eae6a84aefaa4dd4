/*
 * Keeps one record for each asset of a backup, with its source and target paths and its folder
 * ids. AddBackupAssets looks up each asset with FindBackupAsset through the ASSET_ID tag and
 * appends just those not yet present, so the first record given for an asset is the one that
 * stays.
 */
#include "Catalog/tables/DBBackupAssetTable.h"

#include <memory>
#include <string>

#include "Catalog/records/BackupRecords.h"
#include "XBase/XBase.h"

int CDBBackupAssetTable::CreateTable(const char* path, int flags) {
    // The object may still have a table open, which has to be closed before a new one is created;
    // a failed close ends the call.
    if (int closed = Close(); closed != CDBS_SUCCESS) return closed;
    // The library allocates both lists, and the deleters return them to it on every way out.
    std::unique_ptr<FIELD4INFOS, void (*)(FIELD4INFOS*)> fields(field4infoCreate(GetCodeBase()), field4infoFree);
    std::unique_ptr<TAG4INFOS, void (*)(TAG4INFOS*)> tags(tag4infoCreate(GetCodeBase()), tag4infoFree);
    field4infoAdd(fields.get(), "ASSET_ID", 'B', 8, 0, 0);
    field4infoAdd(fields.get(), "TARGET_LOC", 'C', 1040, 0, 0);
    field4infoAdd(fields.get(), "SOURCE_LOC", 'C', 1040, 0, 0);
    field4infoAdd(fields.get(), "FOLDER_ID", 'B', 8, 0, 0);
    field4infoAdd(fields.get(), "FOLD_RT_ID", 'B', 8, 0, 0);
    field4infoAdd(fields.get(), "NWASSET_ID", 'B', 8, 0, 0);
    tag4infoAdd(tags.get(), "ASS_ID_TAG", "ASSET_ID", nullptr, 0, 0);
    return CreateFromDefinition("ID", fields.get(), tags.get(), path, flags);
}

int CDBBackupAssetTable::FindBackupAsset(int64_t assetId, int* found) {
    *found = 0;
    TAG4* tag = GetTag("ASS_ID_TAG");
    if (!GetData() || !tag) return CDBS_TABLE_NOT_OPEN;
    std::string key = std::to_string(assetId);
    int r = t4seekN(tag, key.c_str(), int(key.size()), 0);
    int result = MapCodeBaseResult(r);
    // Just r == 0 is an exact hit. Another value that maps to success means that the key is
    // absent, and found stays 0.
    if (result == CDBS_SUCCESS && r == 0) *found = 1;
    return result;
}

// With ids 5, 7, 5 two records are added, since the second 5 finds the first. A null array adds
// nothing and succeeds. The first failure ends the call, and records appended before it remain.
int CDBBackupAssetTable::AddBackupAssets(const CDBBackupAssetRec* records, unsigned count) {
    if (!GetData()) return CDBS_TABLE_NOT_OPEN;
    for (unsigned i = 0; records && i < count; ++i) {
        const CDBBackupAssetRec& rec = records[i];
        int found = 0;
        int result = FindBackupAsset(rec.AssetID, &found);
        if (result != CDBS_SUCCESS) return result;
        if (found) continue;
        // Starts a blank record, which d4append below completes. Setting the fields before this
        // call would change the current record instead.
        result = MapCodeBaseResult(d4appendStart(GetData(), 0));
        if (result == CDBS_SUCCESS) result = SetInt64Field("ASSET_ID", rec.AssetID);
        if (result == CDBS_SUCCESS) result = SetStringField("TARGET_LOC", rec.BackupPath.c_str());
        if (result == CDBS_SUCCESS) result = SetStringField("SOURCE_LOC", rec.SourcePath.c_str());
        if (result == CDBS_SUCCESS) result = SetInt64Field("FOLDER_ID", rec.FolderID);
        if (result == CDBS_SUCCESS) result = SetInt64Field("FOLD_RT_ID", rec.FolderRootID);
        if (result == CDBS_SUCCESS) result = SetInt64Field("NWASSET_ID", rec.NewAssetID);
        if (result == CDBS_SUCCESS) result = MapCodeBaseResult(d4append(GetData()));
        if (result != CDBS_SUCCESS) return result;
    }
    return CDBS_SUCCESS;
}
