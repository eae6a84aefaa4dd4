#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>
#include <tuple>

#include "Data/Asset.h"
#include "Data/DataManager.h"
#include "Data/DataManagerHooks.h"
#include "Data/DirEntry.h"
#include "Data/FileFolder.h"
#include "Data/FolderFactory.h"
#include "Data/MetadataValue.h"
#include "Data/Thumbnails.h"
#include "Foundation/ResourceBundle.h"
#include "Foundation/ResourceModule.h"
#include "Metadata/MetadataKinds.h"
#include "Win/TextCodec.h"
#include "Win/WinTime.h"

namespace AssetTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// Assets in memory by path; counts every request.
struct AssetCatalog : CNullCatalog {
    struct Row {
        int64_t id = 0;
        int32_t rating = 0;
        std::wstring caption;
        bool updateOff = false;
        int32_t valueA = 0, valueB = 0;
        bool rotated = false;
        std::wstring name = {};  // "NAME" as last written
        int64_t folderID = 0;
    };
    int32_t LoadAsset(const std::wstring& path, uint32_t word1, uint32_t word2, CDBAssetRec& record) override {
        ++requests;
        auto it = rows.find(path);
        if (it == rows.end()) return kCatalogNoDatabase;
        record.AssetID = it->second.id;
        if (it->second.folderID != 0) {
            record.FolderID = it->second.folderID;
            record.PresentMask[0] |= AssetMask1::FolderID;
        }
        if (word1 & AssetMask1::Rating) record.Rating = it->second.rating;
        if (word1 & AssetMask1::Caption) record.Caption = it->second.caption;
        if (word1 & AssetMask1::IsCategorised) record.IsCategorised = it->second.valueA;
        if (word1 & AssetMask1::HasMetadata) record.HasMetadata = it->second.valueB;
        if (word2 & AssetMask2::ThumbnailRotated) record.ThumbnailRotated = it->second.rotated ? kDBYes : kDBNo;
        record.MarkRead(word1 & (AssetMask1::Rating | AssetMask1::Caption | AssetMask1::IsCategorised |
                                 AssetMask1::HasMetadata | AssetMask1::LastScanComplete),
                        word2 & AssetMask2::ThumbnailRotated);
        return kCatalogCreated;
    }
    int32_t WriteAsset(CDBAssetRec& record, bool add) override {
        ++requests;
        // A catalogued asset is written by its ID: a moved one takes its row along.
        for (auto row = rows.begin(); record.AssetID != 0 && row != rows.end(); ++row)
            if (row->second.id == record.AssetID && row->first != record.FullPath) {
                Row moved = row->second;
                rows.erase(row);
                rows[record.FullPath] = moved;
                break;
            }
        auto it = rows.find(record.FullPath);
        if (it == rows.end()) {
            if (!add) return kCatalogNoDatabase;
            it = rows.emplace(record.FullPath, Row{nextID++, 0, L"", false}).first;
        }
        record.AssetID = it->second.id;
        if (record.ChangedMask[0] & AssetMask1::Rating) it->second.rating = record.Rating;
        if (record.ChangedMask[0] & AssetMask1::Caption) it->second.caption = record.Caption;
        if (record.ChangedMask[1] & AssetMask2::DatabaseUpdateOff)
            it->second.updateOff = record.DatabaseUpdateOff == kDBYes;
        if (record.ChangedMask[0] & AssetMask1::Name) it->second.name = record.Name;
        lastWritten = {record.FolderID, record.ImageType, record.ExifDate};
        ++writes;
        return kCatalogCreated;
    }
    // The scan check: a row's ID, or the "no such asset" bit.
    int32_t GetScanInfo(const std::vector<CDBAssetRec*>& records, const ScanInfoRequest&) override {
        for (CDBAssetRec* record : records) {
            auto it = rows.find(record->FullPath);
            if (it == rows.end()) record->UpdateStatus |= kStateWrite;
            else record->AssetID = it->second.id;
        }
        return kCatalogCreated;
    }
    int32_t AddNewAsset(CDBAssetRec& record) override {
        ++newAdds;
        return WriteAsset(record, true);
    }
    int32_t SetSortOrder(int64_t container, int64_t asset, int32_t order) override {
        sortOrders[{container, asset}] = order;
        return kCatalogCreated;
    }
    int32_t GetAssetCategories(int64_t asset, std::vector<int64_t>& ids) override {
        ++requests;
        ++categoryRequests;
        auto it = categories.find(asset);
        if (it == categories.end()) return kCatalogNoDatabase;
        ids = it->second;
        return kCatalogCreated;
    }
    int32_t IsAssetCategorized(const std::vector<int64_t>& assets, std::vector<int32_t>& flags) override {
        if (!answersByAsset) return kNotAnswered;
        ++byAssetRequests;
        flags.clear();
        for (const int64_t asset : assets) flags.push_back(categories.contains(asset) && !categories[asset].empty());
        return kCatalogCreated;
    }
    bool answersByAsset = true;
    int byAssetRequests = 0, categoryRequests = 0;
    std::map<std::wstring, Row> rows;
    std::map<int64_t, std::vector<int64_t>> categories;  // by asset ID
    struct {
        int64_t folderID = 0, imageType = 0;
        CDBTimestamp exifDate;
    } lastWritten;
    std::map<std::pair<int64_t, int64_t>, int32_t> sortOrders;
    int requests = 0, writes = 0, newAdds = 0;
    int64_t nextID = 900;
};

struct Folder {
    Folder() {
        char templ[] = "/tmp/lumvue-asset-XXXXXX";
        root = mkdtemp(templ);
        std::ofstream(root / "a.jpg") << "12345";
        std::ofstream(root / "b.xmp") << "x";
    }
    ~Folder() { fs::remove_all(root); }
    std::wstring Path(const char* name = "") const { return win::Utf8ToWide((root / name).string()); }
    fs::path root;
};

// A folder with a.jpg, which the catalog holds as asset 5 (rating 3, caption "Dune").
struct Catalogued {
    Catalogued() {
        catalog.rows[folder.Path("a.jpg")] = {5, 3, L"Dune"};
        parent->SetExcludedCache(false);
    }
    Folder folder;
    AssetCatalog catalog;
    CDataManager manager{&catalog};
    std::shared_ptr<CFileFolder> parent = std::make_shared<CFileFolder>(manager, folder.Path());
};

}  // namespace

