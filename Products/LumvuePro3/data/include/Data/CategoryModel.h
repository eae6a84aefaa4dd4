// The one entry point for changes to the category structure of the open catalog (roots,
// categories, their trees) and to the categories of file items. Keeps no state: every call
// turns into catalog requests, and items that changed update their categorised mark.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Data/CategoryCatalog.h"
#include "Data/DirRefTable.h"
#include "Data/MetadataValue.h"
#include "Foundation/ThreadStore.h"

class CDataManager;
class CMetadataHandler;

// One root's whole tree and the value kept with the root.
struct CCategoryRootBranch {
    std::unique_ptr<CDBCategoryTree> tree;
    int32_t rootValue = 0;
};

class CCategoryModel {
public:
    // Names and root values of the four default roots (string ids).
    static constexpr int32_t kDefaultRoots[4][2] = {{17086, 17213}, {17087, 17214}, {17088, 17215}, {17089, 17216}};

    CCategoryModel(ICategoryCatalog& catalog, CMetadataHandler* handler) : m_catalog(catalog), m_handler(handler) {}
    explicit CCategoryModel(CDataManager* manager);

    int32_t GetCategoryInfo(int64_t category, CDBCategoryRec& record);
    int32_t EditCategory(const CDBCategoryRec& record);
    int32_t RenameCategory(int64_t id, bool root, const std::wstring& name);
    int32_t DeleteCategory(int64_t category, int32_t option);
    int32_t DeleteCategoryRoot(int64_t root);
    int32_t MergeCategories(int64_t category, int64_t target);
    // A root of 0 makes the category the top of a new root, whose ID comes back in `root`.
    int32_t MoveCategory(int64_t category, int64_t& root, int64_t parent, int32_t rootValue);
    int32_t CopyCategory(int64_t category, int64_t& root, int64_t parent, int32_t rootValue, int64_t& newID,
                         CDBCategoryTree& tree, int32_t& created);
    int32_t AddCategoryRoot(const std::wstring& name, int32_t rootValue, int64_t& category);
    int32_t AddCategoryRoot(int32_t nameID, int32_t rootValue, int64_t& category);
    // Under `parent` (a category record) or, without one, as a new root.
    int32_t AddCategory(const CDBCategoryRec* parent, const std::wstring& name, int32_t rootValue, int64_t& root,
                        int64_t& category, int32_t& value);
    int32_t CreateDefaultRoots();
    int32_t GetCategoryBranches(std::vector<CCategoryRootBranch>& branches);
    int32_t GetRootValue(int64_t root);
    int32_t SetRootValue(int64_t root, int32_t value);

    // Items without a catalog asset are looked up by folder and name first, and left out when
    // the catalog does not know them either. `quit` is tested before every item.
    int32_t AssignCategories(int64_t category, const CDirRefTable& items, const CThreadStore::CQuitThread* quit);
    int32_t RemoveFromCategory(const CDirRefTable& items, int64_t category);
    // The categories that hold the item's asset, each marked assigned; false for an item the
    // catalog does not hold.
    bool GetAssignedCategories(const DirEntryRefCountPtr& item, std::vector<CategoryEntry>& categories);
    int32_t Uncategorize(const CDirRefTable& items, bool quiet);
    // Replaces the catalogued item's categories by `categories`, in order, as one change: only the
    // last request notifies, so nobody sees the item between the removal and the additions. When
    // the catalog refuses a step the old categories are put back; 0 then, and for an item the
    // catalog does not hold.
    int32_t ReplaceCategories(const DirEntryRefCountPtr& item, const std::vector<int64_t>& categories);
    int32_t GetCategoryStatus(const CDirRefTable& items, int32_t& status1, int32_t& status2);
    // The status of every category that holds any catalogued item of the selection (items
    // without an asset, and items in a read-only location, are left out); empty, and no
    // request, when none is left.
    int32_t GetItemsCategoryStatus(const CDirRefTable& items, std::vector<CategoryStatusEntry>& entries);

private:
    bool Ok(int32_t status) const { return status == kDone; }
    static constexpr int32_t kDone = 513;

    ICategoryCatalog& m_catalog;
    CMetadataHandler* m_handler;
};
