// A catalog asset read through the data layer's seam over the request layer, beside the same
// look-up and read on the catalog's own interfaces of an open connection, on one catalog.
#include <benchmark/benchmark.h>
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
#include "Data/RequestLayerCatalog.h"
#include "Foundation/ResourceModule.h"

namespace fs = std::filesystem;

namespace {

constexpr int kAssets = 2000;
constexpr uint32_t kMask1 = AssetMask1::Name | AssetMask1::Width | AssetMask1::Height | AssetMask1::FileSize;

// A catalog of one folder of assets, made through the adapter.
struct Fixture {
    Fixture() {
        fs::remove_all(folder);
        AddCatalogStrings(strings);
        SetDefaultResourceModule(&strings);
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
        for (int i = 0; i < kAssets; ++i) {
            CDBAssetRec asset;
            asset.FolderID = folderID;
            asset.FileTypeID = type;
            asset.Name = Name(i);
            asset.Width = 640 + i;
            int64_t id = 0;
            catalog->AddAsset(asset, id);
        }
    }
    ~Fixture() {
        catalog.reset();
        layer.Stop();
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    static std::wstring Name(int i) { return L"IMG_" + std::to_wstring(i) + L".jpg"; }

    ResourceModule strings;
    fs::path folder = fs::temp_directory_path() / ("lumvue-rlc-bench-" + std::to_string(::getpid()));
    CNotificationHandlers handlers;
    RequestLayer layer{{nullptr, 10, std::chrono::milliseconds(1000), 32, std::chrono::seconds(10),
                        std::chrono::milliseconds(60000)}};
    std::unique_ptr<CRequestLayerCatalog> catalog;
    int64_t folderID = 0;
};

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
        if (f.catalog->LoadAsset(L"", kMask1, 0, record) != 513) state.SkipWithError("LoadAsset failed");
        benchmark::DoNotOptimize(record.Width);
    }
}
BENCHMARK(BM_LoadAssetThroughAdapter);

// The peer: the asset interfaces of one connection, as the request layer's frame reaches them.
void BM_LoadAssetDirect(benchmark::State& state) {
    Fixture& f = Shared();
    CDBConnection connection;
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
        if (connection.GetQueryInterface()->GetAssetID(f.folderID, name.c_str(), &id) != CDBS_SUCCESS ||
            connection.GetAssetInterface()->GetAssetInfo(id, kMask1, 0, &none, &record) != CDBS_SUCCESS)
            state.SkipWithError("look-up failed");
        benchmark::DoNotOptimize(record.Width);
    }
    connection.Disconnect();
}
BENCHMARK(BM_LoadAssetDirect);

}  // namespace
