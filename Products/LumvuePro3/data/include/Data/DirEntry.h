// A file item: one file or folder as the browser, the viewer and the catalog know it.
// Items travel between objects only as counted handles (DirEntryRefCountPtr).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "Data/DirEntryRefCountPtr.h"
#include "Data/FindData.h"
#include "Data/IconRef.h"
#include "ImageLib/DIB.h"
#include "Win/WinTypes.h"

class CAsset;
class CDataManager;
class CDirRefTable;
class CFileFolder;
class CVirtualFolder;
class MetadataValue;
struct CFileOperationRequest;

class CDirEntry {
public:
    // The metadata field of the item's name.
    static constexpr int32_t kNameField = 4;
    // Language texts that name the offline-media root and the private folder root.
    static constexpr int32_t kOfflineMediaNameID = 17106;
    static constexpr int32_t kPrivateFolderNameID = 17222;

    // A new item with the next unique ID of the process (the first is 1).
    CDirEntry(std::wstring path, const FindData& data, CDataManager* owner = nullptr);
    CDirEntry(std::wstring path, FindData&& data, CDataManager* owner);
    virtual ~CDirEntry() = default;

    CDirEntry(const CDirEntry&) = delete;
    CDirEntry& operator=(const CDirEntry&) = delete;

    int32_t GetUniqueID() const { return m_uniqueID; }

    // The target of a shortcut, resolved once and kept (again with `refresh`); with
    // `cachedOnly` only the kept one. Empty for an item that is no shortcut, and for one
    // whose target does not exist.
    DirEntryRefCountPtr ResolveShortcut(bool refresh = false, bool cachedOnly = false);

    // Shortcut-aware questions. "On request": a shortcut asks its target only when
    // `useTarget` is set (the path of a shortcut without target is then empty). "Always":
    // a shortcut with a target always asks it. "Three-way": with `resolve` a shortcut is
    // resolved; without it only a kept target answers, else the answer is false.
    virtual std::wstring GetPath(bool useTarget) const;
    virtual uint64_t GetFileSize();
    virtual bool IsFolder(bool useTarget, bool resolve);
    // The data manager whose cache keeps this item; null for a free item and once the
    // manager has gone (it lets go of its items under the handle lock).
    CDataManager* GetDataManager() const { return m_owner.load(std::memory_order_acquire); }
    // Also lets go of the folder object, which belongs to the manager's folder model.
    void DetachFromDataManager();
    std::wstring GetPath() const {
        std::lock_guard lock(m_nameLock);
        return m_path;
    }
    std::wstring GetName() const {
        std::lock_guard lock(m_nameLock);
        return m_data.name;
    }
    // The item's file or folder moved; the name follows the last path component.
    void SetPath(std::wstring path);
    // A copy: the file's facts change when the file is replaced in place. The kind and attribute
    // bits stay as the item was listed, so the hot folder and shortcut tests need no lock.
    FindData GetFindData() const {
        std::lock_guard lock(m_nameLock);
        return m_data;
    }
    int64_t GetModifiedTime() const {
        std::lock_guard lock(m_nameLock);
        return m_data.modified;
    }
    uint32_t GetAttributes() const { return m_data.attributes; }
    // Reads the file's size, times and identity again from the disk, after the file was
    // replaced in place under its name. False when the file cannot be read (the facts stay).
    bool RefreshFindData();
    bool IsFolder() const { return m_data.IsDirectory(); }
    // A file that an archive plug-in opens as a folder: it has a folder object too.
    bool IsContainerFile() const;

    // The name as lists show it: without the extension of a registered type when the
    // extension table hides it; a shortcut without its own extension. Folders with an
    // object of their own show by its kind: the offline-media and private-folder roots their
    // language texts, a null folder the last part of its path ("?" without one), the top
    // root and others their name, else their path.
    std::wstring GetDisplayName() const;
    // The item's icon by its name and kind, and its index in the process's icon table.
    virtual IconRef GetIcon(bool large) const { return GetIconForName(GetName(), IsFolder(), large); }
    int32_t GetIconIndex(bool large) const { return GetSystemIconIndex(GetIcon(large)); }

