/*
 * Serves the category side of a connection: category roots, the category trees under them, and the
 * joins that assign assets to categories. A public method typically checks its pointers, then
 * hands a lambda to Query for reading or Change for writing; both build a Tables from the
 * connection core, stop when a table is missing and pass the outcome through Report. No table
 * pointer outlives a call, since Tables is built anew each time. Steps that change data usually
 * end in Notify, which announces the change only when the step succeeded. The two DeleteAll
 * methods go straight to ifops::DeleteAll instead.
 */
#include "Catalog/connection/DBCategoryInterface.h"

#include <vector>

#include "Catalog/CatalogNames.h"
#include "Catalog/tables/DBAssetTable.h"
#include "Catalog/tables/DBCategoryTables.h"
#include "Catalog/tables/DBJoinCategoryAssetTable.h"
#include "InterfaceOps.h"

using ifops::Report;

namespace {

// Notification bits of the category tables.
constexpr int kCategoriesChanged = 0x10, kJoinsChanged = 0x20;

// Fetches the three tables once per operation. Without a manager the pointers keep their null
// defaults, so Ready must hold before a step dereferences them; Change and Query check that before
// calling the step.
struct Tables {
    explicit Tables(CDBConnectionCore* core) : manager(ifops::Tables(core)) {
        if (manager) {
            roots = manager->GetCategoryRootTable();
            categories = manager->GetCategoryTable();
            joins = manager->GetJoinCategoryAssetTable();
        }
    }
    bool Ready() const { return roots && categories && joins; }
    // Raises the bits when the change succeeded; answers its code.
    int Notify(int result, int bits) const {
        // The manager needs no check of its own here: a table pointer can be non-null only if the
        // manager was, so Ready has covered it. A failed result raises no bits and passes through
        // unchanged.
        if (result == CDBS_SUCCESS) manager->NotifyChange(bits, 1);
        return result;
    }
    CDBTableManager* manager = nullptr;
    CDBCategoryRootTable* roots = nullptr;
    CDBCategoryTable* categories = nullptr;
    CDBJoinCategoryAssetTable* joins = nullptr;
};

// The frame of every changing operation: the read-only refusal and the tables.
template <class Fn>
int Change(const char* label, CDBConnectionCore* core, Fn step) {
    // The refusal comes before the tables are fetched, so a read-only connection gets that code
    // even when its tables are not open, and the step never runs on one.
    if (int r = ifops::RefuseReadOnly(core); r != CDBS_SUCCESS) return Report(label, r);
    Tables t(core);
    if (!t.Ready()) return Report(label, CDBS_TABLE_NOT_OPEN);
    return Report(label, step(t));
}

// Assigns the category's assets to another category (pairs present are skipped).
int AssignAssetsOf(CDBJoinCategoryAssetTable& joins, int64_t sourceId, int64_t targetId) {
    // Copies only the assignments: the source category and its own joins stay as they are. Both
    // MergeCategories and CopyCategoryTree rely on this.
    CDBIDVector assets;
    int result = joins.GetAssetIDsOfCategory(sourceId, assets);
    // A source without assets is a success with nothing to do, whether the table answers
    // CDBS_NOT_FOUND or an empty list. Any other failure goes back to the caller before the target
    // is touched.
    if (result != CDBS_SUCCESS || assets.GetCount() == 0) return result == CDBS_NOT_FOUND ? int(CDBS_SUCCESS) : result;
    std::vector<int64_t> ids;
    for (int i = 0; i < assets.GetCount(); ++i) ids.push_back(assets.GetAt(i));
    return joins.AddAssetsToCategory(targetId, ids.data(), int(ids.size()));
}

// The counterpart of Change for reading: it has no read-only refusal, so these calls also work on
// a read-only connection.
template <class Fn>
int Query(const char* label, CDBConnectionCore* core, Fn step) {
    Tables t(core);
    if (!t.Ready()) return Report(label, CDBS_TABLE_NOT_OPEN);
    return Report(label, step(t));
}

}  // namespace

int CDBCategoryInterface::GetCategoryInfo(int64_t categoryId, CDBCategoryRec* record) {
    if (!record) return Report("CDBCategoryInterface::GetCategoryInfo", CDBS_INVALID_ARGUMENT);
    return Query("CDBCategoryInterface::GetCategoryInfo", GetCore(), [&](Tables& t) {
        // The record doubles as the key: its ID selects the row that GetRecord looks up, so the
        // caller's former ID is overwritten even when the lookup fails.
        record->ID = categoryId;
        return t.categories->GetRecord(*record);
    });
}

