#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "CodecPlugIns.h"
#include "Data/DataManager.h"
#include "Data/DataManagerHooks.h"
#include "Data/MetadataHandler.h"
#include "FakeCatalog.h"
#include "PlugIns/PlugInKinds.h"

namespace FileTypeSyncTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

PlugInFieldSets Sets() {
    PlugInFieldSets sets;
    sets.base = {1001, 1002, 1003};
    for (int i = 0; i < 16; ++i) sets.exif.push_back(2001 + i);
    sets.media = 3001;
    sets.iptc = 3002;
    sets.imageTypeList = 4000;
    return sets;
}

const CDBFileTypeRec* TypeNamed(const FakeCatalog& catalog, const std::wstring& name) {
    for (const CDBFileTypeRec& type : catalog.fileTypes)
        if (type.Name == name) return &type;
    return nullptr;
}

std::vector<int64_t> SetsOf(const FakeCatalog& catalog, int64_t fileType) {
    std::vector<int64_t> sets;
    for (const auto& [type, set] : catalog.fileTypeFieldSets)
        if (type == fileType) sets.push_back(set);
    std::sort(sets.begin(), sets.end());
    return sets;
}

int64_t AssetTypeOf(const FakeCatalog& catalog, int64_t fileType) {
    for (const auto& [type, asset] : catalog.fileTypeAssetTypes)
        if (type == fileType) return asset;
    return 0;
}

std::wstring Text(const char* field, size_t size) { return win::Utf8ToWide(std::string(field, strnlen(field, size))); }

const IDP_FormatInfo* Format(CPlugInManager& plugIns, const char* shortName) {
    for (int i = 0; i < plugIns.GetDecoderCount(); ++i)
        for (const IDP_FormatInfo& format : plugIns.GetDecoder(i)->GetFormats())
            if (std::string(format.shortName, strnlen(format.shortName, 8)) == shortName) return &format;
    return nullptr;
}

}  // namespace

TEST(FileTypeSync, RealPlugIns) {
    CPlugInManager& plugIns = CodecPlugIns();
    const IDP_FormatInfo* jpeg = Format(plugIns, "JPG");
    const IDP_FormatInfo* gif = Format(plugIns, "GIF");
    ASSERT_TRUE(jpeg && gif);
    const std::wstring jpegName = Text(jpeg->description, 40), gifName = Text(gif->description, 40);

    // An older catalog named two JPEG types after their extension lists.
    FakeCatalog catalog;
    const int64_t old = catalog.AddFileTypeRecord(L"JPG,JPE Files", L"JPG,JPE");
    const int64_t duplicate = catalog.AddFileTypeRecord(L"JPEG Files", L"JPEG");
    catalog.fileTypeFieldSets.emplace_back(duplicate, 1001);
    CAssetStore store(catalog);
    store.SyncFileTypesWithPlugIns(plugIns, Sets());
    EXPECT_EQ(store.GetBoundHold(), 0);  // the hold is given back

    ASSERT_EQ(catalog.assetTypes.size(), 3u);
    EXPECT_EQ(catalog.assetTypes[0].Description, L"Image Assets");
    EXPECT_EQ(catalog.assetTypes[2].Name, L"Archive");
    EXPECT_EQ(store.GetArchiveTypeID(), catalog.assetTypes[2].ID);

    // The renamed type keeps its ID and gets the EXIF and IPTC sets; the duplicate went after
    // its assets were moved to the renamed one.
    const CDBFileTypeRec* renamed = TypeNamed(catalog, jpegName);
    ASSERT_NE(renamed, nullptr);
    EXPECT_EQ(renamed->ID, old);
    EXPECT_EQ(TypeNamed(catalog, L"JPEG Files"), nullptr);
    EXPECT_TRUE(SetsOf(catalog, duplicate).empty());
    std::vector<int64_t> expected = Sets().exif;  // the chosen sets from the third on
    expected.insert(expected.begin(), 1003);
    expected.push_back(3002);
    EXPECT_EQ(SetsOf(catalog, old), expected);
    EXPECT_EQ(AssetTypeOf(catalog, old), store.GetImageTypeID());
    ASSERT_EQ(catalog.typeUpdates.size(), 2u);
    EXPECT_EQ(catalog.typeUpdates[0].OldFileTypeID, old);
    EXPECT_EQ(catalog.typeUpdates[1].OldFileTypeID, duplicate);
    EXPECT_EQ(catalog.typeUpdates[1].NewFileTypeID, old);
    EXPECT_NE(catalog.typeUpdates[1].ImageTypeItemID, 0);

    // A format without EXIF gets the three base sets; the archive's, the first two and no item.
    const CDBFileTypeRec* gifType = TypeNamed(catalog, gifName);
    ASSERT_NE(gifType, nullptr);
    EXPECT_EQ(SetsOf(catalog, gifType->ID), (std::vector<int64_t>{1001, 1002, 1003}));
    const auto zip = std::find_if(catalog.fileTypes.begin(), catalog.fileTypes.end(), [&](const CDBFileTypeRec& t) {
        return AssetTypeOf(catalog, t.ID) == store.GetArchiveTypeID();
    });
    ASSERT_NE(zip, catalog.fileTypes.end());
    EXPECT_EQ(SetsOf(catalog, zip->ID), (std::vector<int64_t>{1001, 1002}));
    size_t decoderFormats = 0;
    for (int i = 0; i < plugIns.GetDecoderCount(); ++i) decoderFormats += plugIns.GetDecoder(i)->GetFormats().size();
    EXPECT_EQ(catalog.lookupItems.size(), decoderFormats);
    EXPECT_EQ(catalog.lookupItems[0].Key, std::to_string(int32_t(plugIns.GetDecoder(0)->GetFormats()[0].formatId)));

    // A second run finds every type by name and changes nothing.
    catalog.ResetCounts();
    const size_t types = catalog.fileTypes.size();
    store.SyncFileTypesWithPlugIns(plugIns, Sets());
    EXPECT_EQ(catalog.fileTypes.size(), types);
    EXPECT_EQ(catalog.Count("AddFileType"), 0);
    EXPECT_EQ(catalog.Count("AddLookupListItem"), 0);
}

