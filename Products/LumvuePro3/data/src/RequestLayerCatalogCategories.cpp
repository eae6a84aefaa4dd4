// The request-layer catalog's categories.
#include <algorithm>

#include "Catalog/records/EntityRecords.h"
#include "Catalog/records/IDContainers.h"
#include "Catalog/records/MiscRecords.h"
#include "Data/RequestLayerCatalog.h"
#include "RequestLayerCatalogParts.h"

using requestlayer::Collection;
using Requests = CDatabaseRequestManager;

int32_t CRequestLayerCatalog::GetCategoryInfo(int64_t category, CDBCategoryRec& record) {
    return Run([&](Requests& r, CLocalDatabase* db) { return r.GetCategoryInfo(db, category, &record); });
}

int32_t CRequestLayerCatalog::GetCategoryRootList(std::vector<CDBCategoryRootRec>& roots) {
    CountedArray<CDBCategoryRootRec> list;
    return requestlayer::Fill(Run([&](Requests& r, CLocalDatabase* db) { return r.GetCategoryRootList(db, &list); }),
                              list, roots);
}

int32_t CRequestLayerCatalog::AddCategoryRoot(CDBCategoryRootRec& root, int64_t& topCategory, bool createTop) {
    topCategory = 0;
    return Run([&](Requests& r, CLocalDatabase* db) {
        return r.AddCategoryRoot(db, &root, &topCategory, createTop ? 1 : 0);
    });
}

int32_t CRequestLayerCatalog::GetCategoryIDByRootID(int64_t root, int64_t& category) {
    category = 0;
    return Run([&](Requests& r, CLocalDatabase* db) { return r.GetCategoryIDByRootID(db, root, &category); });
}

int32_t CRequestLayerCatalog::GetCategoryTree(int64_t root, int64_t category, int32_t depth, CDBCategoryTree& tree) {
    return Run([&](Requests& r, CLocalDatabase* db) { return r.GetCategoryTree(db, root, category, depth, &tree); });
}

int32_t CRequestLayerCatalog::AddCategory(int64_t root, int64_t parent, int32_t, CDBCategoryRec& record,
                                          int64_t& newID) {
    // The catalog places a new category after its siblings; the record names its root.
    if (record.RootID == 0) record.RootID = root;
    const int32_t status = Run([&](Requests& r, CLocalDatabase* db) { return r.AddCategory(db, parent, 0, &record); });
    newID = status == CDBR_SUCCESS ? record.ID : 0;
    return status;
}

int32_t CRequestLayerCatalog::EditCategory(const CDBCategoryRec& record, bool) {
    CDBCategoryRec copy = record;
    return Run([&](Requests& r, CLocalDatabase* db) { return r.EditCategory(db, &copy); });
}

int32_t CRequestLayerCatalog::EditCategoryRoot(const CDBCategoryRootRec& root, bool) {
    CDBCategoryRootRec copy = root;
    return Run([&](Requests& r, CLocalDatabase* db) { return r.EditCategoryRoot(db, &copy); });
}

int32_t CRequestLayerCatalog::DeleteCategory(int64_t category, int32_t option) {
    return Run([&](Requests& r, CLocalDatabase* db) { return r.DeleteCategory(db, category, option); });
}

int32_t CRequestLayerCatalog::DeleteCategoryRoot(int64_t root) {
    return Run([&](Requests& r, CLocalDatabase* db) { return r.DeleteCategoryRoot(db, root); });
}

int32_t CRequestLayerCatalog::MoveCategoryTree(int64_t category, int64_t root, int64_t parent, int64_t top) {
    return Run([&](Requests& r, CLocalDatabase* db) {
        return r.MoveCategoryTree(db, category, root, parent, int(top));
    });
}

int32_t CRequestLayerCatalog::CopyCategoryTree(int64_t category, int64_t root, int64_t parent, int64_t top,
                                               int64_t& newID) {
    newID = 0;
    return Run([&](Requests& r, CLocalDatabase* db) {
        return r.CopyCategoryTree(db, category, root, parent, int(top), &newID);
    });
}

int32_t CRequestLayerCatalog::MergeCategories(int64_t category, int64_t target) {
    return Run([&](Requests& r, CLocalDatabase* db) { return r.MergeCategories(db, category, target); });
}

int32_t CRequestLayerCatalog::GetAssetIDList(std::vector<CDBQueryAssetNameRec>& names) {
    return Run([&](Requests& r, CLocalDatabase* db) {
        return r.GetAssetIDList(db, names.data(), int(names.size()), 0);
    });
}

