/*
 * Makes and caches the folder objects behind paths, and keeps items and component handles with the
 * root, a mount point or fixed entry, that holds them. GetFolderObject finds the root info of a
 * base path and lets that root's folder cache return the folder or make it through a callback.
 * m_lock guards the root and ID maps; the handle lock guards m_itemRoots with its item and handle
 * caches. RefreshItemRoots derives m_itemRoots from the root map, so it has to follow a change of
 * mounts, as it does in Unmount and Remount.
 */
#include "Data/FolderFactory.h"

#include <algorithm>
#include <cstdlib>
#include <cwctype>

#include "Data/DataManager.h"
#include "Data/DataManagerHooks.h"
#include "Data/DirRefTable.h"
#include "Data/FileFolder.h"
#include "Data/ArchiveFolder.h"
#include "Data/Asset.h"
#include "Data/NorrithFolders.h"
#include "Data/PrivateArchiveFolder.h"
#include "Data/PrivateFolderRoot.h"
#include "Data/RootFolders.h"
#include "Foundation/ResourceModule.h"
#include "Win/TextCodec.h"

namespace {

bool IsNtfs(const std::wstring& fileSystem) {
    return fileSystem == L"NTFS" || fileSystem == L"ntfs" || fileSystem == L"ntfs3";
}

}  // namespace

// The tests run in order of precedence: item kind 4 beats everything, then a negative parent kind
// gives a file folder, then archives beat the parent's own rule. A request with a file parent,
// archive set and validPidl false therefore gives an archive folder, not a null folder.
FolderKind ChooseFolderKind(const FolderRequest& request) {
    if (request.itemKind == 4) return FolderKindRoot;
    if (request.parentKind < 0) return FolderKindFile;
    if (request.parentIsArchive || request.archive) return FolderKindArchive;
    switch (request.parentKind) {
    case FolderKindFile: return request.validPidl ? FolderKindFile : FolderKindNull;
    case FolderKindNull: return FolderKindNull;
    case FolderKindOffline:
    case FolderKindNorrith: return FolderKindNorrith;
    case FolderKindRoot:
        // Item kinds 5 and 8 count just here, directly below a root folder; under other parents
        // they have no effect on the choice.
        return request.itemKind == 5 ? FolderKindOffline : request.itemKind == 8 ? FolderKindPrivateRoot : FolderKindFile;
    case FolderKindOnline: return FolderKindOnline;
    default: return FolderKindFile;
    }
}

// A path has two slots, the plain folder and the archive view. The first request settles the kind
// of the plain folder: later requests get the cached object even if ChooseFolderKind would now
// answer differently. make runs with m_lock held.
std::shared_ptr<CVirtualFolder> CRootFolderCache::GetFolder(const std::wstring& path, const FolderRequest& request,
                                                            const Make& make) {
    if (path.empty()) return nullptr;
    std::lock_guard lock(m_lock);
    // Creates the record if there is none. If make answers null the slot stays empty, and the next
    // request tries again.
    Record& record = m_folders[path];
    if (request.WantsArchiveView()) {
        if (!record.view) {
            // The view forwards to the archive folder of the path, made for it first.
            if (!record.folder) record.folder = make(FolderKindArchive, path, nullptr);
            record.view = make(FolderKindPrivateArchive, path, record.folder);
        }
        return record.view;
    }
    if (!record.folder) record.folder = make(ChooseFolderKind(request), path, nullptr);
    return record.folder;
}

// Answers the plain folder, not the archive view, and leaves no record behind for an unknown path.
std::shared_ptr<CVirtualFolder> CRootFolderCache::Find(const std::wstring& path) const {
    std::lock_guard lock(m_lock);
    auto it = m_folders.find(path);
    return it == m_folders.end() ? nullptr : it->second.folder;
}

