/*
 * Carries out category work on the open catalog: editing the tree of roots and categories, and
 * linking assets to categories. Methods returning int32_t give 0 when the required catalog step
 * fails, with Ok turning statuses into that result. Edits read the stored record first, change the
 * wanted fields and write it back, so other fields survive. Assignment methods turn table items
 * into asset IDs, call the catalog, and update the items' categorised marks only after it has
 * answered.
 */
#include "Data/CategoryModel.h"

#include "Data/DataManager.h"
#include "Foundation/ResourceModule.h"

namespace {

// The manager's catalog, or one that answers nothing while no catalog is open.
ICategoryCatalog& CatalogOf(CDataManager* manager) {
    static ICategoryCatalog none;
    CAssetStore* store = manager ? manager->GetAssetStore() : nullptr;
    return store ? static_cast<ICategoryCatalog&>(store->GetCatalog()) : none;
}

}  // namespace

// The catalog is looked up once, here. A model built while no store is open goes on with the
// catalog that answers nothing, so it has to be built again after one is opened.
CCategoryModel::CCategoryModel(CDataManager* manager)
    : m_catalog(CatalogOf(manager)), m_handler(manager ? manager->GetMetadataHandler() : nullptr) {}

int32_t CCategoryModel::GetCategoryInfo(int64_t category, CDBCategoryRec& record) {
    return Ok(m_catalog.GetCategoryInfo(category, record));
}

int32_t CCategoryModel::EditCategory(const CDBCategoryRec& record) { return Ok(m_catalog.EditCategory(record, false)); }

// The root flag says what id refers to: a root ID when true, a category ID otherwise. An unknown
// root gives 0.
int32_t CCategoryModel::RenameCategory(int64_t id, bool root, const std::wstring& name) {
    if (root) {
        std::vector<CDBCategoryRootRec> roots;
        if (!Ok(m_catalog.GetCategoryRootList(roots))) return 0;
        for (CDBCategoryRootRec& r : roots) {
            if (r.ID != id) continue;
            r.Name = name;
            return Ok(m_catalog.EditCategoryRoot(r, true));
        }
        return 0;
    }
    CDBCategoryRec record;
    if (!Ok(m_catalog.GetCategoryInfo(id, record))) return 0;
    record.Name = name;
    return Ok(m_catalog.EditCategory(record, true));
}

int32_t CCategoryModel::DeleteCategory(int64_t category, int32_t option) {
    // Announced first, while the category still exists.
    m_catalog.AnnounceCategory(category);
    return Ok(m_catalog.DeleteCategory(category, option));
}

int32_t CCategoryModel::DeleteCategoryRoot(int64_t root) {
    int64_t top = 0;
    // The announcement needs the root's top category. If that cannot be found, the root is deleted
    // all the same.
    if (Ok(m_catalog.GetCategoryIDByRootID(root, top))) m_catalog.AnnounceCategory(top);
    return Ok(m_catalog.DeleteCategoryRoot(root));
}

int32_t CCategoryModel::MergeCategories(int64_t category, int64_t target) {
    // The category being merged away is announced, not the target that remains.
    m_catalog.AnnounceCategory(category);
    return Ok(m_catalog.MergeCategories(category, target));
}

// A nonzero root names an existing root to move into. With root 0 a new root is made, taking the
// category's name and rootValue, and its ID comes back through root: moving "Trips" this way
// yields a root called "Trips".
int32_t CCategoryModel::MoveCategory(int64_t category, int64_t& root, int64_t parent, int32_t rootValue) {
    if (root != 0) {
        m_catalog.AnnounceCategory(category);
        return Ok(m_catalog.MoveCategoryTree(category, root, parent, 0));
    }
    CDBCategoryRec record;
    if (!Ok(m_catalog.GetCategoryInfo(category, record))) return 0;
    CDBCategoryRootRec newRoot;
    newRoot.Name = record.Name;
    newRoot.IconID = rootValue;
    int64_t top = 0;
    // Also returns the new root's top category in top, which the move below needs.
    if (!Ok(m_catalog.AddCategoryRoot(newRoot, top, false))) return 0;
    m_catalog.AnnounceCategory(category);
    root = newRoot.ID;  // the new root stays even when the move fails
    return Ok(m_catalog.MoveCategoryTree(category, newRoot.ID, parent, top));
}

