// The catalogued folder trees: one record per folder, each below one root of the
// FolderRoot table. Every root has one root folder named "\" with parent 0. Paths below a
// root are the folder names joined with "\" (a "\" inside a name is written "%5C"), and
// the table finds folders by path, creating the missing ones under its append lock so
// that two programs never add one folder twice.
//
// Names are matched exactly on Linux, where "Photos" and "photos" are two folders; the
// Windows build matches them without case. Walks up or down the tree end a loop in the
// records with 1054 instead of hanging.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Catalog/tables/DBTableBase.h"
#include "Foundation/CollectionClass.h"

class CDBAssetTable;
class CDBFolderRec;
class CDBFolderTree;
class CDBFolderRootTable;
class CDBIDVector;
class CDBProgress;
class CVolumeQuery;

class CDBFolderTable : public CDBTableBase {
public:
    // The roots table answers root look-ups of full paths and IsFolderOnLocalRoot.
    // Introduces itself to `roots` as the folder table of their catalog.
    CDBFolderTable(CDBConnectionCore* core, CDBFolderRootTable* roots);

    int Create() override { return CreateTable("Folder", 0); }
    int Open(int flag) override { return OpenByName("Folder", flag); }
    int GetIndexInfo(TAG4INFOS* tags, std::string* keyFieldName, int* createFlags, const char* alias) override;
    int CreateTable(const char* path, int flags) override;
    int AppendRecordCopy(CDBTableBase* source, int64_t* newId) override;

    int GetRecord(CDBFolderRec& rec);
    int ReadRecord(CDBFolderRec& rec);
    // Writes the name and view settings; root and parent stay (MoveFolderTree moves).
    int EditRecord(CDBFolderRec& rec);
    int GetRootFolderID(int64_t rootId, int64_t& folderId);
    // 1013 also when no child has the name (folderId 0).
    int FindChildByName(int64_t parentId, const wchar_t* name, int64_t& folderId);
    int HasChildren(int64_t parentId, int& has);
    int GetChildren(int64_t parentId, CollectionClass<CDBFolderRec>& out);
    // The folder and its descendants, depth first, parents before children.
    int GetSubtreeIDs(int64_t folderId, CDBIDVector& ids);
    int GetFolderTree(int64_t folderId, CDBFolderTree& tree);
    int GetParentFolder(int64_t folderId, CDBFolderRec& parent);
    // "Photos\2009\" below the root; empty for the root folder.
    int GetFolderPath(int64_t folderId, std::wstring& path);
    bool IsFolderExcluded(int64_t folderId);
    // Every folder of the name in any tree (none is no failure).
    int FindFoldersByName(const wchar_t* name, CDBIDVector& ids);
    // The paths of the uppermost excluded folders at or below the folder, as
    // GetFolderPath gives them (an excluded folder is not descended into).
    int CollectExcludedFolderPaths(int64_t folderId, std::vector<std::wstring>& paths);
    bool IsFolderOnLocalRoot(int64_t folderId);

