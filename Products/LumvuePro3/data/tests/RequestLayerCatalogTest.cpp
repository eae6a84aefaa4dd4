// The asset store's and the category model's requests, once over the in-memory catalog and once
// through the request layer over a real catalog in a temporary folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <chrono>
#include <filesystem>
#include <future>
#include <map>
#include <mutex>
#include <thread>
#include <tuple>
#include <type_traits>

#include "Catalog/connection/DBMaintenanceInterface.h"
#include "Catalog/requests/RequestLayer.h"
#include "Catalog/tables/CatalogStrings.h"
#include "Data/CategoryModel.h"
#include "Data/DataManager.h"
#include "Data/DataManagerHooks.h"
#include "Data/RequestLayerCatalog.h"
#include "Data/Thumbnails.h"
#include "FakeCatalog.h"
#include "Foundation/ResourceModule.h"

namespace fs = std::filesystem;

namespace {

struct CountingHandlers : CNotificationHandlers {
    std::atomic<int> handled{0};
    int Handle(CNotification*) override {
        ++handled;
        return 1;
    }
};

// What a test needs of a catalog: the seam, and records made in it.
struct FakeBackend {
    FakeCatalog fake;
    ICatalog& Catalog() { return fake; }
    std::wstring Path() const { return L"/cat/a"; }
    int64_t Folder() {
        CDBFolderRec folder;
        EXPECT_EQ(fake.GetFolderInfo(1, 0, L"p", true, false, folder), 513);
        return folder.ID;
    }
    int64_t Asset(int64_t, const std::wstring& name) { return fake.AddAssetRecord(L"/p", name); }
    int64_t Category(const std::wstring& name) { return fake.AddCategoryRecord(0, name); }
};

struct RealBackend {
    // The catalog in a folder of its own: a restore stages beside the catalog, and the runs of this
    // test at other thread counts restore at the same time.
    RealBackend()
        : home(fs::temp_directory_path() / ("lumvue-rlc-" + std::to_string(::getpid()) + "-" + std::to_string(++made))),
          folder(home / "catalog") {
        fs::remove_all(home);
        fs::create_directories(home);
        // A new catalog names its tables' fields with the catalog's texts.
        static ResourceModule* const strings = [] {
            auto* module = new ResourceModule;
            AddCatalogStrings(*module);
            return module;
        }();
        saved = GetDefaultResourceModule();
        SetDefaultResourceModule(strings);
        EXPECT_EQ(layer.Start(&handlers), 1);
        catalog = std::make_unique<CRequestLayerCatalog>(layer.Requests(), folder.wstring());
        EXPECT_EQ(catalog->CreateCatalog(folder.wstring()), 513);
    }
    ~RealBackend() {
        catalog.reset();
        layer.Stop();
        std::error_code ec;
        fs::remove_all(home, ec);
        SetDefaultResourceModule(saved);
    }
    ICatalog& Catalog() { return *catalog; }
    std::wstring Path() const { return folder.wstring(); }
    int64_t Folder() {
        CDBFolderRootRec root;
        root.Name = root.DiscID = L"Photos";
        root.RootType = L"Local";
        EXPECT_EQ(catalog->AddFolderRoot(root), 513);
        CDBFolderRec top, child;
        EXPECT_EQ(catalog->GetFolderInfo(root.ID, 0, L"\\", false, false, top), 513);
        EXPECT_EQ(catalog->GetFolderInfo(root.ID, top.ID, L"p", true, false, child), 513);
        return child.ID;
    }
    int64_t Asset(int64_t folderID, const std::wstring& name) {
        if (fileType == 0) {
            EXPECT_EQ(catalog->AddFileType(L"JPEG", L"lvjpg", {}, fileType), 513);
        }
        CDBAssetRec asset;
        asset.FolderID = folderID;
        asset.FileTypeID = fileType;
        asset.Name = name;
        int64_t id = 0;
        EXPECT_EQ(catalog->AddAsset(asset, id), 513);
        return id;
    }
    int64_t Category(const std::wstring& name) {
        if (top == 0) {
            CDBCategoryRootRec root;
            root.Name = L"People";
            EXPECT_EQ(catalog->AddCategoryRoot(root, top, true), 513);
            rootID = root.ID;
        }
        CDBCategoryRec category;
        category.Name = name;
        int64_t id = 0;
        EXPECT_EQ(catalog->AddCategory(rootID, top, 0, category, id), 513);
        return id;
    }