    // Whether the item's ".xmp" sidecar replaces its extension; and that sidecar's path.
    bool UsesRawSidecarRule() const;
    std::wstring GetXmpSidecarPath() const;

    // A link file, a ".url" file or a symbolic link.
    bool IsShortcut() const;

    // The folder object behind a folder item, made on first use and kept; null for a file
    // and for an item that no data manager keeps. Readers get their own reference, so
    // the object lives as long as anyone uses it.
    std::shared_ptr<CFileFolder> EnsureFolder();
    // The folder object of any kind (made for a file-system folder as EnsureFolder does);
    // null for a file.
    std::shared_ptr<CVirtualFolder> GetFolder();
    // Gives an item that is no file-system folder (the roots) its folder object.
    void AttachFolder(std::shared_ptr<CVirtualFolder> folder);
    // The kind of the folder object (FolderKind); 0 without one.
    int32_t GetFolderKind();

    // Hands the request to this folder's object; a file has none and answers -5.
    virtual int32_t DoFileOperation(CFileOperationRequest* request);

    // The kinds of the fixed items; every other item is ordinary (0). The shell's My Computer
    // (2) and Network (3) have no item here.
    enum ItemKind : int32_t {
        kItemOrdinary = 0,
        kItemDesktop = 1,  // the user's home folder
        kItemTopRoot = 4,
        kItemOfflineMediaRoot = 5,
        kItemPrivateDirectory = 6,  // the private folder's own directory (the trees' favourites folder)
        kItemPrivateFolderRoot = 8,
        kItemOnline = 13,  // the online root and every item below it
    };
    // From the kind the folder factory gave a fixed entry, the folder object the fixed items
    // carry and the path; makes no folder object.
    int32_t GetItemKind() const;
    // Called by the folder factory for the fixed entries that are folders of the file system.
    void SetFixedItemKind(int32_t kind) { m_fixedKind.store(kind, std::memory_order_release); }

    // What may be done with the item where it lies, as the folder that holds it answers; false
    // for the fixed items and for an item that no folder holds. Each answer holds exactly when
    // the operation run in that folder would do it.
    bool CanRename();
    bool CanDelete();
    bool CanCopy();
    bool CanMove();
    // The four answers and whether the item is of the file system at once. The fixed items
    // answer by their kind; an item no folder holds leaves the outputs as they are.
    void GetCapabilities(bool& canDelete, bool& canRename, bool& canMove, bool& canCopy, bool& isFileSystem);
    // Whether the item lies where nothing may change it, as the folder that holds it answers
    // (a catalogued disc, a read-only mount, a folder without write access): that folder allows
    // neither renaming, deleting nor moving it. An item no folder holds is not. With
    // `useTarget` a shortcut with a target answers for its target. (`reserved` is not read.)
    bool IsReadOnlyLocation(int32_t reserved, bool useTarget);
    // Whether the item's catalog data cannot be changed: its catalog was opened read-only, or its
    // record takes no catalog values (a volume's root). With `useTarget` a shortcut with a target
    // answers for its target. (`reserved` is not read.)
    bool IsCatalogReadOnly(int32_t reserved, bool useTarget);
    // Whether the item is of the file system (the last answer of GetCapabilities).
    bool IsInFileSystem();
    // The file's read-only attribute, worked out once by its asset and kept; a folder has none.
    bool IsReadOnly();
    // The file's catalog record forbids changing it in place: its read-only attribute.
    bool IsRestricted() { return IsReadOnly(); }
    // Whether the item's file or folder is there, with `refresh` looked for afresh (through
    // the folder that holds it, so archive members answer too).
    bool Exists(bool refresh);
    // Whether the item can be kept out of the catalog: a folder with a folder object, and a
    // folder shortcut whose target is one.
    bool CanBeExcluded();
    // Whether the item's file carries EXIF, IPTC, or the plain comment the catalog keeps as
    // text (CAsset::HasExif and the others; mode 3 never reads the file). False without an asset.
    bool HasExif(bool& present, int mode);
    bool HasIptc(bool& present, int mode);
    bool HasTextMetadata(bool& present, int mode);
    // What this folder takes: items at all (false for the top root), one operation of them
    // (the two values are not read), the mask of copy, move and shortcut (7), new folders and
    // files (a failure keeps the system's text in `message`).
    bool CanAddItems();
    bool AllowsItemOperation(int32_t operation, int32_t flags);
    int32_t GetItemOperationMask();
    bool CanCreateFolders(std::wstring* message = nullptr);
    bool CanCreateFiles(std::wstring* message = nullptr);
    // The link test: the folder takes links to the items copied into it instead of copies.
    bool CanCreateLinks(std::wstring* message = nullptr);
    // The drive type of the folder's mount (Mounts.h) and whether it is neither removable nor
    // a CD-ROM; 0 and false for a file.
    int32_t GetDriveType();
    bool IsOnFixedMedia();
    // The folder object's state (1 for the factory's folders); 0 for a file.
    int32_t GetFolderState();
    // Whether `item` lies inside this folder's archive (only archives answer).
    bool ContainsItem(const DirEntryRefCountPtr& item);
    // Whether the child at `path` is entered as a folder, as this folder answers.
    bool IsChildFolder(const std::wstring& path);
    // Whether no folder object was made yet (none is made by asking).
    bool HasNoFolderObject() const;