// Only categoryId selects the tree; the unnamed arguments have no effect.
int CDBCategoryInterface::GetCategoryTree(int64_t, int64_t categoryId, int, CDBCategoryTree* tree) {
    if (!tree) return Report("CDBCategoryInterface::GetCategoryTree", CDBS_INVALID_ARGUMENT);
    return Query("CDBCategoryInterface::GetCategoryTree", GetCore(), [&](Tables& t) {
        int result = t.categories->GetCategoryTree(categoryId, *tree);
        // A failed read leaves an empty tree, never a partial one. If the tables are not open the
        // step does not run and the tree keeps its former content.
        if (result != CDBS_SUCCESS) tree->RemoveAll();
        return result;
    });
}

int CDBCategoryInterface::GetCategoryRootList(CollectionClass<CDBCategoryRootRec>* out) {
    if (!out) return Report("CDBCategoryInterface::GetCategoryRootList", CDBS_INVALID_ARGUMENT);
    return Query("CDBCategoryInterface::GetCategoryRootList", GetCore(),
                 [&](Tables& t) { return t.roots->GetCategoryRootList(out); });
}

// Adds the root and, when createTop is set, a top category with the same name. *topId is the new
// category's ID, or 0 when none was added; it is not written if Change refuses before the step.
int CDBCategoryInterface::AddCategoryRoot(CDBCategoryRootRec* record, int64_t* topId, int createTop) {
    if (!record || !topId) return Report("CDBCategoryInterface::AddCategoryRoot", CDBS_INVALID_ARGUMENT);
    return Change("CDBCategoryInterface::AddCategoryRoot", GetCore(), [&](Tables& t) {
        *topId = 0;
        int result = t.roots->AddRecord(*record);
        if (result != CDBS_SUCCESS || !createTop) return result;
        CDBCategoryRec top;
        // AddRecord has to come first for the root, because the top category is linked through the
        // ID the root record holds afterwards. Parent 0 marks a category as the top, the same test
        // MoveCategoryTree uses.
        top.RootID = record->ID;
        top.Name = record->Name;
        result = t.categories->AddRecord(0, top);
        if (result == CDBS_SUCCESS) *topId = top.ID;
        return t.Notify(result, kCategoriesChanged);
    });
}

int CDBCategoryInterface::AddCategoryRootDirect(CDBCategoryRootRec* record) {
    if (!record) return Report("CDBCategoryInterface::AddCategoryRootDirect", CDBS_INVALID_ARGUMENT);
    return Change("CDBCategoryInterface::AddCategoryRootDirect", GetCore(),
                  [&](Tables& t) { return t.roots->AddRecord(*record); });
}

// A root and its top category share one name, so the edit renames both: first the root record,
// then the top category found through the root's ID. The category's other fields are kept because
// the record is read before it is edited.
int CDBCategoryInterface::EditCategoryRoot(CDBCategoryRootRec* record) {
    if (!record) return Report("CDBCategoryInterface::EditCategoryRoot", CDBS_INVALID_ARGUMENT);
    return Change("CDBCategoryInterface::EditCategoryRoot", GetCore(), [&](Tables& t) {
        int result = t.roots->EditRecord(*record);
        CDBCategoryRec top;
        if (result == CDBS_SUCCESS) result = t.categories->GetRootCategory(record->ID, top);
        if (result == CDBS_SUCCESS) {
            top.Name = record->Name;
            result = t.categories->EditRecord(top);
        }
        return t.Notify(result, kCategoriesChanged);
    });
}

int CDBCategoryInterface::DeleteCategoryRoot(int64_t rootId) {
    return Change("CDBCategoryInterface::DeleteCategoryRoot", GetCore(), [&](Tables& t) {
        CDBCategoryRec top;
        int result = t.categories->GetRootCategory(rootId, top);
        // The category goes before its root, so if its deletion fails the root record is still
        // there and the call can be repeated.
        if (result == CDBS_SUCCESS) result = t.categories->DeleteByID(top.ID);
        if (result == CDBS_SUCCESS) result = t.roots->DeleteByID(rootId);
        return t.Notify(result, kCategoriesChanged | kJoinsChanged);
    });
}