    static inline int made = 0;
    const ResourceModule* saved = nullptr;
    fs::path home, folder;  // home holds the catalog folder and what the tests put beside it
    CountingHandlers handlers;
    RequestLayer layer{{nullptr, 10, std::chrono::milliseconds(0), 32, std::chrono::seconds(10),
                        std::chrono::milliseconds(300)}};
    std::unique_ptr<CRequestLayerCatalog> catalog;
    int64_t fileType = 0, top = 0, rootID = 0;
};

template <class Backend>
class CatalogRequestsTest : public ::testing::Test {
protected:
    Backend backend;
    CAssetStore store{backend.Catalog(), nullptr, backend.Path()};
};

using Backends = ::testing::Types<FakeBackend, RealBackend>;
TYPED_TEST_SUITE(CatalogRequestsTest, Backends);

TYPED_TEST(CatalogRequestsTest, AssetsByFolderAndName) {
    CAssetStore& store = this->store;
    const int64_t folder = this->backend.Folder();
    const int64_t asset = this->backend.Asset(folder, L"a.jpg");
    ASSERT_NE(asset, 0);

    int64_t id = 0;
    int32_t found = 0;
    EXPECT_EQ(store.GetAssetID(folder, L"a.jpg", 0, id, found), 513);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(id, asset);
    CDBAssetRec record;
    ASSERT_TRUE(store.GetAssetInfo(asset, record));
    EXPECT_EQ(record.Name, L"a.jpg");

    // A rename is in the catalog when the call returns.
    ASSERT_TRUE(store.RenameAsset(asset, L"b.jpg"));
    CDBAssetRec renamed;
    ASSERT_TRUE(store.GetAssetInfo(asset, renamed));
    EXPECT_EQ(renamed.Name, L"b.jpg");
    EXPECT_EQ(store.GetAssetID(folder, L"b.jpg", 0, id, found), 513);
    EXPECT_EQ(id, asset);

    // A failure is the catalog's status, never success.
    EXPECT_TRUE(store.DeleteAsset(asset));
    EXPECT_NE(store.GetAssetID(folder, L"b.jpg", 0, id, found), 513);
    EXPECT_EQ(found, 0);
    EXPECT_FALSE(store.GetAssetInfo(asset, renamed));
}

TYPED_TEST(CatalogRequestsTest, CategoriesOfAnAsset) {
    ICatalog& catalog = this->backend.Catalog();
    const int64_t folder = this->backend.Folder();
    const int64_t first = this->backend.Asset(folder, L"a.jpg"), second = this->backend.Asset(folder, L"b.jpg");
    const int64_t friends = this->backend.Category(L"Friends"), family = this->backend.Category(L"Family");
    CCategoryModel model(catalog, nullptr);

    CDBCategoryRec record;
    ASSERT_EQ(model.GetCategoryInfo(friends, record), 1);
    EXPECT_EQ(record.Name, L"Friends");

    ASSERT_EQ(catalog.AddAssetsToCategory(friends, {first, second}, false), 513);
    ASSERT_EQ(catalog.AddAssetsToCategory(family, {first}, false), 513);
    std::vector<int64_t> categories;
    ASSERT_EQ(catalog.GetAssetCategories(first, categories), 513);
    std::sort(categories.begin(), categories.end());
    std::vector<int64_t> both{friends, family};
    std::sort(both.begin(), both.end());
    EXPECT_EQ(categories, both);

    ASSERT_EQ(catalog.RemoveAssetsFromCategory(friends, {first}), 513);
    ASSERT_EQ(catalog.GetAssetCategories(first, categories), 513);
    EXPECT_EQ(categories, std::vector<int64_t>{family});
    ASSERT_EQ(catalog.UncategorizeAssets({first, second}, false), 513);
    ASSERT_EQ(catalog.GetAssetCategories(second, categories), 513);
    EXPECT_TRUE(categories.empty());
}

TYPED_TEST(CatalogRequestsTest, HoldsAndFileTypes) {
    CAssetStore& store = this->store;
    // One hold at a time; requests run through it meanwhile.
    ASSERT_TRUE(store.LockCatalog());
    EXPECT_EQ(store.GetBoundHold(), kHoldFirst);
    EXPECT_FALSE(store.LockCatalog());
    const int64_t type = store.AddFileType(L"Portable", L"lvpng,lvpn2", {});
    EXPECT_NE(type, 0);
    EXPECT_TRUE(store.UnlockCatalog());
    EXPECT_EQ(store.GetBoundHold(), 0);
    EXPECT_FALSE(store.UnlockCatalog());

    EXPECT_EQ(store.FindFileTypeByExtension(L"lvpn2"), type);
    EXPECT_EQ(store.FindFileTypeByExtension(L"lvpn"), 0);  // a whole item of the list only
}

TYPED_TEST(CatalogRequestsTest, ThumbnailRecords) {
    CAssetStore& store = this->store;
    ICatalog& catalog = this->backend.Catalog();
    const int64_t asset = this->backend.Asset(this->backend.Folder(), L"a.jpg");
    bool exists = true;
    EXPECT_EQ(store.DoesThumbnailExist(asset, exists), 513);
    EXPECT_FALSE(exists);

    CDBThumbnailRec small;
    small.AssetID = asset;
    small.ThumbDefnID = 1;
    small.Width = 4;
    small.Height = 3;
    const uint8_t bytes[] = {1, 2, 3, 4, 5};
    small.SetData(bytes, sizeof bytes);
    ASSERT_EQ(catalog.SetThumbnailInfo(small), 513);
    EXPECT_EQ(store.DoesThumbnailExist(asset, exists), 513);
    EXPECT_TRUE(exists);
    CDBThumbnailRec read;
    ASSERT_TRUE(store.GetThumbnailRecord(asset, false, read));
    EXPECT_EQ(read.Width, 4);
    ASSERT_EQ(read.GetDataSize(), sizeof bytes);
    EXPECT_EQ(read.GetData()[4], 5);

    EXPECT_TRUE(store.DeleteThumbnails(asset));
    EXPECT_EQ(store.DoesThumbnailExist(asset, exists), 513);
    EXPECT_FALSE(exists);
}

// An asset's two thumbnails in one request: both kinds are stored, and a second pair replaces
// both.
TYPED_TEST(CatalogRequestsTest, AThumbnailPairStoresAndReplacesBothKinds) {
    CAssetStore& store = this->store;
    ICatalog& catalog = this->backend.Catalog();
    const int64_t asset = this->backend.Asset(this->backend.Folder(), L"a.jpg");
    const auto record = [&](int64_t kind, int32_t width, uint8_t mark) {
        CDBThumbnailRec r;
        r.AssetID = asset;
        r.ThumbDefnID = kind;
        r.Width = width;
        r.Height = width / 2;
        const uint8_t bytes[] = {mark, 2, 3};
        r.SetData(bytes, sizeof bytes);
        return r;
    };
    for (const auto& [largeWidth, smallWidth, mark] : {std::tuple{320, 160, uint8_t(7)}, {640, 200, uint8_t(9)}}) {
        CDBThumbnailRec large = record(2, largeWidth, mark), small = record(1, smallWidth, mark + 1);
        ASSERT_EQ(catalog.SetThumbnailPair(large, small), 513);
        for (const auto& [isLarge, width, first] :
             {std::tuple{true, largeWidth, mark}, {false, smallWidth, uint8_t(mark + 1)}}) {
            CDBThumbnailRec read;
            ASSERT_TRUE(store.GetThumbnailRecord(asset, isLarge, read)) << isLarge;
            EXPECT_EQ(read.Width, width) << isLarge;
            ASSERT_EQ(read.GetDataSize(), 3u) << isLarge;
            EXPECT_EQ(read.GetData()[0], first) << isLarge;
        }
    }
}

std::vector<std::wstring> SortedNames(const AssetRecordList& records) {
    std::vector<std::wstring> names;
    for (const auto& record : records) names.push_back(record ? record->Name : L"(null)");
    std::sort(names.begin(), names.end());
    return names;
}

// A streamed query's batches as they came: the names, the statuses, how many were final, and
// whether any came on the caller's thread.
struct StreamLog {
    std::mutex lock;
    std::condition_variable ended;
    std::vector<std::wstring> names;
    std::vector<int32_t> statuses;
    int finals = 0, calls = 0;
    bool onCaller = false;
    bool done = false;

