// Categories of the catalog.
#include "Data/AssetStoreParts.h"
#include "Data/CatalogSeam.h"

#include "AssetStoreSupport.h"

using namespace assetstore;

namespace {

// Null records are skipped, so the result can be shorter than the list and its positions need not
// match those of the records.
std::vector<int64_t> IDsOf(const AssetRecordList& assets) {
    std::vector<int64_t> ids;
    ids.reserve(assets.size());
    for (const auto& asset : assets)
        if (asset) ids.push_back(asset->AssetID);
    return ids;
}

}  // namespace

// Passes straight to the catalog, with OK folding its status to a bool. The methods from here to
// GetAutoCategoryItems work the same way and announce nothing through m_assets, so a caller of
// SetSortOrder or AddCategoryRoot gets no NotifyAssetsChanged from here.
bool CCategoryRecords::GetCategoryInfo(int64_t id, CDBCategoryRec& record) {
    return OK(m_link.catalog.GetCategoryInfo(id, record));
}
bool CCategoryRecords::GetCategoryRootList(std::vector<CDBCategoryRootRec>& roots) {
    return OK(m_link.catalog.GetCategoryRootList(roots));
}
bool CCategoryRecords::AddCategoryRoot(CDBCategoryRootRec& root, int64_t& topCategory, bool createTop) {
    return OK(m_link.catalog.AddCategoryRoot(root, topCategory, createTop));
}
bool CCategoryRecords::GetCategoryTree(int64_t rootID, int64_t categoryID, int32_t depth, CDBCategoryTree& tree) {
    return OK(m_link.catalog.GetCategoryTree(rootID, categoryID, depth, tree));
}
bool CCategoryRecords::GetCategoryIDByRootID(int64_t rootID, int64_t& categoryID) {
    return OK(m_link.catalog.GetCategoryIDByRootID(rootID, categoryID));
}
bool CCategoryRecords::IsAssetCategorized(const std::vector<int64_t>& assetIDs, std::vector<int32_t>& flags) {
    return OK(m_link.catalog.IsAssetCategorized(assetIDs, flags));
}
bool CCategoryRecords::SetSortOrder(int64_t categoryID, int64_t assetID, int32_t order) {
    return OK(m_link.catalog.SetSortOrder(categoryID, assetID, order));
}
bool CCategoryRecords::GetCategoryStatusList(int64_t id, const std::vector<int64_t>& assetIDs, int32_t& status1,
                                        int32_t& status2) {
    return OK(m_link.catalog.GetCategoryStatusList(id, assetIDs, status1, status2));
}
bool CCategoryRecords::GetCategoryAssetJoinList(int64_t categoryID, bool subcategories,
                                           std::vector<CDBJoinCategoryAssetRec>& joins) {
    return OK(m_link.catalog.GetCategoryAssetJoinList(categoryID, subcategories, joins));
}
bool CCategoryRecords::GetAutoCategoryItems(int64_t fieldID, std::vector<std::wstring>& texts) {
    return OK(m_link.catalog.GetAutoCategoryItems(fieldID, texts));
}

// The catalog writes the new ID to a local that is copied out only on success, so after a failure
// id is 0, whatever the catalog left in its output.
bool CCategoryRecords::AddCategory(int64_t rootID, int64_t parentID, const std::wstring& name, int64_t& id) {
    CDBCategoryRec record;
    record.Name = name;
    record.RootID = rootID;
    int64_t added = 0;
    id = 0;
    if (!OK(m_link.catalog.AddCategory(rootID, parentID, -1, record, added))) return false;
    id = added;
    return true;
}

// The store tells the catalog's listeners itself, so the requests go quiet and unannounced.
bool CCategoryRecords::AddAssetsToCategory(int64_t categoryID, const std::vector<int64_t>& ids, bool noNotify) {
    // A failed add returns before the notice. RemoveAssetsFromCategory and UncategorizeAssets
    // differ: they announce the IDs whatever the outcome.
    if (!OK(m_link.catalog.AddAssetsToCategory(categoryID, ids, true))) return false;
    if (!noNotify) m_assets.NotifyAssetsChanged(ids);
    return true;
}

