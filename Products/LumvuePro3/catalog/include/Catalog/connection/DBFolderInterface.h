// The catalog's service for folder roots and folders.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Catalog/connection/DBInterfaceBase.h"
#include "Foundation/CollectionClass.h"

class CDBFolderRootRec;
class CDBFolderRootList;
class CDBFolderRec;
class CDBFolderTree;

class CDBFolderInterface : public CDBInterfaceBase {
public:
    using CDBInterfaceBase::CDBInterfaceBase;

    // 1030 for a record without a positive id (nothing read).
    int GetFolderRootRec(CDBFolderRootRec* record);
    int GetFolderRootList(CDBFolderRootList* list);
    // Copies of the roots of type "Local", in id order.
    int GetLocalFolderRootRecs(VectorClassBase<CDBFolderRootRec>* out);
    // The root of a database root path; 1013 with the record untouched when none has it.
    int GetFolderRootByPath(const wchar_t* rootPath, CDBFolderRootRec* record);
    int GetFolderRootRecByPath(const wchar_t* rootPath, CDBFolderRootRec* record) {
        return GetFolderRootByPath(rootPath, record);
    }
    // The catalogued disc of that name; 1017 when none.
    int GetNorrithRootByName(const wchar_t* discName, CDBFolderRootRec* record);
    int GetNorrithFolderRootRec(const wchar_t* discName, CDBFolderRootRec* record) {
        return GetNorrithRootByName(discName, record);
    }
    // The root with its top folder "\".
    int AddFolderRoot(CDBFolderRootRec* record, int64_t* topFolderId);
    int AddFolderRootDirect(CDBFolderRootRec* record);
    int EditFolderRoot(CDBFolderRootRec* record);
    // 1018 while the root's top folder holds assets or sub-folders.
    int DeleteFolderRoot(int64_t rootId);

    int GetFolderInfo(int64_t folderId, CDBFolderRec* record);
    int GetFolderInfo(int64_t rootId, const wchar_t* path, int create, int exclude, int* created, CDBFolderRec* record);
    int GetFolderInfo(int64_t rootId, int64_t parentId, const wchar_t* name, int create, int exclude, int* created,
                      CDBFolderRec* record);
    // The folder at a "\"-separated path below the root, created when asked.
    int GetFolderID(int64_t rootId, const wchar_t* path, int create, int exclude, int* created, int64_t* folderId);
    // The child of that name; parent 0 names the root's top folder and takes only "\".
    int GetFolderID(int64_t rootId, int64_t parentId, const wchar_t* name, int create, int exclude, int* created,
                    int64_t* folderId);
    // Appends the path below the root ("a\b\"); emptied on failure.
    int GetFolderPath(int64_t folderId, std::wstring* path);
    int AddFolder(int64_t parentId, CDBFolderRec* record);
    int AddFolderDirect(CDBFolderRec* record);
    // Reads the folder back so that the record holds the new stamp.
    int EditFolder(CDBFolderRec* record);
    // Without force, 1018 for a folder with assets or sub-folders. With force the assets of
    // the subtree go first, then the folders; a root keeps its top folder.
    int DeleteFolder(int64_t folderId, int force);
    int GetFolderTree(int64_t rootId, int64_t folderId, int, CDBFolderTree* tree);
    // 1030 for a new parent inside the moved tree.
    int MoveFolderTree(int64_t folderId, int64_t newRootId, int64_t newParentId);
    // Puts the folder (with its subtree and assets) in the place of the folder at the path.
    int RebindFolder(int64_t folderId, int64_t rootId, const wchar_t* path);
    int GetChildList(int64_t folderId, CollectionClass<CDBFolderRec>* out);
    // The paths of the uppermost excluded folders of the root.
    int GetExclusionPaths(int64_t rootId, std::vector<std::wstring>* paths);
    // Marks the subtree excluded (1) or included (-1); excluding then deletes its local
    // assets. Assets are not restored on inclusion.
    int SetFolderExclusionState(int64_t folderId, int exclude);

private:
    int ReadFolder(int result, int64_t folderId, CDBFolderRec* record);
};
