// The request-layer catalog's folder roots and folders.
#include "Data/RequestLayerCatalog.h"

#include "Catalog/records/EntityRecords.h"
#include "RequestLayerCatalogParts.h"

using requestlayer::Collection;
using Requests = CDatabaseRequestManager;

// Fill copies the layer's list into `roots` when the status is 513 and empties `roots` on any
// other status, so a failed call never leaves the roots of an earlier one behind.
int32_t CRequestLayerCatalog::GetFolderRootList(std::vector<CDBFolderRootRec>& roots) {
    CountedArray<CDBFolderRootRec> list;
    // Fill takes the list by reference and reads it only once all its arguments are evaluated, so
    // it sees what the Run argument put there, whatever the order of evaluation.
    return requestlayer::Fill(Run([&](Requests& r, CLocalDatabase* db) { return r.GetFolderRootList(db, &list); }),
                              list, roots);
}

int32_t CRequestLayerCatalog::DeleteFolderRoot(int64_t rootID) {
    return Run([&](Requests& r, CLocalDatabase* db) { return r.DeleteFolderRoot(db, rootID); });
}

int32_t CRequestLayerCatalog::GetLocalFolderRootRecs(std::vector<CDBFolderRootRec>& roots) {
    VectorClassBase<CDBFolderRootRec> list(1);
    const int32_t status = Run([&](Requests& r, CLocalDatabase* db) { return r.GetLocalFolderRootRecs(db, &list); });
    // Emptied whatever the status, so a failure gives an empty vector; on success null entries of
    // the list are skipped and the others copied by value.
    roots.clear();
    if (status == CDBR_SUCCESS)
        for (const CDBFolderRootRec* root : list.m_records)
            if (root) roots.push_back(*root);
    return status;
}

int32_t CRequestLayerCatalog::GetFolderRootRecByPath(const std::wstring& displayKey, CDBFolderRootRec& record) {
    return Run([&](Requests& r, CLocalDatabase* db) {
        return r.GetFolderRootRecByPath(db, displayKey.c_str(), &record);
    });
}

int32_t CRequestLayerCatalog::GetFolderRootRec(int64_t rootID, CDBFolderRootRec& record) {
    // The record is both key and result: the layer finds the root by the ID put in here. A failed
    // call therefore still leaves `rootID` in the caller's record.
    record.ID = rootID;
    return Run([&](Requests& r, CLocalDatabase* db) { return r.GetFolderRootRec(db, &record); });
}

int32_t CRequestLayerCatalog::AddFolderRoot(CDBFolderRootRec& record) {
    // The layer takes a pointer to a further number; it starts at 0, and its value after the call
    // is not passed on.
    int64_t top = 0;
    return Run([&](Requests& r, CLocalDatabase* db) { return r.AddFolderRoot(db, &record, &top); });
}

int32_t CRequestLayerCatalog::EditFolderRoot(const CDBFolderRootRec& record) {
    // The layer takes a record it may write to, so it gets a copy; the caller's stays as it was,
    // and nothing the layer changes in it comes back.
    CDBFolderRootRec copy = record;
    return Run([&](Requests& r, CLocalDatabase* db) { return r.EditFolderRoot(db, &copy); });
}

int32_t CRequestLayerCatalog::GetFolderID(int64_t rootID, const std::wstring& path, int64_t& id) {
    // Zeroed first, so a call that fails without writing an ID leaves 0 and not the caller's old
    // value.
    id = 0;
    int created = 0;
    return Run([&](Requests& r, CLocalDatabase* db) {
        return r.GetFolderID(db, rootID, path.c_str(), 0, 0, &created, &id);
    });
}

int32_t CRequestLayerCatalog::GetFolderPath(int64_t folderID, std::wstring& path) {
    return Run([&](Requests& r, CLocalDatabase* db) { return r.GetFolderPath(db, folderID, &path); });
}

int32_t CRequestLayerCatalog::GetFolderInfoByPath(int64_t rootID, const std::wstring& path, CDBFolderRec& record) {
    int created = 0;
    return Run([&](Requests& r, CLocalDatabase* db) {
        return r.GetFolderInfo(db, rootID, path.c_str(), 0, 0, &created, &record);
    });
}

int32_t CRequestLayerCatalog::GetFolderInfo(int64_t rootID, int64_t parentID, const std::wstring& name, bool create,
                                            bool excluded, CDBFolderRec& record) {
    // Whether the folder was found or newly made ends up only in this local; the caller gets the
    // record and the status, and cannot tell the two cases apart from them.
    int created = 0;
    return Run([&](Requests& r, CLocalDatabase* db) {
        return r.GetFolderInfo(db, rootID, parentID, name.c_str(), create ? 1 : 0, excluded ? 1 : 0, &created, &record);
    });
}

int32_t CRequestLayerCatalog::GetFolderInfoByID(int64_t folderID, CDBFolderRec& record) {
    return Run([&](Requests& r, CLocalDatabase* db) { return r.GetFolderInfo(db, folderID, &record); });
}

