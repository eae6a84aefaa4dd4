// Copies of the Asset table into a folder: the whole table with its sub-tables, and a
// partial catalog of a selection with the rows that belong to it.
#include <set>

#include "Catalog/connection/DBTableManager.h"
#include "Catalog/records/EntityRecords.h"
#include "Catalog/tables/AssetSchema.h"
#include "Catalog/tables/DBBackupAssetTable.h"
#include "Catalog/tables/DBAssetTable.h"
#include "Catalog/tables/DBFolderTable.h"
#include "Catalog/tables/DBJoinCategoryAssetTable.h"
#include "Catalog/tables/DBLookupTables.h"
#include "Catalog/tables/DBSubTableBase.h"
#include "Catalog/tables/DBThumbTable.h"
#include "XBase/XBase.h"

// Copies the asset table first, then each sub-table the schema lists. Only the asset table takes
// the given name. The first failure ends the loop and leaves the files already copied in the
// folder.
int CDBAssetTable::CopyToWithSubTables(const char* folder, const char* name, CDBProgress* progress) {
    int result = CopyTo(folder, name, progress, 0);
    for (const assetschema::SubTableSpec& spec : assetschema::SubTables()) {
        if (result != CDBS_SUCCESS) break;
        CDBSubTableBase* sub = GetSubTable(spec.name);
        result = sub ? sub->CopyTo(folder, nullptr, progress, 0) : int(CDBS_TABLE_UNAVAILABLE);
    }
    return result;
}

// The meaning of ids depends on kind: 1 holds asset ids, 2 folder ids and 3 folder root ids, with
// 0 taken as 1. A count of 0 selects every live asset whatever the kind. The table and argument
// checks come before the first write.
int CDBAssetTable::CopyToForSelection(const char* folder, int kind, const int64_t* ids, int count,
                                      CDBProgress* progress) {
    CDBTableManager* manager = Manager();
    CDBFolderTable* folders = manager ? manager->GetFolderTable() : nullptr;
    CDBLookupValueItemTable* values = m_schema.lookupValues;
    CDBJoinCategoryAssetTable* joins = m_schema.categoryJoins;
    if (!GetData()) return CDBS_TABLE_NOT_OPEN;
    if (!folders || !values || !joins) return CDBS_TABLE_UNAVAILABLE;
    if (kind == 0) kind = 1;
    if (count > 0 && !ids) return CDBS_INVALID_ARGUMENT;

    // The chosen assets and their folders; no selection (count 0) is every asset.
    std::set<int64_t> chosen;
    // Only asset ids go through ExpandAssetIDArray, which can add to or change the list; folder
    // and root ids are used as given.
    if (count > 0 && kind == 1) {
        CDBIDVector expanded;
        if (int r = ExpandAssetIDArray(ids, count, expanded); r != CDBS_SUCCESS) return r;
        for (int i = 0; i < expanded.GetCount(); ++i) chosen.insert(expanded.GetAt(i));
    } else if (count > 0) {
        chosen.insert(ids, ids + count);
    }
    // Remembers the root of each folder, so many assets in one folder cost a single lookup. A
    // folder that cannot be read is remembered with root 0.
    std::map<int64_t, int64_t> rootOfFolder;
    auto rootOf = [&](int64_t folderId) {
        auto it = rootOfFolder.find(folderId);
        if (it != rootOfFolder.end()) return it->second;
        CDBFolderRec rec;
        rec.ID = folderId;
        return rootOfFolder[folderId] = folders->GetRecord(rec) == CDBS_SUCCESS ? rec.RootID : 0;
    };
    CDBIDVector assetIds, folderIds;
    std::set<int64_t> folderSet;
    DATA4* data = GetData();
    d4tagSelect(data, GetTag("ID_ND_TAG"));
    std::vector<std::pair<int64_t, int64_t>> live;  // asset, folder
    // The live rows are gathered before any are judged, so the folder lookups of rootOf start only
    // after the walk over the asset table has ended.
    for (int r = d4top(data); r == 0; r = d4skip(data, 1))
        if (!d4deleted(data)) live.emplace_back(GetInt64Field("ASSET_ID"), GetInt64Field("FOLDER_ID"));
    for (auto [asset, folder] : live) {
        const bool wanted = count == 0 || (kind == 1 && chosen.count(asset)) || (kind == 2 && chosen.count(folder)) ||
                            (kind == 3 && chosen.count(rootOf(folder)));
        if (!wanted) continue;
        assetIds.Add(asset);
        // insert reports whether the folder is new, so folderIds lists each folder once in the
        // order first met, even with many assets in it.
        if (folderSet.insert(folder).second) folderIds.Add(folder);
    }
    // An empty list stands for every row below: a selection that holds no asset names one
    // that cannot exist.
    if (count > 0 && assetIds.GetCount() == 0) assetIds.Add(-1);

    // From here on the same assetIds list drives the rows of each table, so the parts of the
    // partial catalog agree with each other. Folders are exported last from folderIds, and a
    // failure at any step skips the rest.
    int result = CDBSubTableBase::CopyAssetRows(*this, folder, GetAlias(), assetIds, nullptr, progress);
    for (const assetschema::SubTableSpec& spec : assetschema::SubTables()) {
        if (result != CDBS_SUCCESS) break;
        CDBSubTableBase* sub = GetSubTable(spec.name);
        result = sub ? sub->CopyAssetsToFolder(folder, assetIds, nullptr, progress) : int(CDBS_TABLE_UNAVAILABLE);
    }
    if (result == CDBS_SUCCESS) result = values->CopyForAssets(folder, assetIds, progress);
    if (result == CDBS_SUCCESS) result = joins->CopyToForAssets(folder, assetIds, progress);
    for (CDBThumbTable* thumbs : m_thumbTables) {
        if (result != CDBS_SUCCESS) break;
        result = thumbs->CopyToForAssets(folder, assetIds, progress);
    }
    if (result == CDBS_SUCCESS) result = folders->ExportFolders(folder, folderIds, progress);
    return result;
}