// The closed folder stays cached, so the next GetFolder hands out the same object.
void CRootFolderCache::CloseFolder(const std::wstring& path) {
    std::lock_guard lock(m_lock);
    if (auto it = m_folders.find(path); it != m_folders.end() && it->second.folder) it->second.folder->Close();
}

void CRootFolderCache::CloseArchiveViews() {
    std::lock_guard lock(m_lock);
    for (auto& [key, record] : m_folders)
        if (record.view) record.view->Close();
}

// Reaches folders that are cached now; ones made later are not touched by this call. GetRootID
// passes an empty path to mean the whole volume.
void CRootFolderCache::SetExcludedBelow(const std::wstring& path, bool excluded) {
    std::lock_guard lock(m_lock);
    for (auto& [key, record] : m_folders) {
        if (!IsPathAtOrBelow(key, path)) continue;
        if (record.folder) record.folder->SetExcludedCache(excluded);
        if (record.view) record.view->SetExcludedCache(excluded);
    }
}

// Moves this one record; records below oldPath keep their keys. A record already at newPath is
// replaced, and with an empty newPath the old record is simply dropped.
void CRootFolderCache::RenameKey(const std::wstring& oldPath, const std::wstring& newPath) {
    std::lock_guard lock(m_lock);
    auto node = m_folders.extract(oldPath);
    if (node.empty() || newPath.empty()) return;
    node.key() = newPath;
    m_folders.insert_or_assign(newPath, std::move(node.mapped()));
}

// Drops the cache's references; a folder that a caller still holds lives on until that caller lets
// go.
void CRootFolderCache::RemoveBelow(const std::wstring& path) {
    std::lock_guard lock(m_lock);
    std::erase_if(m_folders, [&](const auto& entry) { return IsPathAtOrBelow(entry.first, path); });
}

void CRootFolderCache::Clear() {
    std::lock_guard lock(m_lock);
    m_folders.clear();
}

size_t CRootFolderCache::GetCount() const {
    std::lock_guard lock(m_lock);
    return m_folders.size();
}

// ItemRoot searches m_itemRoots, so the roots are read here, before the first item can be looked
// up.
CFolderFactory::CFolderFactory(CDataManager& manager) : m_manager(manager) { RefreshItemRoots(); }

CFolderFactory::~CFolderFactory() {
    // The watcher's callback uses this object, so it has to stop before the roots are taken apart.
    m_watcher.Stop();
    {
        // Component handles that callers still hold tell nobody of their releases.
        std::lock_guard items(DirEntryHandleLock());
        for (auto& [point, root] : m_itemRoots) root->GetEntryCache().Clear();
    }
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
        // The entry and its folder keep the path as written; the root info is filed under the
        // lower-case form.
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
        // The root is built outside the lock and published under it, because GetFolderObject reads
        // m_privateRoot under m_lock.
        std::lock_guard lock(m_lock);
        m_privateRoot = std::move(privateRoot);
    }
    // These last two are ordinary items from the data manager. Without HOME the desktop slot stays
    // empty, and GetSpecialEntry then answers an empty handle.
    if (const char* home = getenv("HOME")) m_special[kDesktopEntry] = m_manager.GetDirEntry(win::Utf8ToWide(home));
    if (std::wstring own; GetPrivateFolderPath(own)) m_special[kPrivateFolderEntry] = m_manager.GetDirEntry(own);
    if (m_special[kPrivateFolderEntry]) m_special[kPrivateFolderEntry]->SetFixedItemKind(CDirEntry::kItemPrivateDirectory);
}

// The first call with a valid index makes the whole set, and other threads wait until it is
// complete. CreateSpecialEntries takes m_lock, so this must not be called with that lock held.
DirEntryRefCountPtr CFolderFactory::GetSpecialEntry(int index) {
    if (index < 0 || index >= kSpecialEntryCount) return {};
    std::call_once(m_specialMade, [&] { CreateSpecialEntries(); });
    return m_special[index];
}

