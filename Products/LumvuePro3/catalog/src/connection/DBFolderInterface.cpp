/*
 * Manages folder roots and the folder trees below them: finding, creating, editing, moving,
 * deleting and excluding folders. A root is stored apart from its top folder, the one folder with
 * no parent, and the code takes care that a root which stays also keeps that folder. Simple calls
 * pass to the root or folder table, while the larger ones are built from the smaller methods here,
 * with ReadFolder as the usual last step. Deleting or excluding a folder also reaches its assets,
 * through the asset interface, and there the order of the steps decides what a failure leaves
 * behind.
 */
#include "Catalog/connection/DBFolderInterface.h"

#include "Catalog/CatalogNames.h"
#include "Catalog/connection/DBAssetInterface.h"
#include "Catalog/tables/DBAssetTable.h"
#include "Catalog/tables/DBFolderRootTable.h"
#include "Catalog/tables/DBFolderTable.h"
#include "InterfaceOps.h"

using ifops::Report;

namespace {

// Table pointers for one call, null when there is no table manager. Ready() is for methods that
// need all three tables; the others test just the pointer they use.
struct Tables {
    explicit Tables(CDBConnectionCore* core) {
        if (CDBTableManager* m = ifops::Tables(core)) {
            roots = m->GetFolderRootTable();
            folders = m->GetFolderTable();
            assets = m->GetAssetTable();
        }
    }
    bool Ready() const { return roots && folders && assets; }
    CDBFolderRootTable* roots = nullptr;
    CDBFolderTable* folders = nullptr;
    CDBAssetTable* assets = nullptr;
};

}  // namespace

// Takes the result of the step before it, so that calls can be nested: an earlier failure passes
// straight through and the record is left alone. On success the record must not be null and the
// folder table must be there, which the callers see to.
int CDBFolderInterface::ReadFolder(int result, int64_t folderId, CDBFolderRec* record) {
    if (result != CDBS_SUCCESS) return result;
    record->ID = folderId;
    return Tables(GetCore()).folders->GetRecord(*record);
}

int CDBFolderInterface::GetFolderRootRec(CDBFolderRootRec* record) {
    const char* label = "CDBFolderInterface::GetFolderRootRec";
    // The record is input as well as output: its ID says which root to read, so it has to be
    // positive.
    if (!record || record->ID <= 0) return Report(label, CDBS_INVALID_ARGUMENT);
    Tables t(GetCore());
    return Report(label, t.roots ? t.roots->GetRecord(*record) : CDBS_TABLE_NOT_OPEN);
}

int CDBFolderInterface::GetFolderRootList(CDBFolderRootList* list) {
    return ifops::Read("CDBFolderInterface::GetFolderRootList", Tables(GetCore()).roots, list,
                       [](auto& t, auto& l) { return t.GetRootList(&l, 0); });
}

int CDBFolderInterface::GetLocalFolderRootRecs(VectorClassBase<CDBFolderRootRec>* out) {
    return ifops::Read("CDBFolderInterface::GetLocalFolderRootRecs", Tables(GetCore()).roots, out,
                       [](auto& t, auto& o) {
                           // The full list is read into a local one and only the local roots are
                           // copied out. If reading fails, nothing is copied.
                           CDBFolderRootList all;
                           int result = t.GetRootList(&all, 0);
                           if (result == CDBS_SUCCESS) CopyLocalFolderRoots(all, o);
                           return result;
                       });
}

// An unknown path counts as success and leaves the record as it was. A caller must therefore set
// up the record beforehand, for instance with an ID of 0, to tell the two outcomes apart.
int CDBFolderInterface::GetFolderRootByPath(const wchar_t* rootPath, CDBFolderRootRec* record) {
    if (!record || !rootPath) return CDBS_INVALID_ARGUMENT;
    Tables t(GetCore());
    if (!t.roots) return CDBS_TABLE_NOT_OPEN;
    int64_t id = 0;
    int result = t.roots->FindByRootPath(rootPath, id);
    if (result == CDBS_NOT_FOUND) return CDBS_SUCCESS;  // no such root: the record stays
    if (result != CDBS_SUCCESS) return result;
    // Read into a local record first, so that a failed read does not disturb the caller's.
    CDBFolderRootRec found;
    found.ID = id;
    result = t.roots->GetRecord(found);
    if (result == CDBS_SUCCESS) *record = found;
    return result;
}

