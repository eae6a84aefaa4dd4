#include "Data/FolderFactory.h"

#include <algorithm>
#include <cstdlib>
#include <cwctype>

#include "Data/DataManager.h"
#include "Data/DataManagerHooks.h"
#include "Data/DirRefTable.h"
#include "Data/FileFolder.h"
#include "Data/ArchiveFolder.h"
#include "Data/NorrithFolders.h"
#include "Data/PrivateArchiveFolder.h"
#include "Data/PrivateFolderRoot.h"
#include "Data/RootFolders.h"
#include "Foundation/ResourceModule.h"
#include "Win/TextCodec.h"

namespace {

bool AtOrBelow(const std::wstring& key, const std::wstring& path) {
    return path.empty() || key == path ||
           (key.size() > path.size() && key.compare(0, path.size(), path) == 0 &&
            (path.back() == L'/' || key[path.size()] == L'/'));
}

bool IsNtfs(const std::wstring& fileSystem) {
    return fileSystem == L"NTFS" || fileSystem == L"ntfs" || fileSystem == L"ntfs3";
}

}  // namespace

std::shared_ptr<CVirtualFolder> CRootFolderCache::Find(const std::wstring& path) const {
    std::lock_guard lock(m_lock);
    auto it = m_folders.find(path);
    return it == m_folders.end() ? nullptr : it->second;
}

void CRootFolderCache::CloseFolder(const std::wstring& path) {
    std::lock_guard lock(m_lock);
    if (auto it = m_folders.find(path); it != m_folders.end()) it->second->Close();
}

void CRootFolderCache::SetExcludedBelow(const std::wstring& path, bool excluded) {
    std::lock_guard lock(m_lock);
    for (auto& [key, folder] : m_folders)
        if (AtOrBelow(key, path)) folder->SetExcludedCache(excluded);
}

void CRootFolderCache::RenameKey(const std::wstring& oldPath, const std::wstring& newPath) {
    std::lock_guard lock(m_lock);
    auto node = m_folders.extract(oldPath);
    if (node.empty() || newPath.empty()) return;
    node.key() = newPath;
    m_folders.insert_or_assign(newPath, std::move(node.mapped()));
}

void CRootFolderCache::RemoveBelow(const std::wstring& path) {
    std::lock_guard lock(m_lock);
    std::erase_if(m_folders, [&](const auto& entry) { return AtOrBelow(entry.first, path); });
}

void CRootFolderCache::Clear() {
    std::lock_guard lock(m_lock);
    m_folders.clear();
}

size_t CRootFolderCache::GetCount() const {
    std::lock_guard lock(m_lock);
    return m_folders.size();
}

CFolderFactory::~CFolderFactory() {
    m_watcher.Stop();
    // Fixed entries that callers still hold lose their folder objects, which name the manager.
    for (DirEntryRefCountPtr& entry : m_special)
        if (entry && !entry->GetDataManager()) entry->AttachFolder(nullptr);
}

void CFolderFactory::CreateSpecialEntries() {
    // The fixed roots are no files: they belong to no item cache, so no data manager is told
    // of their releases; each carries its own folder object.
    const auto fixed = [&](const std::wstring& path, std::shared_ptr<CVirtualFolder> folder) {
        FindData data;
        data.name = path;
        data.attributes = kAttrDirectory;
        DirEntryRefCountPtr entry(new CDirEntry(path, data));
        entry->AttachFolder(std::move(folder));
        std::wstring key = path;
        std::transform(key.begin(), key.end(), key.begin(), [](wchar_t c) { return wchar_t(towlower(c)); });
        std::lock_guard lock(m_lock);
        EnsureRootInfo(key);
        return entry;
    };
    m_special[kTopRootEntry] = fixed(kTopRootName, std::make_shared<CRootFolder>(m_manager, kTopRootName));
    m_special[kOnlineRootEntry] =
        fixed(kOnlineRootPath, std::make_shared<COnlineFolder>(true, m_manager, kOnlineRootPath));
    m_special[kOfflineMediaEntry] = fixed(
        kOfflineMediaName, std::make_shared<COfflineFolder>(m_manager, kOfflineMediaName));
    // The private folder's path is a fixed key, as the offline media's is: paths below it name
    // items of the private folder in every language (its shown name is text 17222).
    auto privateRoot =
        std::make_shared<CPrivateFolderRoot>(m_manager, kPrivateFolderName, CArchiveFolder::FindArchivePlugIn(L"zip"));
    m_special[kPrivateRootEntry] = fixed(kPrivateFolderName, privateRoot);
    {
        std::lock_guard lock(m_lock);
        m_privateRoot = std::move(privateRoot);
    }
    if (const char* home = getenv("HOME")) m_special[kDesktopEntry] = m_manager.GetDirEntry(win::Utf8ToWide(home));
    if (std::wstring own; GetPrivateFolderPath(own)) m_special[kPrivateFolderEntry] = m_manager.GetDirEntry(own);
}