void CFolderFactory::SetMountSource(std::function<std::vector<MountEntry>()> source, VolumeSources sources) {
    {
        std::lock_guard lock(m_lock);
        m_mountSource = std::move(source);
        m_volumeSources = std::move(sources);
    }
    // Called after the block has released m_lock, which RefreshItemRoots takes itself.
    RefreshItemRoots();
}

int CFolderFactory::GetDriveType(const std::wstring& path) {
    std::string sysRoot;
    {
        std::lock_guard lock(m_lock);
        sysRoot = m_volumeSources.sysRoot;
    }
    const std::vector<MountEntry> mounts = Mounts();
    const MountEntry* mount = FindMount(mounts, path);
    // A path that no mount entry holds has no drive type and gives kDriveNoRoot.
    return mount ? GetMountDriveType(*mount, sysRoot) : kDriveNoRoot;
}

VolumeSources CFolderFactory::GetVolumeSources() {
    std::lock_guard lock(m_lock);
    return m_volumeSources;
}

// The list is read anew on each call; a source set by SetMountSource takes the place of the
// system's own mount list.
std::vector<MountEntry> CFolderFactory::Mounts() const {
    return m_mountSource ? m_mountSource() : ReadMountEntries();
}

// The caller holds m_lock. The reference points into m_roots and stays valid when other roots are
// added, but not once this one is erased or extracted.
const std::shared_ptr<CRootInfo>& CFolderFactory::EnsureRootInfo(const std::wstring& key) {
    std::shared_ptr<CRootInfo>& slot = m_roots[key];
    if (!slot) slot = std::make_shared<CRootInfo>(key);
    return slot;
}

// The caller holds the handle lock. The roots are sorted longest first, so the first hit is the
// innermost mount: with "/media/usb" and "/", the path "/media/usb/a.jpg" finds the former and
// "/home/x" falls through to "/".
CRootInfo* CFolderFactory::ItemRoot(const std::wstring& path) {
    for (const auto& [point, root] : m_itemRoots) {
        // Most mount points differ from the path in their first letter.
        if (point.size() > 1 && (path.size() < point.size() || path[1] != point[1])) continue;
        if (IsPathAtOrBelow(path, point)) return root.get();
    }
    return nullptr;
}

// Works in two steps so that m_lock and the handle lock are not held together: the new list is
// built under the first and swapped in under the second. Items then move to the roots that hold
// their paths.
void CFolderFactory::RefreshItemRoots() {
    ItemRoots roots;
    uint64_t read = 0;
    {
        std::lock_guard lock(m_lock);
        // "/" is listed even if the mount source does not name it, so absolute paths have a root
        // to fall back on.
        std::vector<std::wstring> points{L"/"};
        for (const MountEntry& mount : Mounts())
            if (!mount.mountPoint.empty() && mount.mountPoint[0] == L'/') points.push_back(mount.mountPoint);
        // Unmounted volumes keep their items under their keys.
        for (const auto& [key, root] : m_roots)
            if (!key.empty() && key[0] == L'<') points.push_back(key);
        // ItemRoot depends on longest first. Equal lengths are ordered by text, which puts
        // duplicates side by side for unique: "/", "/mnt", "/media/usb" becomes "/media/usb",
        // "/mnt", "/".
        std::sort(points.begin(), points.end(),
                  [](const auto& a, const auto& b) { return a.size() != b.size() ? a.size() > b.size() : a < b; });
        points.erase(std::unique(points.begin(), points.end()), points.end());
        for (std::wstring& point : points) {
            // A known root is reused, so a volume that stays mounted keeps its caches.
            const std::shared_ptr<CRootInfo>& root = EnsureRootInfo(point);
            roots.emplace_back(std::move(point), root);
        }
        // Numbers the readings under m_lock. If reading 6 is applied before reading 5 gets the
        // handle lock, 5 is less than 6 and the older list is thrown away.
        read = ++m_itemRootsRead;
    }
    ItemRoots old;  // roots that left are let go of outside the handle lock
    std::lock_guard items(DirEntryHandleLock());
    if (read < m_itemRootsApplied) return;  // a later reading is in place
    m_itemRootsApplied = read;
    // Same points with the same root objects: nothing has to move.
    if (roots == m_itemRoots) return;
    // The new list has to be in place before the loops below, since ItemRoot searches it to find
    // the new holders.
    old = std::exchange(m_itemRoots, std::move(roots));
    // Items and component handles whose path another root holds now move there.
    std::vector<std::pair<std::wstring, CRootItemList>> lists;
    std::vector<std::pair<std::wstring, CRootEntryCache::Record>> records;
    for (auto& [point, root] : old) {
        // Roots that remain are emptied too, and their contents are handed out again. When
        // "/media/usb" gets mounted, lists below that path thus leave "/" for the new root.
        root->GetItemCache().TakeTree(L"", lists);
        for (auto& record : root->GetEntryCache().TakeAll()) records.push_back(std::move(record));
    }
    for (auto& [path, list] : lists)
        if (CRootInfo* root = ItemRoot(path)) root->GetItemCache().AddList(std::move(path), std::move(list));
    for (auto& [path, record] : records) {
        if (CRootInfo* root = ItemRoot(path))
            root->GetEntryCache().Put(std::move(path), std::move(record));
        else
            record.entry.DetachOwner();  // nobody keeps it: its release must not come back here
    }
}

