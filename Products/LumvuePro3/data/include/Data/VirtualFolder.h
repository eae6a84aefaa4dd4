// The base of every folder object: file-system folders, archives, catalogued discs, the
// roots and the private folders. It keeps the catalog side that every kind shares: the
// volume's root ID, the folder's own catalog record (found or added once, under the folder
// lock), its exclusion state and its sort order. Other questions get neutral answers that
// the kinds refine.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "Catalog/records/EntityRecords.h"
#include "Data/DirEntryRefCountPtr.h"

class Image;
class CDataManager;
class CDirEntry;
class CDirRefTable;
struct CFileOperationRequest;

// What may be done with an item where it lies; all false means nothing.
struct ItemCapabilities {
    bool canDelete = false;
    bool canRename = false;
    bool canMove = false;
    bool canCopy = false;
    bool isFileSystem = false;
};

enum FolderKind : int32_t {
    FolderKindInvalid = 0,
    FolderKindArchive = 1,
    FolderKindFile = 2,
    FolderKindOffline = 3,
    FolderKindNorrith = 4,
    FolderKindRoot = 5,
    FolderKindNull = 6,
    FolderKindPrivateRoot = 7,
    FolderKindPrivateArchive = 8,
    FolderKindOnline = 9,
};

class CVirtualFolder {
public:
    // The catalog name of a volume's own root folder.
    static constexpr const wchar_t* kRootFolderName = L"\\";
    // The exclusion cache: not yet known, excluded, not excluded.
    enum : uint8_t { kExclusionUnknown = 0, kExcluded = 1, kNotExcluded = 0xFF };

    // `path` is the folder's own; `isVolumeRoot` marks the folder object of a volume's root.
    CVirtualFolder(CDataManager& manager, FolderKind kind, std::wstring path, bool isVolumeRoot = false)
        : m_manager(manager), m_kind(kind), m_path(std::move(path)), m_isVolumeRoot(isVolumeRoot) {}
    virtual ~CVirtualFolder() = default;
    CVirtualFolder(const CVirtualFolder&) = delete;
    CVirtualFolder& operator=(const CVirtualFolder&) = delete;

    FolderKind GetKind() const { return m_kind; }
    const std::wstring& GetPath() const { return m_path; }
    CDataManager& GetDataManager() const { return m_manager; }

    // Told when the folder item's path changed.
    virtual void SetPath(const std::wstring&) {}
    // Renames the folder's catalog record; a volume's root leaves the catalog alone (1).
    virtual int RenameInCatalog(const std::wstring& newPath);
    virtual void Close() {}
    // Appends the folder's children to `table`; 1 when done, 0 when cancelled or failed.
    virtual int ListItems(CDirRefTable& /*table*/, bool /*showHidden*/, bool /*preview*/,
                          const std::atomic<bool>* /*cancel*/) {
        return 0;
    }
    virtual bool CanCreateFiles(std::wstring* /*message*/ = nullptr) { return false; }
    virtual bool CanCreateFolders(std::wstring* /*message*/ = nullptr) { return false; }
    // Whether the folder holds links to what is copied into it instead of copies.
    virtual bool CanCreateLinks(std::wstring* /*message*/ = nullptr) { return false; }
    virtual bool HasSubfolders() { return false; }
    // Folders that keep their items in archives of their own (the private folders) run file
    // requests and make new folders themselves; the others leave both to the file-operation layer.
    virtual bool RunsOwnFileOperations() const { return false; }
    // A result of the file-operation layer; -5 where the folder takes no requests.
    virtual int32_t DoFileOperation(CFileOperationRequest* request);
    // A new folder at `path`: 1 with `path` then naming where it was made, 0 when none was made.
    virtual int CreateFolderAt(std::wstring& /*path*/) { return 0; }
    virtual bool IsOfflineMedia() const { return false; }
    // Whether the folder's files cannot be read now although the catalog records them (a
    // catalogued disc that is not in a drive): its items show their catalog thumbnails.
    virtual bool IsUnavailable() { return false; }
    // The catalog folder its items are recorded under; 0 when the catalog has none.
    virtual int64_t GetItemsCatalogFolderID() { return GetCatalogFolderID(); }
    // An image of the item at `path` (VirtualFolder.cpp): over the file itself for a folder on disk.
    virtual std::unique_ptr<Image> CreateImage(const std::wstring& path);
    // A local file with the content of the item at `path`: the path itself for a folder on disk.
    virtual bool GetLocalFilePath(const std::wstring& path, std::wstring& result) {
        result = path;
        return true;
    }
    virtual bool IsOnline() const { return false; }
    virtual bool Exists(const std::wstring& path) const;
    virtual bool IsCatalogFolder() const { return true; }
    virtual bool IsFixedMedia() { return false; }
    virtual bool IsOnFixedMedia() { return false; }
    virtual int GetDriveType() { return 0; }