    AssetBatchCallback Callback(int stopAfter = 0) {
        const std::thread::id caller = std::this_thread::get_id();
        return [this, caller, stopAfter](int32_t status, int32_t, AssetRecordList& records, bool final) {
            std::lock_guard guard(lock);
            ++calls;
            onCaller = onCaller || std::this_thread::get_id() == caller;
            statuses.push_back(status);
            for (const auto& record : records) names.push_back(record->Name);
            const bool stop = stopAfter != 0 && calls >= stopAfter;
            if (final) ++finals;
            if (final || stop) {
                done = true;
                ended.notify_all();
            }
            return stop;
        };
    }
    bool Wait() {
        std::unique_lock guard(lock);
        return ended.wait_for(guard, std::chrono::seconds(20), [&] { return done; });
    }
};

// Lists and searches: each query answers the same assets from the fake and from the real catalog,
// at once and streamed.
TYPED_TEST(CatalogRequestsTest, AssetQueries) {
    ICatalog& catalog = this->backend.Catalog();
    const int64_t folder = this->backend.Folder();
    const int64_t a = this->backend.Asset(folder, L"a.jpg"), b = this->backend.Asset(folder, L"b.jpg"),
                  c = this->backend.Asset(folder, L"c.jpg");
    const int64_t friends = this->backend.Category(L"Friends"), family = this->backend.Category(L"Family");
    ASSERT_EQ(catalog.AddAssetsToCategory(friends, {a, b}, false), 513);
    ASSERT_EQ(catalog.AddAssetsToCategory(family, {c}, false), 513);

    using Names = std::vector<std::wstring>;
    using IDs = std::vector<int64_t>;
    const struct Case {
        const char* what;
        IDs folders, categories, assets;
        Names names;
    } cases[] = {
        {"the whole catalog", {}, {}, {}, {L"a.jpg", L"b.jpg", L"c.jpg"}},
        {"one folder", {folder}, {}, {}, {L"a.jpg", L"b.jpg", L"c.jpg"}},
        {"one category", {}, {friends}, {}, {L"a.jpg", L"b.jpg"}},
        {"assets by ID", {}, {}, {c, a}, {L"a.jpg", L"c.jpg"}},
        {"a category narrowed by IDs", {}, {friends}, {b, c}, {L"b.jpg"}},
    };
    for (const Case& test : cases) {
        AssetQuery query;
        query.folderIDs = test.folders;
        query.categoryIDs = test.categories;
        query.ids = test.assets;
        AssetRecordList records;
        ASSERT_EQ(catalog.GetAssetList(query, records), 513) << test.what;
        EXPECT_EQ(SortedNames(records), test.names) << test.what;

        StreamLog log;
        ASSERT_EQ(catalog.StreamAssetQuery(query, log.Callback()), 513) << test.what;
        ASSERT_TRUE(log.Wait()) << test.what;
        std::lock_guard guard(log.lock);
        std::sort(log.names.begin(), log.names.end());
        EXPECT_EQ(log.names, test.names) << test.what;
        EXPECT_EQ(log.finals, 1) << test.what;
        EXPECT_EQ(log.statuses, std::vector<int32_t>(size_t(log.calls), 513)) << test.what;
    }

    const struct Categorised {
        const char* what;
        std::vector<int64_t> assets;
        bool any;
    } flags[] = {{"none", {}, false}, {"one of two", {a, c}, true}, {"after uncategorising", {a}, false}};
    for (const Categorised& test : flags) {
        if (test.what == std::string("after uncategorising")) {
            ASSERT_EQ(catalog.UncategorizeAssets({a}, false), 513);
        }
        CDBIDVector ids;
        for (int64_t id : test.assets) ids.Add(id);
        bool any = !test.any;
        ASSERT_EQ(catalog.AreAssetsInCategories(ids, any), 513) << test.what;
        EXPECT_EQ(any, test.any) << test.what;
    }

    // One flag per asset, in the order asked: a is uncategorised now, b is a friend, c family.
    const struct Match {
        const char* what;
        std::vector<int64_t> categories;
        int32_t mode;
        std::vector<int32_t> flags;
    } matches[] = {
        {"any of one", {friends}, 0, {0, 0, 1}},
        {"any of two", {friends, family}, 0, {1, 0, 1}},
        {"all of two", {friends, family}, 0x4, {0, 0, 0}},
        {"the uncategorised", {}, 0x8, {0, 1, 0}},
    };
    for (const Match& test : matches) {
        std::vector<int32_t> answer;
        ASSERT_EQ(catalog.MatchAssetCategories({c, a, b}, test.categories, test.mode, answer), 513) << test.what;
        EXPECT_EQ(answer, test.flags) << test.what;
    }
}

// Category statuses and announcements, and thumbnails by key and by size: the same answers from
// the fake and the real catalog.
TYPED_TEST(CatalogRequestsTest, CategoryStatusesAndThumbnailSizes) {
    ICatalog& catalog = this->backend.Catalog();
    const int64_t folder = this->backend.Folder();
    const int64_t a = this->backend.Asset(folder, L"a.jpg"), b = this->backend.Asset(folder, L"b.jpg"),
                  c = this->backend.Asset(folder, L"c.jpg");
    const int64_t friends = this->backend.Category(L"Friends"), family = this->backend.Category(L"Family"),
                  empty = this->backend.Category(L"Empty");
    ASSERT_EQ(catalog.AddAssetsToCategory(friends, {a, b}, false), 513);
    ASSERT_EQ(catalog.AddAssetsToCategory(family, {a}, false), 513);

    const struct Status {
        const char* what;
        std::vector<int64_t> assets;
        int32_t some, all;
        std::vector<CategoryStatusEntry> entries;  // by category ID
    } statuses[] = {
        {"both categories hold the one", {a}, 0, 2, {{friends, 2}, {family, 2}}},
        {"one holds both, one holds one of them", {a, b}, 1, 1, {{friends, 2}, {family, 1}}},
        {"none holds it", {c}, 0, 0, {}},
    };
    for (const Status& test : statuses) {
        int32_t some = -1, all = -1;
        ASSERT_EQ(catalog.GetCategoryStatusList(0, test.assets, some, all), 513) << test.what;
        EXPECT_EQ(some, test.some) << test.what;
        EXPECT_EQ(all, test.all) << test.what;
        std::vector<CategoryStatusEntry> entries;
        ASSERT_EQ(catalog.GetCategoryStatusEntries(0, test.assets, entries), 513) << test.what;
        std::sort(entries.begin(), entries.end(), [](auto& x, auto& y) { return x.category < y.category; });
        std::vector<CategoryStatusEntry> expected = test.entries;
        std::sort(expected.begin(), expected.end(), [](auto& x, auto& y) { return x.category < y.category; });
        EXPECT_EQ(entries, expected) << test.what;
    }
    EXPECT_EQ(catalog.AnnounceCategory(friends), 513);
    EXPECT_EQ(catalog.AnnounceCategory(empty), 513);

    const uint8_t small[] = {1, 2, 3}, large[] = {1, 2, 3, 4, 5, 6, 7};
    for (const auto& [asset, kind, bytes, size] :
         {std::tuple{a, 1, small, sizeof small}, std::tuple{a, 2, large, sizeof large}, std::tuple{b, 1, small, sizeof small}}) {
        CDBThumbnailRec thumbnail;
        thumbnail.AssetID = asset;
        thumbnail.ThumbDefnID = kind;
        thumbnail.Width = 2;
        thumbnail.Height = 1;
        thumbnail.SetData(bytes, size);
        ASSERT_EQ(catalog.SetThumbnailInfo(thumbnail), 513);
    }
    const struct ByKey {
        int64_t asset, key;
        bool found;
        size_t size;
    } keys[] = {{a, 1, true, sizeof small}, {a, 2, true, sizeof large}, {c, 1, false, 0}};
    for (const ByKey& test : keys) {
        CDBThumbnailRec read;
        const int32_t status = catalog.GetThumbnailInfoByKey(test.asset, test.key, read);
        EXPECT_EQ(status == 513, test.found) << test.asset << "/" << test.key;
        if (test.found) {
            EXPECT_EQ(read.GetDataSize(), test.size) << test.asset << "/" << test.key;
        }
    }
    double total = 0;
    ASSERT_EQ(catalog.GetTotalThumbnailSize(total), 513);
    EXPECT_EQ(total, double(2 * sizeof small + sizeof large));
    std::vector<ThumbnailSizeItem> sizes{{a, 0}, {b, 10}, {c, 0}};
    ASSERT_EQ(catalog.GetThumbnailSizes(sizes), 513);
    EXPECT_EQ(sizes[0].size, double(sizeof small + sizeof large));
    EXPECT_EQ(sizes[1].size, 10.0 + sizeof small);  // added to what the item had
    EXPECT_EQ(sizes[2].size, 0.0);
}

// Sync devices and their joined assets: added, renamed, listed and deleted alike in both catalogs.
TYPED_TEST(CatalogRequestsTest, SyncDevicesAndTheirAssets) {
    ICatalog& catalog = this->backend.Catalog();
    const int64_t folder = this->backend.Folder();
    const int64_t a = this->backend.Asset(folder, L"a.jpg"), b = this->backend.Asset(folder, L"b.jpg");
    const auto names = [&] {
        std::vector<std::unique_ptr<CDBSyncDeviceRec>> devices;
        EXPECT_EQ(catalog.GetSyncDeviceList(devices), 513);
        std::vector<std::wstring> out;
        for (const auto& device : devices) out.push_back(device->Name + L"|" + device->DeviceIdent);
        std::sort(out.begin(), out.end());
        return out;
    };
    CDBSyncDeviceRec phone, tablet;
    phone.Name = L"Phone";
    phone.DeviceIdent = L"usb:1";
    tablet.Name = L"Tablet";
    tablet.DeviceIdent = L"usb:2";
    ASSERT_EQ(catalog.AddSyncDevice(phone), 513);
    ASSERT_EQ(catalog.AddSyncDevice(tablet), 513);
    EXPECT_NE(phone.ID, tablet.ID);
    phone.Name = L"Old phone";
    ASSERT_EQ(catalog.EditSyncDevice(phone), 513);
    EXPECT_EQ(names(), (std::vector<std::wstring>{L"Old phone|usb:1", L"Tablet|usb:2"}));

    std::vector<int64_t> joinIDs;
    for (const auto& [device, asset] : {std::pair{phone.ID, a}, std::pair{phone.ID, b}, std::pair{tablet.ID, a}}) {
        CDBJoinSyncDeviceAssetRec join;
        join.SyncDeviceID = device;
        join.AssetID = asset;
        join.DeviceFilePath = L"/dcim/" + std::to_wstring(asset);
        ASSERT_EQ(catalog.AddJoinSyncDeviceAsset(join), 513);
        joinIDs.push_back(join.ID);
    }
    ASSERT_EQ(catalog.DeleteJoinSyncDeviceAsset(joinIDs[0]), 513);
    const struct Joined {
        int64_t device;
        std::vector<int64_t> assets;
    } joined[] = {{phone.ID, {b}}, {tablet.ID, {a}}, {tablet.ID + phone.ID + 100, {}}};
    for (const Joined& test : joined) {
        std::vector<CDBJoinSyncDeviceAssetRec> joins;
        ASSERT_EQ(catalog.GetJoinSyncDeviceAssetListBySyncDevice(test.device, joins), 513) << test.device;
        std::vector<int64_t> assets;
        for (const auto& join : joins) assets.push_back(join.AssetID);
        EXPECT_EQ(assets, test.assets) << test.device;
    }

    ASSERT_EQ(catalog.DeleteSyncDevice(tablet.ID), 513);
    EXPECT_EQ(names(), std::vector<std::wstring>{L"Old phone|usb:1"});
    EXPECT_NE(catalog.DeleteSyncDevice(tablet.ID), 513);  // gone: the catalog's refusal
}

// A streamed search that the callback stops sends nothing more, and one of many assets comes in
// several batches from the layer's thread, in the catalog's order.
TYPED_TEST(CatalogRequestsTest, StreamedSearchInBatches) {
    StreamLog whole, stopped;
    {
        TypeParam backend;
        if constexpr (std::is_same_v<TypeParam, FakeBackend>) backend.fake.streamBatch = 100;
        const int64_t folder = backend.Folder();
        for (int i = 0; i < 250; ++i) backend.Asset(folder, L"s" + std::to_wstring(1000 + i) + L".jpg");
        ICatalog& catalog = backend.Catalog();
        ASSERT_EQ(catalog.StreamAssetQuery(AssetQuery{}, whole.Callback()), 513);
        ASSERT_TRUE(whole.Wait());
        ASSERT_EQ(catalog.StreamAssetQuery(AssetQuery{}, stopped.Callback(1)), 513);
        ASSERT_TRUE(stopped.Wait());
    }  // the catalog gone, no stream runs on
    EXPECT_EQ(whole.names.size(), 250u);
    EXPECT_TRUE(std::is_sorted(whole.names.begin(), whole.names.end()));
    EXPECT_GE(whole.calls, 3);
    EXPECT_EQ(whole.finals, 1);
    EXPECT_FALSE(whole.onCaller);
    EXPECT_EQ(stopped.calls, 1);
    EXPECT_EQ(stopped.finals, 0);
}

// A catalog is never made from an empty or relative path (an empty one once made a catalog in
// the root folder): the catalog's refusal comes back, and nothing is made in the working folder.
// The catalog's scan state word as the scan reads it: each bit the catalog sets for a case is
// the bit the scan acts on for that case, and each switch of the request reaches the check it
// is routed to (embedded data to the EXIF-scanned flag, import EXIF to thumbnail definition 1).
TEST(RequestLayerCatalog, ScanStateBitsMeanToTheScanWhatTheCatalogMeans) {
    RealBackend backend;
    ICatalog& catalog = backend.Catalog();
    const int64_t folder = backend.Folder();
    ASSERT_NE(backend.Asset(folder, L"first.jpg"), 0);  // makes the file type
    CDBTimestamp scanned;
    scanned.SetValue(133000000000000000ull);
    // An asset scanned at `scanned`, of 1600 x 1200, with thumbnails of definitions 1 and 2 of
    // the given sizes (0: none).
    auto asset = [&](const std::wstring& name, int32_t first, int32_t second) {
        CDBAssetRec rec;
        rec.FolderID = folder;
        rec.FileTypeID = backend.fileType;
        rec.Name = name;
        rec.FileModified = rec.LastScanComplete = scanned;
        rec.Width = 1600;
        rec.Height = 1200;
        int64_t id = 0;
        EXPECT_EQ(catalog.AddAsset(rec, id), 513);
        for (auto [definition, side] : {std::pair{int64_t(1), first}, {int64_t(2), second}}) {
            if (!side) continue;
            CDBThumbnailRec thumb;
            thumb.AssetID = id;
            thumb.ThumbDefnID = definition;
            thumb.Width = side;
            thumb.Height = side * 3 / 4;
            const uint8_t bytes[] = {1, 2, 3};
            thumb.SetData(bytes, sizeof bytes);
            EXPECT_EQ(catalog.SetThumbnailInfo(thumb), 513);
        }
    };
    asset(L"unthumbed.jpg", 0, 0);
    asset(L"small.jpg", 40, 0);
    asset(L"second-small.jpg", 160, 40);
    asset(L"served.jpg", 160, 160);

    enum Switch { kShown = 1, kImportExif = 2, kEmbeddedData = 4 };
    const struct Case {
        const char* what;
        int64_t folder;
        const wchar_t* name;
        int64_t modifiedLater;  // 100-ns units after the scan
        int switches;
        uint16_t state;
    } cases[] = {
        {"no folder", 0, L"a.jpg", 0, 0, 0x4},
        {"not catalogued: make and write", folder, L"missing.jpg", 0, 0, kStateWrite},
        {"changed since its scan: make", folder, L"unthumbed.jpg", 10000000, 0, kStateMake},
        {"catalogued and unchanged, thumbnails not shown", folder, L"unthumbed.jpg", 0, kImportExif, 0},
        {"embedded data wants the EXIF scan", folder, L"unthumbed.jpg", 0, kEmbeddedData, kStateMake},
        {"no thumbnail of definition 1: make", folder, L"unthumbed.jpg", 0, kShown | kImportExif, kStateMake},
        {"definition 1 too small: whole picture", folder, L"small.jpg", 0, kShown | kImportExif, kStateFullDecode},
        {"definition 2 off the box: stored route", folder, L"second-small.jpg", 0, kShown | kImportExif, kStateStored},
        {"definition 1 not asked: the missing definition 2 decides", folder, L"small.jpg", 0, kShown, kStateMake},
        {"both serve", folder, L"served.jpg", 0, kShown | kImportExif, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDBAssetRec rec;
        rec.FolderID = c.folder;
        rec.Name = c.name;
        rec.FileModified.SetValue(scanned.GetValue() + uint64_t(c.modifiedLater));
        ScanInfoRequest request;
        request.thumbnailsShown = c.switches & kShown;
        request.importExif = c.switches & kImportExif;
        request.embeddedData = c.switches & kEmbeddedData;
        request.thumbnailWidth = 160;
        request.thumbnailHeight = 120;
        ASSERT_EQ(catalog.GetScanInfo({&rec}, request), 513);
        EXPECT_EQ(rec.UpdateStatus, c.state);
    }
}

TEST(RequestLayerCatalog, NoCatalogAtAnEmptyOrRelativePath) {
    RealBackend backend;
    const fs::path cwd = fs::current_path();
    fs::create_directories(backend.folder / "work");
    fs::current_path(backend.folder / "work");
    for (const std::wstring path : {L"", L"relative", L"./here"}) {
        EXPECT_EQ(backend.catalog->CreateCatalog(path), CDBS_BAD_FOLDER_PATH);
        CRequestLayerCatalog other(backend.layer.Requests(), path);
        int64_t count = -1;
        EXPECT_EQ(other.GetThumbnailCount(count), CDBS_BAD_FOLDER_PATH);
    }
    EXPECT_TRUE(fs::is_empty(backend.folder / "work"));
    fs::current_path(cwd);
}

// The uppermost excluded folders of every root, and a folder rebound into another root at its own
// path there (the in-memory catalog keeps no folder tree, so the real one alone).
TEST(RequestLayerCatalog, ExclusionPathsAndRebinding) {
    RealBackend backend;
    CRequestLayerCatalog& catalog = *backend.catalog;
    const auto root = [&](const std::wstring& name) {
        CDBFolderRootRec record;
        record.Name = record.DiscID = name;
        record.RootType = L"Local";
        EXPECT_EQ(catalog.AddFolderRoot(record), 513);
        CDBFolderRec top;
        EXPECT_EQ(catalog.GetFolderInfo(record.ID, 0, L"\\", false, false, top), 513);
        return std::pair{record.ID, top.ID};
    };
    const auto [photos, photosTop] = root(L"Photos");
    const auto [other, otherTop] = root(L"Other");
    CDBFolderRec open, trips, summer, kept;
    ASSERT_EQ(catalog.GetFolderInfo(photos, photosTop, L"open", true, false, open), 513);
    std::vector<std::wstring> paths{L"stale"};
    ASSERT_EQ(catalog.GetExclusionPaths(paths), 513);
    EXPECT_TRUE(paths.empty());
    // An excluded folder hides the ones below it; each root gives its own.
    ASSERT_EQ(catalog.GetFolderInfo(photos, photosTop, L"trips", true, true, trips), 513);
    ASSERT_EQ(catalog.GetFolderInfo(photos, trips.ID, L"summer", true, true, summer), 513);
    ASSERT_EQ(catalog.GetFolderInfo(other, otherTop, L"kept", true, true, kept), 513);
    std::wstring tripsPath, keptPath;
    ASSERT_EQ(catalog.GetFolderPath(trips.ID, tripsPath), 513);
    ASSERT_EQ(catalog.GetFolderPath(kept.ID, keptPath), 513);
    ASSERT_EQ(catalog.GetExclusionPaths(paths), 513);
    std::sort(paths.begin(), paths.end());
    std::vector<std::wstring> expected{tripsPath, keptPath};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(paths, expected);

    // Rebound into the other root, the folder keeps its subtree and its path.
    ASSERT_EQ(catalog.RebindFolder(trips.ID, other), 513);
    CDBFolderRec moved, below;
    ASSERT_EQ(catalog.GetFolderInfoByID(trips.ID, moved), 513);
    EXPECT_EQ(moved.RootID, other);
    ASSERT_EQ(catalog.GetFolderInfoByID(summer.ID, below), 513);
    EXPECT_EQ(below.ParentID, trips.ID);
    std::wstring path;
    ASSERT_EQ(catalog.GetFolderPath(trips.ID, path), 513);
    EXPECT_EQ(path, tripsPath);
    EXPECT_NE(catalog.RebindFolder(0, other), 513);
}

// A folder without an older disc catalog has no version kind; the request still succeeds.
TEST(RequestLayerCatalog, NoDiscCatalogVersionInAnEmptyFolder) {
    RealBackend backend;
    fs::create_directories(backend.folder / "disc");
    int32_t kind = -1;
    EXPECT_EQ(backend.catalog->GetNorrithVersion((backend.folder / "disc").wstring(), kind), 513);
    EXPECT_EQ(kind, 0);
}

CDBTimestamp Day(int year, int month, int day, int hour = 0) {
    SYSTEMTIME time{};
    time.wYear = WORD(year);
    time.wMonth = WORD(month);
    time.wDay = WORD(day);
    time.wHour = WORD(hour);
    return CDBTimestamp(time);
}

// The stored description of each day: added, read by date and by ID, edited, updated by date
// (which adds a missing day), listed whole and by range, and deleted both ways. The in-memory
// catalog keeps no days, so the real one alone.
TEST(RequestLayerCatalog, CalendarDays) {
    RealBackend backend;
    CRequestLayerCatalog& catalog = *backend.catalog;
    CDBDateInfoRec first;
    first.Date = CDBDate(Day(2021, 3, 4, 15));  // any time of the day names the day
    first.Description = L"Spring";
    ASSERT_EQ(catalog.AddDateInfo(first), 513);
    ASSERT_NE(first.ID, 0);

    CDBDateInfoRec read;
    ASSERT_EQ(catalog.GetDateInfoByDate(Day(2021, 3, 4, 9), read), 513);
    EXPECT_EQ(read.ID, first.ID);
    EXPECT_EQ(read.Description, L"Spring");
    read.Description = L"Early spring";
    ASSERT_EQ(catalog.EditDateInfo(read), 513);
    CDBDateInfoRec byID;
    ASSERT_EQ(catalog.GetDateInfoByID(first.ID, byID), 513);
    EXPECT_EQ(byID.Description, L"Early spring");

    // Updated by date: the day that has a record keeps its ID, a day without one gets one.
    CDBDateInfoRec update;
    update.Description = L"Rain";
    ASSERT_EQ(catalog.UpdateDateInfoByDate(Day(2021, 3, 4), update), 513);
    CDBDateInfoRec later;
    later.Description = L"Summer";
    ASSERT_EQ(catalog.UpdateDateInfoByDate(Day(2021, 7, 1, 12), later), 513);
    std::vector<CDBDateInfoRec> batch(1);
    batch[0].Date = CDBDate(Day(2022, 1, 1));
    batch[0].Description = L"New year";
    ASSERT_EQ(catalog.UpdateDateInfoRecs(batch), 513);

    const auto descriptions = [](const std::vector<CDBDateInfoRec>& days) {
        std::vector<std::wstring> out;
        for (const CDBDateInfoRec& day : days) out.push_back(day.Description);
        return out;
    };
    std::vector<CDBDateInfoRec> all;
    ASSERT_EQ(catalog.GetDateInfoList(all), 513);
    std::vector<std::wstring> names = descriptions(all);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"New year", L"Rain", L"Summer"}));

    const struct Range {
        CDBTimestamp from, to;
        std::vector<std::wstring> days;  // in date order
    } ranges[] = {
        {{}, {}, {L"Rain", L"Summer", L"New year"}},
        {Day(2021, 3, 4, 20), Day(2021, 7, 1), {L"Rain", L"Summer"}},  // whole days at both ends
        {Day(2021, 3, 5), {}, {L"Summer", L"New year"}},
        {Day(2023, 1, 1), Day(2023, 2, 1), {}},
    };
    for (const Range& range : ranges) {
        std::vector<CDBDateInfoRec> days;
        ASSERT_EQ(catalog.GetDateInfoListByDate(range.from, range.to, days), 513);
        EXPECT_EQ(descriptions(days), range.days) << range.from.FormatDate();
    }

    ASSERT_EQ(catalog.DeleteDateInfoByDate(Day(2021, 7, 1, 23)), 513);
    ASSERT_EQ(catalog.DeleteDateInfo(first.ID), 513);
    EXPECT_NE(catalog.GetDateInfoByID(first.ID, byID), 513);
    ASSERT_EQ(catalog.GetDateInfoList(all), 513);
    EXPECT_EQ(descriptions(all), std::vector<std::wstring>{L"New year"});
}