    int AddRootFolder(int64_t rootId, int64_t& folderId);
    // Appends the record as it stands, for catalog converters: no duplicate check, the
    // record's own FOLDER_ID once the table's numbering is switched off.
    int AddRecordDirect(const CDBFolderRec& rec);
    // 1016 for a name the parent has, 1048 for a name that is no folder name.
    int AddChildFolder(int64_t parentId, CDBFolderRec& rec);
    // Every sub-folder is also an entry of the Asset table (file type 1, named like the
    // folder, in the parent): with `assets` the entry is added first and removed again
    // when the folder cannot be added, all under the folder table's append lock, so that
    // no other writer sees the entry without its folder or the folder without its entry.
    int AddChildFolderWithAsset(CDBAssetTable* assets, int64_t parentId, CDBFolderRec& rec);
    // With `assets`, a folder this call creates gets its entry (made after the folder,
    // so that of two programs creating one folder only the winner adds it).
    int GetOrCreateChildFolder(int64_t rootId, int64_t parentId, const wchar_t* name, int create, int excluded,
                               int& created, int64_t& folderId, CDBAssetTable* assets = nullptr);
    // A path below a root: a first component holding ":" (a drive or a "<spec>:"), or
    // the first component after "\\", is the root itself and is passed over.
    int GetOrCreateFolderPath(int64_t rootId, const wchar_t* path, int create, int excluded, int& created,
                              int64_t& folderId, CDBAssetTable* assets = nullptr);
    // The volumes that full POSIX paths are split at (null: the system's mount table).
    void SetVolumeQuery(const CVolumeQuery* volumes) { m_volumes = volumes; }
    const CVolumeQuery& GetVolumeQuery() const;
    // The root of the volume that holds a POSIX path (found by root path, then by name;
    // added when creating) and the escaped path below it ("\a\b\").
    int RootOfPosixPath(const std::wstring& path, int create, int64_t& rootId, std::wstring& rest);
    // "<database root path>\folders\", "drive:\folders\", or a POSIX path: its root is
    // the root of its volume (found by root path, then by name; added when creating).
    int FindOrCreateFolderByFullPath(const wchar_t* fullPath, int create, int excluded, int& created,
                                     int64_t& folderId, CDBAssetTable* assets = nullptr);
    // The folder of a backup location "<name,id,kind,x>:\folders\file".
    int GetOrCreateFolderFromLocation(const wchar_t* location, int64_t rootId, int excluded, int64_t& folderId);
    // A root (with its root folder) from a spec "<name,disc id,kind,x>".
    int AddRootFromSpec(const wchar_t* spec, int64_t& rootId);
    // 1030 for a new parent inside the moved tree.
    int MoveFolderTree(int64_t folderId, int64_t newRootId, int64_t newParentId);
    // 1018 for a folder with children unless deleteWithChildren.
    int DeleteFolderTree(int64_t folderId, int deleteWithChildren);
    // DeleteFolderTree with every asset of the deleted folders and the top folder's entry
    // in its parent; the assets go first, so that no asset ever names a deleted folder.
    int DeleteFolderTreeWithAssets(CDBAssetTable* assets, int64_t folderId, int deleteWithChildren);

    // A "Folder" table in `folder` with the listed folders and all their ancestors (in
    // id order), and a "FolderRoot" table with their roots. 1017 for a missing folder.
    int ExportFolders(const char* folder, const CDBIDVector& ids, CDBProgress* progress);

    // The folders of another catalog's merged roots (the roots' id map of this catalog),
    // found by name under their mapped parents or added; the id map gets source folder ->
    // folder here. The source's documents and desktop folders ("ExportInfo.ini" in its
    // folder) land in the given ones of this catalog.
    int ImportFolders(CDBFolderTable* source, int flags, const wchar_t* myDocuments, const wchar_t* desktop,
                      CDBProgress* progress);

    // The folders and roots of a backup's target locations ("<spec>:\folders\file") as
    // "Folder" and "FolderRoot" tables in `folder`; each backup-asset record gets the
    // FOLDER_ID and FOLD_RT_ID of its location there. 1048 for a location without ":\".
    int BuildFoldersFromBackupLocations(const char* folder, int mode, CDBTableBase* backupAssets,
                                        CDBProgress* progress);

    // A folder name as joined paths hold it ("\" written "%5C", "%" as "%25"), and back.
    static std::wstring EscapeName(const std::wstring& name);
    static std::wstring UnescapeName(const std::wstring& text);
    // Empty, ".", "..", and names holding "/" or NUL are no folder names.
    static bool IsValidName(const std::wstring& name);
    static bool SameName(const std::wstring& a, const std::wstring& b);

private:
    int Walk(int64_t folderId, std::vector<int64_t>& ids);
    int ChildIDs(int64_t parentId, std::vector<int64_t>& ids);
    // `looked`: the caller found no such child while the table was locked, as it still is.
    int AppendChild(int64_t parentId, CDBFolderRec& rec, CDBAssetTable* assets = nullptr, bool looked = false);
    int FindChildUnlocked(int64_t parentId, const std::wstring& name, int64_t& folderId);

    CDBFolderRootTable* m_roots;
    const CVolumeQuery* m_volumes = nullptr;
};
