// The data manager's door to the catalog. Until the catalog library's connection lands,
// CNullCatalog stands behind it: creating a catalog answers "an existing catalog was
// found" and every asset request answers "no database".
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Catalog/records/AssetRecords.h"
#include "Catalog/records/EntityRecords.h"
#include "Catalog/records/FieldSetRecords.h"
#include "Data/CatalogRequests.h"
#include "Data/CategoryCatalog.h"
#include "Foundation/CollectionClass.h"

enum CatalogStatus : int32_t {
    kCatalogNoDatabase = 512,
    kCatalogCreated = 513,
    kCatalogExists = 622,
};

// The catalog's definition of one field, keyed by the field's ID in this program (its
// client ID); and the lookup list of a field. The catalog request layer fills both.
struct CatalogFieldBinding {
    int64_t dbID = 0;   // the catalog's field ID
    int32_t kind = 0;   // the metadata value kind
};
struct ClientIDLookupListIDPair {
    int32_t clientID = 0;
    int64_t lookupListID = 0;
};
class ClientID2DBFSFMap : public std::map<int32_t, CatalogFieldBinding> {
public:
    using map::map;
};
class vClientID2LookupListID : public std::vector<ClientIDLookupListIDPair> {
public:
    using vector::vector;
};

// The asset store's requests and the category requests (which the category model sends too).
class ICatalog : public CatalogRequests, public ICategoryCatalog {
public:
    // CLocalProtocols::CreateCatalog
    virtual int32_t CreateCatalog(const std::wstring& path) = 0;
    // The asset-store requests; each answers a catalog status.
    virtual int32_t GetAssetInfo(int32_t options) = 0;
    virtual int32_t SetAssetInfo(int32_t options) = 0;
    virtual int32_t AddAssets(int32_t options) = 0;
    virtual int32_t DeleteAssets(int32_t options) = 0;
    // The asset records under a 64-bit catalog key, their columns read by the two mask words.
    virtual int32_t GetAssetInfoByKey(uint64_t /*key*/, uint32_t /*word1*/, uint32_t /*word2*/,
                                      CollectionClass<CDBAssetRec>&) {
        return kCatalogNoDatabase;
    }

    // The requests the metadata handler makes. A catalog that does not answer one gives 512.
    // Catalog IDs of the field groups by group number.
    virtual int32_t GetFieldSetDefnIDsOrderByClientID(std::map<int32_t, int64_t>&) { return kCatalogNoDatabase; }
    // The field definitions by field ID, and the (field ID, lookup-list ID) pairs in list order.
    virtual int32_t GetFieldSetFieldIDsOrderByClientID(ClientID2DBFSFMap&, vClientID2LookupListID&) {
        return kCatalogNoDatabase;
    }
    // Every field definition; `DataType` carries the value kind.
    virtual int32_t GetFieldSetFieldList(std::vector<CDBFieldSetFieldRec>&) { return kCatalogNoDatabase; }
    virtual int32_t UpdateClientID(int64_t /*fieldDBID*/, int32_t /*clientID*/) { return kCatalogNoDatabase; }
    virtual int32_t GetLookupListItems(int64_t /*listID*/, std::vector<CDBLookupListItemRec>&) {
        return kCatalogNoDatabase;
    }
    // Adds the item to its list (`ListID`) and gives it its new `ID`.
    virtual int32_t AddLookupListItem(CDBLookupListItemRec&) { return kCatalogNoDatabase; }

    // Folder records. GetFolderInfo finds the folder by root, parent and name, adds it when
    // `create` is set (with the exclusion flag given), and fills the record.
    virtual int32_t GetFolderInfo(int64_t /*rootID*/, int64_t /*parentID*/, const std::wstring& /*name*/,
                                  bool /*create*/, bool /*excluded*/, CDBFolderRec&) {
        return kCatalogNoDatabase;
    }
    virtual int32_t GetFolderInfoByID(int64_t /*folderID*/, CDBFolderRec&) { return kCatalogNoDatabase; }
    virtual int32_t EditFolder(const CDBFolderRec&) { return kCatalogNoDatabase; }
    virtual int32_t SetFolderExclusionState(int64_t /*folderID*/, bool /*excluded*/) { return kCatalogNoDatabase; }
    virtual int32_t RenameFolder(int64_t /*folderID*/, const std::wstring& /*newPath*/) { return kCatalogNoDatabase; }

    // Folder roots: by their display key (CDBFolderRootRec::GetDisplayPath), by ID, added
    // (the record gets its ID) and written back.
    virtual int32_t GetFolderRootRecByPath(const std::wstring& /*displayKey*/, CDBFolderRootRec&) {
        return kCatalogNoDatabase;
    }
    virtual int32_t GetFolderRootRec(int64_t /*rootID*/, CDBFolderRootRec&) { return kCatalogNoDatabase; }
    virtual int32_t AddFolderRoot(CDBFolderRootRec&) { return kCatalogNoDatabase; }
    virtual int32_t EditFolderRoot(const CDBFolderRootRec&) { return kCatalogNoDatabase; }

    // File types: the one whose extension list holds `extension` (ID 0 for none); a new
    // one with its name, extension and field sets (the new ID in `id`).
    virtual int32_t FindFileTypeByExtension(const std::wstring& /*extension*/, int64_t& /*id*/) {
        return kCatalogNoDatabase;
    }
    // An asset's record by its full path: the columns named by the two mask words are read
    // and marked present, and the asset ID filled; 512 when the catalog has no such asset.
    virtual int32_t LoadAsset(const std::wstring& /*path*/, uint32_t /*word1*/, uint32_t /*word2*/, CDBAssetRec&) {
        return kCatalogNoDatabase;
    }
    // The asset's values of the fields with these catalog field ids, into the record's field
    // values (each found one in storage state 1, a missing one in state 2).
    virtual int32_t LoadAssetFields(const std::wstring& /*path*/, const std::vector<int64_t>& /*fieldIDs*/,
                                    CDBAssetRec&) {
        return kCatalogNoDatabase;
    }
    // Writes the changed columns of the record; with `add` a missing asset is added (and
    // its ID filled).
    virtual int32_t WriteAsset(CDBAssetRec&, bool /*add*/) { return kCatalogNoDatabase; }
    // Adds an asset the catalog was just asked about and lacked, without looking it up again;
    // one that another writer added meanwhile is written as WriteAsset(record, true) writes it.
    virtual int32_t AddNewAsset(CDBAssetRec& record) { return WriteAsset(record, true); }
    virtual int32_t AddFileType(const std::wstring& /*name*/, const std::wstring& /*extension*/,
                                const std::vector<int64_t>& /*fieldSets*/, int64_t& /*id*/) {
        return kCatalogNoDatabase;
    }
};

inline std::unique_ptr<ICatalog> CatalogRequests::OpenSeparateCatalog() { return nullptr; }
inline std::unique_ptr<ICatalog> CatalogRequests::OpenOtherCatalog(const std::wstring&) { return nullptr; }

class CNullCatalog : public ICatalog {
public:
    int32_t CreateCatalog(const std::wstring&) override { return kCatalogExists; }
    int32_t GetAssetInfo(int32_t) override { return kCatalogNoDatabase; }
    int32_t SetAssetInfo(int32_t) override { return kCatalogNoDatabase; }
    int32_t AddAssets(int32_t) override { return kCatalogNoDatabase; }
    int32_t DeleteAssets(int32_t) override { return kCatalogNoDatabase; }
};

// The asset store, which sends its requests through this seam.
#include "Data/AssetStore.h"
// The metadata handler, which the catalog's opening loads, kept reachable from here.
#include "Data/MetadataHandler.h"
