// The data manager: hands out one file item per path, cached while anyone holds it in the
// item cache of the path's root (the folder factory's). Items are looked up and handed out
// under the handle lock, so a handle is never copied from an item whose last reference is
// being dropped.
#pragma once

#include <limits.h>

#include <atomic>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include <memory>
#include <mutex>
#include <thread>

#include "Data/CatalogSeam.h"
#include "Data/DirEntryRefCountPtr.h"
#include "Data/DirRefTable.h"
#include "Data/FileOperation.h"
#include "Data/FileTypeCache.h"
#include "Data/FolderFactory.h"
#include "Data/ICMCache.h"
#include "Data/MetadataHandler.h"
#include "Data/VirtualFolder.h"

struct ITEMIDLIST;
class CAsset;
class CDevelopedStore;
class CPlugInManager;

class CDataManager {
public:
    // Prefix of the paths that name items of the online service rather than files.
    static constexpr const wchar_t* kOnlineRootPrefix = L"//lumvue-online-root";

    // `catalog` may be null: the null catalog then stands in. A non-zero `unavailableMode`
    // makes every item of this manager unavailable: a catalog browsed without its files
    // (its pictures come from the catalog's thumbnails, nothing is read from disk).
    explicit CDataManager(ICatalog* catalog = nullptr, std::wstring catalogPath = {}, int32_t unavailableMode = 0);
    virtual ~CDataManager();

    // Opens (or creates) the catalog once; true when it is open. A catalog that cannot be
    // opened is reported through the host and leaves the manager without one.
    bool OpenDatabase();
    bool IsDatabaseOpen() const { return m_open.load(std::memory_order_acquire); }
    // The catalog's path as the manager was made with it; empty for the null catalog.
    const std::wstring& GetCatalogPath() const { return m_catalogPath; }
    int32_t IsUnavailableMode() const { return m_unavailableMode; }
    // The catalog was opened for reading only (the application tells, from its catalog access):
    // no item's catalog data can be changed.
    void SetCatalogReadOnly(bool readOnly) { m_catalogReadOnly.store(readOnly, std::memory_order_release); }
    bool IsCatalogReadOnly() const { return m_catalogReadOnly.load(std::memory_order_acquire); }
    CMetadataHandler* GetMetadataHandler();
    // Made on first request.
    CFileTypeCache* GetFileTypeCache();
    CAssetStore* GetAssetStore();
    // The shared objects as they are now, without creating them.
    bool HasMetadataHandler() const;
    bool HasAssetStore() const;

    // Runs a file operation in the request's target folder. `result` receives the folder's
    // code (-1 without a target); the answer is true only for code 0.
    bool DoFileOperation(CFileOperationRequest* request, void* context, int32_t* result);

    // The file or folder at `oldPath` is now at `newPath`: re-keys its cached item and those
    // below it, and with `notify` announces them (hook 2). Returns how many moved.
    int RenameCachedItems(const std::wstring& oldPath, const std::wstring& newPath, bool notify);
    // Forgets the item; with `removeRecords` its catalog records go too (never for a
    // shortcut, whose records are its target's). With `notify` announces it (hook 1).
    void RemoveDirEntry(const DirEntryRefCountPtr& item, bool removeRecords, bool notify);

    // The root ID of the volume that holds a folder, from the folder factory: 0 while the
    // catalog does not hold the root (see CVirtualFolder::GetFolderRootID).
    virtual int64_t GetRootID(const std::wstring& basePath, const std::wstring& relativePath, FolderKind kind,
                              bool create, bool* ntfs);
    // A folder's exclusion from cataloguing changed; the folder factory's caches follow.
    virtual void OnExclusionChanged(const std::wstring& basePath, const std::wstring& path, bool excluded);

    // The item of an online path (the online service owns those); empty here.
    virtual DirEntryRefCountPtr GetDirEntryForOnlinePath(const std::wstring& path, bool folder);

    CDataManager(const CDataManager&) = delete;
    CDataManager& operator=(const CDataManager&) = delete;