int CDBCategoryInterface::GetCategoryIDByRootID(int64_t rootId, int64_t* categoryId) {
    if (!categoryId) return Report("CDBCategoryInterface::GetCategoryIDByRootID", CDBS_INVALID_ARGUMENT);
    return Query("CDBCategoryInterface::GetCategoryIDByRootID", GetCore(), [&](Tables& t) {
        CDBCategoryRec top;
        int result = t.categories->GetRootCategory(rootId, top);
        // Written only on success; otherwise the caller's value stays as it was.
        if (result == CDBS_SUCCESS) *categoryId = top.ID;
        return result;
    });
}

// The root comes from record->RootID, which must be positive; the unnamed argument is ignored.
int CDBCategoryInterface::AddCategory(int64_t parentId, int64_t, CDBCategoryRec* record) {
    if (!record || record->RootID <= 0) return Report("CDBCategoryInterface::AddCategory", CDBS_INVALID_ARGUMENT);
    return Change("CDBCategoryInterface::AddCategory", GetCore(), [&](Tables& t) {
        return t.Notify(t.categories->AddRecord(parentId, *record), kCategoriesChanged);
    });
}

int CDBCategoryInterface::EditCategory(CDBCategoryRec* record) {
    if (!record) return Report("CDBCategoryInterface::EditCategory", CDBS_INVALID_ARGUMENT);
    return Change("CDBCategoryInterface::EditCategory", GetCore(),
                  [&](Tables& t) { return t.Notify(t.categories->EditRecord(*record), kCategoriesChanged); });
}

int CDBCategoryInterface::DeleteCategory(int64_t categoryId, int force) {
    return Change("CDBCategoryInterface::DeleteCategory", GetCore(), [&](Tables& t) {
        int has = 0;
        int result = t.categories->HasChildren(categoryId, has);
        // Without force, a category that has children is left alone and the answer is CDBS_IN_USE.
        // The cast keeps the lambda's return type int, as its return statements must all deduce
        // the same type.
        if (result == CDBS_SUCCESS && has && !force) return int(CDBS_IN_USE);
        if (result == CDBS_SUCCESS) result = t.categories->DeleteByID(categoryId);
        return t.Notify(result, kCategoriesChanged | kJoinsChanged);
    });
}

int CDBCategoryInterface::MoveCategoryTree(int64_t categoryId, int64_t newRootId, int64_t newParentId, int) {
    return Change("CDBCategoryInterface::MoveCategoryTree", GetCore(), [&](Tables& t) {
        CDBCategoryRec moved;
        moved.ID = categoryId;
        int result = t.categories->GetRecord(moved);
        if (result != CDBS_SUCCESS) return result;
        // The old root and the top position are noted before the move, as both decide afterwards
        // whether the old root is still needed.
        const int64_t oldRootId = moved.RootID;
        const bool wasTop = moved.ParentID == 0;
        if (newRootId == 0) {
            // The category becomes the top of a new root named after it.
            if (newParentId != 0) return int(CDBS_INVALID_ARGUMENT);
            // The old root is read only for its icon, which the new root inherits. The arguments
            // were checked before this point, so a refused call adds no root.
            CDBCategoryRootRec oldRoot, newRoot;
            oldRoot.ID = oldRootId;
            result = t.roots->GetRecord(oldRoot);
            if (result != CDBS_SUCCESS) return result;
            newRoot.Name = moved.Name;
            newRoot.IconID = oldRoot.IconID;
            result = t.roots->AddRecord(newRoot);
            if (result != CDBS_SUCCESS) return result;
            newRootId = newRoot.ID;
        }
        result = t.categories->MoveCategoryTree(categoryId, newRootId, newParentId);
        // A root whose top category left for another root has nothing under it and is deleted. Say
        // category 12 is the top of root 3 and newRootId is 0: a new root, perhaps 9, is added, 12
        // moves to it with parent 0, and root 3 goes. Moving a category that was not the top, or
        // within the same root, keeps the old root.
        if (result == CDBS_SUCCESS && wasTop && newRootId != oldRootId) result = t.roots->DeleteByID(oldRootId);
        return t.Notify(result, kCategoriesChanged);
    });
}

