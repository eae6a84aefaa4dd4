/*
 * Ties the catalog, the folder caches and the shared helper objects together for the rest of the
 * program. Paths become directory items that are kept in the cache of the root they lie under, so
 * that callers asking for the same path share one item; DirEntryHandleLock guards those caches.
 * The asset store and the metadata handler are made on first request under m_creationLock, and the
 * thread that makes one then opens the catalog after letting that lock go. Opening has its own
 * lock and publishes its success through m_open. File operations, renames and removals report to
 * the host through its hooks.
 */
#include "Data/DataManager.h"

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

#include <thread>
#include <vector>

#include "Data/Asset.h"
#include "Data/AssetStore.h"
#include "Data/DataManagerHooks.h"
#include "Foundation/ItemIdList.h"
#include "Foundation/PathStrings.h"
#include "ImageDocument/Image.h"
#include "PlugIns/PlugInManager.h"
#include "Win/TextCodec.h"

// Without a catalog the manager owns a CNullCatalog, so m_catalog is never null and needs no
// checks. The initializer of m_catalog reads m_nullCatalog, which must therefore stay declared
// ahead of it. Nothing is opened here; OpenDatabase does that on demand.
CDataManager::CDataManager(ICatalog* catalog, std::wstring catalogPath, int32_t unavailableMode)
    : m_nullCatalog(catalog ? nullptr : new CNullCatalog),
      m_catalog(catalog ? catalog : m_nullCatalog.get()),
      m_catalogPath(std::move(catalogPath)),
      m_unavailableMode(unavailableMode),
      m_folderFactory(std::make_unique<CFolderFactory>(*this)) {}

CDataManager::~CDataManager() {
    // Done before the caches are emptied, and without the lock held.
    m_folderFactory->StopWatchingMounts();
    // Items that callers still hold outlive the manager: they forget it, so that their
    // later releases tell nobody.
    std::lock_guard lock(DirEntryHandleLock());
    std::vector<DirEntryRefCountPtr> items;
    m_folderFactory->ForEachItemCache([&](CRootItemCache& cache) { cache.Clear(&items); });
    for (DirEntryRefCountPtr& item : items) item->DetachFromDataManager();
    // The manager's references go only after each item has been detached, while the lock is still
    // held.
    items.clear();
}

// The tests installed here keep the bare plugIns pointer, so the plug-in manager must outlive
// their use. Passing null takes all three tests away again.
void CDataManager::UsePlugInTests(CPlugInManager* plugIns) {
    m_plugIns = plugIns;
    if (!plugIns) {
        m_isImage = nullptr;
        m_isRawSidecar = nullptr;
        m_isEditable = nullptr;
        return;
    }
    // The extension behind the last dot of the name; empty without one.
    const auto extension = [](const std::wstring& path) {
        // A dot counts only after the last slash: "/a.b/photo" has no extension, while "/a/x.tiff"
        // gives "tiff". A name that ends in a dot gives an empty one too.
        const size_t slash = path.rfind(L'/'), dot = path.rfind(L'.');
        return dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash) ? std::wstring()
                                                                                         : path.substr(dot + 1);
    };
    m_isImage = [plugIns](const std::wstring& name) { return plugIns->GetFormatByPath(name.c_str()) != PI_FORMAT_UNKNOWN; };
    m_isRawSidecar = [plugIns, extension](const std::wstring& path) {
        const std::wstring ext = extension(path);
        if (ext.empty()) return false;
        if (HasExtension(path.c_str(), L"tif") || HasExtension(path.c_str(), L"tiff")) {
            // A TIFF name may hold a camera's RAW data: the decoder that opens it decides.
            Image image(path.c_str());
            return image.GetFormatID() != 0 && image.IsRawImage();
        }
        const uint32_t format = plugIns->GetFormatByPath(path.c_str());
        const ID_PlugIn* decoder = format == PI_FORMAT_UNKNOWN ? nullptr : plugIns->FindDecoderByFormat(format);
        // The RAW flag belongs to a single format, not to the decoder, so one decoder may serve
        // both RAW and ordinary formats. No decoder gives -1 and the answer false.
        const int index = decoder ? decoder->FindFormat(format) : -1;
        return index >= 0 && (decoder->GetFormats()[size_t(index)].flags & IDP_FORMAT_CAMERA_RAW) != 0;
    };
    // Editable means that some encoder takes the extension; whether the file can be decoded is not
    // asked.
    m_isEditable = [plugIns, extension](const std::wstring& path) {
        const std::wstring ext = extension(path);
        return !ext.empty() && plugIns->FindEncoderByExtension(ext.c_str()) != nullptr;
    };
}