    // The folder record's custom-sort mark (bit 1 of its type word) and its sort (SORT, with
    // ISSORTREV for descending): false for a folder kept out of the catalog, for an archive
    // and for a file. A stored sort of 0 or 1 is none: -1, not descending, false. Setting
    // adds the folder to the catalog first; -1 is stored as 0.
    bool SetFolderTypeFlag(bool set);
    bool HasFolderTypeFlag(bool useTarget);
    bool GetFolderSort(int32_t& sort, bool& descending, bool useTarget);
    bool SetFolderSort(int32_t sort, bool descending, bool useTarget);

    // A symbolic link or desktop link file to a folder; its target folder's item, resolved once
    // and kept (again with `refresh`). A dangling link, and one to a link, has no target.
    bool IsFolderShortcut();
    DirEntryRefCountPtr ResolveFolderShortcut(bool refresh = false);
    // The folder's items into `table`: a folder shortcut lists its target (nothing when the
    // target is gone). 1 when done, 0 when cancelled, failed or no folder.
    int32_t EnumerateItems(CDirRefTable& table, bool showHidden, bool preview = false,
                           const std::atomic<bool>* cancel = nullptr);

    // Kind tests by the folder object: an archive or private archive, a catalogued disc's
    // folder (its items exist only in the catalog), one entered as a folder (all but the
    // catalogued disc's; a file asks the folder that holds it), an item of the online root.
    bool IsArchiveFolder(bool useTarget);
    bool IsCatalogOnlyFolder(bool useTarget);
    bool IsBrowsableFolder();
    bool IsOnlineItem() const;
    // An archive or private archive entered as a folder (folder kinds 1 and 8). (`reserved` is
    // not read.)
    bool IsFileFolder(int32_t reserved);

    // What the slide show asks of an item; a shortcut answers for its target. A picture the
    // decoders read (the asset's test, else the data manager's image test); a film by its
    // content type (itemquery::MediaFlags).
    virtual bool IsImage();
    virtual bool IsMovie();
    // The first three letters of the extension, upper-cased and packed little-endian ("JPG"
    // 0x47504A); false for a name without one.
    bool GetFileTypeCode(int32_t& code) const;
    // The path of the file to open: with flag 2 a shortcut answers with its target's. False
    // when there is none. (The last two values are not read.)
    virtual bool GetFilePath(std::wstring& out, int32_t flags, int32_t, int32_t);
    // The audio annotation: embedded in the picture (its decoder's info flag 4, kept in the
    // asset's record) or a ".wav" beside it (looked for once, then kept). With `useTarget`
    // (`checkTarget` for the ".wav") a shortcut's target answers. The other values are not read.
    bool HasEmbeddedAudio(int32_t, bool useTarget);
    bool CheckAudioFile(int32_t, int32_t, bool checkTarget);
    // Copies the annotation whole (the embedded recording first, else the ".wav") to `newPath`,
    // which is replaced only when the copy is complete. A shortcut's target answers.
    bool CopyFile(const std::wstring& newPath);
    // The item's file can be read now: neither its catalog nor its folder is unavailable. (The
    // values are not read.)
    virtual bool IsAvailable(int32_t, int32_t);
    // The path the originals controller keeps the item's original under; false when none is kept.
    bool GetOriginalFile(std::wstring& out) const;
    // The program writes the item's format again (itemquery::IsSavableFormat): such a file
    // keeps its develop settings beside its original, not in the file.
    virtual bool IsRegisteredFileType();
    // The folder item that holds the item: its data manager's, else a free item of the folder;
    // empty at the root. (`reserved` is not read.)
    DirEntryRefCountPtr GetParent(int32_t reserved);
    // For the private folder root while it is open: the item of the opened private folder.
    DirEntryRefCountPtr GetPrivateArchiveEntry();

