// A catalog that gives the scheme fields the kinds a real catalog gives them, with lookup
// lists for the list fields, and a data manager over it whose metadata handler is loaded.
#pragma once

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "Data/DataManager.h"
#include "Data/DataManagerHooks.h"
#include "Data/DirEntry.h"
#include "Data/MetadataHandler.h"
#include "Data/MetadataValue.h"
#include "Metadata/MetadataKinds.h"
#include "Win/TextCodec.h"

struct SchemeCatalog : CNullCatalog {
    int32_t CreateCatalog(const std::wstring&) override { return kCatalogCreated; }
    int32_t GetFieldSetFieldIDsOrderByClientID(ClientID2DBFSFMap& fields, vClientID2LookupListID& lists) override {
        for (const auto& [id, kind] : kinds) fields[id] = {9000 + id, kind};
        for (const auto& [id, list] : listIDs) lists.push_back({id, list});
        return kCatalogCreated;
    }
    int32_t GetLookupListItems(int64_t listID, std::vector<CDBLookupListItemRec>& items) override {
        items.clear();
        for (const CDBLookupListItemRec& item : store)
            if (item.ListID == listID) items.push_back(item);
        return kCatalogCreated;
    }
    int32_t AddLookupListItem(CDBLookupListItemRec& item) override {
        item.ID = nextID++;
        store.push_back(item);
        ++added;
        return kCatalogCreated;
    }
    // Field 43 lists `format` as its one image type, as the catalog of a program that decodes it does.
    void ListImageType(uint32_t format) {
        kinds[43] = MetadataField::kClosedList;
        listIDs[43] = 7043;
        CDBLookupListItemRec type;
        type.ID = 500, type.ListID = 7043, type.Key = std::to_string(format), type.Value = std::to_wstring(format);
        store.push_back(type);
    }

    // Tagged and edited yes/no, camera model text, orientation a number, capture date a date, exposure time rational,
    // IPTC keywords and the own keywords open lists, two media fields a number and a rational, the rest text.
    std::map<int32_t, int32_t> kinds{
        {19, MetadataField::kText},      {21, MetadataField::kInteger},     {22, MetadataField::kOpenList},
        {24, MetadataField::kYesNo},     {27, MetadataField::kYesNo},       {52, MetadataField::kText},        {55, MetadataField::kText},
        {56, MetadataField::kInteger},   {61, MetadataField::kDateTime},    {69, MetadataField::kRational},
        {76, MetadataField::kDateTime},  {358, MetadataField::kOpenList},   {359, MetadataField::kDateTime},
        {361, MetadataField::kDateTime}, {364, MetadataField::kText},       {54, MetadataField::kText},
        {158, MetadataField::kInteger},  {159, MetadataField::kRational}};
    std::map<int32_t, int64_t> listIDs{{22, 7022}, {358, 7358}};
    std::vector<CDBLookupListItemRec> store;
    int64_t nextID = 100;
    int added = 0;
};

// Runs a test in a fixed time zone and restores the process's own afterwards.
struct ZoneScope {
    explicit ZoneScope(const char* zone) {
        if (const char* old = std::getenv("TZ")) saved = old, hadZone = true;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~ZoneScope() {
        if (hadZone)
            ::setenv("TZ", saved.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    std::string saved;
    bool hadZone = false;
};

// Opens the manager's catalog with EXIF as the one metadata type that `format` takes (and IPTC
// beside it when asked).
inline void OpenWithExifFor(CDataManager& manager, uint32_t format, bool iptcToo = false) {
    std::vector<MetadataTypeID> types(iptcToo ? 2 : 1);
    std::memcpy(types[0].data(), &md::kExif, types[0].size());
    if (iptcToo) std::memcpy(types[1].data(), &md::kIptc, types[1].size());
    manager.SetMetadataFormats({{{format, types}}});
    DataManagerHooks hooks{};
    hooks.CanOpenCatalog = [] { return true; };
    SetDataManagerHooks(hooks);
    manager.OpenDatabase();
}

struct SchemeManager {
    // `kinds` adds to or changes the catalog's field kinds before the handler is loaded.
    explicit SchemeManager(const std::map<int32_t, int32_t>& kinds = {}) {
        for (const auto& [id, kind] : kinds) catalog.kinds[id] = kind;
        DataManagerHooks hooks{};
        hooks.CanOpenCatalog = [] { return true; };
        SetDataManagerHooks(hooks);
        manager.OpenDatabase();
        handler = manager.GetMetadataHandler();
    }
    ~SchemeManager() { SetDataManagerHooks(DataManagerHooks{}); }
    SchemeManager(const SchemeManager&) = delete;
    SchemeManager& operator=(const SchemeManager&) = delete;

    SchemeCatalog catalog;
    CDataManager manager{&catalog};
    CMetadataHandler* handler = nullptr;
};

// The text a value shows, or "-" without one.
inline std::wstring ValueText(const DirEntryRefCountPtr& item, int32_t field) {
    MetadataValue value;
    std::wstring text;
    if (!item->GetMetadataValue(field, value, 3, false)) return L"-";
    value.GetText(text);
    return text;
}