// Takes off a single trailing slash: "/a/" becomes "/a", "/a//" becomes "/a/", and "/" stays. The
// limit is tested on the UTF-8 form because PATH_MAX counts bytes, including the closing null. On
// failure out is left alone.
bool CDataManager::NormalisePath(const std::wstring& path, std::wstring& out) {
    if (path.empty()) return false;
    std::wstring result = path;
    if (result.size() > 1 && result.back() == L'/') result.pop_back();
    if (win::WideToUtf8(result).size() >= PATH_MAX) return false;
    out = std::move(result);
    return true;
}

void CDataManager::OnEntryCacheOnly(const CDirEntry&) {
    // A bare count that orders no other data, so relaxed is enough.
    m_cacheOnly.fetch_add(1, std::memory_order_relaxed);
}

static std::wstring JoinPath(const std::wstring& folder, const std::wstring& name) {
    return folder.size() > 0 && folder.back() == L'/' ? folder + name : folder + L'/' + name;
}

DirEntryRefCountPtr CDataManager::GetDirEntryForFindData(const std::wstring& folder,
                                                         const FindData& data) {
    return CacheItem(JoinPath(folder, data.name), data);
}

// A path that no root's cache covers gets a fresh item that nobody shares, so two calls for it
// give two objects. Where a cache exists, an item already kept is returned and data goes unused.
DirEntryRefCountPtr CDataManager::CacheItem(const std::wstring& path, const FindData& data) {
    std::lock_guard lock(DirEntryHandleLock());
    if (CRootItemCache* cache = m_folderFactory->FindItemCache(path))
        return cache->FindOrAdd(path, [&] { return DirEntryRefCountPtr(new CDirEntry(path, data, this)); });
    return DirEntryRefCountPtr(new CDirEntry(path, data, this));
}

// Adds a whole listing to table under one hold of the lock. The FindData of each newly made item
// is moved out of entries, so callers must not read the entries afterwards.
void CDataManager::AddDirEntriesForFindData(const std::wstring& folder, std::vector<FindData>& entries,
                                            CDirRefTable& table) {
    table.Reserve(table.GetCount() + int(entries.size()));
    std::wstring path = folder.size() > 0 && folder.back() == L'/' ? folder : folder + L'/';
    // One buffer serves for all the names: for the folder "/a" it holds "/a/" and prefix is 3, so
    // each turn cuts back to 3 characters and appends the next name.
    const size_t prefix = path.size();
    std::lock_guard lock(DirEntryHandleLock());
    // The folder's root keeps the listing, but for the entries that are mount points themselves.
    const std::vector<std::wstring> roots = m_folderFactory->GetItemRootsIn(path);
    CRootItemCache* folderCache = m_folderFactory->FindItemCache(path);
    if (folderCache) folderCache->Reserve(entries.size());
    for (FindData& data : entries) {
        path.resize(prefix);
        path += data.name;
        CRootItemCache* cache = folderCache;
        // With "/mnt/usb" a root of its own, a listing of "/mnt" puts the entry usb in the cache
        // of that root and its neighbours in the cache of "/mnt". The usual empty roots list skips
        // the search.
        if (!roots.empty() && std::find(roots.begin(), roots.end(), path) != roots.end())
            cache = m_folderFactory->FindItemCache(path);
        if (cache) {
            bool made = false;
            DirEntryRefCountPtr item = cache->FindOrAdd(path, [&] {
                made = true;
                return DirEntryRefCountPtr(new CDirEntry(path, std::move(data), this));
            });
            // A kept item has the facts of an earlier listing: a file changed since takes its new
            // ones (read again, since the item's kind and attributes stay as first listed).
            if (!made && item) {
                // data is still whole here: only the maker passed to FindOrAdd moves from it, and
                // made says that it did not run.
                const FindData kept = item->GetFindData();
                if (kept.size != data.size || kept.modified != data.modified) item->RefreshFindData();
            }
            table.Add(item);
        } else
            table.Add(DirEntryRefCountPtr(new CDirEntry(path, std::move(data), this)));
    }
}

