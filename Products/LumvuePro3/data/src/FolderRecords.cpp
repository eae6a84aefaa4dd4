// Folder roots and folders of the catalog.
#include "Data/AssetStoreParts.h"
#include "Data/CatalogSeam.h"

#include "AssetStoreSupport.h"

using namespace assetstore;

namespace {

// Root type that the Norrith lookups below compare with. The comparison is exact, so a root stored
// as "norrith" is not found, while root names are matched without regard to case.
constexpr const wchar_t* kDiscRootType = L"Norrith";

}  // namespace

bool CFolderRecords::GetFolderRootRec(int64_t rootID, CDBFolderRootRec& record) {
    return OK(m_link.catalog.GetFolderRootRec(rootID, record));
}
bool CFolderRecords::GetFolderRootList(std::vector<CDBFolderRootRec>& roots) {
    return OK(m_link.catalog.GetFolderRootList(roots));
}
bool CFolderRecords::GetFolderRootRecByPath(const std::wstring& displayKey, CDBFolderRootRec& record) {
    return OK(m_link.catalog.GetFolderRootRecByPath(displayKey, record));
}

// Walks the full root list and takes the first root whose type is exactly kDiscRootType and whose
// name matches apart from case. A failed list read and a missing root both give false, and record
// is then left as the caller passed it.
bool CFolderRecords::GetNorrithRootRecByName(const std::wstring& name, CDBFolderRootRec& record) {
    std::vector<CDBFolderRootRec> roots;
    if (!GetFolderRootList(roots)) return false;
    for (const CDBFolderRootRec& root : roots) {
        if (root.RootType != kDiscRootType || !EqualNoCase(root.Name, name)) continue;
        record = root;
        return true;
    }
    return false;
}

// Hands back the catalog's own int32_t, as EditFolderRoot does, where the neighbouring methods
// turn the result into a bool with OK.
int32_t CFolderRecords::AddFolderRoot(CDBFolderRootRec& record) { return m_link.catalog.AddFolderRoot(record); }
int32_t CFolderRecords::EditFolderRoot(const CDBFolderRootRec& record) { return m_link.catalog.EditFolderRoot(record); }
bool CFolderRecords::DeleteFolderRoot(int64_t rootID) { return OK(m_link.catalog.DeleteFolderRoot(rootID)); }
bool CFolderRecords::GetLocalFolderRootRecs(std::vector<CDBFolderRootRec>& roots) {
    return OK(m_link.catalog.GetLocalFolderRootRecs(roots));
}

// The list is emptied before the catalog is read, so a failed read leaves it empty and a repeated
// call does not pile up entries. True with an empty list means the read worked and no root has
// this type.
bool CFolderRecords::GetFolderRootsOfType(const std::wstring& type, std::vector<CDBFolderRootRec>& roots) {
    roots.clear();
    std::vector<CDBFolderRootRec> all;
    if (!GetFolderRootList(all)) return false;
    for (const CDBFolderRootRec& root : all)
        if (root.RootType == type) roots.push_back(root);
    return true;
}

// Changes rootID only when a root was found.
bool CFolderRecords::FindNorrithRoot(const std::wstring& name, int64_t& rootID) {
    CDBFolderRootRec root;
    if (!GetNorrithRootRecByName(name, root)) return false;
    rootID = root.ID;
    return true;
}

// Loads the whole record, sets Name and SysPath to the same text and writes it back, so the ID and
// the other fields keep their values. The lookup ignores case: "disc" also renames a root called
// "DISC".
bool CFolderRecords::RenameNorrithRoot(const std::wstring& oldName, const std::wstring& newName) {
    CDBFolderRootRec root;
    if (!GetNorrithRootRecByName(oldName, root)) return false;
    root.Name = newName;
    root.SysPath = newName;
    return OK(m_link.catalog.EditFolderRoot(root));
}

bool CFolderRecords::GetFolderID(int64_t rootID, const std::wstring& path, int64_t& id) {
    return OK(m_link.catalog.GetFolderID(rootID, path, id));
}
bool CFolderRecords::GetFolderInfo(int64_t rootID, int64_t parentID, const std::wstring& name, bool create,
                                bool excluded, CDBFolderRec& record) {
    return OK(m_link.catalog.GetFolderInfo(rootID, parentID, name, create, excluded, record));
}
bool CFolderRecords::GetFolderInfoByID(int64_t folderID, CDBFolderRec& record) {
    // Zero stands for no folder and is refused before the catalog is asked. RenameFolder,
    // SetFolderState and GetFolderAttributes get this check through their call.
    return folderID != 0 && OK(m_link.catalog.GetFolderInfoByID(folderID, record));
}
bool CFolderRecords::GetFolderInfo(int64_t rootID, const std::wstring& path, CDBFolderRec& record) {
    return OK(m_link.catalog.GetFolderInfoByPath(rootID, path, record));
}

bool CFolderRecords::GetFolderPath(int64_t folderID, std::wstring& path) {
    // Read into a local first, so that path keeps its old text when the catalog call fails.
    std::wstring found;
    if (!OK(m_link.catalog.GetFolderPath(folderID, found))) return false;
    path = std::move(found);
    return true;
}

bool CFolderRecords::EditFolder(const CDBFolderRec& record) { return OK(m_link.catalog.EditFolder(record)); }

// The record is read before it is edited because EditFolder takes a complete record; a record
// holding just the new name would carry default values in its other fields.
bool CFolderRecords::RenameFolder(int64_t folderID, const std::wstring& name) {
    CDBFolderRec record;
    if (!GetFolderInfoByID(folderID, record)) return false;
    record.Name = name;
    return EditFolder(record);
}

// Takes nothing but Attributes from state. With a null state the record is read and written back
// unchanged, and the result still tells whether both steps worked.
bool CFolderRecords::SetFolderState(int64_t folderID, const CDBFolderRec* state) {
    CDBFolderRec record;
    if (!GetFolderInfoByID(folderID, record)) return false;
    if (state) record.Attributes = state->Attributes;
    return EditFolder(record);
}

bool CFolderRecords::GetFolderAttributes(int64_t folderID, int32_t& attributes) {
    CDBFolderRec record;
    if (!GetFolderInfoByID(folderID, record)) return false;
    attributes = record.Attributes;
    return true;
}

bool CFolderRecords::DeleteFolder(int64_t folderID) { return OK(m_link.catalog.DeleteFolder(folderID)); }
bool CFolderRecords::MoveFolderTree(int64_t folderID, int64_t newParentID) {
    return OK(m_link.catalog.MoveFolderTree(folderID, newParentID));
}
bool CFolderRecords::SetFolderExclusionState(int64_t folderID, bool excluded) {
    return OK(m_link.catalog.SetFolderExclusionState(folderID, excluded));
}
bool CFolderRecords::GetChildList(int64_t folderID, std::vector<CDBFolderRec>& children) {
    return OK(m_link.catalog.GetChildList(folderID, children));
}
bool CFolderRecords::GetExclusionPaths(std::vector<std::wstring>& paths) { return OK(m_link.catalog.GetExclusionPaths(paths)); }
bool CFolderRecords::GetExclusionPaths(int64_t rootID, std::vector<std::wstring>& paths) {
    return OK(m_link.catalog.GetRootExclusionPaths(rootID, paths));
}
bool CFolderRecords::RebindFolder(int64_t folderID, int64_t rootID) { return OK(m_link.catalog.RebindFolder(folderID, rootID)); }