bool CCategoryRecords::RemoveAssetsFromCategory(int64_t categoryID, const std::vector<int64_t>& ids) {
    // The outcome is kept first because the notice goes out either way; callers must read the
    // return value, not the notice, as the sign of success.
    const bool done = OK(m_link.catalog.RemoveAssetsFromCategory(categoryID, ids));
    m_assets.NotifyAssetsChanged(ids);
    return done;
}

bool CCategoryRecords::UncategorizeAssets(const std::vector<int64_t>& ids, bool noNotify) {
    const bool done = OK(m_link.catalog.UncategorizeAssets(ids, true));
    if (!noNotify) m_assets.NotifyAssetsChanged(ids);
    return done;
}

bool CCategoryRecords::EditCategory(const CCategory& category, bool notify) {
    if (!OK(m_link.catalog.EditCategory(category.GetRecord(), false))) return false;
    // The assets are looked up by the category's ID after the edit has gone through, so a new name
    // in the record does not matter to the query.
    if (notify) NotifyCategoryAssets(category.GetID());
    return true;
}

// The notice's own result is dropped: a failed asset query does not hold up the deletion, and a
// deletion that fails has already been announced.
bool CCategoryRecords::DeleteCategory(int64_t categoryID, int32_t option) {
    NotifyCategoryAssets(categoryID);  // afterwards nobody knows which assets it held
    return OK(m_link.catalog.DeleteCategory(categoryID, option));
}

// Returns false both when the root's category cannot be found and when its assets cannot be
// listed. The && keeps the query from running with categoryID still 0 after a failed lookup.
bool CCategoryRecords::NotifyCategoryOfRoot(int64_t rootID) {
    int64_t categoryID = 0;
    return GetCategoryIDByRootID(rootID, categoryID) && NotifyCategoryAssets(categoryID);
}

bool CCategoryRecords::DeleteCategoryRoot(int64_t rootID) {
    // Must come before the deletion: the step from root ID to category ID reads the catalog's
    // record of the root.
    NotifyCategoryOfRoot(rootID);
    return OK(m_link.catalog.DeleteCategoryRoot(rootID));
}

bool CCategoryRecords::EditCategoryRoot(const CDBCategoryRootRec& root, bool notify) {
    if (!OK(m_link.catalog.EditCategoryRoot(root, false))) return false;
    if (notify) NotifyCategoryOfRoot(root.ID);
    return true;
}

bool CCategoryRecords::MoveCategoryTree(int64_t categoryID, int64_t rootID, int64_t parentID, int64_t topID) {
    // The query names categoryID alone, so a notice for assets filed only in its subcategories
    // depends on how the catalog answers that query.
    NotifyCategoryAssets(categoryID);
    return OK(m_link.catalog.MoveCategoryTree(categoryID, rootID, parentID, topID));
}

bool CCategoryRecords::CopyCategoryTree(int64_t categoryID, int64_t rootID, int64_t parentID, int64_t topID,
                                   int64_t& newID) {
    // The notice covers the assets of the source category and goes out before the copy exists.
    // Nothing is announced for newID, even on success.
    NotifyCategoryAssets(categoryID);
    return OK(m_link.catalog.CopyCategoryTree(categoryID, rootID, parentID, topID, newID));
}

bool CCategoryRecords::MergeCategories(int64_t categoryID, int64_t intoID) {
    // Lists the assets while they are still filed under categoryID. Those already in intoID are
    // not asked for.
    NotifyCategoryAssets(categoryID);
    return OK(m_link.catalog.MergeCategories(categoryID, intoID));
}

// Fetches the category's assets from the catalog on each call and announces their IDs in one
// notice. True means that the list could be read: for an empty category NotifyAssetsChanged is
// still called, with no IDs.
bool CCategoryRecords::NotifyCategoryAssets(int64_t categoryID) {
    AssetQuery query;
    query.kind = 2;
    query.categoryIDs = {categoryID};
    AssetRecordList assets;
    if (!OK(m_link.catalog.GetAssetList(query, assets))) return false;
    m_assets.NotifyAssetsChanged(IDsOf(assets));
    return true;
}
