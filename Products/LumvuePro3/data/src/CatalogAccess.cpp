#include "Data/CatalogAccess.h"

#include <cerrno>
#include <string_view>

#include "Catalog/connection/DBConnection.h"
#include "Catalog/connection/DBTableManager.h"
#include "Catalog/records/DBStatus.h"

namespace {

// The engine's repairs trace from these sources; its "inaccessible" check is no repair.
bool IsRepair(std::wstring_view source) {
    return source.starts_with(L"CDBTableBase::Fix") && source != L"CDBTableBase::FixDBFIsFileAccessible";
}

// A shared open refused because the catalog may not be written here: the folder's rights, a
// read-only file system, or the files held by another program.
bool MayOpenReadOnly(const CatalogProbe& probe) {
    switch (probe.shared) {
    case CDBS_SYSTEM_ERROR:
        return probe.systemError == EACCES || probe.systemError == EPERM || probe.systemError == EROFS;
    case CDBS_READ_ONLY:
    case CDBS_LOCKED:
    case CDBS_TABLE_FILE_INACCESSIBLE:
    case CDBS_CATALOG_INACCESSIBLE:
        return true;
    default:
        return false;
    }
}

class CReadOnlyConnection : public CDBConnection {
public:
    explicit CReadOnlyConnection(std::shared_ptr<std::atomic<bool>> readOnly) : m_readOnly(std::move(readOnly)) {}
    int Connect(const wchar_t* folder, int accessMode) override {
        if (accessMode == CDBConnectionCore::kShared && m_readOnly->load()) accessMode = CDBConnectionCore::kReadOnly;
        return CDBConnection::Connect(folder, accessMode);
    }

private:
    std::shared_ptr<std::atomic<bool>> m_readOnly;
};

// Connects and opens every table: a connection opens its tables at their first use, and the
// probe is there to find a damaged or inaccessible one (and have it repaired) before the
// program relies on the catalog.
int OpenEveryTable(CDBConnection& connection, const std::wstring& folder, int accessMode) {
    int result = connection.Connect(folder.c_str(), accessMode);
    if (result == CDBS_SUCCESS) result = connection.GetCore().GetTableManager()->OpenRemaining();
    return result == CDBS_TABLE_FILE_INACCESSIBLE ? int(CDBS_CATALOG_INACCESSIBLE) : result;
}

}  // namespace

CatalogAccess DecideCatalogAccess(const CatalogProbe& probe) {
    if (probe.shared == CDBS_SUCCESS) return probe.repaired ? CatalogAccess::kRepaired : CatalogAccess::kWritable;
    if (probe.shared == CDBS_TABLE_DAMAGED || probe.shared == CDBS_MEMO_FILE_DAMAGED) return CatalogAccess::kDamaged;
    if (MayOpenReadOnly(probe) && probe.readOnly == CDBS_SUCCESS) return CatalogAccess::kReadOnly;
    return CatalogAccess::kUnavailable;
}

CatalogProbe ProbeCatalog(const std::wstring& folder) {
    CatalogProbe probe;
    {
        CDBConnection connection;
        connection.GetCore().SetTraceSink([&](const wchar_t* source, const wchar_t*, const wchar_t*) {
            if (IsRepair(source)) probe.repaired = true;
        });
        probe.shared = OpenEveryTable(connection, folder, CDBConnectionCore::kShared);
        probe.systemError = connection.GetCore().GetLastSystemError();
        connection.Disconnect();
    }
    if (MayOpenReadOnly(probe)) {
        CDBConnection connection;
        probe.readOnly = OpenEveryTable(connection, folder, CDBConnectionCore::kReadOnly);
        connection.Disconnect();
    }
    return probe;
}

CConnectionPool::Factory CCatalogConnectionMode::Factory() {
    return [readOnly = m_readOnly]() -> std::unique_ptr<CDBConnection> {
        return std::make_unique<CReadOnlyConnection>(readOnly);
    };
}