int32_t CRequestLayerCatalog::AddAssetsToCategory(int64_t category, const std::vector<int64_t>& assets, bool) {
    return Run([&](Requests& r, CLocalDatabase* db) {
        return r.AddAssetsToCategory(db, category, assets.data(), int(assets.size()));
    });
}

int32_t CRequestLayerCatalog::RemoveAssetsFromCategory(int64_t category, const std::vector<int64_t>& assets) {
    return Run([&](Requests& r, CLocalDatabase* db) {
        return r.RemoveAssetsFromCategory(db, category, assets.data(), int(assets.size()));
    });
}

int32_t CRequestLayerCatalog::UncategorizeAssets(const std::vector<int64_t>& assets, bool) {
    return Run([&](Requests& r, CLocalDatabase* db) {
        return r.UncategorizeAssets(db, assets.data(), int(assets.size()));
    });
}

int32_t CRequestLayerCatalog::GetAssetCategories(int64_t asset, std::vector<int64_t>& categories) {
    // The status list of one asset walks that asset's joins alone (the join table's asset index):
    // every category it names holds the asset.
    categories.clear();
    std::vector<CategoryStatusEntry> entries;
    const int32_t status = GetCategoryStatusEntries(0, {asset}, entries);
    if (status == CDBR_SUCCESS)
        for (const CategoryStatusEntry& entry : entries) categories.push_back(entry.category);
    return status;
}

int32_t CRequestLayerCatalog::IsAssetCategorized(const std::vector<int64_t>& assets, std::vector<int32_t>& flags) {
    std::vector<int> answers(assets.size());
    const int32_t status = Run([&](Requests& r, CLocalDatabase* db) {
        return r.IsAssetCategorized(db, assets.data(), answers.data(), int(assets.size()));
    });
    flags.assign(answers.begin(), answers.end());
    if (status != CDBR_SUCCESS) flags.clear();
    return status;
}

int32_t CRequestLayerCatalog::SetSortOrder(int64_t category, int64_t asset, int32_t order) {
    return Run([&](Requests& r, CLocalDatabase* db) { return r.SetSortOrder(db, category, asset, order); });
}

int32_t CRequestLayerCatalog::GetCategoryAssetJoinList(int64_t category, bool subcategories,
                                                       std::vector<CDBJoinCategoryAssetRec>& joins) {
    Collection<CDBJoinCategoryAssetRec> list;
    const int32_t status = Run([&](Requests& r, CLocalDatabase* db) {
        return r.GetCategoryAssetJoinList(db, category, subcategories ? 1 : 0, 0, &list);
    });
    joins = status == CDBR_SUCCESS ? list.Copy() : std::vector<CDBJoinCategoryAssetRec>();
    return status;
}

int32_t CRequestLayerCatalog::GetCategoryStatusEntries(int64_t parent, const std::vector<int64_t>& assets,
                                                       std::vector<CategoryStatusEntry>& entries) {
    entries.clear();
    CountedArray<CDBCategoryStatusRec> statuses;
    const int32_t status = Run([&](Requests& r, CLocalDatabase* db) {
        return r.GetCategoryStatusList(db, parent, 0, assets.data(), int(assets.size()), &statuses);
    });
    if (status == CDBR_SUCCESS)
        for (const CDBCategoryStatusRec& entry : statuses) entries.push_back({entry.CategoryID, entry.Status});
    return status;
}

int32_t CRequestLayerCatalog::GetCategoryStatusList(int64_t id, const std::vector<int64_t>& assets, int32_t& some,
                                                    int32_t& all) {
    // The seam counts the catalog's statuses: the categories that hold some of the assets, and
    // those that hold all of them.
    some = all = 0;
    std::vector<CategoryStatusEntry> entries;
    const int32_t status = GetCategoryStatusEntries(id, assets, entries);
    for (const CategoryStatusEntry& entry : entries) ++(entry.status == 2 ? all : some);
    return status;
}

int32_t CRequestLayerCatalog::AnnounceCategory(int64_t category) {
    // The category's assets change in their categories: its listeners hear of them now.
    AssetQuery query;
    query.categoryIDs = {category};
    AssetRecordList assets;
    if (const int32_t status = GetAssetList(query, assets); status != CDBR_SUCCESS) return status;
    if (assets.empty()) return CDBR_SUCCESS;
    std::vector<int64_t> ids;
    for (const auto& asset : assets) ids.push_back(asset->AssetID);
    CDBAssetRec changes;
    changes.ChangedMask[0] = changes.ChangedMask[1] = 0x20;
    return FireUpdateAssetsNotification(ids, changes, true);
}