int32_t CRequestLayerCatalog::EditFolder(const CDBFolderRec& record) {
    CDBFolderRec copy = record;
    return Run([&](Requests& r, CLocalDatabase* db) { return r.EditFolder(db, &copy); });
}

int32_t CRequestLayerCatalog::SetFolderExclusionState(int64_t folderID, bool excluded) {
    return Run([&](Requests& r, CLocalDatabase* db) { return r.SetFolderExclusionState(db, folderID, excluded ? 1 : 0); });
}

int32_t CRequestLayerCatalog::RenameFolder(int64_t folderID, const std::wstring& newPath) {
    // The catalog keeps a folder's own name: the record is read and written with the new one.
    return Run([&](Requests& r, CLocalDatabase* db) {
        CDBFolderRec record;
        // The record is read first because EditFolder takes a whole one: only Name is replaced,
        // and the other fields go back as they were read.
        int status = r.GetFolderInfo(db, folderID, &record);
        if (status != CDBR_SUCCESS) return status;
        // Both separators count, and only the last part is used: "Trips/2019/Rome" gives "Rome",
        // and "Rome" alone has no separator and is taken whole. The parent part is ignored, so
        // this renames a folder but never moves it.
        const size_t slash = newPath.find_last_of(L"/\\");
        record.Name = slash == std::wstring::npos ? newPath : newPath.substr(slash + 1);
        return r.EditFolder(db, &record);
    });
}

int32_t CRequestLayerCatalog::DeleteFolder(int64_t folderID) {
    return Run([&](Requests& r, CLocalDatabase* db) { return r.DeleteFolder(db, folderID, 1); });
}

int32_t CRequestLayerCatalog::MoveFolderTree(int64_t folderID, int64_t newParentID) {
    // The catalog wants the new parent's root as well.
    return Run([&](Requests& r, CLocalDatabase* db) {
        CDBFolderRec parent;
        // Read only for its RootID. A new parent that cannot be read ends the call here, before
        // the move is asked for.
        const int status = r.GetFolderInfo(db, newParentID, &parent);
        if (status != CDBR_SUCCESS) return status;
        return r.MoveFolderTree(db, folderID, parent.RootID, newParentID);
    });
}

int32_t CRequestLayerCatalog::GetChildList(int64_t folderID, std::vector<CDBFolderRec>& children) {
    Collection<CDBFolderRec> list;
    const int32_t status = Run([&](Requests& r, CLocalDatabase* db) { return r.GetChildList(db, folderID, &list); });
    // Copy gives values in insertion order, independent of the collection, which ends with this
    // call; a failure empties `children`.
    children = status == CDBR_SUCCESS ? list.Copy() : std::vector<CDBFolderRec>();
    return status;
}

int32_t CRequestLayerCatalog::GetExclusionPaths(std::vector<std::wstring>& paths) {
    // The catalog answers per folder root: the uppermost excluded folders of every root, each
    // as its path below its root.
    paths.clear();
    return Run([&](Requests& r, CLocalDatabase* db) {
        CountedArray<CDBFolderRootRec> roots;
        int result = r.GetFolderRootList(db, &roots);
        // The status is tested at the top of each pass, so a failed root listing and a failed root
        // both end the loop with their own code. Paths carry no root: if two roots both exclude
        // "Old", "Old" appears twice.
        for (const CDBFolderRootRec& root : roots) {
            if (result != CDBR_SUCCESS) break;
            std::vector<std::wstring> excluded;
            result = r.GetExclusionPaths(db, root.ID, &excluded);
            paths.insert(paths.end(), excluded.begin(), excluded.end());
        }
        // All or nothing: when a later root fails, the paths already gathered from earlier ones
        // are dropped.
        if (result != CDBR_SUCCESS) paths.clear();
        return result;
    });
}

int32_t CRequestLayerCatalog::GetRootExclusionPaths(int64_t rootID, std::vector<std::wstring>& paths) {
    paths.clear();
    return Run([&](Requests& r, CLocalDatabase* db) { return r.GetExclusionPaths(db, rootID, &paths); });
}

int32_t CRequestLayerCatalog::RebindFolder(int64_t folderID, int64_t rootID) {
    // The folder takes the place of the folder at its own path below the other root.
    return Run([&](Requests& r, CLocalDatabase* db) {
        std::wstring path;
        // The path is looked up under the folder's present root and reused below the other: a
        // folder at "Trips\Rome" is bound to "Trips\Rome" below `rootID`. If the lookup fails,
        // nothing is rebound.
        const int result = r.GetFolderPath(db, folderID, &path);
        return result == CDBR_SUCCESS ? r.RebindFolder(db, folderID, rootID, path.c_str()) : result;
    });
}

// Unlike RebindFolder, the caller names the place below the other root, so no path is looked up
// and the two places may differ.
int32_t CRequestLayerCatalog::RebindFolderAt(int64_t folderID, int64_t rootID, const std::wstring& path) {
    return Run([&](Requests& r, CLocalDatabase* db) { return r.RebindFolder(db, folderID, rootID, path.c_str()); });
}