// Lists the roots directly inside a folder, whose path must end in a slash. "/media/" finds
// "/media/usb" but not "/media/usb/x"; "/media" would find neither, as a slash follows the prefix.
// Takes no lock, so the caller holds the handle lock.
std::vector<std::wstring> CFolderFactory::GetItemRootsIn(const std::wstring& folder) const {
    std::vector<std::wstring> inside;
    for (const auto& [point, root] : m_itemRoots)
        if (point.size() > folder.size() && point.compare(0, folder.size(), folder) == 0 &&
            point.find(L'/', folder.size()) == std::wstring::npos)
            inside.push_back(point);
    return inside;
}

// Takes no lock: the caller holds the handle lock for the search and for as long as it uses the
// cache.
CRootItemCache* CFolderFactory::FindItemCache(const std::wstring& path) {
    CRootInfo* root = ItemRoot(path);
    return root ? &root->GetItemCache() : nullptr;
}

// The plain pointer does not keep the root alive; Unmount or Forget may let go of it later.
CRootInfo* CFolderFactory::FindRootInfo(const std::wstring& key) {
    std::lock_guard lock(m_lock);
    auto it = m_roots.find(key);
    return it == m_roots.end() ? nullptr : it->second.get();
}

// Finds catalogued volumes. Temporary negative IDs are not entered in m_rootIDs, so they answer
// null.
CRootInfo* CFolderFactory::FindRootInfoByID(int64_t rootID) {
    std::lock_guard lock(m_lock);
    auto it = m_rootIDs.find(rootID);
    return it == m_rootIDs.end() ? nullptr : it->second;
}

void CFolderFactory::Forget(const std::wstring& key) {
    auto it = m_roots.find(key);
    if (it == m_roots.end()) return;
    // Has to come before the erase: m_rootIDs holds plain pointers to the root.
    std::erase_if(m_rootIDs, [&](const auto& entry) { return entry.second == it->second.get(); });
    // The cached items of its paths move to the root made next (RefreshItemRoots).
    m_roots.erase(it);
}