    // What lists and sorts ask of an item. Each answers whether the item has the value;
    // the image numbers and metadata values come from the item's asset.
    // Attribute 0 asks whether the item is a folder.
    virtual bool TestAttribute(int32_t attribute) { return attribute == 0 && IsFolder(); }
    // The item's group value (the first or the second grouping); -1 means none.
    virtual int32_t GetGroupValue(bool second) const { return -1; }
    virtual bool GetWidth(int32_t& /*width*/, int32_t /*readMode*/) { return false; }
    virtual bool GetHeight(int32_t& /*height*/, int32_t /*readMode*/) { return false; }
    virtual bool GetBitDepth(int32_t& /*bits*/, int32_t /*readMode*/) { return false; }
    virtual bool GetPageCount(int32_t& /*pages*/, int32_t /*readMode*/) { return false; }
    // Whether the numeric image record (size, depth, pages) can be read.
    virtual bool HasImageRecord(int32_t /*readMode*/) { return false; }
    // The item's value of a metadata field. Field 4 is the display name.
    virtual bool GetMetadataValue(int32_t fieldID, MetadataValue& value, int32_t readMode, bool resolve);
    // Keeps a value that the item's file gave (the scan's import), which GetMetadataValue then
    // answers; an empty value clears what was kept. The write and quiet switches are for the
    // catalog, which items do not write yet.
    virtual bool SetMetadataValue(int32_t fieldID, const MetadataValue& value, int32_t writeMode, bool quiet);
    // Drops every kept value (a full metadata scan starts afresh).
    virtual void ForgetMetadataValues();
    // The item's dates as local file times (the wall clock in 100 ns units since 1601, no zone),
    // a shortcut's from its target: the EXIF date/time original (field 76), read from the file
    // when it was never scanned, and the catalog date (field 18). `readMode` is GetMetadataValue's.
    // False, with `time` zero, when the item has none.
    bool GetDateTimeOriginal(FILETIME& time, int32_t readMode);
    bool GetCatalogDate(FILETIME& time, int32_t readMode);
    // Modes 0 and 1 store the catalog date in the item and its record and write the record when
    // the item is catalogued; mode 2 only stores it. `quiet` as the asset's catalog-only setters.
    bool SetCatalogDate(const FILETIME& time, int32_t mode, bool quiet);
    // Mode 0 writes the EXIF date/time original into the file first (WriteExifDateTimeOriginal:
    // the file keeps its modification time, and a failed write leaves it as it was), then stores
    // it as mode 1 does: in the item and its record, written when the item is catalogued. Mode 2
    // only stores it. False on any failure.
    bool SetDateTimeOriginal(const FILETIME& time, int32_t mode);
    // The file's new modification time (UTC) as the caller who set it knows it, kept without
    // reading the file again; modes 0 and 1 also bring the item's catalog record up to date from
    // the file, mode 2 only keeps it.
    bool SetModifiedDate(const FILETIME& utc, int32_t mode);
    // The item's place in the catalog: its asset (`lookUp` asks the catalog when it is not
    // known yet), the catalog folder and file type of its file, and its categorised mark (set
    // and reported, or read from the catalog again). 0 and nothing until items hold their
    // catalog record.
    virtual int64_t GetAssetID(bool lookUp);
    // The asset behind the item, made on first use and kept until the item moves or leaves its
    // data manager; null for an item that no data manager keeps and for items that are no file.
    virtual std::shared_ptr<CAsset> GetAsset();
    // Whether the item is kept out of the catalog: a folder answers by its own folder object, a
    // folder shortcut by its target, a file by the folder that holds it (no asset: not excluded).
    bool IsExcluded();
    // Keeps the folder out of the catalog or takes it back, adding its catalog record first
    // when it has none. True when the folder already was so or now is; false for an item that
    // cannot be excluded or a catalog that refuses.
    bool SetExcluded(bool excluded);
    // A folder shortcut's target shares its exclusion state: excluding the link excludes the
    // folder it leads to. No other item has a linked folder.
    bool HasLinkedFolder() { return IsFolderShortcut(); }
    DirEntryRefCountPtr GetLinkedFolder() { return HasLinkedFolder() ? ResolveFolderShortcut() : DirEntryRefCountPtr(); }
    // The folder object the item lies in: the one that listed it from the catalog
    // (SetParentFolder), else its asset's; null for a free item.
    std::shared_ptr<CVirtualFolder> GetParentFolder();
    // Items that a folder object lists from the catalog rather than from disk keep that folder,
    // and through it their data manager.
    void SetParentFolder(std::shared_ptr<CVirtualFolder> folder);
    // The data manager of the item's catalog: its own, else that of the folder that listed it.
    CDataManager* GetCatalogManager();
    // The item's file cannot be read now: its manager is in its unavailable mode, or it is a
    // file of an unavailable folder. Such items show the catalog's thumbnails.
    bool IsUnavailable();
    bool IsInUnavailableFolder();
    // This folder item's own folder object is unavailable.
    bool IsFolderUnavailable();
    // The catalog's small thumbnail of the item (a shortcut's target's), fitted into the box
    // and never enlarged (a box of 0 keeps it as stored): by its asset ID when known, else by
    // its folder's catalog ID and its name. False when the catalog has none.
    bool GetCatalogThumbnail(CDIBPtr& out, int32_t width, int32_t height);
    // Two handles of one file (the data manager keeps one item per path, free items compare paths).
    bool IsSameItem(const CDirEntry& other) const { return this == &other || GetPath() == other.GetPath(); }
    virtual int64_t GetParentCatalogFolderID() { return 0; }
    virtual int64_t GetFileTypeID() { return 0; }
    virtual void SetCategorised(bool /*categorised*/) {}
    virtual void RefreshCategorised() {}

protected:
    CDirEntry(std::wstring path, std::wstring name);  // an item that is no file (URLs)

private:
    const int32_t m_uniqueID;
    std::atomic<CDataManager*> m_owner;
    std::wstring m_path;
    FindData m_data;  // the name and the file's facts under the name lock; the attributes fixed