// Copies a branch and returns the copy's ID and tree. Root 0 asks for a new root, as in
// MoveCategory. created is set to 1 only when a root was made and is not written otherwise, so the
// caller sets it to 0 beforehand.
int32_t CCategoryModel::CopyCategory(int64_t category, int64_t& root, int64_t parent, int32_t rootValue,
                                     int64_t& newID, CDBCategoryTree& tree, int32_t& created) {
    if (root == 0) {
        CDBCategoryRec record;
        if (!Ok(m_catalog.GetCategoryInfo(category, record))) return 0;
        CDBCategoryRootRec newRoot;
        newRoot.Name = record.Name;
        newRoot.IconID = rootValue;
        int64_t top = 0;
        if (Ok(m_catalog.AddCategoryRoot(newRoot, top, false))) {
            created = 1;
            root = newRoot.ID;
        }
    }
    m_catalog.AnnounceCategory(category);
    if (!Ok(m_catalog.CopyCategoryTree(category, root, parent, 0, newID))) return 0;
    CDBCategoryRec copy;
    if (Ok(m_catalog.GetCategoryInfo(newID, copy))) {
        // The copy does not take over the original's attributes. This step may fail without
        // failing the copy.
        copy.Attributes = 0;
        m_catalog.EditCategory(copy, false);
    }
    // Read last, so the tree shows the cleared attributes. A 0 from here still leaves the copy in
    // the catalog, with newID set.
    return Ok(m_catalog.GetCategoryTree(root, newID, -1, tree));
}

int32_t CCategoryModel::AddCategoryRoot(const std::wstring& name, int32_t rootValue, int64_t& category) {
    CDBCategoryRootRec root;
    root.Name = name;
    root.IconID = rootValue;
    return Ok(m_catalog.AddCategoryRoot(root, category, true));
}

int32_t CCategoryModel::AddCategoryRoot(int32_t nameID, int32_t rootValue, int64_t& category) {
    return AddCategoryRoot(LoadResourceString(nullptr, UINT(nameID)), rootValue, category);
}

// With a parent the new category goes under it, in the parent's root; without one a new root is
// made and category receives its top category.
int32_t CCategoryModel::AddCategory(const CDBCategoryRec* parent, const std::wstring& name, int32_t rootValue,
                                    int64_t& root, int64_t& category, int32_t& value) {
    if (parent) {
        CDBCategoryRec record;
        record.Name = name;
        record.RootID = parent->RootID;
        record.ParentID = parent->ID;
        if (!Ok(m_catalog.AddCategory(parent->RootID, parent->ID, -1, record, category))) return 0;
    } else if (!AddCategoryRoot(name, rootValue, category)) {
        return 0;
    }
    CDBCategoryRec added;
    // Read back because adding a root does not give its ID here. If the reading fails the result
    // is still 1, as the category exists, but root and value keep what the caller passed.
    if (Ok(m_catalog.GetCategoryInfo(category, added))) {
        root = added.RootID;
        value = added.Attributes;
    }
    return 1;
}

int32_t CCategoryModel::CreateDefaultRoots() {
    for (const auto& [name, value] : kDefaultRoots) {
        int64_t category = 0;
        // Stops at the first failure; roots made before it stay.
        if (!AddCategoryRoot(name, value, category)) return 0;
    }
    return 1;
}

// Reading an empty catalog also writes to it, since the default roots are created then. Branches
// are appended, so entries already in the vector stay.
int32_t CCategoryModel::GetCategoryBranches(std::vector<CCategoryRootBranch>& branches) {
    std::vector<CDBCategoryRootRec> roots;
    if (!Ok(m_catalog.GetCategoryRootList(roots))) return 0;
    if (roots.empty()) {
        // The result is not needed: reading the list again shows whichever roots were made.
        CreateDefaultRoots();
        if (!Ok(m_catalog.GetCategoryRootList(roots))) return 0;
    }
    for (const CDBCategoryRootRec& root : roots) {
        auto tree = std::make_unique<CDBCategoryTree>();
        int64_t top = 0;
        // A root whose tree cannot be read is left out and the others are still returned, so there
        // may be fewer branches than roots.
        if (Ok(m_catalog.GetCategoryIDByRootID(root.ID, top)) && Ok(m_catalog.GetCategoryTree(root.ID, top, -1, *tree)))
            branches.push_back({std::move(tree), root.IconID});
    }
    return 1;
}

