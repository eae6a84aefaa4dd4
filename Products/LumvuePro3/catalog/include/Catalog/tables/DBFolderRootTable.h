// The roots under which the catalog keeps folders: drives, shares, removable media and
// catalogued discs. A root is recognised by its database root path (DB_RT_PATH), built
// from its kind and identity, which stays when the mount point or drive letter changes.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "Catalog/tables/DBTableBase.h"

class CDBFolderRootRec;
class CDBFolderRootList;
class CDBFolderTable;
class CDBIDVector;
class CDBProgress;
class CXMLVykDatabase;
class IProgress;

class CDBFolderRootTable : public CDBTableBase {
public:
    using CDBTableBase::CDBTableBase;

    int Create() override { return CreateTable("FolderRoot", 0); }
    int Open(int flag) override { return OpenByName("FolderRoot", flag); }
    int GetIndexInfo(TAG4INFOS* tags, std::string* keyFieldName, int* createFlags, const char* alias) override;
    int CreateTable(const char* path, int flags) override;
    // Merges another catalog's roots that have a root folder in `sourceFolders`; the id
    // map gets source root id -> root id here, and the folder table's map is emptied. A root is matched by its database root path
    // (`pathMap` first, when given); `rootOverride`, when given, stands for a source root
    // without one and is what a new root is added as.
    int ImportRoots(CDBFolderRootTable* source, CDBFolderTable* sourceFolders, int flags,
                    const CDBFolderRootRec* rootOverride, const std::map<std::wstring, int64_t>* pathMap,
                    CDBProgress* progress);
    int IsImportWanted(CDBTableBase* source, int* wanted) override;
    int FindImportMatch(CDBTableBase* source, int* found, int64_t* sourceId, int64_t* existingId) override;
    int AddImportedRecord(CDBTableBase* source, int64_t* newId, int flags) override;
    // An existing root is kept as it is.
    int MergeImportedRecord(CDBTableBase*, int64_t, int) override { return CDBS_SUCCESS; }
    int AppendRecordCopy(CDBTableBase* source, int64_t* newId) override;

    // DB_RT_PATH is always written from the record's kind and identity.
    int AddRecord(CDBFolderRootRec& rec);
    // Appends the record as it stands, for catalog converters: its own FOLD_RT_ID once
    // the table's numbering is switched off, and no root folder.
    int AddRecordDirect(const CDBFolderRootRec& rec);
    // 1031 when the stored stamp differs from the record's (nothing written).
    int EditRecord(CDBFolderRootRec& rec);
    int GetRecord(CDBFolderRootRec& rec);
    // Without regard to case; 1017 when none matches.
    int FindByName(const wchar_t* name, int64_t& id);
    int FindByRootPath(const wchar_t* dbRootPath, int64_t& id);
    // A catalogued disc ("Norrith") by name without regard to case.
    int FindDiscRootByName(const wchar_t* name, CDBFolderRootRec& rec);
    // Every root, or only the removable kinds ("Removable", "Norrith", "CD/DVD").
    int GetRootList(CDBFolderRootList* list, int removableOnly);
    // Is a root already known? A catalogued disc ("Norrith") by its disc identity and
    // kind, where a root of the same name only sets nameClash; any other kind by its
    // database root path. All compared without case.
    int FindRoot(const wchar_t* dbRootPath, const wchar_t* name, const wchar_t* discId, const wchar_t* rootType,
                 int& found, int& nameClash, int64_t& id);
    // The kind is exactly "Local" (case counts).
    bool IsLocalRoot(int64_t id);
    // Adds the root and its root folder.
    int AddRootWithFolder(CDBFolderTable* folders, CDBFolderRootRec* rec, int64_t* rootFolderId);

    // A "FolderRoot" table in `folder` with the listed roots that exist, ids kept.
    int ExportRoots(const char* folder, const CDBIDVector& ids, CDBProgress* progress);


    // The document's roots that the path map does not name: a known root is mapped, an
    // unknown one added with its root folder (a catalogued disc whose name is taken as
    // "name (n)"); the map gets database root path -> root id.
    int ImportRootsFromXml(IProgress* progress, const CXMLVykDatabase& xml, int flags,
                           std::map<std::wstring, int64_t>& pathMap, CDBFolderTable* folders);
    // The document's "Local" roots, numbered 1, 2, ...
    int BuildLocalRootsFromXml(const CXMLVykDatabase& xml, CDBFolderRootList* list);
    static bool IsRemovableKind(const std::wstring& kind);

    // The folder table of this catalog (set by the folder table).
    void SetFolderTable(CDBFolderTable* folders) { m_folders = folders; }

private:
    void ReadRootRecord(CDBFolderRootRec& rec);
    int AssignFields(const CDBFolderRootRec& rec);
    int FindByUpperField(const char* field, const wchar_t* value, int64_t& id);

    CDBFolderTable* m_folders = nullptr;
    // Set while ImportRoots runs.
    CDBFolderTable* m_importFolders = nullptr;
    const CDBFolderRootRec* m_importOverride = nullptr;
    const std::map<std::wstring, int64_t>* m_importPaths = nullptr;
};