// The date statistics over the catalog's own date field: days and assets counted, the range,
// the next and previous dated days; the catalog's refusals come back unchanged.
TEST(RequestLayerCatalog, DateStatistics) {
    RealBackend backend;
    CRequestLayerCatalog& catalog = *backend.catalog;
    ClientID2DBFSFMap fields;
    vClientID2LookupListID lists;
    ASSERT_EQ(catalog.GetFieldSetFieldIDsOrderByClientID(fields, lists), 513);
    ASSERT_TRUE(fields.contains(18));
    DateFilter filter;
    filter.dateField = fields[18].dbID;

    int64_t assets = -1, dates = -1;
    ASSERT_EQ(catalog.GetDateCount(filter, assets, dates), 513);  // nothing dated yet
    EXPECT_EQ(assets, 0);
    EXPECT_EQ(dates, 0);

    const int64_t folder = backend.Folder();
    for (const auto& [name, when] : {std::pair{L"a.jpg", Day(2020, 5, 1, 8)}, std::pair{L"b.jpg", Day(2020, 5, 1, 18)},
                                     std::pair{L"c.jpg", Day(2020, 6, 2, 12)}}) {
        CDBAssetRec asset;
        ASSERT_EQ(catalog.GetAssetRecord(backend.Asset(folder, name), asset), 513);
        asset.CatalogDate = when;
        asset.ChangedMask[0] = AssetMask1::CatalogDate;
        ASSERT_EQ(catalog.EditAsset(asset), 513);
    }
    ASSERT_EQ(catalog.GetDateCount(filter, assets, dates), 513);
    EXPECT_EQ(assets, 3);
    EXPECT_EQ(dates, 2);

    CDBTimestamp first, last;
    ASSERT_EQ(catalog.GetDateRange(filter, first, last), 513);
    EXPECT_EQ(first, Day(2020, 5, 1, 8));
    EXPECT_EQ(last, Day(2020, 6, 2, 12));
    CDBTimestamp next, previous;
    ASSERT_EQ(catalog.GetNextDate(filter, Day(2020, 5, 2), next), 513);
    EXPECT_TRUE(CDBDate(next).IsSameDay(Day(2020, 6, 2)));
    ASSERT_EQ(catalog.GetPreviousDate(filter, Day(2020, 6, 1), previous), 513);
    EXPECT_TRUE(CDBDate(previous).IsSameDay(Day(2020, 5, 1)));
    EXPECT_EQ(catalog.GetNextDate(filter, Day(2021, 1, 1), next), CDBS_NOT_FOUND);

    DateFilter none;  // no date field: the catalog's refusal, never "not supported"
    EXPECT_EQ(catalog.GetDateCount(none, assets, dates), CDBS_INVALID_ARGUMENT);
    EXPECT_EQ(catalog.GetDateRange(none, first, last), CDBS_INVALID_ARGUMENT);
    EXPECT_EQ(catalog.GetPreviousDate(none, Day(2020, 6, 1), previous), CDBS_INVALID_ARGUMENT);
}

