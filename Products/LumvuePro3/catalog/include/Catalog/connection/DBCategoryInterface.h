// The catalog's service for category trees and the assignment of assets to categories.
#pragma once

#include <cstdint>
#include <map>

#include "Catalog/connection/DBInterfaceBase.h"
#include "Foundation/CollectionClass.h"

class CDBCategoryRec;
class CDBCategoryRootRec;
class CDBCategoryTree;
class CDBJoinCategoryAssetRec;

class CDBCategoryInterface : public CDBInterfaceBase {
public:
    // Category statuses of GetCategoryStatusList.
    enum : int { kSomeAssets = 1, kAllAssets = 2 };

    using CDBInterfaceBase::CDBInterfaceBase;

    int GetCategoryInfo(int64_t categoryId, CDBCategoryRec* record);
    int GetCategoryTree(int64_t, int64_t categoryId, int, CDBCategoryTree* tree);
    int GetCategoryRootList(CollectionClass<CDBCategoryRootRec>* out);
    // With `createTop`, also the root's top category of the same name; else topId is 0.
    int AddCategoryRoot(CDBCategoryRootRec* record, int64_t* topId, int createTop);
    int AddCategoryRootDirect(CDBCategoryRootRec* record);
    // The root and its top category keep one name.
    int EditCategoryRoot(CDBCategoryRootRec* record);
    // The root's whole tree with its joins, then the root.
    int DeleteCategoryRoot(int64_t rootId);
    int GetCategoryIDByRootID(int64_t rootId, int64_t* categoryId);
    int AddCategory(int64_t parentId, int64_t, CDBCategoryRec* record);
    int EditCategory(CDBCategoryRec* record);
    // Without force, 1018 for a category with children.
    int DeleteCategory(int64_t categoryId, int force);
    // New root 0 makes the category the top of a new root (the parent must be 0); a top
    // category that leaves its root takes the root record with it.
    int MoveCategoryTree(int64_t categoryId, int64_t newRootId, int64_t newParentId, int);
    // Copies names, attributes and asset assignments (not sort orders).
    int CopyCategoryTree(int64_t categoryId, int64_t targetRootId, int64_t targetParentId, int, int64_t* copyId);
    // Assigns the source's assets to the target too; the source stays.
    int MergeCategories(int64_t sourceId, int64_t targetId);
    int AddAssetsToCategory(int64_t categoryId, const int64_t* assetIds, int count);
    int RemoveAssetsFromCategory(int64_t categoryId, const int64_t* assetIds, int count);
    int UncategorizeAssets(const int64_t* assetIds, int count);
    int AddCategoryJoinRecord(CDBJoinCategoryAssetRec* record);
    int IsAssetCategorized(const int64_t* assetIds, int* categorized, int count);
    int GetSortOrder(int64_t categoryId, int64_t assetId, int32_t* order);
    int SetSortOrder(int64_t categoryId, int64_t assetId, int32_t order);
    int GetCategoryAssetJoinList(int64_t categoryId, int withSubcategories, int,
                                 CollectionClass<CDBJoinCategoryAssetRec>* out);
    // Category id -> 1 when some of the assets are in it, 2 when all are.
    int GetCategoryStatusList(int64_t, int64_t, int count, const int64_t* assetIds, std::map<int64_t, int>* status);
    int DeleteAllCatRoots();
    int DeleteAllCategories();
};