DirEntryRefCountPtr CFolderFactory::GetSpecialEntry(int index) {
    if (index < 0 || index >= kSpecialEntryCount) return {};
    std::call_once(m_specialMade, [&] { CreateSpecialEntries(); });
    return m_special[index];
}

void CFolderFactory::SetMountSource(std::function<std::vector<MountEntry>()> source, VolumeSources sources) {
    std::lock_guard lock(m_lock);
    m_mountSource = std::move(source);
    m_volumeSources = std::move(sources);
}

std::vector<MountEntry> CFolderFactory::Mounts() const {
    return m_mountSource ? m_mountSource() : ReadMountEntries();
}

CRootInfo& CFolderFactory::EnsureRootInfo(const std::wstring& key) {
    std::unique_ptr<CRootInfo>& slot = m_roots[key];
    if (!slot) slot = std::make_unique<CRootInfo>(key);
    return *slot;
}

CRootInfo* CFolderFactory::FindRootInfo(const std::wstring& key) {
    std::lock_guard lock(m_lock);
    auto it = m_roots.find(key);
    return it == m_roots.end() ? nullptr : it->second.get();
}

CRootInfo* CFolderFactory::FindRootInfoByID(int64_t rootID) {
    std::lock_guard lock(m_lock);
    auto it = m_rootIDs.find(rootID);
    return it == m_rootIDs.end() ? nullptr : it->second;
}

void CFolderFactory::Forget(const std::wstring& key) {
    auto it = m_roots.find(key);
    if (it == m_roots.end()) return;
    std::erase_if(m_rootIDs, [&](const auto& entry) { return entry.second == it->second.get(); });
    m_roots.erase(it);
}

int CFolderFactory::SaveRootRecord(CDBFolderRootRec& record, bool create) {
    if (record.DiscID.empty()) return 0;
    CAssetStore* store = m_manager.GetAssetStore();
    if (!store) return 0;
    ICatalog& catalog = store->GetCatalog();
    CDBFolderRootRec found;
    if (catalog.GetFolderRootRecByPath(GetVolumeKey(record), found) == kCatalogCreated && found.ID != 0) {
        // Name, label, type and file system follow the volume.
        record.ID = found.ID;
        record.Timestamp = found.Timestamp;
        catalog.EditFolderRoot(record);
        return 1;
    }
    if (!create) return 0;
    return catalog.AddFolderRoot(record) == kCatalogCreated ? 1 : 0;
}

int64_t CFolderFactory::GetRootID(const std::wstring& basePath, const std::wstring&, FolderKind, bool create,
                                  bool* ntfs) {
    std::lock_guard lock(m_lock);
    auto it = m_roots.find(basePath);
    if (it == m_roots.end()) {
        // A root is a mount point (or the online root); any other path has no root info.
        const std::vector<MountEntry> mounts = Mounts();
        const MountEntry* mount = FindMount(mounts, basePath);
        if (basePath != kOnlineRootPath && (!mount || mount->mountPoint != basePath)) return 0;
        it = m_roots.emplace(basePath, std::make_unique<CRootInfo>(basePath)).first;
    }
    CRootInfo& root = *it->second;
    if (root.IsRecordPending()) {
        CDBFolderRootRec record;
        if (DescribeVolume(basePath, Mounts(), record, m_volumeSources)) {
            SaveRootRecord(record, create);
            if (create && record.ID == 0) record.ID = m_nextTemporaryID--;
            if (record.DiscID.empty()) {
                // A volume without identity is not catalogued.
                root.GetFolderCache().SetExcludedBelow(L"", true);
                root.SetRecordPending(false);
            }
            root.GetRecord() = record;
            if (record.ID > 0) m_rootIDs[record.ID] = &root;
            if (create || record.ID != 0) root.SetRecordPending(false);
        }
    }
    if (ntfs && IsNtfs(root.GetRecord().FileSystemType)) *ntfs = true;
    return root.GetRecord().ID;
}

std::wstring CFolderFactory::GetRootPath(const std::wstring& path) {
    std::lock_guard lock(m_lock);
    const std::vector<MountEntry> mounts = Mounts();
    const MountEntry* mount = FindMount(mounts, path);
    return mount ? mount->mountPoint : std::wstring(L"/");
}

std::shared_ptr<CVirtualFolder> CFolderFactory::GetFolderObject(const std::wstring& basePath, const std::wstring& path,
                                                                bool make) {
    std::lock_guard lock(m_lock);
    CRootInfo& root = EnsureRootInfo(basePath);
    if (!make) return root.GetFolderCache().Find(path);
    return root.GetFolderCache().GetFolder(path, [&]() -> std::shared_ptr<CVirtualFolder> {
        // An archive file and the folders inside it are shown through the archive's plug-in;
        // those of the opened private folder through a private archive folder.
        std::wstring archive, member;
        if (CArchiveFolder::SplitArchivePath(path, archive, member)) {
            if (m_privateRoot && m_privateRoot->IsInside(path)) return MakePrivateArchiveFolder(m_manager, path, m_privateRoot);
            return std::make_shared<CArchiveFolder>(m_manager, path);
        }
        return std::make_shared<CFileFolder>(m_manager, path, path == basePath);
    });
}