// The calendar's grouped counts over 200 made assets of two asset types on dates over three
// years: each grouping, with and without the type filter, holds every counted asset once, as
// the totals form and a count of the fixture say.
TEST(RequestLayerCatalog, GroupedDateCountsSumToTheTotals) {
    RealBackend backend;
    CRequestLayerCatalog& catalog = *backend.catalog;
    ClientID2DBFSFMap fields;
    vClientID2LookupListID lists;
    ASSERT_EQ(catalog.GetFieldSetFieldIDsOrderByClientID(fields, lists), 513);
    CDBAssetTypeRec image, media;
    image.Name = L"Image";
    media.Name = L"Media";
    ASSERT_EQ(catalog.AddAssetType(image), 513);
    ASSERT_EQ(catalog.AddAssetType(media), 513);
    int64_t jpeg = 0, movie = 0;
    ASSERT_EQ(catalog.AddFileType(L"JPEG", L"lvjpg", {}, jpeg), 513);
    ASSERT_EQ(catalog.AddFileType(L"Movie", L"lvmov", {}, movie), 513);
    ASSERT_EQ(catalog.AddFileTypeToAssetType(jpeg, image.ID), 513);
    ASSERT_EQ(catalog.AddFileTypeToAssetType(movie, media.ID), 513);

    const int64_t folder = backend.Folder();
    struct Made {
        bool media;
        SYSTEMTIME when;
    };
    std::vector<Made> made;
    for (int i = 0; i < 200; ++i) {
        CDBAssetRec asset;
        asset.FolderID = folder;
        asset.FileTypeID = i % 3 == 0 ? movie : jpeg;
        asset.Name = L"a" + std::to_wstring(i) + (i % 3 == 0 ? L".lvmov" : L".lvjpg");
        int64_t id = 0;
        ASSERT_EQ(catalog.AddAsset(asset, id), 513);
        ASSERT_EQ(catalog.GetAssetRecord(id, asset), 513);
        CDBTimestamp when = Day(2019, 1, 1, (i * 7) % 24);
        when.AddDays(uint32_t((i * 37) % 1096));  // 2019 to 2021, a leap February on the way
        asset.CatalogDate = when;
        asset.ChangedMask[0] = AssetMask1::CatalogDate;
        ASSERT_EQ(catalog.EditAsset(asset), 513);
        made.push_back({i % 3 == 0, when.GetSystemTime()});
    }

    const CDBTimestamp open;
    const struct {
        const char* name;
        std::vector<int64_t> types;
        bool images, media;
    } filters[] = {{"every type", {}, true, true},
                   {"images", {image.ID}, true, false},
                   {"media", {media.ID}, false, true},
                   {"images and media", {image.ID, media.ID}, true, true}};
    for (const auto& f : filters) {
        DateFilter filter;
        filter.dateField = fields[18].dbID;
        filter.assetTypes = f.types;
        int64_t assets = -1, dates = -1;
        ASSERT_EQ(catalog.GetDateCount(filter, assets, dates), 513) << f.name;
        std::map<int, int> byYear;
        int expected = 0;
        for (const Made& m : made)
            if (m.media ? f.media : f.images) ++byYear[m.when.wYear], ++expected;
        EXPECT_EQ(assets, expected) << f.name;
        for (int32_t unit = 0; unit <= 3; ++unit) {
            std::vector<CDBDateCountRec> counts;
            ASSERT_EQ(catalog.GetDateCountByUnit(filter, open, open, unit, counts), 513) << f.name << unit;
            int64_t sum = 0;
            for (const CDBDateCountRec& group : counts) sum += group.AssetIDs.GetCount();
            EXPECT_EQ(sum, assets) << f.name << " unit " << unit;
            if (unit == 2) {
                EXPECT_EQ(int64_t(counts.size()), dates) << f.name;
            }
            if (unit == 0) {
                std::map<int, int> got;
                for (const CDBDateCountRec& group : counts) got[group.Date.GetSystemTime().wYear] += group.AssetIDs.GetCount();
                EXPECT_EQ(got, byYear) << f.name;
            }
        }
        // One year by month: only its assets.
        std::vector<CDBDateCountRec> months;
        ASSERT_EQ(catalog.GetDateCountByUnit(filter, Day(2020, 1, 1), Day(2020, 12, 31, 23), 1, months), 513);
        int64_t in2020 = 0;
        for (const CDBDateCountRec& month : months) in2020 += month.AssetIDs.GetCount();
        EXPECT_EQ(in2020, byYear[2020]) << f.name;
        EXPECT_LE(months.size(), 12u);
    }
}