int CDBCategoryInterface::CopyCategoryTree(int64_t categoryId, int64_t targetRootId, int64_t targetParentId, int,
                                           int64_t* copyId) {
    if (!copyId) return Report("CDBCategoryInterface::CopyCategoryTree", CDBS_INVALID_ARGUMENT);
    return Change("CDBCategoryInterface::CopyCategoryTree", GetCore(), [&](Tables& t) {
        CDBCategoryRec source;
        source.ID = categoryId;
        int result = t.categories->GetRecord(source);
        CDBCategoryTree tree;
        if (result == CDBS_SUCCESS) result = t.categories->GetCategoryTree(categoryId, tree);
        // Maps each source ID to its copy's ID, seeded so that the source's parent stands for the
        // target parent. With source 5 under 2 and child 8, the map starts as 2 to targetParentId;
        // once 5 is copied as 20, child 8 finds parent 20.
        std::map<int64_t, int64_t> copies{{source.ParentID, targetParentId}};
        for (CDBCategoryRec* c = tree.GetFirst(); c && result == CDBS_SUCCESS; c = tree.GetNext()) {
            CDBCategoryRec copy;
            copy.Name = c->Name;
            copy.Attributes = c->Attributes;
            copy.RootID = targetRootId;
            // Parents must come before their children in the tree: a parent not yet in the map
            // would be inserted by operator[] as 0, and the copy would be added under parent 0.
            result = t.categories->AddRecord(copies[c->ParentID], copy);
            if (result != CDBS_SUCCESS) break;
            copies[c->ID] = copy.ID;
            // The assignments follow, in the category's order; their failure does not stop the copy.
            AssignAssetsOf(*t.joins, c->ID, copy.ID);
        }
        if (result == CDBS_SUCCESS) *copyId = copies[categoryId];
        return t.Notify(result, kCategoriesChanged | kJoinsChanged);
    });
}

int CDBCategoryInterface::MergeCategories(int64_t sourceId, int64_t targetId) {
    if (sourceId <= 0 || targetId <= 0) return Report("CDBCategoryInterface::MergeCategories", CDBS_INVALID_ARGUMENT);
    return Change("CDBCategoryInterface::MergeCategories", GetCore(), [&](Tables& t) {
        // The source category itself remains and keeps its assets; only the target gains
        // assignments, which is why the joins bit alone is raised.
        return t.Notify(AssignAssetsOf(*t.joins, sourceId, targetId), kJoinsChanged);
    });
}

int CDBCategoryInterface::AddAssetsToCategory(int64_t categoryId, const int64_t* assetIds, int count) {
    // A null array is accepted when count is 0; the same rule holds for removing and
    // uncategorizing.
    if (!assetIds && count > 0) return Report("CDBCategoryInterface::AddAssetsToCategory", CDBS_INVALID_ARGUMENT);
    return Change("CDBCategoryInterface::AddAssetsToCategory", GetCore(), [&](Tables& t) {
        return t.Notify(t.joins->AddAssetsToCategory(categoryId, assetIds, count), kJoinsChanged);
    });
}

int CDBCategoryInterface::RemoveAssetsFromCategory(int64_t categoryId, const int64_t* assetIds, int count) {
    if (!assetIds && count > 0) return Report("CDBCategoryInterface::RemoveAssetsFromCategory", CDBS_INVALID_ARGUMENT);
    return Change("CDBCategoryInterface::RemoveAssetsFromCategory", GetCore(), [&](Tables& t) {
        return t.Notify(t.joins->RemoveAssetsFromCategory(categoryId, assetIds, count), kJoinsChanged);
    });
}

int CDBCategoryInterface::UncategorizeAssets(const int64_t* assetIds, int count) {
    if (!assetIds && count > 0) return Report("CDBCategoryInterface::UncategorizeAssets", CDBS_INVALID_ARGUMENT);
    return Change("CDBCategoryInterface::UncategorizeAssets", GetCore(), [&](Tables& t) {
        return t.Notify(t.joins->UncategorizeAssets(assetIds, count), kJoinsChanged);
    });
}

int CDBCategoryInterface::AddCategoryJoinRecord(CDBJoinCategoryAssetRec* record) {
    if (!record) return Report("CDBCategoryInterface::AddCategoryJoinRecord", CDBS_INVALID_ARGUMENT);
    return Change("CDBCategoryInterface::AddCategoryJoinRecord", GetCore(),
                  [&](Tables& t) { return t.Notify(t.joins->AddRecord(*record), kJoinsChanged); });
}