// Answers 1 if the catalog holds the volume, 0 if not. The volume is recognised by its key, not by
// its mount point, so a known volume mounted elsewhere updates its old record.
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
    // A mere query must not add a volume to the catalog; record.ID then stays as it was.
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
        it = m_roots.find(EnsureRootInfo(basePath)->GetPath());
    }
    CRootInfo& root = *it->second;
    if (root.IsRecordPending()) {
        CDBFolderRootRec record;
        if (DescribeVolume(basePath, Mounts(), record, m_volumeSources)) {
            SaveRootRecord(record, create);
            // The catalog gave no ID, for example because there is no store. Counting downwards
            // keeps these IDs apart from the catalog's positive ones.
            if (create && record.ID == 0) record.ID = m_nextTemporaryID--;
            if (record.DiscID.empty()) {
                // A volume without identity is not catalogued.
                root.GetFolderCache().SetExcludedBelow(L"", true);
                root.SetRecordPending(false);
            }
            // Stored even if the record stays pending, so the file system test below sees the
            // latest description.
            root.GetRecord() = record;
            if (record.ID > 0) m_rootIDs[record.ID] = &root;
            // A query that found nothing leaves the record pending, so a later call with create
            // set still gets the chance to add the volume.
            if (create || record.ID != 0) root.SetRecordPending(false);
        }
    }
    // Set to true or left alone, so the caller has to start it at false.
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
    // Without make this answers null for a folder that is not cached, though the root info of
    // basePath is created if missing.
    if (!make) {
        std::lock_guard lock(m_lock);
        return EnsureRootInfo(basePath)->GetFolderCache().Find(path);
    }
    // An archive file and the folders inside it are shown through the archive's plug-in;
    // those of the opened private folder through a private archive folder.
    FolderRequest request;
    if (std::wstring archive, member; CArchiveFolder::SplitArchivePath(path, archive, member)) {
        request.archive = true;
        std::lock_guard lock(m_lock);
        // m_lock covers just this test and is released before the other overload takes it again.
        request.archiveView = m_privateRoot && m_privateRoot->IsInside(path);
    }
    return GetFolderObject(basePath, path, request);
}

std::shared_ptr<CVirtualFolder> CFolderFactory::GetFolderObject(const std::wstring& basePath, const std::wstring& path,
                                                                const FolderRequest& request) {
    // Such requests may ask for the private folder root, which is made with the fixed entries.
    // This comes before the lock because CreateSpecialEntries takes m_lock itself.
    if (request.itemKind == 8 || request.parentKind == FolderKindRoot) GetSpecialEntry(kTopRootEntry);
    std::lock_guard lock(m_lock);
    CRootInfo& root = *EnsureRootInfo(basePath);
    // The callback runs with m_lock and the folder cache's lock held, which is what lets it read
    // m_privateRoot.
    return root.GetFolderCache().GetFolder(
        path, request,
        [&](FolderKind kind, const std::wstring& at, const std::shared_ptr<CVirtualFolder>& inner)
            -> std::shared_ptr<CVirtualFolder> {
            switch (kind) {
            case FolderKindRoot: return std::make_shared<CRootFolder>(m_manager, at);
            case FolderKindArchive: return std::make_shared<CArchiveFolder>(m_manager, at);
            case FolderKindPrivateArchive:
                return MakePrivateArchiveFolder(m_manager, at, m_privateRoot, std::dynamic_pointer_cast<CArchiveFolder>(inner));
            case FolderKindNull: return std::make_shared<CNullFolder>(m_manager, at);
            case FolderKindNorrith: return std::make_shared<CNorrith>(false, m_manager, at);
            case FolderKindOffline: return std::make_shared<COfflineFolder>(m_manager, at);
            // The process has one private folder root, made with the fixed entries.
            case FolderKindPrivateRoot: return m_privateRoot;
            case FolderKindOnline: return std::make_shared<COnlineFolder>(false, m_manager, at);
            // The last argument is true for the folder that is the root of its volume.
            default: return std::make_shared<CFileFolder>(m_manager, at, at == basePath);
            }
        });
}

void CFolderFactory::CloseArchiveViews() {
    std::lock_guard lock(m_lock);
    for (auto& [key, root] : m_roots) root->GetFolderCache().CloseArchiveViews();
}