// A written record keeps every changed column: the tag and the rotated thumbnail, which the
// catalog's edit leaves out, reach the table beside a rating written with them.
TEST(RequestLayerCatalog, WrittenAssetKeepsItsTagBesideTheEditedColumns) {
    RealBackend backend;
    CRequestLayerCatalog& catalog = *backend.catalog;
    const int64_t id = backend.Asset(backend.Folder(), L"a.jpg");
    for (const DBTriState tagged : {kDBYes, kDBNo}) {
        CDBAssetRec asset;
        ASSERT_EQ(catalog.GetAssetRecord(id, asset), 513);
        asset.Tagged = tagged;
        asset.ThumbnailRotated = tagged;
        asset.Rating = tagged == kDBYes ? 4 : 2;
        asset.ChangedMask[0] = AssetMask1::Rating;
        asset.ChangedMask[1] = AssetMask2::Tagged | AssetMask2::ThumbnailRotated;
        ASSERT_EQ(catalog.WriteAsset(asset, false), 513);
        CDBAssetRec stored;
        ASSERT_EQ(catalog.GetAssetRecord(id, stored), 513);
        EXPECT_EQ(stored.Tagged, tagged);
        EXPECT_EQ(stored.ThumbnailRotated, tagged);
        EXPECT_EQ(stored.Rating, tagged == kDBYes ? 4 : 2);
    }
}

// An asset the caller was told is missing is added without a look-up. One that another writer
// added meanwhile answers as the look-up and edit would (1031: the caller has not seen that
// record), is never added twice nor overwritten, and the caller's record keeps its own marks.
TEST(RequestLayerCatalog, ANewAssetIsAddedAndOneAddedMeanwhileIsNeverAddedTwice) {
    RealBackend backend;
    CRequestLayerCatalog& catalog = *backend.catalog;
    const int64_t folder = backend.Folder();
    ASSERT_NE(backend.Asset(folder, L"first.jpg"), 0);  // makes the file type
    CDBAssetRec other;
    other.FolderID = folder;
    other.FileTypeID = backend.fileType;
    other.Name = L"b.jpg";
    other.Caption = L"kept";
    int64_t existing = 0;
    ASSERT_EQ(catalog.AddAsset(other, existing), 513);

    const struct Case {
        const wchar_t* name;
        int32_t status, rating;
        const wchar_t* caption;
    } cases[] = {{L"a.jpg", 513, 3, L""}, {L"b.jpg", 1031, 0, L"kept"}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        CDBAssetRec rec;
        rec.FolderID = folder;
        rec.FileTypeID = backend.fileType;
        rec.Name = test.name;
        rec.Rating = 3;
        rec.ChangedMask[0] = AssetMask1::Rating;
        ASSERT_EQ(catalog.AddNewAsset(rec), test.status);
        if (test.status != 513) {
            EXPECT_EQ(rec.ChangedMask[0], AssetMask1::Rating);
            EXPECT_EQ(rec.ChangedMask[1], 0u);
        }
        AssetQuery query;
        query.folderIDs = {folder};
        AssetRecordList listed;
        ASSERT_EQ(catalog.GetAssetList(query, listed), 513);
        EXPECT_EQ(std::count_if(listed.begin(), listed.end(), [&](const auto& a) { return a->Name == test.name; }), 1);
        int64_t id = 0;
        ASSERT_EQ(catalog.GetAssetID(folder, test.name, 0, id), 513);
        if (test.status == 513) {
            EXPECT_EQ(rec.AssetID, id);
        } else {
            EXPECT_EQ(id, existing);
        }
        CDBAssetRec stored;
        ASSERT_EQ(catalog.GetAssetRecord(id, stored), 513);
        EXPECT_EQ(stored.Rating, test.rating);
        EXPECT_EQ(stored.Caption, test.caption);
    }
}