    // What the file operations can do with `item`, one of this folder's children: each answer
    // holds exactly when the operation run in this folder would do it. The kinds work the five
    // out at once; the base allows nothing.
    virtual void GetCapabilities(CDirEntry& /*item*/, ItemCapabilities& out) { out = ItemCapabilities(); }
    bool CanRename(CDirEntry& item) { return Capabilities(item).canRename; }
    bool CanDelete(CDirEntry& item) { return Capabilities(item).canDelete; }
    bool CanCopy(CDirEntry& item) { return Capabilities(item).canCopy; }
    bool CanMove(CDirEntry& item) { return Capabilities(item).canMove; }
    bool IsFileSystem(CDirEntry& item) { return Capabilities(item).isFileSystem; }
    // Whether items can be added to the folder at all, and (the two values are not read) one
    // operation of them; the mask has the copy, move and shortcut bits (7) when they can.
    virtual bool AllowsItemOperations() { return false; }
    virtual bool AllowsItemOperation(int32_t /*operation*/, int32_t /*flags*/) { return false; }
    int32_t GetItemOperationMask() { return AllowsItemOperations() ? 7 : 0; }
    // Whether `item` is a link to a folder, and that folder's item (with `refresh` the link
    // is read again); the base says no.
    virtual bool IsShortcut(CDirEntry& /*item*/) { return false; }
    virtual DirEntryRefCountPtr ResolveFolderShortcut(CDirEntry& item, bool refresh);
    // Whether the item at `path` is entered as a folder.
    virtual bool IsBrowsableFolder(const std::wstring& /*path*/) { return false; }
    // Whether `other` lies in the folder whose item is at `path`.
    virtual bool ContainsPath(const std::wstring& /*path*/, const std::wstring& /*other*/) { return false; }
    // The folder's state: 1 for the folders the factory makes.
    int32_t GetState() const { return 1; }
    bool IsVolumeRoot() const { return m_isVolumeRoot; }

    // The root under which the folder factory keeps the folder: the mount point holding it.
    virtual std::wstring GetBasePath() const;

    // The root ID of the folder's volume: asked of the folder factory until it is known (or,
    // with `create`, once).
    int64_t GetFolderRootID(bool create);
    bool IsOnNtfs() const { return m_ntfs.load(); }
    // Finds (with `create`, adds) the folder's catalog record, and the parents' first. Gives
    // 1 with the folder ID in `folderID` (0 when the volume has no root record); 0 when the
    // catalog fails or a parent has no record.
    int EnsureCatalogFolder(bool create, int64_t* folderID);
    int64_t GetCatalogFolderID() const;

    // Whether the folder is excluded from cataloguing: its record's answer, else its parent's.
    // With `skip` only the cached answer counts (unknown reads as not excluded).
    virtual bool IsExcluded(bool skip);
    int SetExcluded(bool excluded);
    uint8_t SetExcludedCache(bool excluded);
    uint8_t GetExcludedCache() const { return m_excluded.load(); }

    int SetCustomSort(bool custom);
    bool HasCustomSort() const;
    // 1 with the stored order; orders 0 and 1 read as none (-1, not reversed) and give 0.
    int GetSortOrder(int32_t* order, int32_t* reverse) const;
    int SetSortOrder(int32_t order, int32_t reverse);

protected:
    CDataManager& m_manager;

private:
    ItemCapabilities Capabilities(CDirEntry& item) {
        ItemCapabilities out;
        GetCapabilities(item, out);
        return out;
    }

    const FolderKind m_kind;
    const std::wstring m_path;
    const bool m_isVolumeRoot;

    mutable std::once_flag m_baseFound;
    mutable std::wstring m_basePath;
    mutable std::mutex m_lock;  // the record and the pending flags
    CDBFolderRec m_record;
    bool m_rootIDPending = true;
    bool m_folderIDPending = true;
    std::atomic<bool> m_ntfs{false};
    std::atomic<uint8_t> m_excluded{kExclusionUnknown};
};
