// The data manager's door to the catalog: one per open catalog. Each operation sends one or
// more requests of the catalog seam and answers true on status 513 (or hands the status
// back). The store keeps no lock of its own: callers on the browse, scan and user-interface
// threads share it, and the seam is thread-safe. A held connection (the lock calls, backup)
// serves every caller until it is given back, so only one-shot maintenance code takes one.
#pragma once

#include <string>

#include "Data/AssetStoreParts.h"

class CDataManager;
class ICatalog;

// Each job is one part (Data/AssetStoreParts.h); the store is all of them over one catalog link,
// which comes first so that the parts find it built.
class CAssetStore : private CCatalogLink,
                    public CCatalogConnections,
                    public CAssetRecords,
                    public CAssetThumbnails,
                    public CFolderRecords,
                    public CFileTypeRecords,
                    public CLookupListRecords,
                    public CPlugInTypeSync,
                    public CSyncDeviceRecords,
                    public CCategoryRecords,
                    public CCalendarDates,
                    public CAssetQueries,
                    public CCatalogBackup,
                    public CDiscCatalogImport {
public:
    explicit CAssetStore(ICatalog& catalog, CDataManager* manager = nullptr, std::wstring catalogPath = {});
    CAssetStore(const CAssetStore&) = delete;
    CAssetStore& operator=(const CAssetStore&) = delete;

    ICatalog& GetCatalog() { return catalog; }
    const std::wstring& GetCatalogPath() const { return path; }
    int64_t GetImageTypeID() const { return imageType; }
    int64_t GetMediaTypeID() const { return mediaType; }
    int64_t GetArchiveTypeID() const { return archiveType; }
    int64_t GetFolderTypeID() const { return folderType; }
    // The hold kind the store's database is bound to; 0 while it sends through the pool.
    int32_t GetBoundHold() const { return bound.load(); }

private:
    // The store as its link, for the parts (a conversion only, so it is safe while they are built).
    static CCatalogLink& Link(CAssetStore& store) { return static_cast<CCatalogLink&>(store); }
};

// Many writes of one kind as one batch of the catalog (the tables of `groups`, CatalogBatchGroup)
// for the object's life: the tables locked once, the writes buffered and on the disc together at
// the end. While another hold is out (a scan's reservation) there is no batch and each write goes
// on its own, as it would without one.
class CCatalogWriteBatch {
public:
    CCatalogWriteBatch(CAssetStore* store, int32_t groups)
        : m_store(store && store->ReserveCatalog(groups) ? store : nullptr) {}
    ~CCatalogWriteBatch() {
        if (m_store) m_store->ReleaseCatalog();
    }
    CCatalogWriteBatch(const CCatalogWriteBatch&) = delete;
    CCatalogWriteBatch& operator=(const CCatalogWriteBatch&) = delete;
    bool IsBatched() const { return m_store != nullptr; }

private:
    CAssetStore* m_store;
};
