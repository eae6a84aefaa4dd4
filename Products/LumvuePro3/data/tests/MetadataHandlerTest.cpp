#include <gtest/gtest.h>

#include "Data/DataManager.h"
#include "Data/DataManagerHooks.h"
#include "Data/MetadataHandler.h"
#include "Foundation/ResourceModule.h"
#include "Win/TextCodec.h"

namespace MetadataHandlerTest_cpp {
namespace {
namespace {

// A catalog with field definitions, lookup lists and the older form of field 26.
struct FieldCatalog : CNullCatalog {
    int32_t CreateCatalog(const std::wstring&) override { return kCatalogCreated; }
    int32_t GetFieldSetDefnIDsOrderByClientID(std::map<int32_t, int64_t>& ids) override {
        ids = {{1, 101}, {3, 103}};
        return kCatalogCreated;
    }
    int32_t GetFieldSetFieldIDsOrderByClientID(ClientID2DBFSFMap& fields, vClientID2LookupListID& lists) override {
        fields = {{43, {943, MetadataField::kClosedList}}, {22, {922, MetadataField::kOpenList}},
                  {24, {924, MetadataField::kYesNo}}};
        lists = {{43, 7043}, {22, 7022}, {400, 7400}, {-1, 7401}, {200, 7200}};  // the last three name no field
        return kCatalogCreated;
    }
    int32_t GetFieldSetFieldList(std::vector<CDBFieldSetFieldRec>& all) override {
        all.resize(3);
        all[0].ID = 800, all[0].ColumnName = "VYKDBUPOFF", all[0].DataType = 2;
        all[1].ID = 826, all[1].ColumnName = "vykdbupoff", all[1].DataType = MetadataField::kYesNo;
        all[2].ID = 827, all[2].ColumnName = "VYKDBUPOFF2";
        return kCatalogCreated;
    }
    int32_t UpdateClientID(int64_t id, int32_t clientID) override {
        updated.emplace_back(id, clientID);
        return kCatalogCreated;
    }
    int32_t GetLookupListItems(int64_t listID, std::vector<CDBLookupListItemRec>& items) override {
        ++listReads[listID];
        items.clear();
        for (const CDBLookupListItemRec& item : store)
            if (item.ListID == listID) items.push_back(item);
        return kCatalogCreated;
    }
    int32_t AddLookupListItem(CDBLookupListItemRec& item) override {
        item.ID = nextID++;
        store.push_back(item);
        return kCatalogCreated;
    }