TEST(CAsset, ReadModes) {
    Catalogued data;
    Folder& folder = data.folder;
    AssetCatalog& catalog = data.catalog;
    CDataManager& manager = data.manager;
    std::shared_ptr<CFileFolder>& parent = data.parent;
    CAsset asset(manager, folder.Path("a.jpg"), parent);

    int32_t rating = -1;
    EXPECT_TRUE(asset.GetRating(rating, 3));  // the stored value only
    EXPECT_EQ(rating, 0);
    EXPECT_EQ(catalog.requests, 0);
    EXPECT_TRUE(asset.GetRating(rating, 1));
    EXPECT_EQ(rating, 3);
    const int requests = catalog.requests;
    catalog.rows[folder.Path("a.jpg")].rating = 4;
    EXPECT_TRUE(asset.GetRating(rating, 0));  // known: not asked again
    EXPECT_EQ(rating, 3);
    EXPECT_EQ(catalog.requests, requests);
    EXPECT_TRUE(asset.GetRating(rating, 2));  // always asked again
    EXPECT_EQ(rating, 4);
    EXPECT_FALSE(asset.GetRating(rating, 6));

    // Catalog-only values are never worked out; file-system ones are, in mode 0 and 5.
    CAsset fresh(manager, folder.Path("b.xmp"), parent);
    std::wstring caption = L"kept";
    EXPECT_FALSE(fresh.GetCaption(caption, 0));
    EXPECT_EQ(caption, L"kept");
    double size = 0;
    EXPECT_FALSE(fresh.GetFileSize(size, 1));
    EXPECT_TRUE(fresh.GetFileSize(size, 0));
    EXPECT_EQ(size, 1);
    EXPECT_TRUE(asset.GetFileSize(size, 5));
    EXPECT_EQ(size, 5);
    CAsset folderAsset(manager, folder.Path(), nullptr);
    EXPECT_FALSE(folderAsset.GetFileSize(size, 0));  // a folder has no size

    DataManagerHooks hooks{};
    hooks.CanOpenCatalog = [] { return true; };  // the fields come with the open catalog
    SetDataManagerHooks(hooks);
    MetadataValue value;
    EXPECT_TRUE(asset.GetMetadataValue(19, value, 1));
    std::wstring text;
    EXPECT_TRUE(value.GetText(text));
    EXPECT_EQ(text, L"Dune");
    EXPECT_FALSE(asset.GetMetadataValue(100, value, 1));
    // Name without extension, folder and type name, as the desktop's type database names it.
    const struct {
        int32_t field;
        std::wstring text;
    } named[] = {{5, L"a"}, {6, parent->GetPath()}, {7, L"JPEG image"}};
    for (const auto& c : named) {
        ASSERT_TRUE(asset.GetMetadataValue(c.field, value, 1)) << c.field;
        EXPECT_TRUE(value.GetText(text));
        EXPECT_EQ(text, c.text) << c.field;
    }
    EXPECT_EQ(folderAsset.GetTypeName(), L"folder");  // inode/directory
    EXPECT_EQ(CAsset(manager, L"/no/such/notes", nullptr).GetFolderPath(), L"/no/such");
    EXPECT_EQ(CAsset(manager, L"/top.jpg", nullptr).GetFolderPath(), L"/");
    SetDataManagerHooks(DataManagerHooks{});
}

TEST(CAsset, WriteModesAndTheCatalogFieldRule) {
    Folder folder;
    AssetCatalog catalog;
    CDataManager manager(&catalog);
    auto parent = std::make_shared<CFileFolder>(manager, folder.Path());
    parent->SetExcludedCache(false);
    const std::wstring path = folder.Path("a.jpg");

    CAsset asset(manager, path, parent);
    EXPECT_TRUE(asset.SetCaption(L"Beach", 0));  // not catalogued: a caption does not add it
    EXPECT_EQ(catalog.rows.count(path), 0u);
    EXPECT_TRUE(asset.SetRating(2, 2));  // mode 2 only stores
    EXPECT_EQ(catalog.writes, 0);
    EXPECT_TRUE(asset.SetRating(4, 0));  // a rating adds the file
    ASSERT_EQ(catalog.rows.count(path), 1u);
    EXPECT_EQ(catalog.rows[path].rating, 4);
    EXPECT_TRUE(catalog.rows[path].updateOff);
    EXPECT_EQ(asset.GetAssetID(), 900);

    catalog.rows[path].updateOff = false;
    EXPECT_TRUE(asset.SetRating(4, 1));  // the same value: no marking
    EXPECT_FALSE(catalog.rows[path].updateOff);
    EXPECT_TRUE(asset.SetCaption(L"Dunes", 1, true));  // quiet
    EXPECT_EQ(catalog.rows[path].caption, L"Dunes");
    EXPECT_FALSE(catalog.rows[path].updateOff);
    EXPECT_TRUE(asset.SetCaption(L"Sea", 1));
    EXPECT_TRUE(catalog.rows[path].updateOff);
    bool differs = false;
    EXPECT_TRUE(asset.IsCatalogDifferentFromFile(differs, 3));
    EXPECT_TRUE(differs);
    EXPECT_FALSE(asset.SetRating(1, 3));

    // Files that cannot carry the information are never marked.
    auto archive = std::make_shared<CVirtualFolder>(manager, FolderKindArchive, folder.Path());
    archive->SetExcludedCache(false);
    const struct {
        std::wstring path;
        std::shared_ptr<CVirtualFolder> parent;
    } unmarked[] = {{folder.Path("b.xmp"), parent}, {path, archive}, {path, nullptr}};
    for (const auto& c : unmarked) {
        CAsset other(manager, c.path, c.parent);
        EXPECT_TRUE(other.SetRating(5, 2));
        EXPECT_TRUE(other.IsCatalogDifferentFromFile(differs, 3));
        EXPECT_FALSE(differs) << c.path;
    }
}

TEST(CAsset, ExcludedItemsNeverReachTheCatalog) {
    Folder folder;
    AssetCatalog catalog;
    catalog.rows[folder.Path("a.jpg")] = {5, 3, L"Dune"};
    CDataManager manager(&catalog);
    auto parent = std::make_shared<CFileFolder>(manager, folder.Path());
    parent->SetExcludedCache(true);
    CAsset asset(manager, folder.Path("a.jpg"), parent);
    int32_t rating = 0;
    for (int mode : {0, 1, 2, 4, 5}) asset.GetRating(rating, mode);
    EXPECT_EQ(rating, 0);
    for (int mode : {0, 1, 2}) {
        asset.SetRating(1, mode);
        asset.SetCaption(L"x", mode);
        asset.SetReadOnly(false, mode);
    }
    EXPECT_EQ(asset.GetAssetID(), 0);
    EXPECT_EQ(catalog.requests, 0);
}