DirEntryRefCountPtr CDataManager::GetFolderDirEntry(int64_t rootID, const std::wstring& storedPath) {
    CAssetStore* store = GetAssetStore();
    CDBFolderRootRec root;
    if (!store || !store->GetFolderRootRec(rootID, root) || root.SysPath.empty()) return {};
    std::wstring path = root.SysPath;
    std::wstring below = storedPath;
    while (!below.empty() && below.front() == L'/') below.erase(0, 1);
    // Joins with exactly one slash: the root "/mnt/disk" and the stored path "/Photos/May" give
    // "/mnt/disk/Photos/May". An empty stored path, or one of slashes alone, means the root folder
    // itself.
    if (!below.empty()) {
        if (path.back() != L'/') path += L'/';
        path += below;
    }
    return GetDirEntry(path);
}

DirEntryRefCountPtr CDataManager::GetDirEntryFromPidl(const ITEMIDLIST* pidl) {
    const std::wstring path = pidl ? GetPathFromItemIdList(pidl) : std::wstring();
    return path.empty() ? DirEntryRefCountPtr() : GetDirEntry(path);
}

DirEntryRefCountPtr CDataManager::GetDirEntry(const std::wstring& path) {
    // Tested on the path as given, since NormalisePath would take off the trailing slash that is
    // passed on as a flag.
    if (path.rfind(kOnlineRootPrefix, 0) == 0)
        return GetDirEntryForOnlinePath(path, !path.empty() && path.back() == L'/');
    std::wstring key;
    // Relative paths are refused. key[0] can be read because NormalisePath never succeeds with an
    // empty result.
    if (!NormalisePath(path, key) || key[0] != L'/') return {};
    // A cached item is returned without a look at the disk, so a result does not prove that the
    // file still exists.
    if (DirEntryRefCountPtr cached = FindCachedDirEntry(key)) return cached;
    FindData data;
    // The root has no name after its slash and no parent to join it to, so it is cached under its
    // own path instead of going through JoinPath.
    if (key == L"/") {
        if (ReadFindData(AT_FDCWD, "/", data) != 0) return {};
        data.name = L"/";
        return CacheItem(key, data);
    }
    const size_t slash = key.rfind(L'/');
    // For "/a" the slash is at 0, and cutting there would leave an empty folder; it becomes "/"
    // and the name is "a". For "/a/b" the folder is "/a" and the name "b".
    const std::wstring folder = slash == 0 ? L"/" : key.substr(0, slash);
    if (ReadFindData(AT_FDCWD, win::WideToUtf8(key).c_str(), data) != 0) return {};
    data.name = key.substr(slash + 1);
    return GetDirEntryForFindData(folder, data);
}

int CDataManager::ForgetUnused() {
    std::vector<DirEntryRefCountPtr> dropped;  // freed outside the lock
    std::lock_guard lock(DirEntryHandleLock());
    int forgotten = 0;
    m_folderFactory->ForEachItemCache([&](CRootItemCache& cache) { forgotten += cache.ForgetUnused(dropped); });
    return forgotten;
}

size_t CDataManager::GetCachedCount() const {
    std::lock_guard lock(DirEntryHandleLock());
    size_t count = 0;
    m_folderFactory->ForEachItemCache([&](CRootItemCache& cache) { count += cache.GetItemCount(); });
    return count;
}

// The first asset set for a path wins: when two threads each make one, the later caller gets the
// earlier asset and its own is dropped. If no cache keeps the path, made comes back unshared.
std::shared_ptr<CAsset> CDataManager::ShareAsset(const std::wstring& path, std::shared_ptr<CAsset> made) {
    std::lock_guard lock(DirEntryHandleLock());
    CRootItemCache* cache = m_folderFactory->FindItemCache(path);
    CRootItemList* list = cache ? cache->Find(path) : nullptr;
    if (!list) return made;
    if (!list->GetAsset()) list->SetAsset(std::move(made));
    return list->GetAsset();
}

