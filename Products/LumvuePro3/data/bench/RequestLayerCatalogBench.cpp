// A catalog asset read through the data layer's seam over the request layer, beside the same
// look-up and read on the catalog's own interfaces of an open connection, on one catalog; and the
// catalog's opening at start-up on a warm catalog of 10,000 assets, beside SQLite opening a
// database of the same rows and reading one.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Catalog/connection/DBAssetInterface.h"
#include "Catalog/connection/DBConnection.h"
#include "Catalog/connection/DBQueryInterface.h"
#include "Catalog/records/AssetRecords.h"
#include "Catalog/records/IDContainers.h"
#include "Catalog/requests/RequestLayer.h"
#include "Catalog/tables/CatalogStrings.h"
#include "Data/CatalogAccess.h"
#include "Data/DataManager.h"
#include "Data/DataManagerHooks.h"
#include "Data/RequestLayerCatalog.h"
#include "Foundation/ResourceModule.h"

namespace fs = std::filesystem;

namespace {

// The shared fixture's size, and also the modulus for its look-ups, so the names asked for exist.
constexpr int kAssets = 2000;
constexpr int kOpenedAssets = 10000;
// Both load benchmarks ask for the same fields, so they compare the route to the record and not
// the amount read.
constexpr uint32_t kMask1 = AssetMask1::Name | AssetMask1::Width | AssetMask1::Height | AssetMask1::FileSize;

// A catalog of one folder of assets, made through the adapter.
struct Fixture {
    // The process ID in the folder name keeps two runs at the same time apart; anything left under
    // that name is deleted first.
    explicit Fixture(int assets = kAssets, const char* name = "lumvue-rlc-bench-")
        : folder(fs::temp_directory_path() / (name + std::to_string(::getpid()))) {
        fs::remove_all(folder);
        AddCatalogStrings(strings);
        SetDefaultResourceModule(&strings);
        // The layer has to run before the adapter is built on its requests, and the catalog must
        // exist before the root, folder, file type and assets are added, each of which needs an ID
        // from a step before.
        layer.Start(&handlers);
        catalog = std::make_unique<CRequestLayerCatalog>(layer.Requests(), folder.wstring());
        catalog->CreateCatalog(folder.wstring());
        CDBFolderRootRec root;
        root.Name = root.DiscID = L"Photos";
        root.RootType = L"Local";
        catalog->AddFolderRoot(root);
        CDBFolderRec top;
        catalog->GetFolderInfo(root.ID, 0, L"\\", false, false, top);
        folderID = top.ID;
        int64_t type = 0;
        catalog->AddFileType(L"JPEG", L"lvjpg", {}, type);
        for (int i = 0; i < assets; ++i) {
            CDBAssetRec asset;
            asset.FolderID = folderID;
            asset.FileTypeID = type;
            asset.Name = Name(i);
            // Gives each asset its own width: asset 5 gets 645.
            asset.Width = 640 + i;
            int64_t id = 0;
            catalog->AddAsset(asset, id);
        }
    }
    ~Fixture() {
        // The adapter works through the layer's requests, so it goes before the layer stops, and
        // the files are deleted last. The error code overload keeps remove_all from throwing in a
        // destructor.
        catalog.reset();
        layer.Stop();
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    // Used for adding as well as for looking up, so the two can't drift apart.
    static std::wstring Name(int i) { return L"IMG_" + std::to_wstring(i) + L".jpg"; }

    // The order of these members matters: strings and handlers are handed out by pointer and come
    // before the layer, and the adapter comes after it, so destruction runs from the user to what
    // it uses.
    ResourceModule strings;
    fs::path folder;
    CNotificationHandlers handlers;
    RequestLayer layer{{nullptr, 10, std::chrono::milliseconds(1000), 32, std::chrono::seconds(10),
                        std::chrono::milliseconds(60000)}};
    std::unique_ptr<CRequestLayerCatalog> catalog;
    int64_t folderID = 0;
};

// Shared by the adapter and the direct benchmark, so both read the same catalog.
Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

void BM_LoadAssetThroughAdapter(benchmark::State& state) {
    Fixture& f = Shared();
    int i = 0;
    for (auto _ : state) {
        CDBAssetRec record;
        record.FolderID = f.folderID;
        record.Name = Fixture::Name(i++ % kAssets);
        // The record is input and output at once: folder and name select the asset, and the
        // requested fields are filled in. Any result other than 513 marks the run as failed.
        if (f.catalog->LoadAsset(L"", kMask1, 0, record) != 513) state.SkipWithError("LoadAsset failed");
        benchmark::DoNotOptimize(record.Width);
    }
}
BENCHMARK(BM_LoadAssetThroughAdapter);

// The peer: the asset interfaces of one connection, as the request layer's frame reaches them.
void BM_LoadAssetDirect(benchmark::State& state) {
    Fixture& f = Shared();
    CDBConnection connection;
    // The fixture's layer is still running on this catalog, so the second connection is opened in
    // shared mode.
    if (connection.Connect(f.folder.wstring().c_str(), CDBConnectionCore::kShared) != CDBS_SUCCESS) {
        state.SkipWithError("no connection");
        return;
    }
    int i = 0;
    const CDBIDVector none;
    for (auto _ : state) {
        CDBAssetRec record;
        const std::wstring name = Fixture::Name(i++ % kAssets);
        int64_t id = 0;
        // Two steps, name to ID and then ID to fields. The || stops after a failed first step, so
        // the second isn't run without a valid ID.
        if (connection.GetQueryInterface()->GetAssetID(f.folderID, name.c_str(), &id) != CDBS_SUCCESS ||
            connection.GetAssetInterface()->GetAssetInfo(id, kMask1, 0, &none, &record) != CDBS_SUCCESS)
            state.SkipWithError("look-up failed");
        benchmark::DoNotOptimize(record.Width);
    }
    connection.Disconnect();
}
BENCHMARK(BM_LoadAssetDirect);

// Step 11 of start-up on a catalog that exists: the request layer started, the catalog's access
// probed, the adapter and the data manager made and the catalog opened, then one asset read.
// The layer's stop is left out of the time.
void BM_OpenCatalogAtStart(benchmark::State& state) {
    // The library may call this function several times while it settles the iteration count; the
    // static keeps the 10,000 assets from being added again.
    static Fixture fixture(kOpenedAssets, "lumvue-rlc-open-");
    // The fixture is needed only for its files, so its own adapter and layer are shut down before
    // the loop opens the catalog afresh. Stop runs on each call of this function and again in the
    // destructor, so it has to accept a layer that is already stopped.
    fixture.catalog.reset();
    fixture.layer.Stop();
    DataManagerHooks hooks{};
    hooks.CanOpenCatalog = [] { return true; };
    SetDataManagerHooks(hooks);
    const std::wstring path = fixture.folder.wstring();
    int i = 0;
    for (auto _ : state) {
        CNotificationHandlers handlers;
        RequestLayer layer{RequestLayer::Options{}};
        layer.Start(&handlers);
        if (DecideCatalogAccess(ProbeCatalog(path)) != CatalogAccess::kWritable) state.SkipWithError("no access");
        auto catalog = std::make_unique<CRequestLayerCatalog>(layer.Requests(), path);
        auto manager = std::make_unique<CDataManager>(catalog.get(), path);
        if (!manager->OpenDatabase()) state.SkipWithError("not opened");
        CDBAssetRec record;
        record.FolderID = fixture.folderID;
        // 7919 shares no factor with 10,000, so the indexes 0, 7919, 5838, 3757 and so on visit
        // each asset once before repeating, and neighbouring iterations read rows far apart.
        record.Name = Fixture::Name(i++ * 7919 % kOpenedAssets);
        if (catalog->LoadAsset(L"", kMask1, 0, record) != 513) state.SkipWithError("LoadAsset failed");
        benchmark::DoNotOptimize(record.Width);
        state.PauseTiming();
        // Torn down in reverse order of creation: the manager holds a pointer to the adapter, and
        // the adapter uses the layer.
        manager.reset();
        catalog.reset();
        layer.Stop();
        state.ResumeTiming();
    }
    // The hooks are global, so they are put back to their defaults for whatever runs next.
    SetDataManagerHooks(DataManagerHooks{});
}
BENCHMARK(BM_OpenCatalogAtStart)->Unit(benchmark::kMillisecond);

// The peer: SQLite opening a database of the same rows (one table, indexed by folder and name)
// and reading one of them.
void BM_OpenSqliteAndReadOne(benchmark::State& state) {
    static const fs::path file = [] {
        const fs::path path = fs::temp_directory_path() / ("lumvue-rlc-open-" + std::to_string(::getpid()) + ".sqlite");
        fs::remove(path);
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        // The trailing BEGIN leaves a transaction open for all the inserts. Without it SQLite
        // would commit each of the 10,000 rows separately, which is far slower.
        sqlite3_exec(db,
                     "CREATE TABLE asset(id INTEGER PRIMARY KEY, folder INTEGER, name TEXT, width INTEGER, "
                     "height INTEGER, size INTEGER); CREATE INDEX asset_name ON asset(folder, name); BEGIN;",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO asset(folder, name, width, height, size) VALUES(1, ?, ?, 480, 0)", -1,
                           &insert, nullptr);
        for (int i = 0; i < kOpenedAssets; ++i) {
            const std::string name = "IMG_" + std::to_string(i) + ".jpg";
            // SQLITE_TRANSIENT makes SQLite copy the text, so the binding doesn't depend on the
            // life of the loop's string.
            sqlite3_bind_text(insert, 1, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(insert, 2, 640 + i);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        // Statements have to be finalized before sqlite3_close, which otherwise refuses with a
        // busy error.
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        return path;
    }();
    int i = 0;
    for (auto _ : state) {
        sqlite3* db = nullptr;
        // Without the create flag a missing file is an error instead of a new, empty database.
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) state.SkipWithError("open");
        sqlite3_stmt* select = nullptr;
        // SQLite reads the schema only when it is first needed, so this prepare carries part of
        // the cost of opening. The index on folder and name answers the query without a scan.
        sqlite3_prepare_v2(db, "SELECT id, width, height, size FROM asset WHERE folder = 1 AND name = ?", -1, &select,
                           nullptr);
        const std::string name = "IMG_" + std::to_string(i++ * 7919 % kOpenedAssets) + ".jpg";
        sqlite3_bind_text(select, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(select) != SQLITE_ROW) state.SkipWithError("no row");
        // Result columns count from 0, so 1 is the width, the same field the catalog benchmark
        // reads.
        benchmark::DoNotOptimize(sqlite3_column_int(select, 1));
        sqlite3_finalize(select);
        sqlite3_close(db);
    }
}
BENCHMARK(BM_OpenSqliteAndReadOne)->Unit(benchmark::kMillisecond);

}  // namespace
