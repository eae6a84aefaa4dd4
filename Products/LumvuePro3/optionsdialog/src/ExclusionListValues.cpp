#include "OptionsDialog/ExclusionListValues.h"

#include <algorithm>

#include "Browser/ExclusionController.h"
#include "Browser/IBrowser.h"
#include "Data/AssetStore.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/Originals.h"
#include "Data/RootCaches.h"
#include "Options/FileListOptions.h"
#include "Options/Options.h"
#include "Shell/Folders.h"

namespace {

std::wstring ParentPath(const std::wstring& path) {
    const size_t slash = path.find_last_of(L'/');
    if (slash == std::wstring::npos) return {};
    return slash == 0 ? std::wstring(L"/") : path.substr(0, slash);
}

}  // namespace

CExclusionListValues::CExclusionListValues(COptions* options, IBrowser* frame) : m_options(options), m_frame(frame) {
    if (!m_options) return;
    auto lock = m_options->GetFileListOptions().Lock();
    m_excludeRemovable = m_loadedRemovable = lock->m_alwaysExcludeRemovableDrives;
    m_excludeCD = m_loadedCD = lock->m_alwaysExcludeCDDrives;
}

std::wstring CExclusionListValues::ProgramDataFolder() {
    const std::wstring home = shell::DataHome();
    return home.empty() ? std::wstring() : home + L"/Vyk Systems/data";
}

CDataManager* CExclusionListValues::DataManager() const { return m_frame ? m_frame->GetDataManager() : nullptr; }

DirEntryRefCountPtr CExclusionListValues::ItemOf(const std::wstring& path) {
    CDataManager* manager = m_frame ? m_frame->GetDataManager() : nullptr;
    return manager && !path.empty() ? manager->GetDirEntry(path) : DirEntryRefCountPtr();
}

void CExclusionListValues::Fill(const std::wstring& dataFolder) {
    m_list.clear();
    m_reference.clear();
    CDataManager* manager = m_frame ? m_frame->GetDataManager() : nullptr;
    CAssetStore* store = manager ? manager->GetAssetStore() : nullptr;
    std::vector<CDBFolderRootRec> roots;
    if (!store || !store->GetFolderRootList(roots)) return;
    for (const CDBFolderRootRec& root : roots) {
        std::vector<std::wstring> paths;
        if (!store->GetExclusionPaths(root.ID, paths)) continue;
        for (std::wstring path : paths) {
            if (!path.empty()) path.pop_back();  // its trailing separator
            const DirEntryRefCountPtr item = manager->GetFolderDirEntry(root.ID, path);
            if (!item || item->IsArchiveFolder(true)) continue;
            const std::wstring shown = item->GetPath();
            // By whole components: ".../Vyk Systems/database" is no part of ".../Vyk Systems/data".
            if (!dataFolder.empty() && IsPathAtOrBelow(shown, dataFolder)) continue;
            if (!item->CanBeExcluded()) continue;
            if (COriginalsController::IsOriginalsFolder(shown) || CDevelopedController::IsDevelopedFolder(shown))
                continue;
            m_list.push_back(shown);
            m_reference.push_back(shown);
        }
    }
}

int CExclusionListValues::ExcludeFolder(wxWindow* owner, const DirEntryRefCountPtr& item, int exclude) {
    if (!item || !m_frame) return 0;
    if (!m_frame->SetFolderExcluded(owner, exclude, item, 1, 0)) return 0;
    if (exclude) {
        // Entries inside the newly excluded folder are covered by it.
        for (size_t i = 0; i < m_list.size();) {
            const DirEntryRefCountPtr parent = ItemOf(ParentPath(m_list[i]));
            if (parent && parent->IsExcluded())
                m_list.erase(m_list.begin() + std::ptrdiff_t(i));
            else
                ++i;
        }
    }
    return 1;
}

int CExclusionListValues::Add(wxWindow* owner, const DirEntryRefCountPtr& item) {
    if (!item || !ExcludeFolder(owner, item, 1)) return -1;
    std::wstring path = item->GetPath();
    if (path.size() > 1 && path.back() == L'/') path.pop_back();
    m_list.push_back(path);
    return int(m_list.size()) - 1;
}

int CExclusionListValues::Remove(wxWindow* owner, int index) {
    if (index < 0 || size_t(index) >= m_list.size()) return m_list.empty() ? -1 : index;
    if (!m_list[size_t(index)].empty()) {
        if (!ExcludeFolder(owner, ItemOf(m_list[size_t(index)]), 0)) return index;
    }
    m_list.erase(m_list.begin() + index);
    if (m_list.empty()) return -1;
    return index > 0 ? index - 1 : 0;
}

bool CExclusionListValues::Reset(wxWindow* owner) {
    if (!m_frame) return false;
    CDirRefTable items;
    for (const std::wstring& path : m_list)
        if (const DirEntryRefCountPtr item = ItemOf(path)) items.Add(item);
    if (!m_frame->SetFoldersExcluded(owner, 0, items, 0, 0)) return false;
    items.RemoveAll();
    CExclusionController::GetDefaultExclusions(m_frame->GetDataManager(), items);
    if (m_frame->SetFoldersExcluded(owner, 1, items, 0, 0)) {
        m_list.clear();
        m_reference.clear();
        for (int i = 0; i < items.GetCount(); ++i) m_list.push_back(items.GetAt(i)->GetPath());
    }
    return true;
}

void CExclusionListValues::SetDrivesExcluded(wxWindow* owner, const std::wstring& kind, int exclude) {
    CDirRefTable items;
    if (!m_frame || !CatalogRootsOfKind(m_frame->GetDataManager(), kind, items)) return;
    m_frame->SetFoldersExcluded(owner, exclude, items, 0, 1);
}

bool CExclusionListValues::Save() {
    bool modified = false;
    if (m_options) {
        auto lock = m_options->GetFileListOptions().Lock();
        if (m_excludeRemovable != m_loadedRemovable) {
            lock->m_alwaysExcludeRemovableDrives = m_excludeRemovable;
            modified = true;
        }
        if (m_excludeCD != m_loadedCD) {
            lock->m_alwaysExcludeCDDrives = m_excludeCD;
            modified = true;
        }
    }
    // Paths compared exactly: on this file system a folder differing in letter case is another.
    if (m_list.size() != m_reference.size()) return true;
    for (const std::wstring& path : m_reference)
        if (std::find(m_list.begin(), m_list.end(), path) == m_list.end()) return true;
    return modified;
}
