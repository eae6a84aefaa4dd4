// A data manager over the in-memory catalog with the catalog fields of the properties pane
// (keywords an open list), and file items that keep their values themselves.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Data/DataManager.h"
#include "Data/DataManagerHooks.h"
#include "Data/DirEntry.h"
#include "Data/MetadataField.h"
#include "Data/MetadataHandler.h"
#include "Data/MetadataValue.h"
#include "FakeCatalog.h"

// Answers the data manager's questions from plain maps, which a test can change to add fields,
// lists or assets, and leaves everything else to FakeCatalog.
struct PropsCatalog : FakeCatalog {
    int32_t GetFieldSetFieldIDsOrderByClientID(ClientID2DBFSFMap& fields, vClientID2LookupListID& lists) override {
        // A field's database ID is its client ID plus the base, so field 22 is 9022 in the
        // catalog's terms.
        for (const auto& [id, kind] : kinds) fields[id] = {kFieldDBBase + id, kind};
        for (const auto& [id, list] : listIDs) lists.push_back({id, list});
        return kCatalogCreated;
    }
    // Kind-8 phrases (field DB ID, item ID) count the assets `holders` names.
    int32_t GetAssetList(const AssetQuery& query, AssetRecordList& out) override {
        // Fails before `out` is touched, so a caller gets the error and no partial list.
        if (failQueries) return 1025;
        for (const CDBQueryPhraseRec& phrase : query.phrases) {
            if (phrase.Kind != 8) continue;
            const auto it = holders.find({phrase.FieldName, phrase.GetValue(1)});
            // Adds one blank record per holder, enough for counting but with no asset data in it.
            // Several phrases simply add up, and an unknown pair adds none because the loop tests
            // the iterator before using it.
            for (int i = 0; it != holders.end() && i < it->second; ++i) out.push_back(std::make_unique<CDBAssetRec>());
        }
        // A query without phrases goes to the base class, which answers it from its own records.
        return query.phrases.empty() ? FakeCatalog::GetAssetList(query, out) : kCatalogCreated;
    }

    // Assets by path, as AddAsset seeded them.
    int32_t LoadAsset(const std::wstring& path, uint32_t, uint32_t, CDBAssetRec& record) override {
        const auto it = assetIDs.find(path);
        // An unknown path gives an error code and leaves `record` unchanged.
        if (it == assetIDs.end()) return 1017;
        record.AssetID = it->second;
        return kCatalogCreated;
    }
    // Splits at the last slash, so "/s/a.jpg" becomes folder "/s" and name "a.jpg"; the path needs
    // a slash for that to work. Adding the same path again makes LoadAsset answer with the newer
    // ID.
    int64_t AddAsset(const std::wstring& path, std::vector<int64_t> categories) {
        const size_t slash = path.rfind(L'/');
        return assetIDs[path] = AddAssetRecord(path.substr(0, slash), path.substr(slash + 1), std::move(categories));
    }

    static constexpr int64_t kFieldDBBase = 9000;
    std::map<std::wstring, int64_t> assetIDs;
    std::map<int32_t, int32_t> kinds{{17, MetadataField::kText},     {18, MetadataField::kDateTime},
                                     {19, MetadataField::kText},     {20, MetadataField::kText},
                                     {21, MetadataField::kInteger},  {22, MetadataField::kOpenList},
                                     {24, MetadataField::kYesNo},    {358, MetadataField::kOpenList},
                                     {356, MetadataField::kOpenList2}};
    std::map<int32_t, int64_t> listIDs{{22, 7022}, {358, 7358}, {356, 7356}};
    // Keyed by field database ID and list item ID, both as text in the form the query phrases
    // carry; the value is the number of assets to report.
    std::map<std::pair<std::string, std::wstring>, int> holders;
    bool failQueries = false;
};

// A data manager over `Catalog` (a PropsCatalog with fields of a test's own).
template <class Catalog>
struct BasicPropsManager {
    // The hooks go in before OpenDatabase so that the check for an openable catalog is answered
    // with yes. They are process-wide, and the destructor puts the defaults back for the next
    // test.
    BasicPropsManager() {
        DataManagerHooks hooks{};
        hooks.CanOpenCatalog = [] { return true; };
        SetDataManagerHooks(hooks);
        manager.OpenDatabase();
        handler = manager.GetMetadataHandler();
    }
    ~BasicPropsManager() { SetDataManagerHooks(DataManagerHooks{}); }
    // The manager holds the address of this object's catalog, so a copy would go on using the
    // original's.
    BasicPropsManager(const BasicPropsManager&) = delete;
    BasicPropsManager& operator=(const BasicPropsManager&) = delete;

    // Gives back the ID found in the record after the catalog has added it, for use where a test
    // needs the list item's ID.
    int64_t AddName(const std::wstring& name, int64_t list = 7022) {
        CDBLookupListItemRec item;
        item.ListID = list, item.Value = name;
        catalog.AddLookupListItem(item);
        return item.ID;
    }
    std::vector<std::wstring> Names(int64_t list = 7022) {
        std::vector<std::wstring> names;
        for (const CDBLookupListItemRec& item : catalog.lookupItems)
            if (item.ListID == list) names.push_back(item.Value);
        return names;
    }

    // Must stay ahead of `manager`, which takes its address: members are built in this order and
    // destroyed in reverse.
    Catalog catalog;
    CDataManager manager{&catalog};
    CMetadataHandler* handler = nullptr;
};
using PropsManager = BasicPropsManager<PropsCatalog>;

// A file item no data manager keeps: its values live in the item.
struct PropsItem : CDirEntry {
    explicit PropsItem(const std::wstring& name) : CDirEntry(L"/p/" + name, FindData{name, 0u}) {}
    bool SetMetadataValue(int32_t field, const MetadataValue& value, int32_t mode, bool quiet) override {
        // With `refuseWrites` set, the call reports failure and the stored value stays as it was.
        return !refuseWrites && CDirEntry::SetMetadataValue(field, value, mode, quiet);
    }
    bool refuseWrites = false;
};

inline DirEntryRefCountPtr MakeItem(const std::wstring& name) { return DirEntryRefCountPtr(new PropsItem(name)); }

// Builds the list straight from the given pairs without looking them up in the catalog, so IDs may
// be made up and duplicates are kept for the code under test to handle.
inline void SetList(CMetadataHandler* handler, const DirEntryRefCountPtr& item, int32_t field,
                    const std::vector<std::pair<int64_t, std::wstring>>& names) {
    MetadataValueArray list;
    for (const auto& [id, name] : names) {
        CDBLookupListItemRec record;
        record.ID = id, record.Value = name;
        list.push_back(record);
    }
    MetadataValue value;
    value.SetList(handler->GetField(field), list);
    item->SetMetadataValue(field, value, 2, true);
}

// Keeps the order of the list. The result is empty both when the item has no value and when the
// value cannot be read as a list.
inline std::vector<int64_t> ListIDs(const DirEntryRefCountPtr& item, int32_t field) {
    MetadataValue value;
    MetadataValueArray list;
    std::vector<int64_t> ids;
    if (item->GetMetadataValue(field, value, 0, true) && value.GetList(list))
        for (const CDBLookupListItemRec& record : list) ids.push_back(record.ID);
    return ids;
}