// A backup binds its exclusive connection from BackupInit to BackupUninit: holds are refused
// meanwhile, a copy without listed assets is the catalog's 1047, one with them copies the
// catalog, and nothing is bound afterwards.
TEST(RequestLayerCatalog, BackupBindsItsConnection) {
    RealBackend backend;
    CRequestLayerCatalog& catalog = *backend.catalog;
    const int64_t asset = backend.Asset(backend.Folder(), L"a.jpg");
    EXPECT_EQ(catalog.BackupUninit(), CDBR_NOT_HELD);
    EXPECT_EQ(catalog.BackupCatalog((backend.folder / "copy").wstring()), CDBR_NOT_HELD);

    ASSERT_EQ(catalog.BackupInit(catalog.GetPath()), 513);
    EXPECT_EQ(catalog.BackupInit(catalog.GetPath()), CDBR_BUSY);
    EXPECT_EQ(catalog.HoldConnection(catalog.GetPath(), kHoldFirst, 0), CDBR_BUSY);
    // Outside the catalog's folder: a copy never goes into the catalog it copies.
    const fs::path copy = backend.folder.string() + "-copy";
    fs::create_directories(copy);
    struct Gone {
        fs::path path;
        ~Gone() { fs::remove_all(path); }
    } gone{copy};
    EXPECT_EQ(catalog.BackupCatalog(copy.wstring()), CDBS_BACKUP_ITEM_MISSING);
    std::vector<CDBBackupAssetRec> records(1);
    records[0].AssetID = asset;
    records[0].SourcePath = L"/p/a.jpg";
    records[0].BackupPath = L"<Backup,00000001,Local,0>:\\BKID_1\\BKUP_1\\a.jpg";
    ASSERT_EQ(catalog.BackupAddAssetBackupRecs(records), 513);
    ASSERT_EQ(catalog.BackupCatalog(copy.wstring()), 513);
    EXPECT_TRUE(fs::exists(copy / "Asset.dbf"));
    ASSERT_EQ(catalog.BackupUninit(), 513);

    // Unbound again: a hold is had, and the catalog answers as before.
    ASSERT_EQ(catalog.HoldConnection(catalog.GetPath(), kHoldFirst, 0), 513);
    ASSERT_EQ(catalog.ReleaseConnection(catalog.GetPath(), kHoldFirst), 513);
    CDBAssetRec record;
    EXPECT_EQ(catalog.GetAssetRecord(asset, record), 513);
}

// The Database menu's jobs: a backup of the catalog's files that Debian's dbfread reads, an
// optimisation that keeps every asset, and a restore that takes the catalog back to the backup,
// each reporting its progress on the waiting thread; a cancelled backup and a backup into the
// catalog's own folder leave nothing behind them.
TEST(RequestLayerCatalog, BackupRestoreAndOptimizeRunAsJobs) {
    RealBackend backend;
    CRequestLayerCatalog& catalog = *backend.catalog;
    const int64_t folder = backend.Folder();
    const int64_t kept = backend.Asset(folder, L"a.jpg");
    const int64_t removed = backend.Asset(folder, L"b.jpg");
    const fs::path backup = backend.folder.string() + "-backup";
    struct Gone {
        fs::path path;
        ~Gone() {
            std::error_code ec;  // never a throw out of a destructor, which ends the program
            fs::remove_all(path, ec);
        }
    } gone{backup};
    const std::thread::id caller = std::this_thread::get_id();
    int reports = 0;
    const auto progress = [&](int percent) {
        EXPECT_EQ(std::this_thread::get_id(), caller);
        EXPECT_GE(percent, 0);
        EXPECT_LE(percent, 100);
        ++reports;
        return true;
    };

    EXPECT_EQ(catalog.BackupCatalogFiles((backend.folder / "inside").wstring(), progress), CDBS_INVALID_ARGUMENT);
    EXPECT_FALSE(fs::exists(backend.folder / "inside" / "Asset.dbf"));
    ASSERT_EQ(catalog.BackupCatalogFiles(backup.wstring(), progress), 513);
    EXPECT_GT(reports, 0);
    ASSERT_TRUE(fs::exists(backup / "Config.dbf"));
    const std::string script = "import sys\nfrom dbfread import DBF\n"
                               "print(sorted(str(r['NAME']).strip() for r in DBF(sys.argv[1], ignore_missing_memofile=True)))";
    const std::string command = "/usr/bin/python3 -c \"" + script + "\" '" + (backup / "Asset.dbf").string() + "' 2>&1";
    std::string names;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        for (char buffer[256]; fgets(buffer, sizeof buffer, pipe);) names += buffer;
        ::pclose(pipe);
    }
    EXPECT_EQ(names, "['a.jpg', 'b.jpg']\n");

    ASSERT_EQ(catalog.DeleteAsset(removed), 513);
    reports = 0;
    ASSERT_EQ(catalog.OptimizeCatalog(CDBMaintenanceInterface::kPack | CDBMaintenanceInterface::kReindex, progress), 513);
    EXPECT_GT(reports, 0);
    CDBAssetRec record;
    EXPECT_EQ(catalog.GetAssetRecord(kept, record), 513);
    EXPECT_NE(catalog.GetAssetRecord(removed, record), 513);

    ASSERT_EQ(catalog.RestoreCatalog(backup.wstring(), progress), 513);
    EXPECT_EQ(catalog.GetAssetRecord(removed, record), 513) << "the backup's asset is back";
    EXPECT_EQ(record.Name, L"b.jpg");

    // Cancelled at its first report, which comes before the job starts, however short the job:
    // the cancel's code and no copy (a cancel within the copy is the catalog's job tests').
    const fs::path cancelled = backend.folder.string() + "-cancelled";
    Gone alsoGone{cancelled};
    EXPECT_EQ(catalog.BackupCatalogFiles(cancelled.wstring(), [](int) { return false; }), CDBS_CANCELLED);
    ASSERT_EQ(catalog.OptimizeCatalog(CDBMaintenanceInterface::kReindex, progress), 513);
    EXPECT_FALSE(fs::exists(cancelled / "Asset.dbf"));
}

// The full-text search is posted, the automatic categories of a field are the catalog's, and a
// disc catalog that is no catalog is refused: each answers the catalog's status, never 512.
TEST(RequestLayerCatalog, SearchesAndDiscCatalogsReachTheCatalog) {
    RealBackend backend;
    CRequestLayerCatalog& catalog = *backend.catalog;
    EXPECT_EQ(catalog.PostFullTextSearch(L"", 0, L"sun", {0}), 513);

    ClientID2DBFSFMap fields;
    vClientID2LookupListID lists;
    ASSERT_EQ(catalog.GetFieldSetFieldIDsOrderByClientID(fields, lists), 513);
    std::vector<std::wstring> items;
    EXPECT_EQ(catalog.GetAutoCategoryItems(fields[19].dbID, items), 513);  // a text field, no values yet
    EXPECT_TRUE(items.empty());
    EXPECT_EQ(catalog.GetAutoCategoryItems(fields[18].dbID, items), CDBS_INVALID_ARGUMENT);  // a date field

    const fs::path disc = backend.folder / "disc";
    fs::create_directories(disc);
    CDBFolderRootRec root;
    root.Name = L"Holiday disc";
    EXPECT_NE(catalog.ImportCatalogFromCD(disc.wstring(), root, 0), 513);
    EXPECT_NE(catalog.ImportCatalogFromCD(disc.wstring(), root, 0), 512);
    CDBFolderRootRec nameless;
    EXPECT_EQ(catalog.ImportCatalogFromCD(disc.wstring(), nameless, 0), CDBS_INVALID_ARGUMENT);

    // No converter of the old disc formats is built in: the catalog says so.
    CDBConverterIDs ids;
    ids.IDs[0] = 1;
    const fs::path target = backend.folder / "converted";
    ASSERT_EQ(catalog.CreateCatalog(target.wstring()), 513);
    // The new catalog is held for the conversion, never this one.
    ASSERT_EQ(catalog.HoldConnection(target.wstring(), kHoldFirst, 0), 513);
    EXPECT_EQ(catalog.HoldConnection(target.wstring(), kHoldFirst, 0), CDBR_BUSY);
    const int32_t converted = catalog.ConvertDatabase(target.wstring(), 1, ids, disc.wstring());
    EXPECT_NE(converted, 513);
    EXPECT_NE(converted, 512);
    ASSERT_EQ(catalog.HoldConnection(catalog.GetPath(), kHoldFirst, 0), 513);
    EXPECT_EQ(catalog.ReleaseConnection(catalog.GetPath(), kHoldFirst), 513);
    EXPECT_EQ(catalog.ReleaseConnection(target.wstring(), kHoldSecond), CDBR_NOT_HELD);
    EXPECT_EQ(catalog.ReleaseConnection(target.wstring(), kHoldFirst), 513);
    EXPECT_EQ(catalog.ReleaseConnection(target.wstring(), kHoldFirst), CDBR_NOT_HELD);
}