int CDBFolderInterface::GetNorrithRootByName(const wchar_t* discName, CDBFolderRootRec* record) {
    if (!record || !discName) return CDBS_INVALID_ARGUMENT;
    Tables t(GetCore());
    if (!t.roots) return CDBS_TABLE_NOT_OPEN;
    // Cleared before the search, so that an ID from earlier use is not taken for a root found now.
    record->ID = 0;
    return t.roots->FindDiscRootByName(discName, *record);
}

int CDBFolderInterface::AddFolderRoot(CDBFolderRootRec* record, int64_t* topFolderId) {
    const char* label = "CDBFolderInterface::AddFolderRoot";
    // Tested here because Change is given the record but knows nothing of this second output.
    if (!topFolderId) return Report(label, CDBS_INVALID_ARGUMENT);
    Tables t(GetCore());
    return ifops::Change(label, GetCore(), t.roots, record,
                         [&](auto& roots, auto& r) { return roots.AddRootWithFolder(t.folders, &r, topFolderId); });
}

// Adds the root record alone. Unlike AddFolderRoot, it gives the table no folder table to work
// with and returns no top folder ID.
int CDBFolderInterface::AddFolderRootDirect(CDBFolderRootRec* record) {
    return ifops::Change("CDBFolderInterface::AddFolderRootDirect", GetCore(), Tables(GetCore()).roots, record,
                         [](auto& roots, auto& r) { return roots.AddRecordDirect(r); });
}

int CDBFolderInterface::EditFolderRoot(CDBFolderRootRec* record) {
    return ifops::Change("CDBFolderInterface::EditFolderRoot", GetCore(), Tables(GetCore()).roots, record,
                         [](auto& roots, auto& r) { return roots.EditRecord(r); });
}

// Refused with CDBS_IN_USE if assets are counted in the top folder. There is no force argument,
// and the folder tree is deleted with force off as well.
int CDBFolderInterface::DeleteFolderRoot(int64_t rootId) {
    const char* label = "CDBFolderInterface::DeleteFolderRoot";
    if (int r = ifops::RefuseReadOnly(GetCore()); r != CDBS_SUCCESS) return Report(label, r);
    Tables t(GetCore());
    if (!t.Ready()) return Report(label, CDBS_TABLE_NOT_OPEN);
    int64_t top = 0;
    int result = t.folders->GetRootFolderID(rootId, top);
    int count = 0;
    if (result == CDBS_SUCCESS) result = t.assets->CountAssetsInFolder(top, &count);
    if (result == CDBS_SUCCESS && count > 0) result = CDBS_IN_USE;
    if (result == CDBS_SUCCESS) result = t.folders->DeleteFolderTree(top, 0);
    if (result == CDBS_SUCCESS) {
        // The folders go first and the root last. If the root can't be deleted, its top folder is
        // brought back.
        result = t.roots->DeleteByID(rootId);
        if (result != CDBS_SUCCESS) t.folders->UndeleteByID(top);  // the root keeps its top folder
    }
    return Report(label, result);
}

int CDBFolderInterface::GetFolderInfo(int64_t folderId, CDBFolderRec* record) {
    const char* label = "CDBFolderInterface::GetFolderInfo";
    if (!record) return Report(label, CDBS_INVALID_ARGUMENT);
    if (!Tables(GetCore()).folders) return Report(label, CDBS_TABLE_NOT_OPEN);
    return Report(label, ReadFolder(CDBS_SUCCESS, folderId, record));
}