DirEntryRefCountPtr CDataManager::GetDirEntryForOnlinePath(const std::wstring&, bool) { return {}; }

int64_t CDataManager::GetRootID(const std::wstring& basePath, const std::wstring& relativePath, FolderKind kind,
                                bool create, bool* ntfs) {
    return m_folderFactory->GetRootID(basePath, relativePath, kind, create, ntfs);
}

void CDataManager::OnExclusionChanged(const std::wstring& basePath, const std::wstring& path, bool excluded) {
    m_folderFactory->OnExclusionChanged(basePath, path, excluded);
}

// Only looks and never makes an item. Null means either that no root's cache covers the path or
// that the cache holds nothing for it.
DirEntryRefCountPtr CDataManager::FindCachedDirEntry(const std::wstring& path) const {
    std::lock_guard lock(DirEntryHandleLock());
    CRootItemCache* cache = m_folderFactory->FindItemCache(path);
    CRootItemList* list = cache ? cache->Find(path) : nullptr;
    return list ? list->GetFirst() : DirEntryRefCountPtr();
}

std::shared_ptr<CVirtualFolder> CDataManager::MakeFolderObject(const std::wstring& path) {
    return m_folderFactory->GetFolderObject(m_folderFactory->GetRootPath(path), path, true);
}

// Safe to call repeatedly: once m_open is set, the first test returns without a lock. A failed
// opening leaves it unset, so each later call tries again and reports to the host again.
bool CDataManager::OpenDatabase() {
    if (m_open.load(std::memory_order_acquire)) return true;
    // Openings wait for each other, but nothing that only wants a shared object waits for the
    // catalog: the creation lock is never held across its creation and the metadata load.
    std::lock_guard opening(m_openLock);
    if (m_open.load(std::memory_order_acquire)) return true;
    const DataManagerHooks& hooks = GetDataManagerHooks();
    // A host that installs no CanOpenCatalog hook gets no catalog; a missing hook counts as a no.
    if (hooks.CanOpenCatalog && hooks.CanOpenCatalog()) {
        const int32_t status = m_catalog->CreateCatalog(m_catalogPath);
        if (status == kCatalogCreated) {
            bool made = false;
            CMetadataHandler* handler = nullptr;
            {
                std::lock_guard lock(m_creationLock);
                handler = EnsureMetadataHandler(made);
                // The store may be there already, since GetAssetStore makes it first and then
                // calls this method.
                if (!m_assetStore) m_assetStore = std::make_unique<CAssetStore>(*m_catalog, this, m_catalogPath);
            }
            // Set before the metadata load, because LoadMetadataHandler calls OpenDatabase again.
            // With the flag up, that inner call returns at once and does not go for m_openLock,
            // which this thread holds.
            m_open.store(true, std::memory_order_release);
            // A handler that was not made here comes from GetMetadataHandler, whose thread may be
            // the one opening the catalog now. It is loaded directly, and LoadMetadataHandler then
            // finds it loaded and does not repeat the work.
            if (made) LoadMetadataHandler(*handler);
            else if (!handler->IsLoaded()) handler->Load(MetadataFormats());
            if (hooks.OnCatalogCreated) hooks.OnCatalogCreated(this);
        } else if (status == kCatalogExists) {
            // Here only the flag is set: the store and the handler are left to their getters, and
            // OnCatalogCreated is not called.
            m_open.store(true, std::memory_order_release);
        } else if (hooks.ShowMessage) {
            // The host reports it on its UI thread; the process goes on without a catalog.
            hooks.ShowMessage(kMessageCatalogNotOpened, m_catalogPath);
        }
    }
    const bool open = m_open.load(std::memory_order_acquire);
    if (!open && hooks.OnCatalogNotOpened) hooks.OnCatalogNotOpened();
    return open;
}