// First marks the cached folders, then makes the assets below them forget their catalog identity.
// If basePath has no root info, neither happens.
void CFolderFactory::OnExclusionChanged(const std::wstring& basePath, const std::wstring& path, bool excluded) {
    {
        std::lock_guard lock(m_lock);
        auto it = m_roots.find(basePath);
        if (it == m_roots.end()) return;
        it->second->GetFolderCache().SetExcludedBelow(path, excluded);
    }
    // Lifting an exclusion has no assets to detach.
    if (!excluded) return;
    // The assets below an excluded folder are no longer the catalog's; a whole volume's are
    // those of its root. They forget outside the handle lock: an asset's lock comes first.
    std::vector<std::shared_ptr<CAsset>> assets;
    {
        std::lock_guard items(DirEntryHandleLock());
        if (path.empty()) {
            if (CRootInfo* root = ItemRoot(basePath)) root->GetItemCache().GetAssetsBelow(basePath, assets);
        } else {
            // Volumes mounted below the path keep their items in their own caches: excluding
            // "/media" has to reach the root "/media/usb" as well.
            for (auto& [point, root] : m_itemRoots) root->GetItemCache().GetAssetsBelow(path, assets);
        }
    }
    for (const std::shared_ptr<CAsset>& asset : assets) asset->ForgetCatalogIdentity();
}

// Goes through all roots, as a volume mounted below the old path has its folder objects in its own
// cache.
void CFolderFactory::OnPathRenamed(const std::wstring& oldPath) {
    std::lock_guard lock(m_lock);
    for (auto& [key, root] : m_roots) root->GetFolderCache().RemoveBelow(oldPath);
}

// Re-keys the cached items and answers how many, with the entries in out. An empty newPath is
// handled within the old root. If either path has no root, the count is 0, but the folder objects
// are still dropped.
int CFolderFactory::RenameEntry(const std::wstring& oldPath, const std::wstring& newPath,
                                std::vector<DirEntryRefCountPtr>& out) {
    int count = 0;
    {
        std::lock_guard items(DirEntryHandleLock());
        CRootInfo* from = ItemRoot(oldPath);
        CRootInfo* to = newPath.empty() ? from : ItemRoot(newPath);
        if (from && from == to) {
            count = from->GetItemCache().Rename(oldPath, newPath, out);
        } else if (from && to) {
            // Into another root: the tree moves over, re-keyed there.
            std::vector<std::pair<std::wstring, CRootItemList>> lists;
            from->GetItemCache().TakeTree(oldPath, lists);
            for (auto& [path, list] : lists) to->GetItemCache().AddList(std::move(path), std::move(list));
            count = to->GetItemCache().Rename(oldPath, newPath, out);
        }
    }
    // Folder objects name their paths: the renamed tree's go, the new paths make their own.
    OnPathRenamed(oldPath);
    return count;
}

// The interface lock is held throughout, so two threads asking for one path get the same handle.
// The answer is empty if the path has no item or no root.
CIDirEntryRefCountPtr CFolderFactory::GetInterfaceEntry(const std::wstring& path) {
    std::lock_guard lock(DirEntryInterfaceLock());
    {
        std::lock_guard items(DirEntryHandleLock());
        CRootInfo* root = ItemRoot(path);
        if (CRootEntryCache::Record* record = root ? root->GetEntryCache().Find(path) : nullptr) return record->entry;
    }
    DirEntryRefCountPtr item = m_manager.GetDirEntry(path);
    if (!item) return {};
    // The handle lock was free during GetDirEntry, so the root may have changed and is looked up
    // again.
    std::lock_guard items(DirEntryHandleLock());
    CRootInfo* root = ItemRoot(path);
    if (!root) return {};
    // Naming this factory as owner makes Release report back. The copy kept in the cache counts as
    // one reference beside the callers'.
    CIDirEntryRefCountPtr entry(item, path, this);
    root->GetEntryCache().Add(path, entry, std::move(item));
    return entry;
}

