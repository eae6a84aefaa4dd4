// How the program may use its catalog, found once at start-up: written as usual, read only
// (its folder cannot be written, or another program holds it), opened after the engine repaired
// damaged tables, or not at all. The probe opens one connection the way the pool does, and
// read-only where the engine allows it when that is refused; the decision is a pure function of
// what the probe saw, and the request layer's connections follow it through the factory.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "Catalog/requests/ConnectionPool.h"

enum class CatalogAccess {
    kWritable,
    kRepaired,  // writable, after the engine repaired some of its tables
    kReadOnly,  // writes answer the catalog's 1060
    kDamaged,   // beyond the engine's repair: not opened, the user is told
    kUnavailable,
};

// What opening the catalog answered: the shared open (with the system error behind a 1014),
// the read-only open tried after it (0 when none was tried), and whether the engine repaired a
// table while opening.
struct CatalogProbe {
    int shared = 0;
    int systemError = 0;
    int readOnly = 0;
    bool repaired = false;
};

CatalogAccess DecideCatalogAccess(const CatalogProbe& probe);

// Opens the catalog in `folder` once as the pool would, then read-only when the shared open was
// refused for the folder's rights or another program's hold. Nothing stays open.
CatalogProbe ProbeCatalog(const std::wstring& folder);

// The request layer's connections: read-only ones once the catalog is known to be read-only.
class CCatalogConnectionMode {
public:
    CConnectionPool::Factory Factory();
    void SetReadOnly(bool readOnly) { m_readOnly->store(readOnly); }
    bool IsReadOnly() const { return m_readOnly->load(); }

private:
    std::shared_ptr<std::atomic<bool>> m_readOnly = std::make_shared<std::atomic<bool>>(false);
};