TEST(FileTypeSync, MediaPlugInLast) {
    CodecPlugIns();
    const fs::path folder = fs::path(::testing::TempDir()) / ("plendor-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const fs::path codecs = LUMVUE_CODEC_PLUGINS;
    fs::copy_file(codecs / "ID_Pollisk.apl", folder / "ID_Plendor.apl", fs::copy_options::overwrite_existing);
    fs::copy_file(codecs / "IDE_VykStd.apl", folder / "IDE_VykStd.apl", fs::copy_options::overwrite_existing);
    auto plugIns = MakePlugInManager(folder);
    ASSERT_EQ(plugIns->GetDecoderCount(), 2);

    FakeCatalog catalog;
    CAssetStore store(catalog);
    store.SyncFileTypesWithPlugIns(*plugIns, Sets());
    const ID_PlugIn* media = nullptr;
    const ID_PlugIn* standard = nullptr;
    for (int i = 0; i < 2; ++i) (plugIns->GetDecoder(i)->GetFileName() == L"ID_Plendor.apl" ? media : standard) = plugIns->GetDecoder(i);
    ASSERT_TRUE(media && standard);

    const size_t first = standard->GetFormats().size();
    ASSERT_EQ(catalog.lookupItems.size(), first + media->GetFormats().size());
    EXPECT_EQ(catalog.lookupItems[first].Key, std::to_string(int32_t(media->GetFormats()[0].formatId)));
    const CDBFileTypeRec* type = TypeNamed(catalog, Text(media->GetFormats()[0].description, 40));
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(AssetTypeOf(catalog, type->ID), store.GetMediaTypeID());

    FakeCatalog lists;
    CAssetStore listing(lists);
    EXPECT_TRUE(listing.AddPlugInFormatsToLookupList(*plugIns, 77));
    ASSERT_EQ(lists.lookupItems.size(), catalog.lookupItems.size());
    EXPECT_EQ(lists.lookupItems.back().Key, catalog.lookupItems.back().Key);
    EXPECT_EQ(lists.lookupItems.back().ListID, 77);
    fs::remove_all(folder);
}

// A catalog whose field groups and image-type list carry the IDs of Sets().
struct GroupedCatalog : FakeCatalog {
    int32_t GetFieldSetDefnIDsOrderByClientID(std::map<int32_t, int64_t>& ids) override {
        ids = {{1, 1001}, {2, 1002}, {3, 1003}, {4, 2001}, {5, 3001}, {21, 3002}};
        for (int32_t g = 6; g <= 20; ++g) ids[g] = 2002 + (g - 6);
        return 513;
    }
    int32_t GetFieldSetFieldIDsOrderByClientID(ClientID2DBFSFMap& fields, vClientID2LookupListID& lists) override {
        fields = {{CMetadataHandler::kImageTypeField, {943, MetadataField::kClosedList}}};
        lists = {{CMetadataHandler::kImageTypeField, 4000}};
        return 513;
    }
};

TEST(FileTypeSync, MetadataHandlerFirstLoad) {
    CPlugInManager& plugIns = CodecPlugIns();  // the image documents' manager
    const IDP_FormatInfo* jpeg = Format(plugIns, "JPG");
    ASSERT_NE(jpeg, nullptr);
    DataManagerHooks hooks{};
    hooks.CanOpenCatalog = [] { return true; };
    SetDataManagerHooks(hooks);
    GroupedCatalog catalog;
    CDataManager manager{&catalog};
    const bool opened = manager.OpenDatabase();
    SetDataManagerHooks(DataManagerHooks{});
    ASSERT_TRUE(opened);
    CMetadataHandler* handler = manager.GetMetadataHandler();
    ASSERT_TRUE(handler && handler->IsLoaded());

    // The groups' catalog sets reach the file types, as the store's own run gives them.
    const CDBFileTypeRec* type = TypeNamed(catalog, Text(jpeg->description, 40));
    ASSERT_NE(type, nullptr);
    const std::vector<int64_t> exif = Sets().exif;
    std::vector<int64_t> expected = {1001, 1002, 1003};
    expected.insert(expected.end(), exif.begin(), exif.end());
    expected.push_back(3002);
    EXPECT_EQ(SetsOf(catalog, type->ID), expected);

    // The image-type items went into field 43's list before the handler read it.
    ASSERT_FALSE(catalog.lookupItems.empty());
    for (const CDBLookupListItemRec& item : catalog.lookupItems) {
        EXPECT_EQ(item.ListID, 4000);
        EXPECT_TRUE(handler->FindImageTypeItemByID(item.ID, nullptr));
    }

    // Only the first load synchronises.
    catalog.ResetCounts();
    handler->Load();
    EXPECT_EQ(handler->GetLoadCount(), 2);
    EXPECT_EQ(catalog.Count("GetAssetTypeList"), 0);
}

}  // namespace
}  // namespace FileTypeSyncTest_cpp
