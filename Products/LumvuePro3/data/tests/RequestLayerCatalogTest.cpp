// The asset store's and the category model's requests, once over the in-memory catalog and once
// through the request layer over a real catalog in a temporary folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <thread>

#include "Catalog/requests/RequestLayer.h"
#include "Catalog/tables/CatalogStrings.h"
#include "Data/CategoryModel.h"
#include "Data/DataManager.h"
#include "Data/DataManagerHooks.h"
#include "Data/RequestLayerCatalog.h"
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
    int64_t Folder() {
        CDBFolderRec folder;
        EXPECT_EQ(fake.GetFolderInfo(1, 0, L"p", true, false, folder), 513);
        return folder.ID;
    }
    int64_t Asset(int64_t, const std::wstring& name) { return fake.AddAssetRecord(L"/p", name); }
    int64_t Category(const std::wstring& name) { return fake.AddCategoryRecord(0, name); }
};

struct RealBackend {
    RealBackend()
        : folder(fs::temp_directory_path() / ("lumvue-rlc-" + std::to_string(::getpid()) + "-" + std::to_string(++made))) {
        fs::remove_all(folder);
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
        fs::remove_all(folder, ec);
        SetDefaultResourceModule(saved);
    }
    ICatalog& Catalog() { return *catalog; }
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
    fs::path folder;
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
    CAssetStore store{backend.Catalog(), nullptr, L"/cat/a"};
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
