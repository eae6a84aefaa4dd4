// The folder factory keeps one root record (CRootInfo) for every volume it has seen: the
// catalog's root record of the volume, whether it still has to be loaded, and the caches of
// the paths below it: their items (CRootItemCache), component handles (CRootEntryCache) and
// folder objects (CRootFolderCache). It hands out volume root IDs, files new volumes in the
// catalog, and follows volumes that go away ("<Unmounted [id]>") and come back under any
// mount point, their cached items with them.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "Catalog/records/EntityRecords.h"
#include "Data/DirEntryRefCountPtr.h"
#include "Data/RootCaches.h"
#include "Data/Volumes.h"
#include "Data/VirtualFolder.h"

class CDataManager;
class CPrivateFolderRoot;

// What decides the folder object of a path: the item's kind, its parent item's folder kind
// (-1 without a parent), and whether an archive or a private archive's view is asked for.
struct FolderRequest {
    int32_t itemKind = 0;
    int32_t parentKind = FolderKindFile;
    bool parentIsArchive = false;  // the parent item is an archive folder
    bool archive = false;          // the item is an archive file
    bool archiveView = false;      // the item lies inside a private archive
    bool validPidl = true;
    // The view slot answers for the items of private archives.
    bool WantsArchiveView() const { return archiveView || parentKind == FolderKindPrivateArchive; }
};

// The kind of folder object a request gets (outside the view slot).
FolderKind ChooseFolderKind(const FolderRequest& request);

// The folder objects of the paths below one root: one object per path, and for the items of
// private archives a view over it.
class CRootFolderCache {
public:
    // Makes a folder of a kind for a path; for a private archive view, over `inner`.
    using Make = std::function<std::shared_ptr<CVirtualFolder>(FolderKind kind, const std::wstring& path,
                                                               const std::shared_ptr<CVirtualFolder>& inner)>;
    // The folder object of `path` (the view with FolderRequest::WantsArchiveView), made by
    // `make` by ChooseFolderKind when there is none. Empty for an empty path.
    std::shared_ptr<CVirtualFolder> GetFolder(const std::wstring& path, const FolderRequest& request, const Make& make);
    std::shared_ptr<CVirtualFolder> Find(const std::wstring& path) const;
    void CloseFolder(const std::wstring& path);
    // The archive view of every path closes.
    void CloseArchiveViews();
    // Every folder at or below `path` (every folder for an empty path) caches the exclusion.
    void SetExcludedBelow(const std::wstring& path, bool excluded);
    // Moves the folder of `oldPath`; an empty new path forgets it.
    void RenameKey(const std::wstring& oldPath, const std::wstring& newPath);
    void RemoveBelow(const std::wstring& path);
    void Clear();
    size_t GetCount() const;

private:
    struct Record {
        std::shared_ptr<CVirtualFolder> folder;
        std::shared_ptr<CVirtualFolder> view;  // of an item inside a private archive
    };
    mutable std::mutex m_lock;
    std::map<std::wstring, Record> m_folders;
};

// One root: a volume's mount point (or a fixed root) and its catalog record.
class CRootInfo {
public:
    explicit CRootInfo(std::wstring path) : m_path(std::move(path)) {}
    const std::wstring& GetPath() const { return m_path; }
    void SetPath(std::wstring path) { m_path = std::move(path); }
    CDBFolderRootRec& GetRecord() { return m_record; }
    bool IsRecordPending() const { return m_recordPending; }
    void SetRecordPending(bool pending) { m_recordPending = pending; }
    CRootFolderCache& GetFolderCache() { return m_folders; }
    // Under the handle lock.
    CRootItemCache& GetItemCache() { return m_items; }
    CRootEntryCache& GetEntryCache() { return m_entries; }

private:
    std::wstring m_path;
    CDBFolderRootRec m_record;
    bool m_recordPending = true;
    CRootItemCache m_items;
    CRootEntryCache m_entries;
    CRootFolderCache m_folders;
};

class CFolderFactory {
public:
    // The events of drives and media coming and going.
    enum : int32_t { kMediaInserted = 32, kMediaRemoved = 64, kDriveRemoved = 128, kDriveAdded = 256 };

    // The fixed entries at the top of the folder tree.
    enum : int {
        kTopRootEntry = 0, kOnlineRootEntry = 1, kPrivateFolderEntry = 2, kOfflineMediaEntry = 3,
        kPrivateRootEntry = 4, kDesktopEntry = 5, kSpecialEntryCount = 6,
    };
    static constexpr const wchar_t* kTopRootName = L"vyk root";
    static constexpr const wchar_t* kOfflineMediaName = L"Offline Media";
    static constexpr const wchar_t* kPrivateFolderName = L"Private Folder";

    explicit CFolderFactory(CDataManager& manager);
    ~CFolderFactory();

    // The root ID of the volume whose root is `basePath` (see CVirtualFolder::GetFolderRootID):
    // the catalog's, a temporary negative one for a volume it does not hold when `create` is
    // set, else 0.
    int64_t GetRootID(const std::wstring& basePath, const std::wstring& relativePath, FolderKind kind, bool create,
                      bool* ntfs);
    // Finds the record's root in the catalog by its display key (writing back name, label,
    // type and file system), or adds it with `create`. 0 for a record without disc ID.
    int SaveRootRecord(CDBFolderRootRec& record, bool create);

    // A fixed entry, made with the others on first use: the top root (its folder lists the
    // others), the online root, the offline-media and private-folder roots, and the desktop
    // (the user's home folder), and the private folder's own directory (empty when it cannot be
    // made, see GetPrivateFolderPath).
    DirEntryRefCountPtr GetSpecialEntry(int index);