TEST(CAsset, ReadOnlyChangesTheFileFirst) {
    Folder folder;
    CDataManager manager;
    CAsset asset(manager, folder.Path("a.jpg"), nullptr);
    EXPECT_TRUE(asset.SetReadOnly(true, 0));
    struct stat st;
    ASSERT_EQ(stat((folder.root / "a.jpg").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0222, 0u);
    EXPECT_TRUE(asset.SetReadOnly(false, 0));
    ASSERT_EQ(stat((folder.root / "a.jpg").c_str(), &st), 0);
    EXPECT_NE(st.st_mode & S_IWUSR, 0u);

    // Read from the file, the flag follows its write bits, also for root, who may write anyway.
    for (const mode_t mode : {mode_t(0444), mode_t(0644), mode_t(0400), mode_t(0464)}) {
        ASSERT_EQ(chmod((folder.root / "a.jpg").c_str(), mode), 0);
        CAsset fresh(manager, folder.Path("a.jpg"), nullptr);
        bool flag = false;
        EXPECT_TRUE(fresh.IsReadOnly(flag, 0)) << std::oct << mode;
        EXPECT_EQ(flag, (mode & 0222) == 0) << std::oct << mode;
    }

    CAsset gone(manager, folder.Path("missing.jpg"), nullptr);
    EXPECT_FALSE(gone.SetReadOnly(true, 0));  // the file refused: the record stays as it was
    bool readOnly = true;
    EXPECT_TRUE(gone.IsReadOnly(readOnly, 3));
    EXPECT_FALSE(readOnly);
}

// Display texts from the record: kilobytes rounded up, dimensions with pages and colours, the
// orientation and the uncompressed size; a missing value gives no text.
TEST(CAsset, DisplayTexts) {
    ResourceModule module;
    module.SetString(17232, L"KB");
    module.SetString(17092, L"Landscape");
    module.SetString(17093, L"Portrait");
    SetDefaultResourceModule(&module);
    Folder folder;
    CDataManager manager;
    for (const auto& [bytes, text] : std::vector<std::pair<size_t, std::wstring>>{
             {0, L"0 KB"}, {1, L"1 KB"}, {1024, L"1 KB"}, {1025, L"2 KB"}}) {
        const std::string name = "s" + std::to_string(bytes);
        std::ofstream(folder.root / name) << std::string(bytes, 'x');
        CAsset asset(manager, folder.Path(name.c_str()), nullptr);
        EXPECT_EQ(asset.GetSizeText(0), text) << bytes;
    }
    const struct {
        int32_t width, height, bpp, pages;
        const wchar_t *dimensions, *pixels, *orientation, *uncompressed;
    } cases[] = {
        {640, 480, 24, 1, L"640x480x24b", L"640x480", L"Landscape", L"900 KB"},
        {640, 480, 8, 3, L"3@640x480x256", L"640x480", L"Landscape", L"900 KB"},
        {480, 640, 1, 1, L"480x640x2", L"480x640", L"Portrait", L"38 KB"},
        {500, 500, 0, 1, L"", L"500x500", L"Portrait", L""},  // no depth: no dimensions
    };
    for (const auto& c : cases) {
        CAsset asset(manager, folder.Path("a.jpg"), nullptr);
        CDBAssetRec record;
        record.Width = c.width;
        record.Height = c.height;
        record.BitsPerPixel = c.bpp;
        record.PageCount = c.pages;
        record.PresentMask[0] = AssetMask1::Width | AssetMask1::Height | AssetMask1::BitsPerPixel | AssetMask1::PageCount;
        asset.MergeFrom(record);
        EXPECT_EQ(asset.GetDimensionsText(1), c.dimensions);
        EXPECT_EQ(asset.GetPixelSizeText(1), c.pixels);
        EXPECT_EQ(asset.GetOrientationText(1), c.orientation);
        EXPECT_EQ(asset.GetUncompressedSizeText(1), c.uncompressed);
    }
    // Nothing known and no image test: the file is no readable image, so no text.
    CAsset unknown(manager, folder.Path("a.jpg"), nullptr);
    EXPECT_EQ(unknown.GetDimensionsText(0), L"");
    SetDefaultResourceModule(nullptr);
}

// With the program's own texts the size has its unit and the orientation its word: the bundle
// lacked them, and the properties showed "Size 2,312".
TEST(CAsset, DisplayTextsTakeTheBundlesUnits) {
    ResourceModule bundle;
    std::wstring error;
    ASSERT_TRUE(LoadStringTableFile(std::filesystem::path(LUMVUE_BUNDLE) / "strings.txt", bundle, error)) << error;
    SetDefaultResourceModule(&bundle);
    Folder folder;
    CDataManager manager;
    std::ofstream(folder.root / "a.jpg") << std::string(2312 * 1024, 'x');
    CAsset asset(manager, folder.Path("a.jpg"), nullptr);
    const std::wstring size = asset.GetSizeText(0);
    EXPECT_TRUE(size.starts_with(L"2") && size.ends_with(L"312 KB")) << win::WideToUtf8(size);
    for (const auto& [width, height, word] : {std::tuple{640, 480, L"Landscape"}, std::tuple{480, 640, L"Portrait"}}) {
        CAsset picture(manager, folder.Path("a.jpg"), nullptr);
        CDBAssetRec record;
        record.Width = width;
        record.Height = height;
        record.BitsPerPixel = 24;
        record.PageCount = 1;
        record.PresentMask[0] = AssetMask1::Width | AssetMask1::Height | AssetMask1::BitsPerPixel | AssetMask1::PageCount;
        picture.MergeFrom(record);
        EXPECT_EQ(picture.GetOrientationText(1), word);
    }
    SetDefaultResourceModule(nullptr);
}

// Merging takes only what the asset does not know; forgetting the catalog identity prepares a new
// row; identity, classification and file-type IDs.
TEST(CAsset, MergeForgetAndIdentity) {
    Catalogued data;
    Folder& folder = data.folder;
    CDataManager& manager = data.manager;
    std::shared_ptr<CFileFolder>& parent = data.parent;
    CAsset asset(manager, folder.Path("a.jpg"), parent);
    std::wstring caption;
    ASSERT_TRUE(asset.GetCaption(caption, 1));
    CDBAssetRec other;
    other.AssetID = 77;
    other.Caption = L"Other";
    other.Rating = 5;
    other.Width = 10;
    other.FieldValues = std::make_unique<CDBFieldValueRecMap>();
    other.FieldValues->Add(CreateFieldValue(kDBFieldInteger, 4711));
    other.PresentMask[0] = AssetMask1::Caption | AssetMask1::Width;
    asset.MergeFrom(other);
    int32_t number = 0;
    EXPECT_TRUE(asset.GetCaption(caption, 3));
    EXPECT_EQ(caption, L"Dune");                          // known: kept
    EXPECT_EQ(asset.GetKnownAssetID(), 5);                // an asset with an ID keeps it
    EXPECT_TRUE(asset.GetWidth(number, 1));               // unknown: taken
    EXPECT_EQ(number, 10);
    EXPECT_FALSE(asset.GetRating(number, 3) && number == 5);  // not known in the other: left
    asset.SetRating(2, 2);

    asset.ForgetCatalogIdentity();
    EXPECT_EQ(asset.GetKnownAssetID(), 0);
    EXPECT_TRUE(asset.GetCaption(caption, 3));
    EXPECT_EQ(caption, L"");
    EXPECT_TRUE(asset.GetRating(number, 3));
    EXPECT_EQ(number, 0);

    CAsset same(manager, folder.Path("a.jpg"), parent);
    EXPECT_FALSE(asset.IsSameAsset(same));
    EXPECT_TRUE(asset.IsSameAsset(asset));
    EXPECT_EQ(same.GetInstanceID(), asset.GetInstanceID() + 1);

    const struct {
        const char* name;
        bool shortcut, web;
        int64_t type;  // 0: asked of the catalog
    } cases[] = {
        {"a.lnk", true, false, 0}, {"b.URL", true, false, 0}, {"lnk", false, false, 2},
        {"page.web", false, true, 0}, {".url", true, false, 0}, {"", false, false, 1},
    };
    for (const auto& c : cases) {
        CAsset item(manager, folder.Path(c.name), parent);
        EXPECT_EQ(item.IsShortcut(), c.shortcut) << c.name;
        EXPECT_EQ(item.IsWebFile(), c.web) << c.name;
        if (c.type) {
            EXPECT_EQ(item.GetFileTypeID(), c.type) << c.name;
        }
    }
    EXPECT_TRUE(CAsset(manager, L"<Unmounted [4]>/a.jpg", nullptr).IsOnUnmountedVolume());
    EXPECT_FALSE(asset.IsOnUnmountedVolume());
}

// The catalog values A and B: A is stored unchanged-marked and read again only when asked; B is
// read once with the last scan time; an excluded item never asks.
TEST(CAsset, CatalogValues) {
    Catalogued data;
    Folder& folder = data.folder;
    AssetCatalog& catalog = data.catalog;
    CDataManager& manager = data.manager;
    std::shared_ptr<CFileFolder>& parent = data.parent;
    catalog.rows[folder.Path("a.jpg")].valueA = 7;
    catalog.rows[folder.Path("a.jpg")].valueB = 9;
    CAsset asset(manager, folder.Path("a.jpg"), parent);
    EXPECT_EQ(asset.GetCatalogValueA(true, false), 0);  // cached only
    EXPECT_EQ(asset.GetCatalogValueA(false, false), 7);
    asset.SetCatalogValueA(3);
    EXPECT_EQ(asset.GetCatalogValueA(false, false), 3);
    EXPECT_EQ(asset.GetCatalogValueA(false, true), 7);  // reloaded
    const int before = catalog.requests;
    EXPECT_EQ(asset.GetCatalogValueB(false), 9);
    EXPECT_EQ(asset.GetCatalogValueB(false), 9);
    EXPECT_EQ(catalog.requests, before + 1);
    // A catalog-only change reads B again after its write.
    catalog.rows[folder.Path("a.jpg")].valueB = 4;
    asset.SetRating(1, 1);
    EXPECT_EQ(asset.GetCatalogValueB(false), 4);

    // The folder itself and excluded items store 0.
    CAsset folderAsset(manager, folder.Path(), nullptr);
    EXPECT_EQ(folderAsset.GetCatalogValueA(false, false), 0);
    parent->SetExcludedCache(true);
    CAsset excluded(manager, folder.Path("a.jpg"), parent);
    const int now = catalog.requests;
    EXPECT_EQ(excluded.GetCatalogValueA(false, true), 0);
    EXPECT_EQ(excluded.GetCatalogValueB(false), 0);
    excluded.SetCatalogValueA(5);
    EXPECT_EQ(excluded.GetCatalogValueA(true, false), 0);
    EXPECT_EQ(catalog.requests, now);
}

// Existence is cached until refreshed; mode 2 of the asset ID adds a file the catalog lacks (never
// a shortcut); a custom sort position reaches the catalog only when saved, and never for an
// excluded item.
TEST(CAsset, ExistenceAddingAndSortPosition) {
    Catalogued data;
    AssetCatalog& catalog = data.catalog;
    std::ofstream(data.folder.root / "b.jpg") << "b";
    std::ofstream(data.folder.root / "c.lnk") << "[Desktop Entry]";
    CAsset a(data.manager, data.folder.Path("a.jpg"), data.parent), b(data.manager, data.folder.Path("b.jpg"), data.parent),
        link(data.manager, data.folder.Path("c.lnk"), data.parent);
    EXPECT_TRUE(a.Exists(false));
    fs::remove(data.folder.root / "a.jpg");
    EXPECT_TRUE(a.Exists(false));  // the cached answer
    EXPECT_FALSE(a.Exists(true));
    EXPECT_FALSE(CAsset(data.manager, data.folder.Path("gone.jpg"), nullptr).Exists(false));

    EXPECT_EQ(a.GetAssetID(0), 0);
    EXPECT_EQ(a.GetAssetID(1), 5);
    EXPECT_EQ(b.GetAssetID(1), 0);
    EXPECT_EQ(catalog.rows.count(data.folder.Path("b.jpg")), 0u);
    EXPECT_EQ(link.GetAssetID(2), 0);
    EXPECT_EQ(catalog.rows.count(data.folder.Path("c.lnk")), 0u);
    const int64_t added = b.GetAssetID(2);
    EXPECT_EQ(added, 900);
    EXPECT_EQ(catalog.rows.count(data.folder.Path("b.jpg")), 1u);
    EXPECT_EQ(b.GetAssetID(0), added);

    EXPECT_EQ(a.GetCustomSortPosition(), -1);
    EXPECT_TRUE(a.SetCustomSortPosition(4, 77, false));
    EXPECT_TRUE(catalog.sortOrders.empty());
    EXPECT_TRUE(a.SetCustomSortPosition(6, 77, true));
    EXPECT_EQ((catalog.sortOrders[{77, 5}]), 6);
    // The place the asset wrote last is not written again (the marker shows a second write).
    catalog.sortOrders[{77, 5}] = 99;
    EXPECT_TRUE(a.SetCustomSortPosition(6, 77, true));
    EXPECT_EQ((catalog.sortOrders[{77, 5}]), 99);
    EXPECT_TRUE(a.SetCustomSortPosition(6, 78, true));
    EXPECT_EQ((catalog.sortOrders[{78, 5}]), 6);
    EXPECT_TRUE(a.SetCustomSortPosition(6, 77, true));
    EXPECT_EQ((catalog.sortOrders[{77, 5}]), 6);
    EXPECT_TRUE(a.ClearCustomSortPosition(77, true));
    EXPECT_EQ((catalog.sortOrders[{77, 5}]), -1);
    EXPECT_EQ(a.GetCustomSortPosition(), -1);
    // A place read from the container's stored order counts as written: a reorder that leaves the
    // asset there writes nothing, one that moves it writes the new place.
    a.TakeStoredSortPosition(3, 79);
    EXPECT_EQ(a.GetCustomSortPosition(), 3);
    EXPECT_TRUE(catalog.sortOrders.find({79, 5}) == catalog.sortOrders.end());
    EXPECT_TRUE(a.SetCustomSortPosition(3, 79, true));
    EXPECT_TRUE(catalog.sortOrders.find({79, 5}) == catalog.sortOrders.end());
    EXPECT_TRUE(a.SetCustomSortPosition(4, 79, true));
    EXPECT_EQ((catalog.sortOrders[{79, 5}]), 4);
    data.parent->SetExcludedCache(true);
    CAsset excluded(data.manager, data.folder.Path("b.jpg"), data.parent);
    EXPECT_FALSE(excluded.SetCustomSortPosition(3, 77, true));
    EXPECT_EQ(excluded.GetCustomSortPosition(), -1);
    EXPECT_EQ(excluded.GetAssetID(2), 0);
}

namespace {

// Field values in memory by path and catalog field id; binds the yes/no fields 15, 27, 28 and 31,
// fields 22 (keywords), 43 (the image
// types, whose list holds type 7), 76 (the EXIF date), 100 (an EXIF number), 120 (an EXIF text)
// and 360 (an IPTC text) to catalog ids.
struct FieldCatalog : AssetCatalog {
    int32_t GetFieldSetFieldIDsOrderByClientID(ClientID2DBFSFMap& fields, vClientID2LookupListID& lists) override {
        fields = {{15, {915, MetadataField::kYesNo}},      {27, {927, MetadataField::kYesNo}},
                  {28, {928, MetadataField::kYesNo}},      {31, {931, MetadataField::kYesNo}},
                  {22, {922, MetadataField::kText}},       {43, {943, MetadataField::kClosedList}},
                  {76, {976, MetadataField::kDateTime}},   {100, {9100, MetadataField::kInteger}},
                  {120, {9120, MetadataField::kText}},     {360, {9360, MetadataField::kText}}};
        lists.push_back({43, 7043});
        return kCatalogCreated;
    }
    int32_t GetLookupListItems(int64_t listID, std::vector<CDBLookupListItemRec>& items) override {
        items.clear();
        if (listID == 7043) {
            CDBLookupListItemRec type7;
            type7.ID = 4307;
            type7.ListID = 7043;
            type7.Key = "7";
            type7.Value = L"7";
            items.push_back(type7);
        }
        return kCatalogCreated;
    }
    int32_t LoadAssetFields(const std::wstring& path, const std::vector<int64_t>& ids, CDBAssetRec& record) override {
        ++fieldLoads;
        for (const int64_t id : ids) {
            CDBFieldValueBase* value = record.FieldValues->Find(id);
            auto it = stored.find({path, id});
            if (!value) continue;
            if (it == stored.end()) {
                value->SetStorageState(2);
            } else if (value->GetType() == kDBFieldInteger) {
                static_cast<CDBFieldValueInteger*>(value)->SetValue(std::stoi(it->second));
                value->SetStorageState(1);
            } else {
                static_cast<CDBFieldValueString*>(value)->SetValue(std::wstring_view(it->second));
                value->SetStorageState(1);
            }
        }
        return kCatalogCreated;
    }
    int32_t WriteAsset(CDBAssetRec& record, bool add) override {
        sentFields = record.FieldValues != nullptr;
        if (record.FieldValues)
            for (const CDBFieldValueBase* value : record.FieldValues->Values())
                if (value->IsModified() && value->GetType() == kDBFieldString)
                    stored[{record.FullPath, value->GetKey()}] = static_cast<const CDBFieldValueString*>(value)->GetValue();
        return AssetCatalog::WriteAsset(record, add);
    }
    std::map<std::pair<std::wstring, int64_t>, std::wstring> stored;
    int fieldLoads = 0;
    bool sentFields = false;
};

// An EXIF-kind format 7: the asset of a.jpg takes image type 7.
struct FieldData {
    FieldData() {
        DataManagerHooks hooks{};
        hooks.CanOpenCatalog = [] { return true; };
        SetDataManagerHooks(hooks);
        MetadataTypeID exif;
        std::memcpy(exif.data(), &md::kExif, exif.size());
        manager.SetMetadataFormats({{{7, {exif}}}});
        catalog.rows[folder.Path("a.jpg")] = {5, 3, L"Dune"};
        parent->SetExcludedCache(false);
        CDBAssetRec typed;
        typed.ImageType = 7;
        typed.PresentMask[0] = AssetMask1::ImageType;
        asset.MergeFrom(typed);
    }
    ~FieldData() { SetDataManagerHooks(DataManagerHooks{}); }
    Folder folder;
    FieldCatalog catalog;
    CDataManager manager{&catalog};
    std::shared_ptr<CFileFolder> parent = std::make_shared<CFileFolder>(manager, folder.Path());
    CAsset asset{manager, folder.Path("a.jpg"), parent};
    const MetadataField* Field(int32_t id) { return manager.GetMetadataHandler()->GetField(id); }
};

}  // namespace

// A file the scan check found missing from the catalog is added without the look-up the write
// would make first, and reads of its catalog columns until then ask the catalog nothing; only
// that one add skips the look-up, and a file the catalog holds is read and written as ever.
TEST(CAsset, AFileTheScanFoundMissingIsAddedWithoutAnotherLookUp) {
    Catalogued data;
    AssetCatalog& catalog = data.catalog;
    std::ofstream(data.folder.root / "b.jpg") << "b";
    const struct Case {
        const char* name;
        int newAdds;  // after the first write
        int64_t id;
    } cases[] = {{"a.jpg", 0, 5}, {"b.jpg", 1, 900}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        catalog.newAdds = 0;
        CAsset asset(data.manager, data.folder.Path(test.name), data.parent);
        uint16_t state = 0;
        ASSERT_TRUE(asset.RequestScanInfo(ScanInfoRequest{}, state));
        EXPECT_EQ((state & kStateWrite) != 0, test.newAdds != 0);
        const int asked = catalog.requests;
        int32_t rating = -1;
        EXPECT_EQ(asset.GetRating(rating, 1), test.newAdds == 0);  // what a missing asset answers
        if (test.newAdds == 0) {
            EXPECT_EQ(rating, 3);
        }
        EXPECT_EQ(asset.GetAssetID(1), test.newAdds ? 0 : 5);
        EXPECT_EQ(catalog.requests - asked, test.newAdds ? 0 : 1);
        ASSERT_TRUE(asset.WriteRecord(true, true));
        EXPECT_EQ(catalog.newAdds, test.newAdds);
        EXPECT_EQ(asset.GetAssetID(0), test.id);
        ASSERT_TRUE(asset.WriteRecord(true, true));
        EXPECT_EQ(catalog.newAdds, test.newAdds);
        EXPECT_EQ(catalog.rows.at(data.folder.Path(test.name)).id, test.id);
    }
    // A scan step that ends without adding lets go of the answer: the next read asks the catalog.
    std::ofstream(data.folder.root / "c.jpg") << "c";
    CAsset later(data.manager, data.folder.Path("c.jpg"), data.parent);
    uint16_t state = 0;
    ASSERT_TRUE(later.RequestScanInfo(ScanInfoRequest{}, state));
    catalog.rows[data.folder.Path("c.jpg")] = {7, 4, L"Elsewhere"};  // another writer adds it
    later.EndScanCheck();
    EXPECT_EQ(later.GetAssetID(1), 7);
}

TEST(CAsset, FieldValuesByModeAndKind) {
    FieldData data;
    CAsset& asset = data.asset;
    data.catalog.stored[{data.folder.Path("a.jpg"), 9120}] = L"Canon";
    MetadataValue value;
    std::wstring text;
    EXPECT_FALSE(asset.GetMetadataValue(120, value, 3));  // nothing stored yet
    EXPECT_EQ(data.catalog.fieldLoads, 0);
    ASSERT_TRUE(asset.GetMetadataValue(120, value, 1));
    EXPECT_TRUE(value.GetText(text));
    EXPECT_EQ(text, L"Canon");
    data.catalog.stored[{data.folder.Path("a.jpg"), 9120}] = L"Nikon";
    const int loads = data.catalog.fieldLoads;
    EXPECT_TRUE(asset.GetMetadataValue(120, value, 0));  // held: not asked again
    EXPECT_EQ(data.catalog.fieldLoads, loads);
    ASSERT_TRUE(asset.GetMetadataValue(120, value, 2));  // always asked again
    EXPECT_TRUE(value.GetText(text));
    EXPECT_EQ(text, L"Nikon");
    // A field the catalog has no value of: mode 1 answers the empty value, mode 2 nothing.
    EXPECT_FALSE(asset.GetMetadataValue(100, value, 2));
    EXPECT_FALSE(asset.GetMetadataValue(100, value, 6));
    // The IPTC kind is none of format 7's: refused in every mode, the catalog never asked.
    data.catalog.stored[{data.folder.Path("a.jpg"), 9360}] = L"kept";
    for (int mode : {0, 1, 2, 3}) EXPECT_FALSE(asset.GetMetadataValue(360, value, mode)) << mode;
    EXPECT_FALSE(asset.SetMetadataValue(360, MetadataValue(data.Field(360), std::wstring(L"x")), 0));

    // Setting: stored by kind, written with the field values unless mode 2.
    const int writes = data.catalog.writes;
    EXPECT_TRUE(asset.SetMetadataValue(100, MetadataValue(data.Field(100), 42), 2));
    EXPECT_EQ(data.catalog.writes, writes);
    int32_t number = 0;
    ASSERT_TRUE(asset.GetMetadataValue(100, value, 3));
    EXPECT_TRUE(value.GetInt(&number));
    EXPECT_EQ(number, 42);
    EXPECT_TRUE(asset.SetMetadataValue(120, MetadataValue(data.Field(120), std::wstring(L"Leica")), 1));
    EXPECT_EQ(data.catalog.writes, writes + 1);
    EXPECT_TRUE(data.catalog.sentFields);
    EXPECT_EQ((data.catalog.stored[{data.folder.Path("a.jpg"), 9120}]), L"Leica");
    // A column write leaves the field values out and keeps them.
    EXPECT_TRUE(asset.SetRating(2, 1));
    EXPECT_FALSE(data.catalog.sentFields);
    ASSERT_TRUE(asset.GetMetadataValue(120, value, 3));
    EXPECT_TRUE(value.GetText(text));
    EXPECT_EQ(text, L"Leica");
    // Worked-out texts are accepted and change nothing; a record field goes to its setter.
    EXPECT_TRUE(asset.SetMetadataValue(46, MetadataValue(data.Field(46), std::wstring(L"1x1")), 1));
    EXPECT_TRUE(asset.SetMetadataValue(19, MetadataValue(data.Field(19), std::wstring(L"Sea")), 1));
    EXPECT_EQ(data.catalog.rows[data.folder.Path("a.jpg")].caption, L"Sea");
    EXPECT_FALSE(asset.SetMetadataValue(19, MetadataValue(data.Field(19), std::wstring(L"Sea")), 3));
}

TEST(CAsset, KeywordsCountLikeACatalogOnlyField) {
    FieldData data;
    CAsset& asset = data.asset;
    const MetadataField* keywords = data.Field(22);
    bool differs = false;
    EXPECT_TRUE(asset.SetMetadataValue(22, MetadataValue(keywords, std::wstring(L"sea")), 2, true));  // quiet
    EXPECT_TRUE(asset.IsCatalogDifferentFromFile(differs, 3));
    EXPECT_FALSE(differs);
    EXPECT_TRUE(asset.SetMetadataValue(22, MetadataValue(keywords, std::wstring(L"sea")), 2));  // the same
    EXPECT_TRUE(asset.IsCatalogDifferentFromFile(differs, 3));
    EXPECT_FALSE(differs);
    EXPECT_TRUE(asset.SetMetadataValue(22, MetadataValue(keywords, std::wstring(L"dunes")), 2));
    EXPECT_TRUE(asset.IsCatalogDifferentFromFile(differs, 3));
    EXPECT_TRUE(differs);
}

TEST(CAsset, SaveToCatalogAddsOnlyWhatMayBeAdded) {
    FieldData data;
    const struct {
        const char* name;
        bool create, added;
    } cases[] = {{"new.jpg", false, false}, {"new.jpg", true, true}, {"link.lnk", true, false}};
    for (const auto& c : cases) {
        const std::wstring path = data.folder.Path(c.name);
        CAsset asset(data.manager, path, data.parent);
        EXPECT_EQ(asset.SaveToCatalog(c.create), c.added) << c.name;
        EXPECT_EQ(data.catalog.rows.count(path), c.added ? 1u : 0u) << c.name;
    }
    // Excluded items never reach the catalog.
    auto excluded = std::make_shared<CFileFolder>(data.manager, data.folder.Path());
    excluded->SetExcludedCache(true);
    CAsset hidden(data.manager, data.folder.Path("x.jpg"), excluded);
    EXPECT_FALSE(hidden.SaveToCatalog(true));
    EXPECT_EQ(data.catalog.rows.count(data.folder.Path("x.jpg")), 0u);
}

namespace {

CDBTimestamp Day(WORD year, WORD month, WORD day) {
    SYSTEMTIME when{};
    when.wYear = year, when.wMonth = month, when.wDay = day, when.wHour = 9;
    FILETIME time{};
    SystemTimeToFileTime(&when, &time);
    return CDBTimestamp(time);
}

uint64_t TicksOf(const MetadataValue& value) {
    uint64_t ticks = 0;
    return value.GetInt64(&ticks) ? ticks : 0;
}

}  // namespace

// A moved asset keeps its identity and what it knows; a new extension drops what the format
// decided, a new folder the catalog folder; the record follows to the catalog unless excluded.
TEST(CAsset, MovedAssetKeepsItsRecord) {
    FieldData data;
    CAsset& asset = data.asset;
    data.catalog.rows[data.folder.Path("a.jpg")].folderID = 42;
    const std::wstring caption = L"Dune";
    std::wstring text;
    ASSERT_TRUE(asset.GetCaption(text, 1));
    ASSERT_EQ(asset.GetAssetID(), 5);
    const uint32_t instance = asset.GetInstanceID();
    const struct {
        const char* name;
        bool otherFolder;
        int64_t imageType;  // 7 kept; 0 worked out again (no image test: not readable)
    } moves[] = {{"b.jpg", false, 7}, {"b.JPG", false, 7}, {"c.png", false, 0}, {"sub/c.png", true, 0}};
    fs::create_directories(data.folder.root / "sub");
    auto sub = std::make_shared<CFileFolder>(data.manager, data.folder.Path("sub"));
    sub->SetExcludedCache(false);
    for (const auto& move : moves) {
        SCOPED_TRACE(move.name);
        const std::wstring path = data.folder.Path(move.name);
        const int writes = data.catalog.writes;
        asset.SetPath(path, move.otherFolder ? sub : data.parent);
        EXPECT_EQ(asset.GetPath(), path);
        EXPECT_EQ(asset.GetName(), fs::path(move.name).filename().wstring());
        EXPECT_EQ(asset.GetInstanceID(), instance);
        EXPECT_EQ(asset.GetKnownAssetID(), 5);
        EXPECT_TRUE(asset.GetCaption(text, 3));
        EXPECT_EQ(text, caption);
        int64_t type = -1;
        EXPECT_TRUE(asset.GetImageType(type, 3));
        EXPECT_EQ(type, move.imageType);
        // Written by its ID under the new name; the same move again writes nothing.
        EXPECT_EQ(data.catalog.writes, writes + 1);
        ASSERT_EQ(data.catalog.rows.count(path), 1u);
        EXPECT_EQ(data.catalog.rows[path].id, 5);
        EXPECT_EQ(data.catalog.rows[path].name, asset.GetName());
        EXPECT_EQ(data.catalog.lastWritten.imageType, move.imageType);
        EXPECT_EQ(data.catalog.lastWritten.folderID == 42, !move.otherFolder);  // the old folder's record stays behind
        asset.SetPath(path, move.otherFolder ? sub : data.parent);
        EXPECT_EQ(data.catalog.writes, writes + 1);
    }
    EXPECT_EQ(asset.GetFolderPath(), data.folder.Path("sub"));
    EXPECT_TRUE(asset.IsExcluded() == false);

    // An excluded item moves without reaching the catalog.
    auto excluded = std::make_shared<CFileFolder>(data.manager, data.folder.Path("sub"));
    excluded->SetExcludedCache(true);
    const int requests = data.catalog.requests;
    asset.SetPath(data.folder.Path("sub/d.png"), excluded);
    EXPECT_EQ(asset.GetName(), L"d.png");
    EXPECT_EQ(data.catalog.requests, requests);

    // A file item that moves keeps its asset, which follows it on the next question.
    std::ofstream(data.folder.root / "e.jpg") << "e";
    const DirEntryRefCountPtr item = data.manager.GetDirEntry(data.folder.Path("e.jpg"));
    ASSERT_FALSE(item.IsNull());
    const std::shared_ptr<CAsset> before = item->GetAsset();
    ASSERT_TRUE(before);
    fs::rename(data.folder.root / "e.jpg", data.folder.root / "f.jpg");
    EXPECT_EQ(data.manager.RenameCachedItems(data.folder.Path("e.jpg"), data.folder.Path("f.jpg"), false), 1);
    const std::shared_ptr<CAsset> after = item->GetAsset();
    EXPECT_EQ(after.get(), before.get());
    EXPECT_EQ(after->GetPath(), data.folder.Path("f.jpg"));
    EXPECT_EQ(after->GetName(), L"f.jpg");
    item->DetachFromDataManager();
}

// The base path is the root the path lies under; a root is a base asset with no relative path.
TEST(CAsset, BaseAndRelativePaths) {
    Folder folder;
    CDataManager manager;
    const std::wstring path = folder.Path("a.jpg");
    const std::wstring root = manager.GetFolderFactory().GetRootPath(path);
    ASSERT_FALSE(root.empty());
    const std::wstring rest = path.substr(root.size() + (root.back() == L'/' ? 0 : 1));
    const struct {
        std::wstring path, base, relative;
        bool isBase;
    } cases[] = {{path, root, rest, false}, {root, root, L"", true}, {L"/", L"/", L"", true}};
    for (const auto& c : cases) {
        CAsset asset(manager, c.path, nullptr);
        EXPECT_EQ(asset.GetBasePath(), c.base) << c.path;
        EXPECT_EQ(asset.GetRelativePath(), c.relative) << c.path;
        EXPECT_EQ(asset.IsBaseAsset(), c.isBase) << c.path;
        EXPECT_EQ(asset.IsRootPath(), c.isBase) << c.path;
    }
    // A base asset that moves (its volume mounted elsewhere) only changes its path.
    CAsset base(manager, L"/", nullptr);
    base.SetPath(root, nullptr);
    EXPECT_EQ(base.GetPath(), root);
    EXPECT_TRUE(base.IsBaseAsset());

    std::ofstream(folder.root / "a.zip") << "PK";
    const struct {
        std::wstring path;
        bool folder, withArchives;
    } kinds[] = {{folder.Path(), true, true}, {folder.Path("a.jpg"), false, false}};
    for (const auto& c : kinds) {
        CAsset asset(manager, c.path, nullptr);
        EXPECT_EQ(asset.IsFolder(false), c.folder) << c.path;
        EXPECT_EQ(asset.IsFolder(true), c.withArchives) << c.path;
    }
}

// The fields the asset answers from its record, its companions and the catalog, by mode.
// A list cell's overlay asks at every paint whether a category holds the asset: one look-up by
// the asset, not the joins of every category, unless the catalog answers only by category.
TEST(CAsset, HasCategoriesAsksByTheAssetWhereTheCatalogCan) {
    const struct Case {
        bool byAsset;
        std::vector<int64_t> categories;
        bool has;
        int byAssetRequests, categoryRequests;
    } cases[] = {
        {true, {31, 32}, true, 1, 0},
        {true, {}, false, 1, 0},
        {false, {31}, true, 0, 1},
        {false, {}, false, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.byAsset << " " << c.categories.size());
        FieldData data;
        data.catalog.answersByAsset = c.byAsset;
        data.catalog.categories[5] = c.categories;
        bool has = !c.has;
        ASSERT_TRUE(data.asset.HasCategories(has));
        EXPECT_EQ(has, c.has);
        EXPECT_EQ(data.catalog.byAssetRequests, c.byAssetRequests);
        EXPECT_EQ(data.catalog.categoryRequests, c.categoryRequests);
    }
    FieldData data;
    std::ofstream(data.folder.root / "new.jpg") << "n";
    CAsset uncatalogued(data.manager, data.folder.Path("new.jpg"), data.parent);
    bool has = true;
    EXPECT_FALSE(uncatalogued.HasCategories(has));
    EXPECT_FALSE(has);
}

TEST(CAsset, RecordFieldsByMode) {
    FieldData data;
    CAsset& asset = data.asset;
    data.catalog.rows[data.folder.Path("a.jpg")].rotated = true;
    data.catalog.categories[5] = {31, 32};
    std::ofstream(data.folder.root / "a.wav") << "RIFF";
    data.manager.SetImageTest([](const std::wstring& path) { return path.ends_with(L".jpg"); });
    MetadataValue value;
    int32_t number = -1;

    // Thumbnail turn: catalog only. Sound: worked out from the companion.
    const struct {
        int32_t field;
        int mode;
        bool answers;
        int32_t number;
    } flags[] = {
        {31, 3, true, 0}, {31, 0, true, 1}, {31, 5, false, 0},  // mode 3 the stored value; never worked out
        {15, 3, true, 0}, {15, 1, false, 0}, {15, 0, true, 1},  // the catalog has none; the file has it
        {27, 0, true, 0}, {28, 0, true, 0},                      // neither edited nor developed
    };
    for (const auto& c : flags) {
        SCOPED_TRACE(testing::Message() << c.field << " mode " << c.mode);
        EXPECT_EQ(asset.GetMetadataValue(c.field, value, c.mode), c.answers);
        if (c.answers) {
            EXPECT_TRUE(value.GetInt(&number));
            EXPECT_EQ(number, c.number);
        }
    }
    std::wstring text = L"x";
    ASSERT_TRUE(asset.GetMetadataValue(25, value, 3));  // no develop settings yet
    EXPECT_TRUE(value.GetText(text));
    EXPECT_EQ(text, L"");

    // The image type as the item of field 43's list.
    ASSERT_TRUE(asset.GetMetadataValue(43, value, 3));
    MetadataValueArray items;
    ASSERT_TRUE(value.GetList(items));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].ID, 4307);
    CAsset untyped(data.manager, data.folder.Path("b.xmp"), data.parent);
    EXPECT_FALSE(untyped.GetMetadataValue(43, value, 0));  // type 0 is no item

    // Categories of a catalogued asset only.
    ASSERT_TRUE(asset.GetMetadataValue(23, value, 0));
    std::vector<CategoryEntry> categories;
    ASSERT_TRUE(value.GetCategories(categories));
    ASSERT_EQ(categories.size(), 2u);
    EXPECT_EQ(categories[1].id, 32);
    EXPECT_EQ(categories[1].assigned, 1);
    std::ofstream(data.folder.root / "new.jpg") << "n";
    CAsset uncatalogued(data.manager, data.folder.Path("new.jpg"), data.parent);
    EXPECT_FALSE(uncatalogued.GetMetadataValue(23, value, 0));
    EXPECT_EQ(data.catalog.rows.count(data.folder.Path("new.jpg")), 0u);  // looked up, never added
    auto excluded = std::make_shared<CFileFolder>(data.manager, data.folder.Path());
    excluded->SetExcludedCache(true);
    CAsset hidden(data.manager, data.folder.Path("a.jpg"), excluded);
    const int requests = data.catalog.requests;
    EXPECT_FALSE(hidden.GetMetadataValue(23, value, 0));
    EXPECT_EQ(data.catalog.requests, requests);
}