// Finds the ID by path, creating folders if asked, and then reads the record. The lookup sets
// created, so it holds its value even if the reading fails.
int CDBFolderInterface::GetFolderInfo(int64_t rootId, const wchar_t* path, int create, int exclude, int* created,
                                      CDBFolderRec* record) {
    if (!record) return Report("CDBFolderInterface::GetFolderInfo", CDBS_INVALID_ARGUMENT);
    int64_t id = 0;
    int result = GetFolderID(rootId, path, create, exclude, created, &id);
    return Report("CDBFolderInterface::GetFolderInfo", ReadFolder(result, id, record));
}

int CDBFolderInterface::GetFolderInfo(int64_t rootId, int64_t parentId, const wchar_t* name, int create, int exclude,
                                      int* created, CDBFolderRec* record) {
    if (!record) return Report("CDBFolderInterface::GetFolderInfo", CDBS_INVALID_ARGUMENT);
    int64_t id = 0;
    int result = GetFolderID(rootId, parentId, name, create, exclude, created, &id);
    return Report("CDBFolderInterface::GetFolderInfo", ReadFolder(result, id, record));
}

int CDBFolderInterface::GetFolderID(int64_t rootId, const wchar_t* path, int create, int exclude, int* created,
                                    int64_t* folderId) {
    const char* label = "CDBFolderInterface::GetFolderID";
    if (!path || !folderId) return Report(label, CDBS_INVALID_ARGUMENT);
    // Only a call that may create folders is refused on a read-only catalog; a plain lookup goes
    // ahead.
    if (create)
        if (int r = ifops::RefuseReadOnly(GetCore()); r != CDBS_SUCCESS) return Report(label, r);
    Tables t(GetCore());
    if (!t.folders) return Report(label, CDBS_TABLE_NOT_OPEN);
    int made = 0;
    *folderId = 0;
    // The made count is kept in a local because created may be null. After a failure the folder ID
    // is forced to 0, yet created is still filled in.
    int result = t.folders->GetOrCreateFolderPath(rootId, path, create, exclude, made, *folderId);
    if (result != CDBS_SUCCESS) *folderId = 0;
    if (created) *created = made;
    return Report(label, result);
}

int CDBFolderInterface::GetFolderID(int64_t rootId, int64_t parentId, const wchar_t* name, int create, int exclude,
                                    int* created, int64_t* folderId) {
    const char* label = "CDBFolderInterface::GetFolderID";
    if (!name || !folderId) return Report(label, CDBS_INVALID_ARGUMENT);
    if (create)
        if (int r = ifops::RefuseReadOnly(GetCore()); r != CDBS_SUCCESS) return Report(label, r);
    Tables t(GetCore());
    if (!t.folders) return Report(label, CDBS_TABLE_NOT_OPEN);
    int made = 0;
    int result;
    // A parent of 0 stands for the root itself, and the one name accepted there is a single
    // backslash. With root 3, that name gives the ID of root 3's top folder, while a name such as
    // Photos gives CDBS_INVALID_ARGUMENT. This branch creates nothing, so made stays 0 even when
    // create is set.
    if (parentId == 0)
        result = std::wstring_view(name) == L"\\" ? t.folders->GetRootFolderID(rootId, *folderId)
                                                  : int(CDBS_INVALID_ARGUMENT);
    else
        result = t.folders->GetOrCreateChildFolder(rootId, parentId, name, create, exclude, made, *folderId);
    if (created) *created = made;
    return Report(label, result);
}

int CDBFolderInterface::GetFolderPath(int64_t folderId, std::wstring* path) {
    const char* label = "CDBFolderInterface::GetFolderPath";
    if (!path) return Report(label, CDBS_INVALID_ARGUMENT);
    Tables t(GetCore());
    std::wstring below;
    int result = t.folders ? t.folders->GetFolderPath(folderId, below) : int(CDBS_TABLE_NOT_OPEN);
    // The folder's path is appended to what the string already holds, so a caller may put a prefix
    // in it first, but must pass an empty string to get the folder path alone. On failure the
    // prefix is cleared too.
    if (result == CDBS_SUCCESS)
        *path += below;
    else
        path->clear();
    return Report(label, result);
}

