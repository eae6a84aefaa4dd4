/*
 * Tells an asset which path and root its folder has, and whether that root is removable. A request
 * first looks in a map keyed by folder ID; on a miss it reads the folder table through the
 * connection's table manager, and for removability the root table as well. A stored answer is used
 * without reading the tables again, while a failed look-up stores nothing and is tried afresh on
 * the next call.
 */
#include "Catalog/tables/DBFolderPath.h"

#include "Catalog/connection/DBConnectionCore.h"
#include "Catalog/connection/DBTableManager.h"
#include "Catalog/records/AssetRecords.h"
#include "Catalog/records/EntityRecords.h"
#include "Catalog/records/DBStatus.h"
#include "Catalog/tables/DBFolderRootTable.h"
#include "Catalog/tables/DBFolderTable.h"

namespace {

CDBFolderTable* Folders(CDBConnectionCore* core) {
    CDBTableManager* m = core ? core->GetTableManager() : nullptr;
    return m ? m->GetFolderTable() : nullptr;
}

}  // namespace

int CDBFolderPath::FillAssetFolderPath(CDBAssetRec* asset) {
    if (!asset) return CDBS_INVALID_ARGUMENT;
    auto it = m_items.find(asset->FolderID);
    if (it == m_items.end()) {
        CDBFolderTable* folders = Folders(m_core);
        if (!folders) return CDBS_TABLE_UNAVAILABLE;
        CDBFolderRec folder;
        folder.ID = asset->FolderID;
        Item item;
        int result = folders->GetRecord(folder);
        if (result == CDBS_SUCCESS) result = folders->GetFolderPath(folder.ID, item.path);
        if (result != CDBS_SUCCESS) return result;
        item.rootId = folder.RootID;
        // Reached once both the record and the path were read, so a half-filled item does not
        // enter the map.
        it = m_items.emplace(folder.ID, std::move(item)).first;
    }
    asset->FolderRootID = it->second.rootId;
    asset->FullPath = it->second.path;
    return CDBS_SUCCESS;
}

int CDBIsFolderRemovable::IsFolderRemovable(int64_t folderId, bool* removable) {
    if (!removable) return CDBS_INVALID_ARGUMENT;
    if (auto it = m_flags.find(folderId); it != m_flags.end()) {
        *removable = it->second;
        return CDBS_SUCCESS;
    }
    CDBTableManager* m = m_core ? m_core->GetTableManager() : nullptr;
    if (!m || !m->GetFolderTable() || !m->GetFolderRootTable()) return CDBS_TABLE_UNAVAILABLE;
    CDBFolderRec folder;
    folder.ID = folderId;
    int result = m->GetFolderTable()->GetRecord(folder);
    if (result != CDBS_SUCCESS) return result;
    // Removability belongs to the root, so the folder serves here just to supply RootID.
    CDBFolderRootRec root;
    root.ID = folder.RootID;
    if ((result = m->GetFolderRootTable()->GetRecord(root)) != CDBS_SUCCESS) return result;
    *removable = m_flags[folderId] = CDBFolderRootTable::IsRemovableKind(root.RootType);
    return CDBS_SUCCESS;
}

int CDBIsFolderRemovable::FillAssetRemovable(CDBAssetRec* asset) {
    if (!asset) return CDBS_INVALID_ARGUMENT;
    bool removable = false;
    int result = IsFolderRemovable(asset->FolderID, &removable);
    // On failure the asset keeps its old Removable value and its mask bit is not set, so the field
    // does not pass for loaded.
    if (result == CDBS_SUCCESS) {
        asset->Removable = removable;
        asset->PresentMask[0] |= kRemovableLoaded;
    }
    return result;
}