int CDBCategoryInterface::IsAssetCategorized(const int64_t* assetIds, int* categorized, int count) {
    if (!assetIds || !categorized) return Report("CDBCategoryInterface::IsAssetCategorized", CDBS_INVALID_ARGUMENT);
    return Query("CDBCategoryInterface::IsAssetCategorized", GetCore(), [&](Tables& t) {
        int result = CDBS_SUCCESS;
        // Stops at the first failure, leaving the entries after it unwritten, so the flags are
        // complete only when the call succeeds.
        for (int i = 0; i < count && result == CDBS_SUCCESS; ++i) {
            int has = 0;
            result = t.joins->IsAssetCategorized(assetIds[i], has);
            categorized[i] = has ? 1 : 0;
        }
        return result;
    });
}

int CDBCategoryInterface::GetSortOrder(int64_t categoryId, int64_t assetId, int32_t* order) {
    if (!order) return Report("CDBCategoryInterface::GetSortOrder", CDBS_INVALID_ARGUMENT);
    return Query("CDBCategoryInterface::GetSortOrder", GetCore(),
                 [&](Tables& t) { return t.joins->GetSortOrder(categoryId, assetId, *order); });
}

int CDBCategoryInterface::SetSortOrder(int64_t categoryId, int64_t assetId, int32_t order) {
    return Change("CDBCategoryInterface::SetSortOrder", GetCore(), [&](Tables& t) {
        return t.Notify(t.joins->SetSortOrder(categoryId, assetId, order), kJoinsChanged);
    });
}

int CDBCategoryInterface::GetCategoryAssetJoinList(int64_t categoryId, int withSubcategories, int,
                                                   CollectionClass<CDBJoinCategoryAssetRec>* out) {
    if (!out) return Report("CDBCategoryInterface::GetCategoryAssetJoinList", CDBS_INVALID_ARGUMENT);
    return Query("CDBCategoryInterface::GetCategoryAssetJoinList", GetCore(), [&](Tables& t) {
        out->RemoveAll();
        CDBIDVector scope;
        // The scope is the category with its subtree, or the category alone; the comma expression
        // adds the single ID and yields success, so both branches give a result code.
        int result = withSubcategories ? t.categories->GetSubtreeIDs(categoryId, scope)
                                       : (scope.Add(categoryId), int(CDBS_SUCCESS));
        // A join met twice is kept once: the collection refuses a second id.
        for (int i = 0; result == CDBS_SUCCESS && i < scope.GetCount(); ++i) {
            result = t.joins->GetJoinsOfCategory(scope.GetAt(i), *out);
            // A category without joins must not end the walk, or the categories after it in the
            // scope would be skipped.
            if (result == CDBS_NOT_FOUND) result = CDBS_SUCCESS;
        }
        return result;
    });
}

int CDBCategoryInterface::GetCategoryStatusList(int64_t, int64_t, int count, const int64_t* assetIds,
                                                std::map<int64_t, int>* status) {
    if (!status || (count > 0 && !assetIds) || count < 0)
        return Report("CDBCategoryInterface::GetCategoryStatusList", CDBS_INVALID_ARGUMENT);
    return Query("CDBCategoryInterface::GetCategoryStatusList", GetCore(), [&](Tables& t) {
        // Rows per category over the assets' joins; all assets in it means 2.
        std::map<int64_t, int> rows;
        if (int result = t.joins->CountJoinsByCategory(assetIds, count, rows); result != CDBS_SUCCESS) return result;
        // With three assets, a category with 3 rows gets kAllAssets and one with 1 row gets
        // kSomeAssets. The map is not cleared first, so entries for other categories from an
        // earlier call remain.
        for (const auto& [category, n] : rows) (*status)[category] = n == count ? kAllAssets : kSomeAssets;
        return int(CDBS_SUCCESS);
    });
}

int CDBCategoryInterface::DeleteAllCatRoots() {
    // The temporary Tables only supplies the pointer, which is null without a manager; it is
    // passed on without a Ready check, so the other two tables do not matter here.
    return ifops::DeleteAll("CDBCategoryInterface::DeleteAllCatRoots", GetCore(), Tables(GetCore()).roots);
}

int CDBCategoryInterface::DeleteAllCategories() {
    return ifops::DeleteAll("CDBCategoryInterface::DeleteAllCategories", GetCore(), Tables(GetCore()).categories);
}