// The root value is kept in IconID. A result of 0 can mean a failed read, an unknown root or a
// stored 0.
int32_t CCategoryModel::GetRootValue(int64_t root) {
    std::vector<CDBCategoryRootRec> roots;
    if (!Ok(m_catalog.GetCategoryRootList(roots))) return 0;
    for (const CDBCategoryRootRec& r : roots)
        if (r.ID == root) return r.IconID;
    return 0;
}

// Writes back the whole record from the list, so the root keeps its name.
int32_t CCategoryModel::SetRootValue(int64_t root, int32_t value) {
    std::vector<CDBCategoryRootRec> roots;
    if (!Ok(m_catalog.GetCategoryRootList(roots))) return 0;
    for (CDBCategoryRootRec& r : roots) {
        if (r.ID != root) continue;
        r.IconID = value;
        return Ok(m_catalog.EditCategoryRoot(r, false));
    }
    return 0;
}

// Uses the IDs that items already carry and looks up the rest in one batch by folder, name and
// file type. Quitting is checked only before the catalog is changed, so an interrupted call
// assigns nothing.
int32_t CCategoryModel::AssignCategories(int64_t category, const CDirRefTable& items,
                                         const CThreadStore::CQuitThread* quit) {
    const auto quitting = [&] { return quit && quit->IsQuitRequested(); };
    const int n = items.GetCount();
    // Runs parallel to the table, with 0 for unknown. If three items give 12, 0 and 15, the middle
    // one becomes names[0] and unnamed holds 1; an answer of 14 then makes the list 12, 14, 15.
    std::vector<int64_t> ids(size_t(n), 0);
    std::vector<CDBQueryAssetNameRec> names;
    std::vector<int> unnamed;  // the positions the name records stand for
    for (int i = 0; i < n; ++i) {
        if (quitting()) return 0;
        const DirEntryRefCountPtr item = items.GetAt(i);
        if (!item) continue;
        ids[size_t(i)] = item->GetAssetID(false);
        if (ids[size_t(i)] != 0) continue;
        CDBQueryAssetNameRec name;
        name.FolderID = item->GetParentCatalogFolderID();
        name.Name = item->GetName();
        name.FileTypeID = item->GetFileTypeID();
        names.push_back(std::move(name));
        unnamed.push_back(i);
    }
    // Depends on the records keeping their order and number. If the lookup fails, those items stay
    // at 0 and are skipped, while the others are still assigned.
    if (!names.empty() && Ok(m_catalog.GetAssetIDList(names)))
        for (size_t k = 0; k < names.size(); ++k) ids[size_t(unnamed[k])] = names[k].AssetID;
    // Items the catalog does not know are left out rather than sent as asset 0.
    std::vector<int64_t> known;
    std::vector<DirEntryRefCountPtr> assigned;
    for (int i = 0; i < n; ++i) {
        if (quitting()) return 0;
        if (ids[size_t(i)] == 0) continue;
        known.push_back(ids[size_t(i)]);
        assigned.push_back(items.GetAt(i));
    }
    if (known.empty() || !Ok(m_catalog.AddAssetsToCategory(category, known, false))) return 0;
    // Marked only after the catalog has accepted the assignment, so the marks do not run ahead of
    // it.
    for (const DirEntryRefCountPtr& item : assigned) item->SetCategorised(true);
    return 1;
}

int32_t CCategoryModel::RemoveFromCategory(const CDirRefTable& items, int64_t category) {
    std::vector<int64_t> ids;
    for (int i = 0; i < items.GetCount(); ++i)
        if (const DirEntryRefCountPtr item = items.GetAt(i)) ids.push_back(item->GetAssetID(true));
    if (!Ok(m_catalog.RemoveAssetsFromCategory(category, ids))) return 0;
    // Refreshed rather than set to false, because an item may still belong to other categories.
    for (int i = 0; i < items.GetCount(); ++i)
        if (const DirEntryRefCountPtr item = items.GetAt(i)) item->RefreshCategorised();
    return 1;
}

