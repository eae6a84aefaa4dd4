// The category requests of the catalog, each answering a catalog status (513 done); the asset
// store and the category model both send them. A catalog that does not answer one gives 512.
// "Announce" switches make the catalog tell open views about the assets of a category before it
// changes; "quiet" switches keep it from notifying.
#pragma once

#include <cstdint>
#include <vector>

#include "Catalog/records/EntityRecords.h"
#include "Catalog/records/IDContainers.h"
#include "Catalog/records/MiscRecords.h"
#include "Catalog/records/QueryRecords.h"

// One category of a status list: 2 when every asset asked about is in it, 1 when only some are.
struct CategoryStatusEntry {
    int64_t category = 0;
    int32_t status = 0;
    bool operator==(const CategoryStatusEntry&) const = default;
};

class ICategoryCatalog {
public:
    static constexpr int32_t kNotAnswered = 512;
    virtual ~ICategoryCatalog() = default;

    virtual int32_t GetCategoryInfo(int64_t /*category*/, CDBCategoryRec&) { return kNotAnswered; }
    virtual int32_t GetCategoryRootList(std::vector<CDBCategoryRootRec>&) { return kNotAnswered; }
    // Adds the root (its ID filled); with `createTop` also its top category, named like the
    // root, whose ID it answers (0 without).
    virtual int32_t AddCategoryRoot(CDBCategoryRootRec&, int64_t& /*topCategory*/, bool /*createTop*/) {
        return kNotAnswered;
    }
    virtual int32_t GetCategoryIDByRootID(int64_t /*root*/, int64_t& /*category*/) { return kNotAnswered; }
    // The subtree below `category` (depth -1: all of it).
    virtual int32_t GetCategoryTree(int64_t /*root*/, int64_t /*category*/, int32_t /*depth*/, CDBCategoryTree&) {
        return kNotAnswered;
    }
    // Adds the record under `parent`; the record and `newID` get the new ID.
    virtual int32_t AddCategory(int64_t /*root*/, int64_t /*parent*/, int32_t /*position*/, CDBCategoryRec&,
                                int64_t& /*newID*/) {
        return kNotAnswered;
    }
    virtual int32_t EditCategory(const CDBCategoryRec&, bool /*announce*/) { return kNotAnswered; }
    virtual int32_t EditCategoryRoot(const CDBCategoryRootRec&, bool /*announce*/) { return kNotAnswered; }
    virtual int32_t DeleteCategory(int64_t /*category*/, int32_t /*option*/) { return kNotAnswered; }
    virtual int32_t DeleteCategoryRoot(int64_t /*root*/) { return kNotAnswered; }
    virtual int32_t MoveCategoryTree(int64_t /*category*/, int64_t /*root*/, int64_t /*parent*/, int64_t /*top*/) {
        return kNotAnswered;
    }
    virtual int32_t CopyCategoryTree(int64_t /*category*/, int64_t /*root*/, int64_t /*parent*/, int64_t /*top*/,
                                     int64_t& /*newID*/) {
        return kNotAnswered;
    }
    virtual int32_t MergeCategories(int64_t /*category*/, int64_t /*target*/) { return kNotAnswered; }
    // Fills the asset ID of every record the catalog knows by folder and name.
    virtual int32_t GetAssetIDList(std::vector<CDBQueryAssetNameRec>&) { return kNotAnswered; }
    virtual int32_t AddAssetsToCategory(int64_t /*category*/, const std::vector<int64_t>&, bool /*quiet*/) {
        return kNotAnswered;
    }
    virtual int32_t RemoveAssetsFromCategory(int64_t /*category*/, const std::vector<int64_t>&) {
        return kNotAnswered;
    }
    virtual int32_t UncategorizeAssets(const std::vector<int64_t>&, bool /*quiet*/) { return kNotAnswered; }
    // The categories that hold the asset.
    virtual int32_t GetAssetCategories(int64_t /*asset*/, std::vector<int64_t>& /*categories*/) {
        return kNotAnswered;
    }
    // One flag per asset: whether any category holds it.
    virtual int32_t IsAssetCategorized(const std::vector<int64_t>& /*assets*/, std::vector<int32_t>& /*flags*/) {
        return kNotAnswered;
    }
    // The place of an asset in the category's own order.
    virtual int32_t SetSortOrder(int64_t /*category*/, int64_t /*asset*/, int32_t /*order*/) { return kNotAnswered; }
    // The joins of the category and, with `subcategories`, of every category below it, each once.
    virtual int32_t GetCategoryAssetJoinList(int64_t /*category*/, bool /*subcategories*/,
                                             std::vector<CDBJoinCategoryAssetRec>&) {
        return kNotAnswered;
    }
    virtual int32_t GetCategoryStatusList(int64_t /*id*/, const std::vector<int64_t>&, int32_t& /*status1*/,
                                          int32_t& /*status2*/) {
        return kNotAnswered;
    }
    // The categories below `parent` (0: anywhere) that hold any of the assets, by category ID.
    virtual int32_t GetCategoryStatusEntries(int64_t /*parent*/, const std::vector<int64_t>& /*assets*/,
                                             std::vector<CategoryStatusEntry>&) {
        return kNotAnswered;
    }
    // Tells open views that the assets of the category change.
    virtual int32_t AnnounceCategory(int64_t /*category*/) { return kNotAnswered; }
};