// Writes a catalog for backed-up files, with new asset ids, folders and file names. The order
// matters: folders are built first, then the asset rows are copied and renumbered, and only then
// can the dependent tables be copied with the finished id map.
int CDBAssetTable::CopyToForBackup(const char* folder, int mode, int64_t categoryRootId, const char* name,
                                   CDBProgress* progress) {
    CDBTableManager* manager = Manager();
    CDBBackupAssetTable* backup = manager ? manager->GetBackupAssetTable() : nullptr;
    if (!backup || !backup->IsOpen() || !GetData()) return CDBS_TABLE_NOT_OPEN;
    CDBFolderTable* folders = manager->GetFolderTable();
    if (!folders || !manager->GetFolderRootTable() || !manager->GetJoinSyncDeviceAssetTable() || !m_schema.lookupValues ||
        !m_schema.categoryJoins)
        return CDBS_TABLE_UNAVAILABLE;
    // Must run before the backup table is read below, since the rows' FOLDER_ID values are taken
    // from there.
    int result = folders->BuildFoldersFromBackupLocations(folder, mode, backup, progress);
    if (result != CDBS_SUCCESS) return result;

    // The backup's assets: their records, new folders and file names (after the last "\").
    struct Entry {
        long record;
        int64_t folder;
        std::wstring name;
    };
    std::map<int64_t, Entry> entries;
    DATA4* list = backup->GetData();
    for (int r = d4top(list); r == 0; r = d4skip(list, 1)) {
        if (d4deleted(list)) continue;
        // A location such as D:\Pics\a.jpg yields a.jpg. Without a backslash rfind returns npos,
        // and adding 1 wraps to 0, so the whole text is kept. If an asset is listed twice, emplace
        // keeps the first entry.
        const std::wstring location = backup->GetStringField("TARGET_LOC");
        entries.emplace(backup->GetInt64Field("ASSET_ID"),
                        Entry{d4recNo(list), backup->GetInt64Field("FOLDER_ID"),
                              location.substr(location.rfind(L'\\') + 1)});
    }

    // The copies are numbered 1, 2, 3 ... in the order of the old ids.
    CDBSubTableBase copy(GetCore(), GetAlias());
    result = CDBSubTableBase::CreateRowCopy(*this, copy);
    std::map<int64_t, int64_t> idMap;
    CDBIDVector oldIds;
    DATA4* data = GetData();
    d4tagSelect(data, GetTag("ID_ND_TAG"));
    for (int r = d4top(data); result == CDBS_SUCCESS && r == 0; r = d4skip(data, 1)) {
        if (d4deleted(data)) continue;
        const int64_t old = GetInt64Field("ASSET_ID");
        auto entry = entries.find(old);
        // Assets absent from the backup list are left out, and an id already copied is not copied
        // again.
        if (entry == entries.end() || idMap.count(old)) continue;
        // Old ids 7, 12 and 40 become 1, 2 and 3: the map holds 0, 1 and 2 entries as each is
        // reached. The map must therefore grow by exactly one per copied row.
        const int64_t id = int64_t(idMap.size()) + 1;
        result = CDBSubTableBase::CopyRow(*this, copy, id);
        if (result == CDBS_SUCCESS) result = copy.SetInt64Field("FOLDER_ID", entry->second.folder);
        if (result == CDBS_SUCCESS) result = copy.SetStringField("NAME", entry->second.name.c_str());
        if (result == CDBS_SUCCESS) result = copy.WriteRecord();
        // The backup table has to stand on this asset's own row before NWASSET_ID is written; the
        // record number saved in the entry leads back to it.
        if (result == CDBS_SUCCESS) result = MapCodeBaseResult(d4go(list, entry->second.record));
        if (result == CDBS_SUCCESS) result = backup->SetInt64Field("NWASSET_ID", id);
        if (result == CDBS_SUCCESS) result = backup->WriteRecord();
        // Also reached after a failed step, but the loop condition then ends the walk, and the
        // copying steps below test result before using the map.
        idMap[old] = id;
        oldIds.Add(old);
    }
    // A null or empty name falls back to the table's alias.
    if (result == CDBS_SUCCESS) result = copy.CopyToFolder(folder, mode, name && *name ? name : GetAlias(), progress, 0);
    // Closed on failure too, so the working copy does not stay open.
    copy.Close();
    if (oldIds.GetCount() == 0) oldIds.Add(-1);  // no asset: no rows (an empty list would be all)
    for (const assetschema::SubTableSpec& spec : assetschema::SubTables()) {
        if (result != CDBS_SUCCESS) break;
        CDBSubTableBase* sub = GetSubTable(spec.name);
        // Rows are selected by their old ids, and the map supplies the new ones.
        result = sub ? sub->CopyAssetsToFolder(folder, oldIds, &idMap, progress) : int(CDBS_TABLE_UNAVAILABLE);
    }
    if (result == CDBS_SUCCESS) result = m_schema.lookupValues->CopyForBackup(folder, oldIds, idMap, progress);
    // The category joins and thumbnails receive neither oldIds nor the map. They come after the
    // loop above, when the backup rows of the copied assets already carry NWASSET_ID.
    if (result == CDBS_SUCCESS)
        result = m_schema.categoryJoins->CopyToForBackup(folder, categoryRootId, nullptr, progress);
    for (CDBThumbTable* thumbs : m_thumbTables) {
        if (result != CDBS_SUCCESS) break;
        result = thumbs->CopyToForBackup(folder, 0, nullptr, progress);
    }
    return result;
}