// Three threads send requests through one adapter while the catalog's notifications are
// delivered (run under ThreadSanitizer too).
TEST(RequestLayerCatalog, ThreadsShareTheAdapter) {
    RealBackend backend;
    const int64_t folder = backend.Folder();
    std::vector<int64_t> assets;
    for (int i = 0; i < 3; ++i) assets.push_back(backend.Asset(folder, L"f" + std::to_wstring(i) + L".jpg"));
    CAssetStore store(backend.Catalog());
    std::atomic<bool> stop{false};
    std::thread deliverer([&] {
        while (!stop) {
            backend.layer.Requests().GetLocalProtocols().DeliverPending();
            std::this_thread::yield();
        }
    });
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < 3; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round) {
                const std::wstring name = L"t" + std::to_wstring(t) + L"-" + std::to_wstring(round) + L".jpg";
                if (!store.RenameAsset(assets[size_t(t)], name)) ++failures;
                int64_t id = 0;
                int32_t found = 0;
                if (store.GetAssetID(folder, name, 0, id, found) != 513 || id != assets[size_t(t)]) ++failures;
                if (round % 5 == 0) {
                    if (store.LockCatalog()) store.UnlockCatalog();  // a hold may be refused while another runs
                }
            }
        });
    for (std::thread& thread : threads) thread.join();
    stop = true;
    deliverer.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_GT(backend.handlers.handled.load(), 0);  // the renames told the handlers
}

// The catalog's creation holds no lock that browse and scan threads need: they get the shared
// objects while it runs.
TEST(RequestLayerCatalog, SharedObjectsWhileTheCatalogIsCreated) {
    DataManagerHooks hooks{};
    hooks.CanOpenCatalog = [] { return true; };
    SetDataManagerHooks(hooks);
    FakeCatalog catalog;
    std::promise<void> entered, release;
    std::shared_future<void> released = release.get_future().share();
    catalog.onCreate = [&] {
        entered.set_value();
        released.wait();
    };
    CDataManager manager(&catalog, L"/cat/slow");
    std::thread opener([&] { EXPECT_TRUE(manager.OpenDatabase()); });
    entered.get_future().wait();
    auto scan = std::async(std::launch::async, [&] {
        manager.GetFileTypeCache();
        manager.SetColorManagement(L"", L"", 0, false, false);
        return manager.HasAssetStore();
    });
    const bool waited = scan.wait_for(std::chrono::seconds(10)) == std::future_status::timeout;
    release.set_value();
    opener.join();
    EXPECT_FALSE(waited) << "a scan thread waited for the catalog's creation";
    scan.wait();
    EXPECT_TRUE(manager.IsDatabaseOpen());
    EXPECT_NE(manager.GetMetadataHandler(), nullptr);
    SetDataManagerHooks(DataManagerHooks{});
}

}  // namespace

namespace {

// Two data managers alive at once, their catalogs opened and their shared objects asked for from
// several threads in both orders: ThreadSanitizer sees every lock each takes, so a lock-order
// report here is a real one, not the address of a manager that has gone.
TEST(RequestLayerCatalog, TwoManagersOpenedFromSeveralThreads) {
    DataManagerHooks hooks{};
    hooks.CanOpenCatalog = [] { return true; };
    SetDataManagerHooks(hooks);
    FakeCatalog first, second;
    CDataManager one(&first, L"/cat/one"), two(&second, L"/cat/two");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            CDataManager& a = t % 2 ? one : two;
            CDataManager& b = t % 2 ? two : one;
            for (CDataManager* manager : {&a, &b}) {
                EXPECT_NE(manager->GetMetadataHandler(), nullptr);
                manager->SetColorManagement(L"", L"", 0, false, false);
                EXPECT_NE(manager->GetAssetStore(), nullptr);
                manager->GetFileTypeCache();
                EXPECT_TRUE(manager->OpenDatabase());
            }
        });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(first.Count("CreateCatalog"), 1);
    EXPECT_EQ(second.Count("CreateCatalog"), 1);
    SetDataManagerHooks(DataManagerHooks{});
}

}  // namespace

// A day picked in the calendar asks for the assets dated on it, by the date taken or by the
// catalog's own date: both ends of the day belong to it, the moments around it do not.
TEST(RequestLayerCatalog, ADaysRangeFindsTheAssetsDatedOnThatDayOnly) {
    RealBackend backend;
    CRequestLayerCatalog& catalog = *backend.catalog;
    ClientID2DBFSFMap fields;
    vClientID2LookupListID lists;
    ASSERT_EQ(catalog.GetFieldSetFieldIDsOrderByClientID(fields, lists), 513);
    const auto at = [](int day, int hour, int minute, int second, int milliseconds) {
        SYSTEMTIME time{};
        time.wYear = 2024;
        time.wMonth = 5;
        time.wDay = WORD(day);
        time.wHour = WORD(hour);
        time.wMinute = WORD(minute);
        time.wSecond = WORD(second);
        time.wMilliseconds = WORD(milliseconds);
        return CDBTimestamp(time);
    };
    const std::pair<const wchar_t*, CDBTimestamp> dated[] = {
        {L"eve.jpg", at(2, 23, 59, 59, 0)},   {L"midnight.jpg", at(3, 0, 0, 0, 0)}, {L"noon.jpg", at(3, 12, 30, 0, 0)},
        {L"late.jpg", at(3, 23, 59, 59, 0)}, {L"next.jpg", at(4, 0, 0, 0, 0)},
    };
    const int64_t folder = backend.Folder();
    for (const int32_t clientField : {76, 18}) {
        ASSERT_TRUE(fields.contains(clientField));
        for (const auto& [name, when] : dated) {
            const std::wstring named = std::to_wstring(clientField) + L"-" + name;
            CDBAssetRec asset;
            ASSERT_EQ(catalog.GetAssetRecord(backend.Asset(folder, named), asset), 513);
            (clientField == 76 ? asset.ExifDate : asset.CatalogDate) = when;
            asset.ChangedMask[0] = clientField == 76 ? AssetMask1::ExifDate : AssetMask1::CatalogDate;
            ASSERT_EQ(catalog.EditAsset(asset), 513);
        }
        AssetQuery query;
        CDBDateRangeRec day;
        day.Start = at(3, 0, 0, 0, 0);
        day.End = at(3, 23, 59, 59, 999);
        query.dateRanges.push_back(day);
        query.values = {int32_t(fields[clientField].dbID), 0, 0x400};
        AssetRecordList records;
        ASSERT_EQ(catalog.GetAssetList(query, records), 513) << clientField;
        const std::wstring p = std::to_wstring(clientField) + L"-";
        EXPECT_EQ(SortedNames(records), (std::vector<std::wstring>{p + L"late.jpg", p + L"midnight.jpg", p + L"noon.jpg"}))
            << "field " << clientField;
    }
}