int CDBFolderInterface::AddFolder(int64_t parentId, CDBFolderRec* record) {
    return ifops::Change("CDBFolderInterface::AddFolder", GetCore(), Tables(GetCore()).folders, record,
                         [&](auto& folders, auto& r) {
                             // Both a parent and a root are required, so a top folder can't be
                             // added this way; AddFolderRoot makes that one.
                             if (parentId <= 0 || r.RootID <= 0) return int(CDBS_INVALID_ARGUMENT);
                             return folders.AddChildFolder(parentId, r);
                         });
}

int CDBFolderInterface::AddFolderDirect(CDBFolderRec* record) {
    return ifops::Change("CDBFolderInterface::AddFolderDirect", GetCore(), Tables(GetCore()).folders, record,
                         [](auto& folders, auto& r) { return folders.AddRecordDirect(r); });
}

int CDBFolderInterface::EditFolder(CDBFolderRec* record) {
    return ifops::Change("CDBFolderInterface::EditFolder", GetCore(), Tables(GetCore()).folders, record,
                         [](auto& folders, auto& r) {
                             int result = folders.EditRecord(r);
                             // Read back after the edit, so that the caller's record shows the
                             // folder as it is now stored.
                             return result == CDBS_SUCCESS ? folders.GetRecord(r) : result;
                         });
}

// Deletes a folder with everything below it, assets included. Without force, a folder that has
// assets or subfolders is refused before anything changes. A top folder is emptied but comes back
// at the end.
int CDBFolderInterface::DeleteFolder(int64_t folderId, int force) {
    const char* label = "CDBFolderInterface::DeleteFolder";
    if (int r = ifops::RefuseReadOnly(GetCore()); r != CDBS_SUCCESS) return Report(label, r);
    Tables t(GetCore());
    CDBAssetInterface* assets = GetCore()->GetAssetInterface();
    if (!t.Ready() || !assets) return Report(label, CDBS_TABLE_NOT_OPEN);
    int count = 0;
    int result = t.assets->CountAssetsInFolder(folderId, &count);
    if (result == CDBS_SUCCESS && count > 0 && !force) result = CDBS_IN_USE;
    CDBFolderRec folder;
    // Read now because the last step needs ParentID, when the folder has already been deleted.
    if (result == CDBS_SUCCESS) result = ReadFolder(result, folderId, &folder);
    CDBIDVector subtree;
    if (result == CDBS_SUCCESS) result = t.folders->GetSubtreeIDs(folderId, subtree);
    // The subtree includes the folder itself, so a count of 1 means that it has no subfolders; a
    // folder with two subfolders gives 3 and needs force.
    if (result == CDBS_SUCCESS && subtree.GetCount() > 1 && !force) result = CDBS_IN_USE;
    // The assets go before their folders: a failure leaves every folder in place, never
    // assets in a deleted folder. A batch of our own (when none runs and the tables can be
    // locked) spares a lock per record; without it the records are locked one by one.
    const bool batch = result == CDBS_SUCCESS && !GetCore()->IsOptimizing() &&
                       GetCore()->StartOptimization(CDBConnectionCore::kBatchAssets |
                                                    CDBConnectionCore::kBatchCategories) == CDBS_SUCCESS;
    for (int i = 0; result == CDBS_SUCCESS && i < subtree.GetCount(); ++i)
        result = assets->DeleteAssetsByFolderID(subtree.GetAt(i));
    // A batch started here is ended even if deleting the assets failed. Its own code counts only
    // when all went well before, so an earlier failure is not covered up.
    if (batch)
        if (int ended = GetCore()->EndOptimization(); result == CDBS_SUCCESS) result = ended;
    if (result == CDBS_SUCCESS) result = t.folders->DeleteFolderTree(folderId, force);
    // A root always keeps its top folder.
    if (result == CDBS_SUCCESS && folder.ParentID == 0) {
        // Undeleting restores the one folder, not the tree below it. Reading it back confirms that
        // it is there again.
        result = t.folders->UndeleteByID(folderId);
        if (result == CDBS_SUCCESS) result = t.folders->GetRecord(folder);
    }
    return Report(label, result);
}