    // The item for an absolute path: the cached one, or a new one read from the disk.
    // Gives the empty handle for a path that does not exist or is too long.
    DirEntryRefCountPtr GetDirEntry(const std::wstring& path);
    // The item of a folder as the catalog stores it: the root record's path joined with the path
    // below the root (the root itself for an empty one). Empty for an unknown root.
    DirEntryRefCountPtr GetFolderDirEntry(int64_t rootID, const std::wstring& storedPath);
    // The item of a shell item list's file-system path; empty for one without a path.
    DirEntryRefCountPtr GetDirEntryFromPidl(const ITEMIDLIST* pidl);
    // The cached item of a path, without asking the disk; empty when none is cached.
    DirEntryRefCountPtr FindCachedDirEntry(const std::wstring& path) const;
    // The folder factory: root records, volume root IDs, folder objects, drive changes.
    CFolderFactory& GetFolderFactory() { return *m_folderFactory; }
    // The folder object of a folder path, one per path.
    std::shared_ptr<CVirtualFolder> MakeFolderObject(const std::wstring& path);

    // The item for a listed entry of `folder`; reuses the cached item of that path.
    DirEntryRefCountPtr GetDirEntryForFindData(const std::wstring& folder, const FindData& data);
    // The items of listed entries of `folder`, appended to `table` in their order; one
    // pass under the handle lock for the whole listing.
    // The entries of new items are moved into them.
    void AddDirEntriesForFindData(const std::wstring& folder, std::vector<FindData>& entries, CDirRefTable& table);
    // Forgets cached items that only the cache holds; returns how many went.
    int ForgetUnused();
    // The asset the cached items of `path` share: theirs, else `made`, which becomes theirs.
    // A path without cached items answers `made`.
    std::shared_ptr<CAsset> ShareAsset(const std::wstring& path, std::shared_ptr<CAsset> made);
    size_t GetCachedCount() const;

    // Called under the handle lock when only the cache still holds an item; the item gives
    // its path and unique ID when they are needed (this runs on every release to the cache).
    virtual void OnEntryCacheOnly(const CDirEntry& entry);

    // Paths as the data manager keys them: one trailing separator removed, except on the
    // root. Returns false for an empty path or one of PATH_MAX bytes or more (in UTF-8).
    static bool NormalisePath(const std::wstring& path, std::wstring& out);

    // Whether a file name names an image; the application installs the plug-in manager's
    // test. Without one no file counts as an image.
    void SetImageTest(std::function<bool(const std::wstring&)> test) { m_isImage = std::move(test); }
    bool IsImageFile(const std::wstring& name) const { return m_isImage && m_isImage(name); }
    // The developed-versions store (not owned); null until the catalog gives one.
    void SetDevelopedStore(CDevelopedStore* store) { m_developedStore = store; }
    CDevelopedStore* GetDevelopedStore() const { return m_developedStore; }
    // "GenerateHighQualityThumb": scans refine their first thumbnails in a second pass.
    void SetHighQualityThumbnails(bool on) { m_highQualityThumbs = on; }
    bool GetHighQualityThumbnails() const { return m_highQualityThumbs; }
    // Whether a file's ".xmp" sidecar replaces its extension (RAW files); the application
    // installs the plug-in manager's test. Without one no file follows the rule.
    void SetRawSidecarTest(std::function<bool(const std::wstring&)> test) { m_isRawSidecar = std::move(test); }
    bool UsesRawSidecarRule(const std::wstring& path) const { return m_isRawSidecar && m_isRawSidecar(path); }

    // Whether the program writes a file's format itself (an encoder takes its extension); the
    // application installs the plug-in manager's test. A file under the RAW rule never counts;
    // without a test every other file does.
    void SetEditableTest(std::function<bool(const std::wstring&)> test) { m_isEditable = std::move(test); }
    bool IsEditableFile(const std::wstring& path) const {
        return !UsesRawSidecarRule(path) && (!m_isEditable || m_isEditable(path));
    }

    // The size of a file developed with the given settings: false when the settings do not
    // parse or keep the file's geometry. The develop pipeline installs it; without it no
    // settings change a size.
    using DevelopedSizeSource =
        std::function<bool(const std::wstring& path, const std::wstring& settings, int32_t& width, int32_t& height)>;
    void SetDevelopedSizeSource(DevelopedSizeSource source) { m_developedSize = std::move(source); }
    bool GetDevelopedSize(const std::wstring& path, const std::wstring& settings, int32_t& width,
                          int32_t& height) const {
        return m_developedSize && m_developedSize(path, settings, width, height);
    }