// Returns a copy, so that the handler's load can read the formats after the lock is let go.
std::vector<std::vector<PlugInFormatMetadata>> CDataManager::MetadataFormats() const {
    std::lock_guard lock(m_creationLock);
    return m_metadataFormats;
}

void CDataManager::LoadMetadataHandler(CMetadataHandler& handler) {
    // The handler is loaded by the thread that made it; others wait for the load to end (the
    // loading thread itself may ask for the handler again while it loads).
    m_handlerLoader.store(std::this_thread::get_id());
    if (OpenDatabase() && !handler.IsLoaded()) handler.Load(MetadataFormats());
    m_handlerLoader.store(std::thread::id());
    // Set even when the catalog did not open, since the waiters in GetMetadataHandler would
    // otherwise sleep for good. A handler they receive is therefore settled but not necessarily
    // loaded.
    m_handlerSettled.store(true, std::memory_order_release);
    m_handlerSettled.notify_all();
}

// The caller must hold m_creationLock and start made at false, as it is only ever set to true
// here. Whoever gets true has to call LoadMetadataHandler once the lock is released.
CMetadataHandler* CDataManager::EnsureMetadataHandler(bool& made) {
    if (!m_metadataHandler) {
        m_metadataHandler = std::make_unique<CMetadataHandler>(this);
        made = true;
    }
    return m_metadataHandler.get();
}

CMetadataHandler* CDataManager::GetMetadataHandler() {
    bool made = false;
    CMetadataHandler* handler = nullptr;
    {
        std::lock_guard lock(m_creationLock);
        handler = EnsureMetadataHandler(made);
    }
    // Three cases: the maker loads the handler, the loading thread coming back in gets it half
    // loaded without waiting, and any other thread sleeps until the load has settled. Without the
    // thread ID test, the loader would wait for itself.
    if (made) LoadMetadataHandler(*handler);
    else if (!m_handlerSettled.load(std::memory_order_acquire) && m_handlerLoader.load() != std::this_thread::get_id())
        m_handlerSettled.wait(false, std::memory_order_acquire);
    return handler;
}

CFileTypeCache* CDataManager::GetFileTypeCache() {
    std::lock_guard lock(m_creationLock);
    if (!m_fileTypes) m_fileTypes = std::make_unique<CFileTypeCache>(*this);
    return m_fileTypes.get();
}

// Never returns null. The result of OpenDatabase is ignored, so having a store does not mean that
// the catalog is open.
CAssetStore* CDataManager::GetAssetStore() {
    CAssetStore* store = nullptr;
    bool made = false;
    {
        std::lock_guard lock(m_creationLock);
        if (!m_assetStore) {
            m_assetStore = std::make_unique<CAssetStore>(*m_catalog, this, m_catalogPath);
            made = true;
        }
        store = m_assetStore.get();
    }
    // The store is the catalog's: its maker opens the catalog, outside the creation lock.
    if (made) OpenDatabase();
    return store;
}

// Asks without creating, where GetMetadataHandler would make the handler and open the catalog.
bool CDataManager::HasMetadataHandler() const {
    std::lock_guard lock(m_creationLock);
    return m_metadataHandler != nullptr;
}

bool CDataManager::HasAssetStore() const {
    std::lock_guard lock(m_creationLock);
    return m_assetStore != nullptr;
}