void CFolderFactory::OnInterfaceReleased(const std::wstring& path, const CIDirEntryRefCountPtr::Node* node) {
    // The record stays where it was made, also when its root moved away (unmounted volumes).
    std::lock_guard items(DirEntryHandleLock());
    for (auto& [point, root] : m_itemRoots) root->GetEntryCache().Remove(path, node);
}

// Recursive because releases nest: when the cache lets go of its own handle in
// OnInterfaceReleased, Release runs again on the thread that already holds the lock.
std::recursive_mutex& DirEntryInterfaceLock() {
    // Never destroyed, as the handle lock: handles may be released at exit.
    static auto* lock = new std::recursive_mutex;
    return *lock;
}

void CIDirEntryRefCountPtr::Release() {
    // Emptying the handle first makes a second Release on it do nothing.
    Node* node = std::exchange(m_node, nullptr);
    if (!node) return;
    // Without an owner no cache can hand the node out again, so plain counting is enough.
    if (!node->owner.load(std::memory_order_acquire)) {
        if (node->count.fetch_sub(1, std::memory_order_acq_rel) == 1) delete node;
        return;
    }
    // The owner's look-up and this drop never interleave. Nothing of the node is read after
    // the drop but to free it: a detaching owner may drop the last reference meanwhile.
    std::lock_guard lock(DirEntryInterfaceLock());
    // Read again under the lock, since the owner may have detached after the first test.
    CFolderFactory* owner = node->owner.load(std::memory_order_acquire);
    const std::wstring path = owner ? node->path : std::wstring();
    // With one caller and the cache the count is 2. The caller's drop leaves 1, just the cache's
    // reference, so the owner removes the record; that handle's own release then reaches 0 and
    // frees the node.
    const int32_t left = node->count.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete node;
    else if (left == 1 && owner) owner->OnInterfaceReleased(path, node);
}

// Takes the volume's root out of the map and answers the items that changed. An unknown mount
// point changes nothing.
std::vector<DirEntryRefCountPtr> CFolderFactory::Unmount(const std::wstring& mountPoint) {
    std::shared_ptr<CRootInfo> root;
    std::wstring newKey;
    {
        std::lock_guard lock(m_lock);
        auto node = m_roots.extract(mountPoint);
        if (node.empty()) return {};
        root = std::move(node.mapped());
        // Plain pointers to the root must go before the root can; a catalogued volume is entered
        // again below.
        std::erase_if(m_rootIDs, [&](const auto& entry) { return entry.second == root.get(); });
        root->GetFolderCache().Clear();  // the folder objects name paths that are gone
        // Roots with a temporary ID or none are not kept under a new key.
        if (const int64_t id = root->GetRecord().ID; id > 0) {
            // The catalogued volume waits under its unmounted key for its return, its items too.
            newKey = FormatUnmountedKey(id);
            root->SetPath(newKey);
            root->GetRecord().Name = root->GetRecord().SysPath = newKey;
            m_rootIDs[id] = root.get();
            m_roots[newKey] = root;
        }
    }
    std::vector<DirEntryRefCountPtr> changed;
    {
        std::vector<DirEntryRefCountPtr> moved;  // let go of outside the lock
        std::lock_guard items(DirEntryHandleLock());
        // Looked up before the rename, while the list is still filed under the mount point.
        if (CRootItemList* own = root->GetItemCache().Find(mountPoint)) changed.push_back(own->GetFirst());
        if (!newKey.empty()) root->GetItemCache().Rename(mountPoint, newKey, moved);
    }
    // The items of a volume the catalog does not hold stay under their paths, in the root that
    // holds them now.
    RefreshItemRoots();
    return changed;
}