    FieldCatalog() {
        store.push_back(Item(1, 7043, "1"));
        store.push_back(Item(2, 7043, "17"));
        store.push_back(Item(3, 7022, "sea"));
    }
    static CDBLookupListItemRec Item(int64_t id, int64_t list, const char* key) {
        CDBLookupListItemRec item;
        item.ID = id, item.ListID = list, item.Key = key, item.Value = win::Utf8ToWide(key);
        return item;
    }
    std::vector<CDBLookupListItemRec> store;
    std::vector<std::pair<int64_t, int32_t>> updated;
    std::map<int64_t, int> listReads;
    int64_t nextID = 50;
};

struct Loaded {
    Loaded() {
        DataManagerHooks hooks{};
        hooks.CanOpenCatalog = [] { return true; };
        SetDataManagerHooks(hooks);
        manager.SetMetadataFormats({{{1, {A()}}, {2, {A(), B()}}}, {{1, {B()}}, {3, {B()}}}});
        EXPECT_TRUE(manager.OpenDatabase());
        handler = manager.GetMetadataHandler();
    }
    ~Loaded() { SetDataManagerHooks(DataManagerHooks{}); }
    static MetadataTypeID A() { return {1}; }
    static MetadataTypeID B() { return {2}; }
    FieldCatalog catalog;
    CDataManager manager{&catalog};
    CMetadataHandler* handler = nullptr;
};

}  // namespace

TEST(CMetadataHandler, BuiltInFieldsAsTabled) {
    Loaded loaded;
    const CMetadataHandler& h = *loaded.handler;
    ASSERT_TRUE(h.IsLoaded());
    EXPECT_EQ(h.GetLoadCount(), 1);
    // field, group, flags, display order, editor, read-only, right-aligned, name, mask, tag, kind
    const struct {
        int32_t id, group;
        uint32_t flags;
        int32_t order, editor;
        bool readOnly, right;
        int32_t name;
        uint64_t mask;
        int32_t tag, kind;
    } rows[] = {
        {0, -1, 0, 0, 0, true, false, 0, 0x2, 0, 5},          {3, -1, 0, 0, 0, true, false, 0, 0x8, 0, 5},
        {4, 1, 0x21, 0, 0, false, false, 17053, 0x4, 0, 5},    {5, 1, 0, 8, 0, true, false, 17054, 0, 0, 5},
        {9, 1, 0x21, 1, 0, true, true, 17058, 0, 0, 5},        {10, 1, 0x25, 3, 1, true, false, 22647, 0x400, 0, 5},
        {16, 1, 0x4, 17, 2, false, false, 17082, 0x100, 0, 5}, {17, 2, 0x4, 30, 0, false, false, 17077, 0x800000, 4, 5},
        {18, 2, 0x4, 28, 1, false, false, 17074, 0x2000, 3, 5}, {19, 2, 0x5, 5, 0, false, false, 17075, 0x400000, 2, 5},
        {21, 2, 0x5, 6, 2, false, false, 17078, 0x2000000, 5, 5},
        {24, 2, 0x5, 33, 0, false, false, 17212, 0x100000000, 6, MetadataField::kYesNo},
        {26, 2, 0x4, 45, 0, true, false, 17126, 0x2000000000, 0, MetadataField::kYesNo},
        {28, 2, 0x4, 47, 0, true, false, 17300, 0x10000000000, 0, 5},
        {38, 2, 0x4, 44, 0, true, false, 17229, 0x8000000000000000, 0, 5},
        {39, 3, 0x4, 21, 0, true, true, 17068, 0x80000, 0, 5}, {40, 3, 0, 23, 0, true, true, 17070, 0x200, 0, 5},
        {43, 3, 0x5, 2, 2, true, false, 17071, 0x200000, 0, MetadataField::kClosedList},
        {44, 3, 0x4, 19, 0, true, true, 17066, 0x20000, 0, 5}, {46, 3, 0x1, 4, 0, true, true, 17073, 0, 0, 5},
        {48, 3, 0x20, 26, 0, true, true, 17084, 0, 0, 5},
    };
    for (const auto& r : rows) {
        const MetadataField* f = h.GetField(r.id);
        ASSERT_NE(f, nullptr) << r.id;
        EXPECT_EQ(h.GetFieldSlots()[r.id].group, r.group) << r.id;
        EXPECT_EQ(f->GetPresentationFlags(), r.flags) << r.id;
        EXPECT_EQ(f->GetDisplayOrder(), r.order) << r.id;
        EXPECT_EQ(f->GetEditorKind(), r.editor) << r.id;
        EXPECT_EQ(f->IsReadOnly(), r.readOnly) << r.id;
        EXPECT_EQ(f->IsRightAligned(), r.right) << r.id;
        EXPECT_EQ(f->GetNameID(), r.name) << r.id;
        EXPECT_EQ(f->GetReadMask(), r.mask) << r.id;
        EXPECT_EQ(f->GetTagNumber(), r.tag) << r.id;
        EXPECT_EQ(f->GetKind(), r.kind) << r.id;
        EXPECT_TRUE(f->ShowsWhenEmpty());
    }
    EXPECT_EQ(h.GetField(6)->GetMaxLength(), 80);  // made a text field at once
    EXPECT_EQ(h.GetField(4)->GetMaxLength(), 0);
    EXPECT_EQ(h.GetField(49)->GetTagNumber(), 1);  // from the scheme tables
    EXPECT_EQ(h.GetField(378), nullptr);
    EXPECT_EQ(h.GetField(-1), nullptr);

    const auto& groups = h.GetFieldGroups();
    EXPECT_EQ(groups[0].children, (std::vector<int32_t>{1, 2, 3, 4, 5, 21}));
    EXPECT_EQ(groups[1].displayOrder, 7);
    EXPECT_EQ(groups[3].displayOrder, 18);
    EXPECT_EQ(groups[2].displayOrder, 27);
    EXPECT_EQ(groups[3].fields, (std::vector<int32_t>{44, 41, 39, 42, 40, 43, 45, 46, 47, 48}));
    EXPECT_EQ(groups[2].fields.size(), 22u);
    EXPECT_EQ(groups[2].parent, 0);
    EXPECT_EQ(groups[4].parent, 0);
    EXPECT_EQ(h.GetGroupDBID(1), 101);
    EXPECT_EQ(h.GetGroupDBID(2), 0);
    EXPECT_EQ(h.GetSlotDBID(22), 922);
}

TEST(CMetadataHandler, FieldClassesAndSources) {
    std::vector<int32_t> sources{99};
    EXPECT_TRUE(CMetadataHandler::GetSourceFields(46, sources));
    EXPECT_EQ(sources, (std::vector<int32_t>{99, 41, 44, 39, 42}));
    EXPECT_FALSE(CMetadataHandler::GetSourceFields(10, sources));
    EXPECT_EQ(sources.size(), 5u);
    EXPECT_FALSE(CMetadataHandler::IsExifField(157));
    EXPECT_FALSE(CMetadataHandler::IsExifField(180));
    EXPECT_TRUE(CMetadataHandler::IsExifField(181));
    EXPECT_FALSE(CMetadataHandler::IsExifField(352));
    EXPECT_TRUE(CMetadataHandler::IsIptcField(352));
    EXPECT_TRUE(CMetadataHandler::IsIptcField(377));
    EXPECT_TRUE(CMetadataHandler::IsComputedField(351));
    EXPECT_FALSE(CMetadataHandler::IsComputedField(8));
    EXPECT_FALSE(CMetadataHandler::IsFileInfoField(5));
}

TEST(CMetadataHandler, CatalogBinding) {
    Loaded loaded;
    CMetadataHandler& h = *loaded.handler;
    // Field 26 had no client ID: the last definition named VYKDBUPOFF in any case binds it.
    EXPECT_EQ(h.GetSlotDBID(26), 826);
    EXPECT_EQ(h.GetField(26)->GetDBID(), 826);
    EXPECT_EQ(loaded.catalog.updated, (std::vector<std::pair<int64_t, int32_t>>{{826, 26}}));

    CDBLookupListItemRec item;
    EXPECT_TRUE(h.FindImageTypeItem(17, &item));
    EXPECT_EQ(item.ID, 2);
    EXPECT_TRUE(h.FindImageTypeItemByID(1, &item));
    EXPECT_FALSE(h.FindImageTypeItem(2, &item));
    EXPECT_EQ(loaded.catalog.listReads[7043], 2);  // filled, then filled again
    EXPECT_EQ(loaded.catalog.listReads.count(7400), 0u);

    CDBLookupListItemRec added;
    EXPECT_TRUE(h.AddLookupItem(22, L"Sand", &added));
    EXPECT_EQ(added.ListID, 7022);
    EXPECT_TRUE(h.GetField(22)->FindLookupItemByWideName(L"Sand", &item));
    EXPECT_EQ(item.ID, added.ID);
    EXPECT_FALSE(h.AddLookupItem(22, L"x", nullptr));
    EXPECT_TRUE(h.FindCatalogLookupItem(22, L"sea", &item));
    EXPECT_EQ(item.ID, 3);
    EXPECT_FALSE(h.FindCatalogLookupItem(22, L"Sea", &item));
    int64_t id = 0;
    EXPECT_TRUE(h.AddField22LookupItem(L"Dune", &id));
    std::vector<CDBLookupListItemRec> items;
    EXPECT_TRUE(h.GetField22LookupItems(items));
    EXPECT_EQ(items.size(), 3u);
    EXPECT_EQ(items.back().ID, id);
}

TEST(CMetadataHandler, FirstPlugInWinsAFormat) {
    Loaded loaded;
    const CMetadataHandler& h = *loaded.handler;
    EXPECT_TRUE(h.IsMetadataTypeSupported(1, Loaded::A()));
    EXPECT_FALSE(h.IsMetadataTypeSupported(1, Loaded::B()));
    EXPECT_TRUE(h.IsMetadataTypeSupported(3, Loaded::B()));
    std::vector<MetadataTypeID> types;
    EXPECT_TRUE(h.GetSupportedMetadataTypes(2, types));
    EXPECT_EQ(types.size(), 2u);
    EXPECT_FALSE(h.GetSupportedMetadataTypes(4, types));
}

TEST(CMetadataHandler, FindFieldByNames) {
    ResourceModule module;
    module.SetString(17063, L"Catalog");
    module.SetString(17064, L"Image");
    module.SetString(17229, L"Label");
    module.SetString(17070, L"Label");  // the same name in two groups
    SetDefaultResourceModule(&module);
    {
        Loaded loaded;
        EXPECT_EQ(loaded.handler->FindFieldByNames(L"Image", L"Label"), 40);
        EXPECT_EQ(loaded.handler->FindFieldByNames(L"Catalog", L"Label"), 32);
        EXPECT_EQ(loaded.handler->FindFieldByNames(L"catalog", L"Label"), -1);
        EXPECT_EQ(loaded.handler->GetGroupName(3), L"Image");
    }
    SetDefaultResourceModule(nullptr);
}

TEST(CMetadataHandler, NullCatalogLeavesFieldsUnbound) {
    CMetadataHandler handler;
    handler.Load();
    handler.Load();
    EXPECT_EQ(handler.GetLoadCount(), 2);
    EXPECT_EQ(handler.GetField(26)->GetDBID(), 0);
    EXPECT_EQ(handler.GetField(43)->GetKind(), MetadataField::kText);
    CDBLookupListItemRec item;
    EXPECT_FALSE(handler.AddLookupItem(22, L"x", &item));
}

}  // namespace
}  // namespace MetadataHandlerTest_cpp