bool CDataManager::DoFileOperation(CFileOperationRequest* request, void* context, int32_t* result) {
    const DataManagerHooks& hooks = GetDataManagerHooks();
    // Stays -1 when the request has no target, so such a request returns false without a message.
    int32_t code = -1;
    const bool suspends = request->operation == 1;
    if (suspends && hooks.OnFileOperationBegin) hooks.OnFileOperationBegin();
    // Runs before the manager, the windows and the target are read, so what the callback puts into
    // the request still counts.
    if (request->start) request->start(context, request, this);
    if (!request->manager) request->manager = this;
    // A request that brings no windows gets the program's; a progress window it did not bring
    // lives for this call.
    if (request->ui.IsEmpty()) request->ui = InstalledFileOperationCallbacks();
    const bool window = !request->progress && request->ui.createProgress;
    if (window) request->ui.createProgress(1, request, this);
    if (!request->target.IsNull()) code = request->target->DoFileOperation(request);
    if (window && request->progressContext && request->ui.freeProgress) request->ui.freeProgress(request->progressContext);
    if (window) {
        // The window made for this call is gone, so its pointers must not stay in the request: a
        // second run would take them for a progress window the caller had brought.
        request->progress = nullptr;
        request->progressContext = nullptr;
    }
    if (result) *result = code;
    if (request->finish) request->finish(request->userValue);
    if (suspends && hooks.OnFileOperationEnd) hooks.OnFileOperationEnd();
    switch (code) {
    case kFileOpBadCharacter:
        if (hooks.ShowCharacterError) hooks.ShowCharacterError(request->owner);
        return false;
    case kFileOpNoRoom:
    case kFileOpTooLong:
        if (hooks.ShowMessage) hooks.ShowMessage(kMessageFileOperationFailed, {});
        return false;
    // Other failure codes show no message here; the caller can tell them apart only through
    // result.
    default:
        return code == 0;
    }
}

int CDataManager::RenameCachedItems(const std::wstring& oldPath, const std::wstring& newPath,
                                    bool notify) {
    std::vector<DirEntryRefCountPtr> moved;
    const int count = m_folderFactory->RenameEntry(oldPath, newPath, moved);
    const DataManagerHooks& hooks = GetDataManagerHooks();
    if (notify && count > 0 && hooks.OnItemsAdded) {
        CDirRefTable table;
        table.Reserve(int(moved.size()));
        // Moves the references out, leaving moved full of empty pointers; the count to return was
        // taken before.
        for (DirEntryRefCountPtr& item : moved) table.Add(std::move(item));
        hooks.OnItemsAdded(&table);
    }
    return count;
}

// The records of an item whose file or folder is gone: its asset and, for a folder, its folder
// record. Looked up by name, which the catalog still holds.
void CDataManager::RemoveCatalogRecords(const DirEntryRefCountPtr& item) {
    CAssetStore* store = GetAssetStore();
    const std::wstring path = item->GetPath();
    const size_t slash = path.rfind(L'/');
    if (slash == std::wstring::npos) return;
    if (item->IsFolder()) {
        int64_t folder = 0;
        if (std::shared_ptr<CVirtualFolder> object = MakeFolderObject(path);
            object && object->EnsureCatalogFolder(false, &folder) && folder > 0)
            store->DeleteFolder(folder);
    }
    // A temporary asset, made just to look up the ID through the parent folder. For "/x.jpg" the
    // slash is at 0 and the parent is "/", since the cut would leave an empty path. An ID of 0 or
    // less means there is no record to delete.
    CAsset asset(*this, path, MakeFolderObject(slash == 0 ? std::wstring(L"/") : path.substr(0, slash)));
    if (const int64_t id = asset.GetAssetID(); id > 0) store->DeleteAsset(id);
}

// Works in a fixed order: catalog records first, while the item is still attached to the manager,
// then the cache, then the notice to the host, with the lock released. Shortcuts keep their
// catalog records even when removal is asked for.
void CDataManager::RemoveDirEntry(const DirEntryRefCountPtr& item, bool removeRecords, bool notify) {
    if (item.IsNull()) return;
    if (removeRecords && !item->IsShortcut()) RemoveCatalogRecords(item);
    DirEntryRefCountPtr cached;  // let go of outside the lock
    {
        std::lock_guard lock(DirEntryHandleLock());
        const std::wstring path = item->GetPath();
        if (CRootItemCache* cache = m_folderFactory->FindItemCache(path))
            cached = cache->ReleaseItem(path, item->GetUniqueID());
    }
    // No cache holds it any more: a window that keeps it (a preview of a deleted file) must not
    // reach this manager when it lets go, perhaps after the manager has gone.
    if (!cached.IsNull()) cached->DetachFromDataManager();
    const DataManagerHooks& hooks = GetDataManagerHooks();
    if (notify && hooks.OnItemsChanged) {
        CDirRefTable changed;
        changed.Add(item);
        hooks.OnItemsChanged(&changed);
    }
}
