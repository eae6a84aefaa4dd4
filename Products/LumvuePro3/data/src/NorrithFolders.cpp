#include "Data/NorrithFolders.h"

#include "Data/AssetStore.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/DirRefTable.h"
#include "Data/DiscIdentity.h"
#include "Data/FindData.h"

namespace {

std::vector<CDBFolderRootRec> CataloguedDiscs(CDataManager& manager) {
    std::vector<CDBFolderRootRec> roots;
    if (CAssetStore* store = manager.GetAssetStore()) store->GetFolderRootsOfType(kNorrithRootType, roots);
    return roots;
}

bool Cancelled(const std::atomic<bool>* cancel) { return cancel && cancel->load(); }

}  // namespace

DirEntryRefCountPtr MakeNorrithEntry(CDataManager& manager, const std::wstring& path, bool isRoot) {
    FindData data;
    data.name = path.substr(path.rfind(L'\\') + 1);
    data.attributes = kAttrDirectory | kAttrReadOnly;
    DirEntryRefCountPtr entry(new CDirEntry(path, data));
    entry->AttachFolder(std::make_shared<CNorrith>(isRoot, manager, path));
    return entry;
}

int COfflineFolder::ListItems(CDirRefTable& table, bool, bool, const std::atomic<bool>* cancel) {
    for (const CDBFolderRootRec& root : CataloguedDiscs(m_manager)) {
        if (Cancelled(cancel)) return 0;
        table.Add(MakeNorrithEntry(m_manager, root.Name, true));
    }
    return 1;
}

bool COfflineFolder::HasSubfolders() { return !CataloguedDiscs(m_manager).empty(); }

void CNorrith::SplitVirtualPath(const std::wstring& path, std::wstring& disc, std::wstring& folder) {
    const size_t slash = path.find(L'\\');
    disc = path.substr(0, slash);
    folder = slash == std::wstring::npos ? L"\\" : path.substr(slash);
}

bool CNorrith::ReadFolderRecord(CDBFolderRec& record) {
    CAssetStore* store = m_manager.GetAssetStore();
    std::wstring disc, folder;
    SplitVirtualPath(GetPath(), disc, folder);
    CDBFolderRootRec root;
    return store && store->GetNorrithRootRecByName(disc, root) && store->GetFolderInfo(root.ID, folder, record);
}

int CNorrith::ListItems(CDirRefTable& table, bool showHidden, bool, const std::atomic<bool>* cancel) {
    CDBFolderRec record;
    std::vector<CDBFolderRec> children;
    if (!ReadFolderRecord(record) || !m_manager.GetAssetStore()->GetChildList(record.ID, children)) return 0;
    for (const CDBFolderRec& child : children) {
        if (Cancelled(cancel)) return 0;
        table.Add(MakeNorrithEntry(m_manager, GetPath() + L'\\' + child.Name, false));
    }
    (void)showHidden;
    return 1;
}

bool CNorrith::HasSubfolders() {
    CDBFolderRec record;
    std::vector<CDBFolderRec> children;
    return ReadFolderRecord(record) && m_manager.GetAssetStore()->GetChildList(record.ID, children) &&
           !children.empty();
}