    // Installs the image, RAW sidecar and editable tests over the plug-in manager (not owned,
    // it outlives the data manager): a file is an image when a decoder lists its extension; it
    // follows the RAW rule when its decoder's format is a camera RAW one or, for a ".tif" or
    // ".tiff", when the decoder that opens it is a RAW plug-in; it is editable when an encoder
    // lists its extension. Null removes them.
    void UsePlugInTests(CPlugInManager* plugIns);
    // The plug-in manager whose tests are installed; null without one.
    CPlugInManager* GetPlugInManager() const { return m_plugIns; }

    // The formats and metadata types of the plug-ins that write metadata, in the plug-in
    // manager's order; the application installs it before the catalog opens.
    void SetMetadataFormats(std::vector<std::vector<PlugInFormatMetadata>> plugIns) {
        std::lock_guard lock(m_creationLock);
        m_metadataFormats = std::move(plugIns);
    }

    // Colour management of decoded pictures. The first call makes the profile cache; every
    // call replaces its settings as a whole (a conversion in flight keeps the ones it began
    // with). `useEmbedded` lets a file's own profile stand in for `source`.
    void SetColorManagement(const std::wstring& source, const std::wstring& destination, uint32_t intent,
                            bool enabled, bool useEmbedded);
    // The settings key of the colour settings in force; 0 without colour management.
    uint32_t GetColorManagementKey() const;
    // Converts a 24-bit picture for display: `image` becomes a converted copy; any other
    // picture, or settings with key 0, leave it as it is. With `useEmbedded` only when the
    // settings take embedded profiles.
    void ApplyColorManagement(CDIBPtr& image, const DirEntryRefCountPtr& item, bool useEmbedded);
    // The profile cache of the settings in force (null before the first settings): the views'
    // colour management shares it.
    std::shared_ptr<CICMCache> GetColorCache() const { return ColorCache(); }

private:
    // The cached item of the path, else a new one of the entry, cached.
    DirEntryRefCountPtr CacheItem(const std::wstring& path, const FindData& data);
    void RemoveCatalogRecords(const DirEntryRefCountPtr& item);
    std::unique_ptr<ICatalog> m_nullCatalog;
    ICatalog* m_catalog;
    const std::wstring m_catalogPath;
    const int32_t m_unavailableMode;
    std::vector<std::vector<PlugInFormatMetadata>> MetadataFormats() const;
    void LoadMetadataHandler(CMetadataHandler& handler);
    // The handler, made when there is none yet (`made` then true); the caller holds the creation lock.
    CMetadataHandler* EnsureMetadataHandler(bool& made);
    mutable std::recursive_mutex m_creationLock;  // the shared objects; never held across the catalog's opening
    std::recursive_mutex m_openLock;              // one opening of the catalog at a time
    std::atomic<bool> m_handlerSettled{false};    // the metadata handler's first load has ended
    std::atomic<std::thread::id> m_handlerLoader{};
    std::atomic<bool> m_open{false};
    std::atomic<bool> m_catalogReadOnly{false};
    std::unique_ptr<CMetadataHandler> m_metadataHandler;
    std::unique_ptr<CAssetStore> m_assetStore;
    std::unique_ptr<CFileTypeCache> m_fileTypes;

    std::atomic<int> m_cacheOnly{0};
    std::function<bool(const std::wstring&)> m_isImage;
    std::atomic<bool> m_highQualityThumbs{true};
    std::atomic<CDevelopedStore*> m_developedStore{nullptr};
    std::function<bool(const std::wstring&)> m_isRawSidecar;
    std::function<bool(const std::wstring&)> m_isEditable;
    DevelopedSizeSource m_developedSize;
    std::vector<std::vector<PlugInFormatMetadata>> m_metadataFormats;
    CPlugInManager* m_plugIns = nullptr;
    std::shared_ptr<CICMCache> ColorCache() const;
    std::shared_ptr<CICMCache> m_colorCache;  // under the creation lock; replaced, never changed
    std::unique_ptr<CFolderFactory> m_folderFactory;  // last: it stops its mount watcher first
};
