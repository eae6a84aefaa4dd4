// Copies of the Asset table into a folder: the whole table with its sub-tables, and a
// partial catalog of a selection with the rows that belong to it.
#include <set>

#include "Catalog/connection/DBTableManager.h"
#include "Catalog/records/EntityRecords.h"
#include "Catalog/tables/AssetSchema.h"
#include "Catalog/tables/DBAssetTable.h"
#include "Catalog/tables/DBFolderTable.h"
#include "Catalog/tables/DBJoinCategoryAssetTable.h"
#include "Catalog/tables/DBLookupTables.h"
#include "Catalog/tables/DBSubTableBase.h"
#include "Catalog/tables/DBThumbTable.h"
#include "XBase/XBase.h"

int CDBAssetTable::CopyToWithSubTables(const char* folder, const char* name, CDBProgress* progress) {
    int result = CopyTo(folder, name, progress, 0);
    for (const assetschema::SubTableSpec& spec : assetschema::SubTables()) {
        if (result != CDBS_SUCCESS) break;
        CDBSubTableBase* sub = GetSubTable(spec.name);
        result = sub ? sub->CopyTo(folder, nullptr, progress, 0) : int(CDBS_TABLE_UNAVAILABLE);
    }
    return result;
}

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
    if (count > 0 && kind == 1) {
        CDBIDVector expanded;
        if (int r = ExpandAssetIDArray(ids, count, expanded); r != CDBS_SUCCESS) return r;
        for (int i = 0; i < expanded.GetCount(); ++i) chosen.insert(expanded.GetAt(i));
    } else if (count > 0) {
        chosen.insert(ids, ids + count);
    }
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
    for (int r = d4top(data); r == 0; r = d4skip(data, 1))
        if (!d4deleted(data)) live.emplace_back(GetInt64Field("ASSET_ID"), GetInt64Field("FOLDER_ID"));
    for (auto [asset, folder] : live) {
        const bool wanted = count == 0 || (kind == 1 && chosen.count(asset)) || (kind == 2 && chosen.count(folder)) ||
                            (kind == 3 && chosen.count(rootOf(folder)));
        if (!wanted) continue;
        assetIds.Add(asset);
        if (folderSet.insert(folder).second) folderIds.Add(folder);
    }
    // An empty list stands for every row below: a selection that holds no asset names one
    // that cannot exist.
    if (count > 0 && assetIds.GetCount() == 0) assetIds.Add(-1);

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
