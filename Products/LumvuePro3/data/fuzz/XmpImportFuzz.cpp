// Any bytes as an ".xmp" sidecar's packet: the own fields it gives are stored into an item
// through the scheme tables and the field kinds, without crashing or growing without end.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Data/DataManager.h"
#include "Data/DataManagerHooks.h"
#include "Data/DirEntry.h"
#include "Data/MetadataHandler.h"
#include "Data/MetadataImport.h"
#include "Data/MetadataSchemes.h"
#include "Metadata/IptcMetadata.h"
#include "Metadata/MetadataList.h"

namespace {

// Own fields of every kind the converters know: numbers, a date, texts and open lists.
struct KindCatalog : CNullCatalog {
    int32_t CreateCatalog(const std::wstring&) override { return kCatalogCreated; }
    int32_t GetFieldSetFieldIDsOrderByClientID(ClientID2DBFSFMap& fields, vClientID2LookupListID& lists) override {
        fields = {{17, {1, MetadataField::kText}},      {18, {2, MetadataField::kDateTime}},
                  {19, {3, MetadataField::kText2}},     {20, {4, MetadataField::kText}},
                  {21, {5, MetadataField::kInteger}},   {22, {6, MetadataField::kOpenList}},
                  {24, {7, MetadataField::kYesNo}},     {25, {8, MetadataField::kClosedList}},
                  {27, {9, MetadataField::kOpenList2}}};
        lists = {{22, 22}, {25, 25}, {27, 27}};
        return kCatalogCreated;
    }
    int32_t GetLookupListItems(int64_t, std::vector<CDBLookupListItemRec>& items) override {
        items.clear();
        return kCatalogCreated;
    }
    int32_t AddLookupListItem(CDBLookupListItemRec& item) override {
        item.ID = ++next;
        return kCatalogCreated;
    }
    int64_t next = 0;
};

CMetadataHandler* Handler() {
    static KindCatalog catalog;
    static CDataManager* manager = [] {
        DataManagerHooks hooks{};
        hooks.CanOpenCatalog = [] { return true; };
        SetDataManagerHooks(hooks);
        auto* m = new CDataManager(&catalog);
        m->OpenDatabase();
        return m;
    }();
    return manager->GetMetadataHandler();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CMetadataHandler* handler = Handler();
    CVykMetadataItem* item = ParseXmpPacket(std::string_view(reinterpret_cast<const char*>(data), size), nullptr);
    if (!item) return 0;
    const VykMetadata record(item->Chain());
    item->Release();
    const DirEntryRefCountPtr target(new CDirEntry(L"/fuzz/a.jpg", FindData{L"a.jpg"}));
    for (size_t i = 0; i < record.GetCount(); ++i) {
        int32_t field = -1;
        if (!GetSchemeFieldID(kSchemeOwn, int32_t(record.GetAt(i)->key), &field)) abort();  // the mapping names only own keys
        SetFieldFromOwnItem(record.GetAt(i), target, field, handler->GetField(field), 2, handler);
    }
    return 0;
}