    // The root record kept for a root path or an "<Unmounted [id]>" key, or null.
    CRootInfo* FindRootInfo(const std::wstring& key);
    CRootInfo* FindRootInfoByID(int64_t rootID);
    // The root that holds `path`: the mount point of the longest matching prefix.
    std::wstring GetRootPath(const std::wstring& path);
    // The folder object of a folder below a root, one per path; the request is worked out
    // from the path (archives, the opened private folder's archives) unless one is given.
    std::shared_ptr<CVirtualFolder> GetFolderObject(const std::wstring& basePath, const std::wstring& path, bool make);
    std::shared_ptr<CVirtualFolder> GetFolderObject(const std::wstring& basePath, const std::wstring& path,
                                                    const FolderRequest& request);
    // The folder objects of private archives' items close.
    void CloseArchiveViews();
    // The folders at and below `path` cache the exclusion; an excluded tree's assets forget
    // their catalog identity.
    void OnExclusionChanged(const std::wstring& basePath, const std::wstring& path, bool excluded);
    // A file or folder moved: the folder objects of its old paths go.
    void OnPathRenamed(const std::wstring& oldPath);

    // The item caches. Items are kept by the root that holds their path, chosen from the
    // mount table as the factory last read it (when made, on drive and medium changes and on
    // SetMountSource); a change of the table moves cached items to their new roots. The roots
    // of items are found under the handle lock alone, never under the factory's lock.
    // The operations below run under the handle lock.
    // The item cache of the path's root; null for the path of a root that is not known (once
    // the roots are read, "/" is always known).
    CRootItemCache* FindItemCache(const std::wstring& path);
    // The mount points right inside `folder` (which ends with "/"): their items are kept by
    // their own roots.
    std::vector<std::wstring> GetItemRootsIn(const std::wstring& folder) const;
    // The item cache of every root, in no order.
    template <class Visit>
    void ForEachItemCache(Visit visit) {
        for (auto& [point, root] : m_itemRoots) visit(root->GetItemCache());
    }
    // Re-keys the cached items of `oldPath` and below under `newPath` (across roots too) and
    // appends them to `out`; the folder objects of the old paths go. Answers how many moved.
    int RenameEntry(const std::wstring& oldPath, const std::wstring& newPath, std::vector<DirEntryRefCountPtr>& out);

    // A component handle of the path's item, one per path while anyone holds it.
    CIDirEntryRefCountPtr GetInterfaceEntry(const std::wstring& path);
    // Under the interface lock: only the entry cache still holds the handle.
    void OnInterfaceReleased(const std::wstring& path, const CIDirEntryRefCountPtr::Node* node);

    // A mount point came (256) or went (128); a medium was inserted (32) or removed (64).
    // Answers the items that changed path (the volume's root item first).
    std::vector<DirEntryRefCountPtr> OnDriveChange(int32_t event, const std::wstring& mountPoint);
    std::vector<DirEntryRefCountPtr> OnMediaChange(int32_t event, const std::wstring& mountPoint);

    // Follows the process's mount table and runs the drive changes; the changed items are
    // announced through hook 1.
    bool StartWatchingMounts();
    void StopWatchingMounts() { m_watcher.Stop(); }

    // The mount table the factory describes volumes from; tests give their own.
    void SetMountSource(std::function<std::vector<MountEntry>()> source, VolumeSources sources = {});
    // The drive type (Mounts.h) of the mount that holds `path`, from that same table.
    int GetDriveType(const std::wstring& path);
    // That table, and the /sys and /dev its volumes are described from.
    std::vector<MountEntry> GetMounts() const { return Mounts(); }
    VolumeSources GetVolumeSources();

private:
    const std::shared_ptr<CRootInfo>& EnsureRootInfo(const std::wstring& key);
    // The root whose caches keep `path` (under the handle lock): the root of an unmounted
    // volume's key, else of the longest mount point that holds it, else "/".
    CRootInfo* ItemRoot(const std::wstring& path);
    // Reads the mount table (under the factory's lock), then sets the roots of items and moves
    // the cached items to them (under the handle lock).
    void RefreshItemRoots();
    using ItemRoots = std::vector<std::pair<std::wstring, std::shared_ptr<CRootInfo>>>;
    void CreateSpecialEntries();
    void Forget(const std::wstring& key);
    std::vector<DirEntryRefCountPtr> Unmount(const std::wstring& mountPoint);
    std::vector<DirEntryRefCountPtr> Remount(const std::wstring& mountPoint);
    std::vector<MountEntry> Mounts() const;

    CDataManager& m_manager;
    // The root map, the root-ID map, the temporary IDs. Changes of the root map also take the
    // handle lock (after this one), under which the item caches find their roots.
    std::recursive_mutex m_lock;
    // Shared with the roots of items, which keep a root that left the map until its items moved.
    std::unordered_map<std::wstring, std::shared_ptr<CRootInfo>> m_roots;
    std::unordered_map<int64_t, CRootInfo*> m_rootIDs;
    // The mount points and unmounted volumes' keys, longest first, with their roots; under the
    // handle lock. A refresh applies only when no later one has.
    ItemRoots m_itemRoots;
    uint64_t m_itemRootsRead = 0;     // under the factory's lock
    uint64_t m_itemRootsApplied = 0;  // under the handle lock
    int64_t m_nextTemporaryID = -1;
    std::function<std::vector<MountEntry>()> m_mountSource;
    VolumeSources m_volumeSources;
    std::once_flag m_specialMade;
    DirEntryRefCountPtr m_special[kSpecialEntryCount];
    std::shared_ptr<CPrivateFolderRoot> m_privateRoot;  // the folder of kPrivateRootEntry, under m_lock
    CMountWatcher m_watcher;
};
