// The excluded-folders list filled from a catalog with 2,000 excluded folders over 20 roots,
// beside the same catalog requests alone (the root list, then each root's exclusion paths), on
// one catalog in the same run (goal: at most 2 times the requests; the file items and the checks
// are the extra work).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Browser/IBrowser.h"
#include "Catalog/requests/RequestLayer.h"
#include "Catalog/tables/CatalogStrings.h"
#include "Data/AssetStore.h"
#include "Data/DataManager.h"
#include "Data/DataManagerHooks.h"
#include "Data/RequestLayerCatalog.h"
#include "Foundation/ResourceModule.h"
#include "OptionsDialog/ExclusionListValues.h"
#include "Options/Options.h"

namespace fs = std::filesystem;

namespace {

// 20 roots with 100 folders each give the 2,000 entries that the fill is checked against.
constexpr int kRoots = 20;
constexpr int kFoldersPerRoot = 100;

// A catalog of 20 roots over folders of the test's own, each with 100 excluded folders.
struct Fixture {
    // The process id in the name keeps runs at the same time apart. What an earlier process with
    // the same id left behind is removed first.
    Fixture() : folder(fs::temp_directory_path() / ("lumvue-exclusion-fill-" + std::to_string(::getpid()))) {
        fs::remove_all(folder);
        AddCatalogStrings(strings);
        SetDefaultResourceModule(&strings);
        // Started before the catalog is made, because the catalog sends its work through this
        // layer's requests.
        layer.Start(&handlers);
        const fs::path catalogFolder = folder / "catalog";
        catalog = std::make_unique<CRequestLayerCatalog>(layer.Requests(), catalogFolder.wstring());
        catalog->CreateCatalog(catalogFolder.wstring());
        for (int r = 0; r < kRoots; ++r) {
            const fs::path volume = folder / ("volume" + std::to_string(r));
            CDBFolderRootRec root;
            root.Name = root.DiscID = L"Volume " + std::to_wstring(r);
            root.RootType = L"Local";
            root.SysPath = volume.wstring();
            catalog->AddFolderRoot(root);
            CDBFolderRec top;
            // Fetches the root's top folder, whose ID is the parent of the excluded folders added
            // below.
            catalog->GetFolderInfo(root.ID, 0, L"\\", false, false, top);
            for (int f = 0; f < kFoldersPerRoot; ++f) {
                const std::wstring name = L"excluded " + std::to_wstring(f);
                // The folders are made on disk as well as in the catalog, so the fill finds real
                // folders behind its entries.
                fs::create_directories(volume / name);
                CDBFolderRec excluded;
                catalog->GetFolderInfo(root.ID, top.ID, name, true, true, excluded);
            }
        }
        DataManagerHooks hooks{};
        hooks.CanOpenCatalog = [] { return true; };
        SetDataManagerHooks(hooks);
        manager = std::make_unique<CDataManager>(catalog.get(), catalogFolder.wstring());
        // A constructor can't return the result, so it is kept for the benchmarks, which stop with
        // an error when it is false.
        opened = manager->OpenDatabase();
    }
    ~Fixture() {
        // Reverse order of construction: the manager holds a plain pointer to the catalog, and the
        // catalog uses the layer's requests, so the layer stops last.
        manager.reset();
        catalog.reset();
        layer.Stop();
        SetDataManagerHooks(DataManagerHooks{});
        // The overload with an error code reports a failed removal without throwing, as an
        // exception leaving a destructor would end the program.
        std::error_code ec;
        fs::remove_all(folder, ec);
    }

    ResourceModule strings;
    fs::path folder;
    CNotificationHandlers handlers;
    RequestLayer layer{{nullptr, 10, std::chrono::milliseconds(1000), 32, std::chrono::seconds(10),
                        std::chrono::milliseconds(60000)}};
    std::unique_ptr<CRequestLayerCatalog> catalog;
    std::unique_ptr<CDataManager> manager;
    bool opened = false;
};

Fixture& Shared() {
    // Built on the first call and kept until the program ends, so both benchmarks measure the same
    // catalog and neither counts its construction, which happens before their loops.
    static Fixture fixture;
    return fixture;
}

// The least browser the fill needs: it hands out the data manager and owns nothing.
struct Frame : IBrowser {
    CDataManager* manager = nullptr;
    CDataManager* GetDataManager() override { return manager; }
};

void BM_ExclusionListFill(benchmark::State& state) {
    Fixture& f = Shared();
    if (!f.opened) return state.SkipWithError("the catalog did not open");
    Frame frame;
    frame.manager = f.manager.get();
    COptions options(L"Software\\Vyk Systems\\ExclusionFillBench");
    size_t listed = 0;
    for (auto _ : state) {
        // Made anew in each round, so every fill starts from an empty list and its construction
        // and destruction are part of the measured time.
        CExclusionListValues values(&options, &frame);
        values.Fill(CExclusionListValues::ProgramDataFolder());
        listed = values.List().size();
    }
    // A fill that left out entries would look fast, so another count than 2,000 turns the result
    // into an error. The count comes from the last round.
    if (listed != size_t(kRoots * kFoldersPerRoot)) state.SkipWithError("the fill listed another count");
    state.counters["listed"] = double(listed);
}
BENCHMARK(BM_ExclusionListFill)->Unit(benchmark::kMillisecond);

// The peer: the catalog requests the fill makes, and nothing else.
void BM_ExclusionCatalogRequests(benchmark::State& state) {
    Fixture& f = Shared();
    if (!f.opened) return state.SkipWithError("the catalog did not open");
    CAssetStore* store = f.manager->GetAssetStore();
    size_t paths = 0;
    for (auto _ : state) {
        std::vector<CDBFolderRootRec> roots;
        store->GetFolderRootList(roots);
        // Set back in each round, so the counter shows the paths of one pass and not the sum of
        // all rounds.
        paths = 0;
        for (const CDBFolderRootRec& root : roots) {
            // A new vector for each root, so its allocations count towards the time of the
            // requests.
            std::vector<std::wstring> stored;
            store->GetExclusionPaths(root.ID, stored);
            paths += stored.size();
        }
    }
    state.counters["paths"] = double(paths);
}
BENCHMARK(BM_ExclusionCatalogRequests)->Unit(benchmark::kMillisecond);

}  // namespace