int CDBFolderInterface::GetFolderTree(int64_t rootId, int64_t folderId, int, CDBFolderTree* tree) {
    const char* label = "CDBFolderInterface::GetFolderTree";
    if (!tree) return Report(label, CDBS_INVALID_ARGUMENT);
    Tables t(GetCore());
    if (!t.folders) return Report(label, CDBS_TABLE_NOT_OPEN);
    // Without a folder ID the tree starts at the root's top folder. If a folder is given, rootId
    // plays no part.
    if (folderId <= 0)
        if (int r = t.folders->GetRootFolderID(rootId, folderId); r != CDBS_SUCCESS) return Report(label, r);
    int result = t.folders->GetFolderTree(folderId, *tree);
    // A tree that was only partly filled is emptied, so the caller never gets half a tree.
    if (result != CDBS_SUCCESS) tree->RemoveAll();
    return Report(label, result);
}

int CDBFolderInterface::MoveFolderTree(int64_t folderId, int64_t newRootId, int64_t newParentId) {
    const char* label = "CDBFolderInterface::MoveFolderTree";
    if (int r = ifops::RefuseReadOnly(GetCore()); r != CDBS_SUCCESS) return Report(label, r);
    Tables t(GetCore());
    if (!t.folders) return Report(label, CDBS_TABLE_NOT_OPEN);
    CDBFolderRec moved;
    // After a successful move the folder is read again, and that result is the one reported; the
    // record itself is dropped.
    return Report(label, ReadFolder(t.folders->MoveFolderTree(folderId, newRootId, newParentId), folderId, &moved));
}

// Puts an existing folder in the place and under the name that path describes, keeping its ID, so
// that whatever refers to it by ID still does. Rebinding folder 7 to a path whose last folder is
// New, with ID 12 and parent 5, deletes 12, renames 7 to New and moves it below 5.
int CDBFolderInterface::RebindFolder(int64_t folderId, int64_t rootId, const wchar_t* path) {
    const char* label = "CDBFolderInterface::RebindFolder";
    if (int r = ifops::RefuseReadOnly(GetCore()); r != CDBS_SUCCESS) return Report(label, r);
    int created = 0;
    int64_t targetId = 0;
    CDBFolderRec target, rebound;
    // A missing path is created first, and its last folder then deleted again. What remains are
    // the parent folders needed for the move, and a target record with the right name and
    // ParentID.
    int result = GetFolderID(rootId, path, 1, 0, &created, &targetId);
    if (result == CDBS_SUCCESS) result = GetFolderInfo(targetId, &target);
    if (result == CDBS_SUCCESS) result = GetFolderInfo(folderId, &rebound);
    // The target must have been read by now, since its name and parent are used below. It goes
    // before the rename and the move, so two folders of the same name never stand under the one
    // parent. Force is on, so its assets and subfolders go with it.
    if (result == CDBS_SUCCESS) result = DeleteFolder(targetId, 1);
    if (result == CDBS_SUCCESS) {
        rebound.Name = target.Name;
        result = EditFolder(&rebound);
    }
    if (result == CDBS_SUCCESS) result = MoveFolderTree(folderId, rootId, target.ParentID);
    return Report(label, result);
}

