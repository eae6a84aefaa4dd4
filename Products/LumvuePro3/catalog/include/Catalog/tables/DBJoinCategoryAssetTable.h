// Which assets belong to which categories, one record per live pair with the asset's
// sort position in the category. A removed pair stays as a deleted record that
// FindDeletedJoin finds again.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "Catalog/tables/DBTableBase.h"
#include "Foundation/CollectionClass.h"

class CDBBackupAssetTable;
class CDBIDVector;
class CDBProgress;
class CDBJoinCategoryAssetRec;

class CDBJoinCategoryAssetTable : public CDBTableBase {
public:
    // The tables whose ids the joins name (either may be null while its class is missing).
    CDBJoinCategoryAssetTable(CDBConnectionCore* core, CDBTableBase* categories, CDBTableBase* assets)
        : CDBTableBase(core), m_categories(categories), m_assets(assets) {}
    // The asset table, made after the join tables.
    void SetAssetTable(CDBTableBase* assets) { m_assets = assets; }

    int Create() override { return CreateTable("JoinCategoryAsset", 0); }
    int Open(int flag) override { return OpenByName("JoinCategoryAsset", flag); }
    int GetIndexInfo(TAG4INFOS* tags, std::string* keyFieldName, int* createFlags, const char* alias) override;
    int CreateTable(const char* path, int flags) override;
    int AppendRecordCopy(CDBTableBase* source, int64_t* newId) override;
    // Merge import, after the category and asset tables: a source join matches the
    // target's pair, live or deleted; a join of a left-out asset maps to -1, one of an
    // unmapped category or asset is passed over (1057).
    int FindImportMatch(CDBTableBase* source, int* found, int64_t* sourceId, int64_t* existingId) override;
    int MergeImportedRecord(CDBTableBase* source, int64_t existingId, int flags) override;
    int AddImportedRecord(CDBTableBase* source, int64_t* newId, int flags) override;

    // 1016 for a live pair, 1057 for a missing category or asset.
    int AddRecord(CDBJoinCategoryAssetRec& rec);
    // Pairs that exist count as added.
    int AddAssetsToCategory(int64_t categoryId, const int64_t* assetIds, int count);
    // A missing pair is no failure.
    int RemoveAssetsFromCategory(int64_t categoryId, const int64_t* assetIds, int count);
    int UncategorizeAssets(const int64_t* assetIds, int count);
    // 1017 when the asset had no join.
    int DeleteByAsset(int64_t assetId);
    // 1017 when the category had no join.
    int DeleteByCategory(int64_t categoryId);
    int DoesJoinExist(int64_t categoryId, int64_t assetId, int& found);
    int FindDeletedJoin(int64_t categoryId, int64_t assetId, int& found, int64_t& joinId);
    int CategoryHasJoins(int64_t categoryId, int& found);
    int IsAssetCategorized(int64_t assetId, int& categorized);
    // The live joins of a category or of an asset, added by join id.
    int GetJoinsOfCategory(int64_t categoryId, CollectionClass<CDBJoinCategoryAssetRec>& joins);
    int GetJoinsOfAsset(int64_t assetId, CollectionClass<CDBJoinCategoryAssetRec>& joins);
    // The ids of the category's assets, in the category's join order.
    int GetAssetIDsOfCategory(int64_t categoryId, CDBIDVector& assetIds);
    // Per category, the number of live joins of the listed assets (a category id 0 is
    // passed over).
    int CountJoinsByCategory(const int64_t* assetIds, int count, std::map<int64_t, int>& rows);
    int GetSortOrder(int64_t categoryId, int64_t assetId, int32_t& order);
    int SetSortOrder(int64_t categoryId, int64_t assetId, int32_t order);

    // The joins of the listed assets (every live join for an empty list) as a
    // "JoinCategoryAsset" table in `folder`.
    int CopyToForAssets(const char* folder, const CDBIDVector& assetIds, CDBProgress* progress);
    int CopyToByName(const char* folder, const char* name, CDBProgress* progress) {
        return CopyTo(folder, name, progress, 0);
    }
    // The joins of the assets a backup lists, each under the asset's id in the backup,
    // leaving out the categories of `leftOutRootId` (0: none); named `name` (empty: the
    // table's own name). 1046 without the backup-asset or category table.
    void SetBackupAssetTable(CDBBackupAssetTable* backupAssets) { m_backupAssets = backupAssets; }
    int CopyToForBackup(const char* folder, int64_t leftOutRootId, const char* name, CDBProgress* progress);

    static std::string PairKey(int64_t categoryId, int64_t assetId);

private:
    // `position`: the table is left on the pair's record (else on what it held, unread).
    int SeekPair(const char* tag, int64_t categoryId, int64_t assetId, int& found, bool position = true);
    // Deletes every live join that `tag` holds under `id`; `deleted` counts them.
    int DeleteAllOn(const char* tag, int64_t id, int& deleted);
    int AddJoinsOn(const char* tag, int64_t id, CollectionClass<CDBJoinCategoryAssetRec>& joins);

    CDBTableBase* m_categories;
    CDBTableBase* m_assets;
    CDBBackupAssetTable* m_backupAssets = nullptr;
};