// False means a null item, one without an asset ID or a failed read. True with an empty list means
// that the asset has no categories.
bool CCategoryModel::GetAssignedCategories(const DirEntryRefCountPtr& item, std::vector<CategoryEntry>& categories) {
    categories.clear();
    const int64_t asset = item ? item->GetAssetID(true) : 0;
    std::vector<int64_t> ids;
    if (asset <= 0 || !Ok(m_catalog.GetAssetCategories(asset, ids))) return false;
    for (int64_t id : ids) categories.push_back({id, 1});
    return true;
}

namespace {

// The catalogued items of a table, in table order, with their asset IDs.
void CataloguedItems(const CDirRefTable& items, std::vector<int64_t>& ids, std::vector<DirEntryRefCountPtr>* concerned,
                     bool skipReadOnly = false) {
    for (int i = 0; i < items.GetCount(); ++i) {
        const DirEntryRefCountPtr item = items.GetAt(i);
        if (!item || (skipReadOnly && item->IsReadOnlyLocation(0, true)) || item->GetAssetID(true) <= 0) continue;
        // ids and concerned grow together, so when both start empty the same index means the same
        // item in each.
        ids.push_back(item->GetAssetID(false));
        if (concerned) concerned->push_back(item);
    }
}

}  // namespace

int32_t CCategoryModel::Uncategorize(const CDirRefTable& items, bool quiet) {
    std::vector<int64_t> ids;
    std::vector<DirEntryRefCountPtr> concerned;
    CataloguedItems(items, ids, &concerned);
    // Nothing catalogued means nothing to do, and the catalog is not called.
    if (ids.empty()) return 0;
    if (!Ok(m_catalog.UncategorizeAssets(ids, quiet))) return 0;
    for (const DirEntryRefCountPtr& item : concerned) item->SetCategorised(false);
    return 1;
}

// Removes the old categories and adds the new ones in separate catalog calls, so a failure can
// strike halfway. The old list is therefore read first, and without it nothing is changed.
int32_t CCategoryModel::ReplaceCategories(const DirEntryRefCountPtr& item, const std::vector<int64_t>& categories) {
    std::vector<CategoryEntry> before;
    if (!GetAssignedCategories(item, before)) return 0;
    const std::vector<int64_t> asset{item->GetAssetID(false)};
    // Only the final catalog call passes false. For categories 4 and 9 the removal and the adding
    // of 4 pass true and the adding of 9 passes false; for an empty list the removal is the last
    // call and passes false itself.
    const auto put = [&](const std::vector<int64_t>& ids) {
        if (!Ok(m_catalog.UncategorizeAssets(asset, !ids.empty()))) return false;
        for (size_t i = 0; i < ids.size(); ++i)
            if (!Ok(m_catalog.AddAssetsToCategory(ids[i], asset, i + 1 < ids.size()))) return false;
        return true;
    };
    const bool replaced = put(categories);
    if (!replaced) {
        std::vector<int64_t> old;
        for (const CategoryEntry& entry : before) old.push_back(entry.id);
        // Tried once, with the result ignored; the method returns 0 either way.
        put(old);
    }
    // The mark follows the list that was aimed for: the new one after success, the earlier one
    // after a failure.
    item->SetCategorised(replaced ? !categories.empty() : !before.empty());
    return replaced ? 1 : 0;
}

// Both values are 0 when no item is catalogued, and the result is then 0 too.
int32_t CCategoryModel::GetCategoryStatus(const CDirRefTable& items, int32_t& status1, int32_t& status2) {
    status1 = status2 = 0;
    std::vector<int64_t> ids;
    CataloguedItems(items, ids, nullptr);
    if (ids.empty()) return 0;
    return Ok(m_catalog.GetCategoryStatusList(0, ids, status1, status2));
}

int32_t CCategoryModel::GetItemsCategoryStatus(const CDirRefTable& items, std::vector<CategoryStatusEntry>& entries) {
    entries.clear();
    std::vector<int64_t> ids;
    // Items nobody may change take no part in the category choice.
    CataloguedItems(items, ids, nullptr, true);
    // Also reached when the catalogued items are all in read-only places; entries is then empty.
    if (ids.empty()) return 0;
    return Ok(m_catalog.GetCategoryStatusEntries(0, ids, entries));
}
