#include "Data/AssetStore.h"

// The link is the first base: built before the parts that keep a reference to it.
CAssetStore::CAssetStore(ICatalog& catalog, CDataManager* manager, std::wstring catalogPath)
    : CCatalogLink(catalog, manager, std::move(catalogPath)),
      CCatalogConnections(Link(*this)),
      CAssetRecords(Link(*this)),
      CAssetThumbnails(Link(*this)),
      CFolderRecords(Link(*this)),
      CFileTypeRecords(Link(*this)),
      CLookupListRecords(Link(*this)),
      CPlugInTypeSync(Link(*this), *this, *this, *this),
      CSyncDeviceRecords(Link(*this)),
      CCategoryRecords(Link(*this), *this),
      CCalendarDates(Link(*this)),
      CAssetQueries(Link(*this)),
      CCatalogBackup(Link(*this)),
      CDiscCatalogImport(Link(*this)) {}