    mutable std::mutex m_nameLock;  // the path, the name, the file's facts and the shortcut target
    DirEntryRefCountPtr m_target;
    std::atomic<bool> m_resolvePending{true};
    std::shared_ptr<CVirtualFolder> m_folder;  // under the name lock
    std::shared_ptr<struct DirEntryValues> m_values;  // under the name lock; made on first store
    std::shared_ptr<CAsset> m_asset;  // under the name lock
    std::shared_ptr<CVirtualFolder> m_parentFolder;  // under the name lock
    std::shared_ptr<CVirtualFolder> m_holder;        // the asset's folder, kept until the item moves
    uint32_t m_moves = 0;                            // SetPath calls; both under the name lock
    // The folder-shortcut answer (0 unknown, 1 yes, -1 no) and target, the target under the
    // name lock.
    std::atomic<int8_t> m_isFolderShortcut{0};
    std::atomic<bool> m_folderShortcutPending{true};
    std::atomic<int32_t> m_fixedKind{0};
    std::wstring m_folderTargetPath;  // under the name lock; empty: no target
};

// The target of an Internet shortcut: a URL. Answers from its text alone, without the disk
// or the catalog.
class CDirEntryURL : public CDirEntry {
public:
    explicit CDirEntryURL(std::wstring url);
    std::wstring GetPath(bool) const override { return GetPath(); }
    uint64_t GetFileSize() override { return 0; }
    bool IsFolder(bool, bool) override { return false; }
    std::shared_ptr<CAsset> GetAsset() override { return nullptr; }
    using CDirEntry::GetPath;
};