// The EXIF date lives in its column: the setter's modes, a file that refuses the write, the kind
// check, and a file scanned before.
TEST(CAsset, ExifDateByMode) {
    FieldData data;
    CAsset& asset = data.asset;
    const MetadataField* field = data.Field(76);
    ASSERT_NE(field, nullptr);
    const CDBTimestamp first = Day(2021, 5, 6), second = Day(2022, 7, 8);
    MetadataValue value;
    EXPECT_FALSE(asset.GetMetadataValue(76, value, 1));  // the catalog has none
    EXPECT_FALSE(asset.GetMetadataValue(76, value, 3));  // nor does the record: no zero date

    int writes = data.catalog.writes;
    EXPECT_TRUE(asset.SetExifDate(first, 2));  // stored only
    EXPECT_EQ(data.catalog.writes, writes);
    ASSERT_TRUE(asset.GetMetadataValue(76, value, 3));
    EXPECT_EQ(TicksOf(value), FileTimeToU64(first.GetFileTime()));
    uint64_t ticks = FileTimeToU64(second.GetFileTime());
    MetadataValue later;
    ASSERT_TRUE(later.SetInt64(field, uint32_t(ticks), uint32_t(ticks >> 32)));
    EXPECT_TRUE(asset.SetMetadataValue(76, later, 1));  // stored and written
    EXPECT_EQ(data.catalog.writes, writes + 1);
    EXPECT_EQ(FileTimeToU64(data.catalog.lastWritten.exifDate.GetFileTime()), ticks);

    // a.jpg is no JPEG: the file refuses the date and the record keeps the one it had.
    writes = data.catalog.writes;
    EXPECT_FALSE(asset.SetExifDate(first, 0));
    CDBTimestamp date;
    ASSERT_TRUE(asset.GetExifDate(date, 3));
    EXPECT_EQ(FileTimeToU64(date.GetFileTime()), ticks);
    EXPECT_EQ(data.catalog.writes, writes);

    // Metadata scanned before: mode 0 does not scan again, and answers nothing.
    CAsset scanned(data.manager, data.folder.Path("a.jpg"), data.parent);
    CDBAssetRec typed;
    typed.ImageType = 7;
    typed.PresentMask[0] = AssetMask1::ImageType;
    scanned.MergeFrom(typed);
    scanned.SetMetadataScanned(true);
    EXPECT_FALSE(scanned.GetExifDate(date, 0));
    // A type without the EXIF kind answers false in every mode.
    CAsset plain(data.manager, data.folder.Path("b.xmp"), data.parent);
    for (int mode : {0, 1, 2, 3}) EXPECT_FALSE(plain.GetMetadataValue(76, value, mode)) << mode;
    EXPECT_FALSE(plain.SetExifDate(first, 0));
}