std::vector<DirEntryRefCountPtr> CFolderFactory::Remount(const std::wstring& mountPoint) {
    CDBFolderRootRec record;
    CDBFolderRootRec catalogued;
    CAssetStore* store = m_manager.GetAssetStore();
    // The volume is described and looked up in the catalog before m_lock is taken, so other
    // threads are not held up by either.
    const bool described = DescribeVolume(mountPoint, Mounts(), record, m_volumeSources);
    // A waiting root can be claimed just by a volume with an identity that the catalog knows.
    const bool held = described && !record.DiscID.empty() && store &&
                      store->GetCatalog().GetFolderRootRecByPath(GetVolumeKey(record), catalogued) == kCatalogCreated &&
                      catalogued.ID > 0;
    std::shared_ptr<CRootInfo> root, replaced;
    std::wstring oldKey;
    if (held) {
        std::lock_guard lock(m_lock);
        auto node = m_roots.extract(FormatUnmountedKey(catalogued.ID));
        if (node.empty()) {
            // Nothing waits for this volume. Dropping the root info of the mount point makes the
            // next GetRootID describe the volume afresh instead of using the record of an earlier
            // one.
            Forget(mountPoint);
        } else {
            oldKey = node.key();
            root = std::move(node.mapped());
            root->SetPath(mountPoint);
            root->GetRecord().Name = root->GetRecord().SysPath = mountPoint;
            m_rootIDs[catalogued.ID] = root.get();
            // A root made for the mount point meanwhile hands its items over when the roots of
            // items are read again.
            replaced = std::exchange(m_roots[mountPoint], root);
        }
    }
    std::vector<DirEntryRefCountPtr> changed;
    if (root) {
        std::vector<DirEntryRefCountPtr> moved;  // let go of outside the lock
        std::lock_guard items(DirEntryHandleLock());
        // Fetched under the old key, which the rename on the next line takes away.
        if (CRootItemList* own = root->GetItemCache().Find(oldKey)) changed.push_back(own->GetFirst());
        root->GetItemCache().Rename(oldKey, mountPoint, moved);
    }
    // Follows the rename, so that the items already carry their mounted paths when they are
    // assigned to roots.
    RefreshItemRoots();
    // No waiting root was taken back, so the mount point's own item is reported as changed.
    if (!root)
        if (DirEntryRefCountPtr item = m_manager.GetDirEntry(mountPoint)) changed.push_back(item);
    return changed;
}

// Events other than removal and arrival answer an empty list.
std::vector<DirEntryRefCountPtr> CFolderFactory::OnDriveChange(int32_t event, const std::wstring& mountPoint) {
    if (event == kDriveRemoved) return Unmount(mountPoint);
    if (event == kDriveAdded) return Remount(mountPoint);
    return {};
}

std::vector<DirEntryRefCountPtr> CFolderFactory::OnMediaChange(int32_t event, const std::wstring& mountPoint) {
    if (event != kMediaInserted && event != kMediaRemoved) return {};
    // An insertion also unmounts first, so the previous medium's root is put away before the new
    // one takes the mount point.
    std::vector<DirEntryRefCountPtr> changed = Unmount(mountPoint);
    if (event == kMediaInserted)
        for (DirEntryRefCountPtr& item : Remount(mountPoint)) changed.push_back(std::move(item));
    return changed;
}

// Removals are handled before arrivals: for a mount point in both lists, the reverse order would
// unmount the volume that has just arrived.
bool CFolderFactory::StartWatchingMounts() {
    return m_watcher.Start([this](const std::vector<MountEntry>& added, const std::vector<MountEntry>& removed) {
        // Gathers the items of the whole change for one notification. The table is local, so the
        // hook's pointer is good just for the duration of the call.
        CDirRefTable changed;
        for (const MountEntry& m : removed)
            for (const DirEntryRefCountPtr& item : OnDriveChange(kDriveRemoved, m.mountPoint)) changed.Add(item);
        for (const MountEntry& m : added)
            for (const DirEntryRefCountPtr& item : OnDriveChange(kDriveAdded, m.mountPoint)) changed.Add(item);
        const DataManagerHooks& hooks = GetDataManagerHooks();
        if (changed.GetCount() > 0 && hooks.OnItemsChanged) hooks.OnItemsChanged(&changed);
    });
}