void CFolderFactory::OnExclusionChanged(const std::wstring& basePath, const std::wstring& path, bool excluded) {
    std::lock_guard lock(m_lock);
    if (auto it = m_roots.find(basePath); it != m_roots.end())
        it->second->GetFolderCache().SetExcludedBelow(path, excluded);
}

void CFolderFactory::OnPathRenamed(const std::wstring& oldPath) {
    std::lock_guard lock(m_lock);
    for (auto& [key, root] : m_roots) root->GetFolderCache().RemoveBelow(oldPath);
}

std::vector<DirEntryRefCountPtr> CFolderFactory::Unmount(const std::wstring& mountPoint) {
    std::wstring newKey;
    {
        std::lock_guard lock(m_lock);
        auto node = m_roots.extract(mountPoint);
        if (node.empty()) return {};
        std::unique_ptr<CRootInfo> root = std::move(node.mapped());
        std::erase_if(m_rootIDs, [&](const auto& entry) { return entry.second == root.get(); });
        root->GetFolderCache().Clear();  // the folder objects name paths that are gone
        const int64_t id = root->GetRecord().ID;
        if (id > 0) {
            // The catalogued volume waits under its unmounted key for its return.
            newKey = FormatUnmountedKey(id);
            root->SetPath(newKey);
            root->GetRecord().Name = root->GetRecord().SysPath = newKey;
            m_rootIDs[id] = root.get();
            m_roots[newKey] = std::move(root);
        }
    }
    std::vector<DirEntryRefCountPtr> changed;
    if (DirEntryRefCountPtr item = m_manager.FindCachedDirEntry(mountPoint)) changed.push_back(item);
    if (!newKey.empty()) m_manager.RenameCachedItems(mountPoint, newKey, false);
    return changed;
}

std::vector<DirEntryRefCountPtr> CFolderFactory::Remount(const std::wstring& mountPoint) {
    CDBFolderRootRec record;
    CDBFolderRootRec catalogued;
    CAssetStore* store = m_manager.GetAssetStore();
    const bool described = DescribeVolume(mountPoint, Mounts(), record, m_volumeSources);
    const bool held = described && !record.DiscID.empty() && store &&
                      store->GetCatalog().GetFolderRootRecByPath(GetVolumeKey(record), catalogued) == kCatalogCreated &&
                      catalogued.ID > 0;
    std::wstring oldKey;
    {
        std::lock_guard lock(m_lock);
        if (held) {
            auto node = m_roots.extract(FormatUnmountedKey(catalogued.ID));
            if (node.empty()) {
                Forget(mountPoint);
            } else {
                oldKey = node.key();
                std::unique_ptr<CRootInfo> root = std::move(node.mapped());
                root->SetPath(mountPoint);
                root->GetRecord().Name = root->GetRecord().SysPath = mountPoint;
                m_rootIDs[catalogued.ID] = root.get();
                m_roots[mountPoint] = std::move(root);
            }
        }
    }
    std::vector<DirEntryRefCountPtr> changed;
    if (!oldKey.empty()) {
        if (DirEntryRefCountPtr item = m_manager.FindCachedDirEntry(oldKey)) changed.push_back(item);
        m_manager.RenameCachedItems(oldKey, mountPoint, false);
    } else if (DirEntryRefCountPtr item = m_manager.GetDirEntry(mountPoint)) {
        changed.push_back(item);
    }
    return changed;
}

std::vector<DirEntryRefCountPtr> CFolderFactory::OnDriveChange(int32_t event, const std::wstring& mountPoint) {
    if (event == kDriveRemoved) return Unmount(mountPoint);
    if (event == kDriveAdded) return Remount(mountPoint);
    return {};
}

std::vector<DirEntryRefCountPtr> CFolderFactory::OnMediaChange(int32_t event, const std::wstring& mountPoint) {
    if (event != kMediaInserted && event != kMediaRemoved) return {};
    std::vector<DirEntryRefCountPtr> changed = Unmount(mountPoint);
    if (event == kMediaInserted)
        for (DirEntryRefCountPtr& item : Remount(mountPoint)) changed.push_back(std::move(item));
    return changed;
}

bool CFolderFactory::StartWatchingMounts() {
    return m_watcher.Start([this](const std::vector<MountEntry>& added, const std::vector<MountEntry>& removed) {
        CDirRefTable changed;
        for (const MountEntry& m : removed)
            for (const DirEntryRefCountPtr& item : OnDriveChange(kDriveRemoved, m.mountPoint)) changed.Add(item);
        for (const MountEntry& m : added)
            for (const DirEntryRefCountPtr& item : OnDriveChange(kDriveAdded, m.mountPoint)) changed.Add(item);
        const DataManagerHooks& hooks = GetDataManagerHooks();
        if (changed.GetCount() > 0 && hooks.OnItemsChanged) hooks.OnItemsChanged(&changed);
    });
}
