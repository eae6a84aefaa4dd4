// Backing the catalog up.
#include "Data/AssetStoreParts.h"
#include "Data/CatalogSeam.h"

#include "AssetStoreSupport.h"

using namespace assetstore;

namespace {

constexpr int32_t kBackupItemMissing = 1047;

}  // namespace

// Comes before the other backup calls. The link is bound to the backup's connection only after the
// catalog has accepted the start, so a failed start leaves the binding as it was.
bool CCatalogBackup::BackupInit() {
    if (!OK(m_link.catalog.BackupInit(m_link.path))) return false;
    m_link.bound = 3;  // the backup's own connection
    return true;
}

bool CCatalogBackup::BackupUninit() {
    const int32_t status = m_link.catalog.BackupUninit();
    // Reset even when the catalog reports a failure, so the link does not stay bound to a backup
    // that has been ended.
    m_link.bound = 0;
    return OK(status);
}

bool CCatalogBackup::BackupCatalog(const std::wstring& path) {
    const int32_t status = m_link.catalog.BackupCatalog(path);
    // A missing item does not fail the backup: this one status counts as success.
    return OK(status) || status == kBackupItemMissing;
}

bool CCatalogBackup::AddAssetBackupRec(int64_t assetID, const std::wstring& path) {
    // The catalog takes records in batches, so a single asset goes in as a batch of one; fields
    // not set here keep their defaults.
    std::vector<CDBBackupAssetRec> records(1);
    records[0].AssetID = assetID;
    records[0].SourcePath = path;
    return OK(m_link.catalog.BackupAddAssetBackupRecs(records));
}