// Rated, info flag 4, forgetting what a scan gave, and the catalog update.
TEST(CAsset, RecordSwitchesAndTheCatalogUpdate) {
    FieldData data;
    CAsset& asset = data.asset;
    EXPECT_TRUE(asset.IsRated());  // the catalog's rating 3
    data.catalog.rows[data.folder.Path("a.jpg")].rating = 0;
    CAsset unrated(data.manager, data.folder.Path("a.jpg"), data.parent);
    EXPECT_FALSE(unrated.IsRated());

    const struct {
        int64_t type;
        int32_t flags;
        bool flag4;
    } infos[] = {{7, 4, true}, {7, 0xFB, false}, {1, 4, false}};  // type 1 is no readable image
    for (const auto& c : infos) {
        CAsset item(data.manager, data.folder.Path("a.jpg"), nullptr);
        CDBAssetRec record;
        record.ImageType = c.type;
        record.Attributes = c.flags;
        record.PresentMask[0] = AssetMask1::ImageType | AssetMask1::Attributes;
        item.MergeFrom(record);
        EXPECT_EQ(item.HasInfoFlag4(), c.flag4) << c.type << " " << c.flags;
    }

    // Forgetting the scan drops the field values and the EXIF date.
    MetadataValue value;
    ASSERT_TRUE(asset.SetMetadataValue(120, MetadataValue(data.Field(120), std::wstring(L"Leica")), 2));
    ASSERT_TRUE(asset.SetExifDate(Day(2020, 1, 2), 2));
    EXPECT_TRUE(asset.ForgetScannedMetadata());
    EXPECT_FALSE(asset.GetMetadataValue(120, value, 3));
    CDBTimestamp date = Day(2000, 1, 1);
    EXPECT_TRUE(asset.GetExifDate(date, 3));
    EXPECT_EQ(FileTimeToU64(date.GetFileTime()), 0u);
    EXPECT_FALSE(asset.GetExifDate(date, 1));  // not known: asked of the catalog, which has none

    // The catalog update writes the record and says whether it did; an excluded item answers true
    // and sends nothing.
    asset.SetRating(2, 2);
    EXPECT_TRUE(asset.UpdateCatalog(false, false));
    EXPECT_EQ(data.catalog.rows[data.folder.Path("a.jpg")].rating, 2);
    std::ofstream(data.folder.root / "n.jpg") << "n";
    CAsset fresh(data.manager, data.folder.Path("n.jpg"), data.parent);
    EXPECT_FALSE(fresh.UpdateCatalog(false, false));  // not catalogued, not to be added: nothing written
    EXPECT_EQ(data.catalog.rows.count(data.folder.Path("n.jpg")), 0u);
    EXPECT_TRUE(fresh.UpdateCatalog(true, false));
    EXPECT_EQ(data.catalog.rows.count(data.folder.Path("n.jpg")), 1u);
    auto excluded = std::make_shared<CFileFolder>(data.manager, data.folder.Path());
    excluded->SetExcludedCache(true);
    CAsset hidden(data.manager, data.folder.Path("x.jpg"), excluded);
    const int requests = data.catalog.requests;
    EXPECT_TRUE(hidden.UpdateCatalog(true, true));
    EXPECT_EQ(data.catalog.requests, requests);
}