int CDBFolderInterface::GetChildList(int64_t folderId, CollectionClass<CDBFolderRec>* out) {
    return ifops::Read("CDBFolderInterface::GetChildList", Tables(GetCore()).folders, out,
                       [&](auto& t, auto& o) { return t.GetChildren(folderId, o); });
}

int CDBFolderInterface::GetExclusionPaths(int64_t rootId, std::vector<std::wstring>* paths) {
    const char* label = "CDBFolderInterface::GetExclusionPaths";
    if (!paths) return Report(label, CDBS_INVALID_ARGUMENT);
    Tables t(GetCore());
    if (!t.Ready()) return Report(label, CDBS_TABLE_NOT_OPEN);
    CDBFolderRootRec root;
    root.ID = rootId;
    int64_t top = 0;
    // The root record is read only to find out whether the root exists; the paths are collected
    // from its top folder downwards.
    int result = t.roots->GetRecord(root);
    if (result == CDBS_SUCCESS) result = t.folders->GetRootFolderID(rootId, top);
    if (result == CDBS_SUCCESS) result = t.folders->CollectExcludedFolderPaths(top, *paths);
    return Report(label, result);
}

// Sets or clears the flag on a folder and all its subfolders. Excluding also deletes their assets;
// including only changes the flags, and the deleted assets are not brought back here.
int CDBFolderInterface::SetFolderExclusionState(int64_t folderId, int exclude) {
    const char* label = "CDBFolderInterface::SetFolderExclusionState";
    if (int r = ifops::RefuseReadOnly(GetCore()); r != CDBS_SUCCESS) return Report(label, r);
    Tables t(GetCore());
    CDBAssetInterface* assets = GetCore()->GetAssetInterface();
    if (!t.Ready() || !assets) return Report(label, CDBS_TABLE_NOT_OPEN);
    CDBFolderRec folder;
    int result = ReadFolder(CDBS_SUCCESS, folderId, &folder);
    // The parent's entry for this folder stops being updated.
    if (result == CDBS_SUCCESS && exclude && folder.ParentID != 0) {
        // The entry is addressed by parent folder and name, as its asset ID is not known here, and
        // the mask names the one field being changed. A top folder has no parent and so no such
        // entry.
        CDBAssetRec entry;
        entry.FolderID = folder.ParentID;
        entry.Name = folder.Name;
        entry.DatabaseUpdateOff = kDBNo;
        entry.ChangedMask[1] = AssetMask2::DatabaseUpdateOff;
        result = t.assets->UpdateRecord(entry, 0);
    }
    // The flags before the assets: a failure part-way leaves the subtree excluded (and
    // excluded again next time), never half emptied and still included.
    CDBIDVector subtree;
    if (result == CDBS_SUCCESS) result = t.folders->GetSubtreeIDs(folderId, subtree);
    for (int i = 0; result == CDBS_SUCCESS && i < subtree.GetCount(); ++i) {
        CDBFolderRec each;
        // Each folder is read in full before the edit, so that its other fields go back as they
        // were.
        result = ReadFolder(CDBS_SUCCESS, subtree.GetAt(i), &each);
        if (result != CDBS_SUCCESS) break;
        each.Excluded = exclude ? kDBYes : kDBNo;
        result = t.folders->EditRecord(each);
    }
    if (result == CDBS_SUCCESS && exclude) {
        CollectionClass<CDBAssetRec> local;
        // The assets are gathered into a list of their own before the first one goes, so the loop
        // does not walk a table that it is changing.
        result = t.assets->CollectFolderAssetsBySearch(folderId, local);
        for (CDBAssetRec* rec = local.GetFirst(); result == CDBS_SUCCESS && rec; rec = local.GetNext())
            result = assets->DeleteAssetNoFolderCheck(rec->AssetID, 0, 1);
    }
    // Announced once, after the last step has succeeded, whether the folder was excluded or
    // included.
    if (result == CDBS_SUCCESS) ifops::Tables(GetCore())->NotifyChange(0xFF, 1);
    return Report(label, result);
}
