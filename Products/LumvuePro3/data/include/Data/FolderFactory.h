// The folder factory keeps one root record (CRootInfo) for every volume it has seen: the
// catalog's root record of the volume, whether it still has to be loaded, and the folder
// objects of the paths below it (CRootFolderCache). It hands out volume root IDs, files new
// volumes in the catalog, and follows volumes that go away ("<Unmounted [id]>") and come
// back under any mount point. The items themselves stay in the data manager's path cache.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "Catalog/records/EntityRecords.h"
#include "Data/DirEntryRefCountPtr.h"
#include "Data/Volumes.h"
#include "Data/VirtualFolder.h"

class CDataManager;
class CPrivateFolderRoot;

// The folder objects of the paths below one root: one object per path.
class CRootFolderCache {
public:
    // The folder object of `path`, made by `make` when there is none.
    template <class Make>
    std::shared_ptr<CVirtualFolder> GetFolder(const std::wstring& path, Make make) {
        std::lock_guard lock(m_lock);
        std::shared_ptr<CVirtualFolder>& slot = m_folders[path];
        if (!slot) slot = make();
        return slot;
    }
    std::shared_ptr<CVirtualFolder> Find(const std::wstring& path) const;
    void CloseFolder(const std::wstring& path);
    // Every folder at or below `path` (every folder for an empty path) caches the exclusion.
    void SetExcludedBelow(const std::wstring& path, bool excluded);
    // Moves the folder of `oldPath`; an empty new path forgets it.
    void RenameKey(const std::wstring& oldPath, const std::wstring& newPath);
    void RemoveBelow(const std::wstring& path);
    void Clear();
    size_t GetCount() const;

private:
    mutable std::mutex m_lock;
    std::map<std::wstring, std::shared_ptr<CVirtualFolder>> m_folders;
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

private:
    std::wstring m_path;
    CDBFolderRootRec m_record;
    bool m_recordPending = true;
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

    explicit CFolderFactory(CDataManager& manager) : m_manager(manager) {}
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
    // The folder object of a folder below a root, one per path.
    std::shared_ptr<CVirtualFolder> GetFolderObject(const std::wstring& basePath, const std::wstring& path, bool make);
    void OnExclusionChanged(const std::wstring& basePath, const std::wstring& path, bool excluded);
    // A file or folder moved: the folder objects of its old paths go.
    void OnPathRenamed(const std::wstring& oldPath);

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

private:
    CRootInfo& EnsureRootInfo(const std::wstring& key);
    void CreateSpecialEntries();
    void Forget(const std::wstring& key);
    std::vector<DirEntryRefCountPtr> Unmount(const std::wstring& mountPoint);
    std::vector<DirEntryRefCountPtr> Remount(const std::wstring& mountPoint);
    std::vector<MountEntry> Mounts() const;

    CDataManager& m_manager;
    std::recursive_mutex m_lock;  // the root map, the root-ID map, the temporary IDs
    std::unordered_map<std::wstring, std::unique_ptr<CRootInfo>> m_roots;
    std::unordered_map<int64_t, CRootInfo*> m_rootIDs;
    int64_t m_nextTemporaryID = -1;
    std::function<std::vector<MountEntry>()> m_mountSource;
    VolumeSources m_volumeSources;
    std::once_flag m_specialMade;
    DirEntryRefCountPtr m_special[kSpecialEntryCount];
    std::shared_ptr<CPrivateFolderRoot> m_privateRoot;  // the folder of kPrivateRootEntry, under m_lock
    CMountWatcher m_watcher;
};
