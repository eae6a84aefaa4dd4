// Holding and giving back the catalog connection.
#include "Data/AssetStoreParts.h"
#include "Data/CatalogSeam.h"

#include "AssetStoreSupport.h"

using namespace assetstore;

bool CCatalogConnections::CloseConnections() { return OK(m_link.catalog.DropConnections(m_link.path)); }

// Binds the link only when the hold succeeds. UnlockCatalog is its partner, because both name
// kHoldFirst.
bool CCatalogConnections::LockCatalog() {
    if (!OK(m_link.catalog.HoldConnection(m_link.path, kHoldFirst, 0))) return false;
    m_link.bound = kHoldFirst;
    return true;
}

bool CCatalogConnections::UnlockCatalog() {
    const int32_t status = m_link.catalog.ReleaseConnection(m_link.path, kHoldFirst);
    // The binding is dropped whether or not the release succeeds; the status is kept aside for the
    // result.
    m_link.bound = 0;
    return OK(status);
}

// Uses the second kind of hold, so it must be paired with UnlockCatalogWithMode and not with
// UnlockCatalog.
bool CCatalogConnections::LockCatalogWithMode(int32_t mode) {
    if (!OK(m_link.catalog.HoldConnection(m_link.path, kHoldSecond, mode))) return false;
    m_link.bound = kHoldSecond;
    return true;
}

bool CCatalogConnections::UnlockCatalogWithMode() {
    const int32_t status = m_link.catalog.ReleaseConnection(m_link.path, kHoldSecond);
    m_link.bound = 0;
    return OK(status);
}
