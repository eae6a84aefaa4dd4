// The request-layer catalog's backup, the conversion and import of disc catalogs, the full-text
// search and the values a field's automatic categories offer.
#include "Catalog/records/BackupRecords.h"
#include "Catalog/records/EntityRecords.h"
#include "Data/RequestLayerCatalog.h"
#include "RequestLayerCatalogParts.h"

using Requests = CDatabaseRequestManager;

namespace {

constexpr int kBackupWholeCatalog = 1;  // the copy's mode: the catalog's files, no category root alone

}  // namespace

// ---- backup ----

int32_t CRequestLayerCatalog::BackupInit(const std::wstring&) {
    // The backup runs in exclusive mode bound to the handle, as a hold does, until BackupUninit.
    std::unique_lock lock(m_handleLock);
    if (m_heldKind != 0) return CDBR_BUSY;
    CPoolHold hold;
    const int status = m_requests.BackupInit(m_db.get(), &hold);
    if (status != CDBR_SUCCESS) return status;
    m_heldKind = kHoldBackup;
    return status;
}

int32_t CRequestLayerCatalog::BackupUninit() {
    std::unique_lock lock(m_handleLock);
    if (m_heldKind != kHoldBackup) return CDBR_NOT_HELD;
    const int status = m_requests.BackupUninit(m_db.get(), 1);
    m_db->UnbindConnection();
    m_heldKind = CatalogHoldKind{};
    return status;
}

int32_t CRequestLayerCatalog::BackupCatalog(const std::wstring& path) {
    return Run([&](Requests& r, CLocalDatabase* db) {
        return r.BackupCatalog(db, path.c_str(), kBackupWholeCatalog, int64_t(0));
    });
}

int32_t CRequestLayerCatalog::BackupAddAssetBackupRecs(const std::vector<CDBBackupAssetRec>& records) {
    return Run([&](Requests& r, CLocalDatabase* db) {
        return r.BackupAddAssetBackupRecs(db, records.empty() ? nullptr : records.data(), int(records.size()));
    });
}

// ---- disc catalogs ----

int32_t CRequestLayerCatalog::ConvertDatabase(const std::wstring& target, int32_t kind, const CDBConverterIDs& ids,
                                              const std::wstring& source) {
    // Converted into the catalog at `target` (a new one the caller made), exclusive for the call.
    int converterIDs = 0;
    for (int64_t id : ids.IDs) converterIDs += id != 0;
    const auto convert = [&](Requests& r, CLocalDatabase* db) {
        return r.ConvertDatabase(db, kind, source.c_str(), nullptr, converterIDs, nullptr);
    };
    if (!IsOther(target)) return Run(convert);
    {
        // Held by the caller: the conversion runs on the hold.
        std::lock_guard lock(m_othersLock);
        if (const auto held = m_others.find(target); held != m_others.end())
            return int32_t(convert(m_requests, held->second.db.get()));
    }
    const std::unique_ptr<CLocalDatabase> other = m_requests.CreateDatabase(target);
    return int32_t(convert(m_requests, other.get()));
}

int32_t CRequestLayerCatalog::ImportCatalogFromCD(const std::wstring& folder, CDBFolderRootRec& root, int32_t flags) {
    // The disc's catalog merged into this one under the disc's name; the root record the merge
    // made is read back into the caller's.
    const std::wstring disc = root.SysPath.empty() ? root.Name : root.SysPath;
    if (disc.empty()) return CDBS_INVALID_ARGUMENT;
    return Run([&](Requests& r, CLocalDatabase* db) {
        const int status = r.ImportCatalogFromCD(db, folder.c_str(), disc.c_str(), flags);
        if (status != CDBR_SUCCESS) return status;
        CDBFolderRootRec made;
        if (r.GetNorrithFolderRootRec(db, root.Name.c_str(), &made) == CDBR_SUCCESS) root.ID = made.ID;
        return status;
    });
}

// ---- searches ----

int32_t CRequestLayerCatalog::PostFullTextSearch(const std::wstring& catalog, int64_t value, const std::wstring& text,
                                                 const std::vector<int32_t>& values) {
    // The first of the values holds the word options; the search runs on a handle of its own.
    CAsyncFullTextSearchArgs args;
    args.SearchText = text;
    args.WordFlags = values.empty() ? 0 : values.front();
    args.Value = value;
    std::unique_ptr<CLocalDatabase> handle = m_requests.CreateDatabase(catalog.empty() ? m_path : catalog);
    return m_requests.AsyncFullTextSearch(handle, std::move(args));
}

int32_t CRequestLayerCatalog::GetAutoCategoryItems(int64_t fieldID, std::vector<std::wstring>& items) {
    return Run([&](Requests& r, CLocalDatabase* db) { return r.GetAutoCategoryItems(db, fieldID, &items); });
}