// One thread moves an asset back and forth while another reads where it is: every read sees one
// whole place, the path and the name of the same move.
TEST(CAsset, ReadersSeeWholeMoves) {
    FieldData data;
    CAsset& asset = data.asset;
    fs::create_directories(data.folder.root / "sub");
    auto sub = std::make_shared<CFileFolder>(data.manager, data.folder.Path("sub"));
    const std::wstring places[] = {data.folder.Path("a.jpg"), data.folder.Path("sub/long-name-of-the-moved-file.jpg")};
    std::atomic<bool> done{false};
    std::thread mover([&] {
        for (int i = 0; i < 2000; ++i) asset.SetPath(places[i % 2 == 0 ? 1 : 0], i % 2 == 0 ? sub : data.parent);
        done = true;
    });
    int mismatches = 0;
    while (!done) {
        const std::wstring path = asset.GetPath();
        if (path != places[0] && path != places[1]) ++mismatches;
        const std::wstring name = asset.GetName(), folder = asset.GetFolderPath();
        if (name != L"a.jpg" && name != L"long-name-of-the-moved-file.jpg") ++mismatches;
        if (folder != data.folder.Path() && folder != data.folder.Path("sub")) ++mismatches;
        asset.IsExcluded();
    }
    mover.join();
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(asset.GetPath(), places[0]);

    // The same through a file item that the data manager renames meanwhile: the item's asset
    // is always the one asset, at one of the two paths.
    std::ofstream(data.folder.root / "g.jpg") << "g";
    const std::wstring names[] = {data.folder.Path("g.jpg"), data.folder.Path("h.jpg")};
    const DirEntryRefCountPtr item = data.manager.GetDirEntry(names[0]);
    ASSERT_FALSE(item.IsNull());
    const std::shared_ptr<CAsset> one = item->GetAsset();
    done = false;
    std::thread renamer([&] {
        for (int i = 0; i < 500; ++i) data.manager.RenameCachedItems(names[i % 2], names[(i + 1) % 2], false);
        done = true;
    });
    while (!done) {
        const std::shared_ptr<CAsset> now = item->GetAsset();
        const std::wstring path = now->GetPath();
        if (now != one || (path != names[0] && path != names[1])) ++mismatches;
    }
    renamer.join();
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(item->GetAsset()->GetPath(), names[0]);
    item->DetachFromDataManager();
}

}  // namespace
}  // namespace AssetTest_cpp
