// Catalog requests through the request layer, each beside the same service call made
// directly on an open connection in the same run, on a catalog of 100,000 assets (1,000
// folders of 100): a batch of 100 thumbnails, the browse rows of 100 names, and a streamed
// search of one 100-asset folder from its post to the final callback.
//
// LUMVUE_REQUEST_BENCH_COUNT sets the catalog's size.
#include <benchmark/benchmark.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "BenchUtil.h"
#include "Catalog/connection/DBAssetInterface.h"
#include "Catalog/connection/DBConnection.h"
#include "Catalog/connection/DBFileTypeInterface.h"
#include "Catalog/connection/DBFolderInterface.h"
#include "Catalog/connection/DBQueryInterface.h"
#include "Catalog/connection/DBThumbnailInterface.h"
#include "Catalog/records/AssetRecords.h"
#include "Catalog/records/EntityRecords.h"
#include "Catalog/records/QueryRecords.h"
#include "Catalog/records/TypeRecords.h"
#include "Catalog/requests/RequestLayer.h"

namespace {

// Builds one catalog on disk, then times thumbnail, browse and search calls on it in pairs, one
// side through the request layer and the other on a plain connection. Shared() creates the fixture
// on first use and Direct() connects to the finished catalog, so neither side ever reads a
// half-written one. The thumbnail and browse benchmarks copy their inputs from the fixture before
// the timed loop. Both sides of a pair ask for the same 100 assets of the first folder, and the
// search pair checks its result against this constant.
constexpr int kPerFolder = 100;

int AssetCount() {
    const char* text = std::getenv("LUMVUE_REQUEST_BENCH_COUNT");
    // Text that is not a number reads as 0 and is raised to 100, so there is at least one folder
    // to fill firstFolder. The build divides by 100 and drops the remainder: 250 gives 2 folders
    // and 200 assets.
    return text ? std::max(kPerFolder, std::atoi(text)) : 100000;
}

// The catalog, made once per run, with a thumbnail for every asset of the first folder.
struct Fixture {
    std::filesystem::path dir = benchutil::ScratchFolder("catalog-requests-bench");
    // Derived from dir, so it must stay declared after it: members are initialised in declaration
    // order.
    std::wstring path = (dir / "catalog").wstring();
    int64_t firstFolder = 0, definition = 0;
    std::vector<int64_t> firstAssets;
    std::vector<CDBQueryAssetNameRec> names;
    // Only constructed here; it is started at the end of the constructor, once the catalog is
    // written.
    RequestLayer layer{{}};

    Fixture() {
        {
            // The inner scope destroys the writing connection before the layer starts on the same
            // catalog.
            CDBConnection db;
            db.CreateCatalog(path.c_str(), 0, 0);
            db.Connect(path.c_str(), CDBConnectionCore::kShared);
            CDBFolderRootRec root;
            root.Name = root.DiscID = L"Disk";
            root.RootType = L"Local";
            int64_t top = 0;
            db.GetFolderInterface()->AddFolderRoot(&root, &top);
            CDBFileTypeRec type;
            type.Name = L"JPEG";
            type.ExtensionList = L"jpg";
            db.GetFileTypeInterface()->AddFileType(&type);
            CollectionClass<CDBThumbDefnRec> definitions;
            db.GetThumbnailInterface()->GetThumbDefnList(&definitions);
            // Nothing here adds a thumbnail definition, so this relies on the new catalog already
            // listing one.
            definition = definitions.GetFirst()->ID;
            db.StartOptimization(CDBConnectionCore::kBatchAssets);
            for (int f = 0; f < AssetCount() / kPerFolder; ++f) {
                int created = 0;
                int64_t folderId = 0;
                db.GetFolderInterface()->GetFolderID(root.ID, top, (L"F" + std::to_wstring(f)).c_str(), 1, 0,
                                                     &created, &folderId);
                if (f == 0) firstFolder = folderId;
                for (int i = 0; i < kPerFolder; ++i) {
                    CDBAssetRec asset;
                    asset.FolderID = folderId;
                    asset.FileTypeID = type.ID;
                    // The number runs on through the whole catalog, so no name repeats: folder 3,
                    // asset 7 gives IMG_307.jpg.
                    asset.Name = L"IMG_" + std::to_wstring(f * kPerFolder + i) + L".jpg";
                    db.GetAssetInterface()->AddAsset(&asset);
                    // Only the first folder goes further, so firstAssets, names and the stored
                    // thumbnails get 100 entries each, in the same order.
                    if (f != 0) continue;
                    firstAssets.push_back(asset.AssetID);
                    CDBQueryAssetNameRec name;
                    name.FolderID = folderId;
                    name.Name = asset.Name;
                    names.push_back(name);
                    CDBThumbnailRec thumbnail;
                    thumbnail.ThumbDefnID = definition;
                    thumbnail.AssetID = asset.AssetID;
                    const std::string data(12 * 1024, 't');
                    thumbnail.SetData(data.data(), uint32_t(data.size()));
                    db.GetThumbnailInterface()->AddThumbnail(&thumbnail);
                }
            }
            db.EndOptimization();
        }
        layer.Start(nullptr);
    }
    ~Fixture() {
        // The layer works on files below dir, so it is stopped before the folder is removed.
        layer.Stop();
        // With an error code remove_all reports a failure instead of throwing, which a destructor
        // must not do.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // Sets only the asset ids; the definition is passed to the batch call separately. Each
    // benchmark gets its own vector and reuses it in every iteration, so building it is not timed.
    std::vector<CDBThumbnailRec> Thumbnails() const {
        std::vector<CDBThumbnailRec> records(firstAssets.size());
        for (size_t i = 0; i < records.size(); ++i) records[i].AssetID = firstAssets[i];
        return records;
    }
};

Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

// The peer of each pair: a connection the caller holds open.
CDBConnection& Direct() {
    static CDBConnection connection;
    // The static initialiser connects once, on the first call. The benchmarks call Shared() before
    // Direct(), so the fixture is completed first and destroyed last, and its folder is removed
    // only after this connection is gone.
    static bool connected = connection.Connect(Shared().path.c_str(), CDBConnectionCore::kShared) == CDBS_SUCCESS;
    (void)connected;
    return connection;
}

void BM_GetThumbnailBatch_Request(benchmark::State& state) {
    Fixture& f = Shared();
    // The handle is made once, outside the loop, so the timing covers the request alone.
    auto db = f.layer.Requests().CreateDatabase(f.path);
    std::vector<CDBThumbnailRec> records = f.Thumbnails();
    for (auto _ : state) {
        if (f.layer.Requests().GetThumbnailBatch(db.get(), f.definition, records.data(), int(records.size())) !=
            CDBR_SUCCESS)
            state.SkipWithError("GetThumbnailBatch failed");
    }
}
BENCHMARK(BM_GetThumbnailBatch_Request)->Unit(benchmark::kMicrosecond);

void BM_GetThumbnailBatch_Direct(benchmark::State& state) {
    Fixture& f = Shared();
    std::vector<CDBThumbnailRec> records = f.Thumbnails();
    for (auto _ : state) {
        if (Direct().GetThumbnailInterface()->GetThumbnailBatch(f.definition, records.data(), int(records.size())) !=
            CDBS_SUCCESS)
            state.SkipWithError("GetThumbnailBatch failed");
    }
}
BENCHMARK(BM_GetThumbnailBatch_Direct)->Unit(benchmark::kMicrosecond);

void BM_GetBrowseInfo_Request(benchmark::State& state) {
    Fixture& f = Shared();
    auto db = f.layer.Requests().CreateDatabase(f.path);
    std::vector<CDBQueryAssetNameRec> names = f.names;
    for (auto _ : state) {
        // A new container for each iteration keeps rows from piling up; its construction and
        // destruction are timed here and in the direct peer alike.
        CountedArray<CDBAssetBasicRec> rows;
        if (f.layer.Requests().GetBrowseInfo(db.get(), names.data(), int(names.size()), nullptr, 0, 0, &rows) !=
            CDBR_SUCCESS)
            state.SkipWithError("GetBrowseInfo failed");
    }
}
BENCHMARK(BM_GetBrowseInfo_Request)->Unit(benchmark::kMicrosecond);

void BM_GetBrowseInfo_Direct(benchmark::State& state) {
    Fixture& f = Shared();
    std::vector<CDBQueryAssetNameRec> names = f.names;
    for (auto _ : state) {
        CollectionClass<CDBAssetBasicRec> rows;
        if (Direct().GetQueryInterface()->GetBrowseInfo(names.data(), int(names.size()), nullptr, 0, 0, rows) !=
            CDBS_SUCCESS)
            state.SkipWithError("GetBrowseInfo failed");
    }
}
BENCHMARK(BM_GetBrowseInfo_Direct)->Unit(benchmark::kMicrosecond);

// From the post of the streamed search to its final callback, through the request manager's worker.
void BM_AsyncGetAssetList_Request(benchmark::State& state) {
    Fixture& f = Shared();
    std::mutex lock;
    std::condition_variable ended;
    for (auto _ : state) {
        bool done = false;
        size_t found = 0;
        // Built anew in each iteration because the post below moves it away.
        CAsyncGetAssetListArgs args;
        args.SearchText = L"*";
        args.FolderIDs = {f.firstFolder};
        // Packs both read masks into one value, the first in the low 32 bits and the second in the
        // high 32; masks of 1 and 1 would give 4294967297. The direct peer passes the same two
        // masks as separate arguments.
        args.Value23 = int64_t(CDBAssetInterface::kReadMask1) | (int64_t(CDBAssetInterface::kReadMask2) << 32);
        // Captures this iteration's locals by reference, so the iteration must not end before the
        // final call has set done.
        args.Callback = [&](const CRequestStatus&, CQueryPayload payload, int finished) {
            // Counted without the lock: setting done under the lock in the final call makes the
            // total visible to the waiting thread. A payload without a batch adds nothing.
            if (auto* batch = payload.Get<CollectionClass<CDBAssetRec>>()) found += size_t(batch->GetCount());
            if (finished) {
                std::lock_guard guard(lock);
                done = true;
                ended.notify_one();
            }
            return 0;
        };
        auto db = f.layer.Requests().CreateDatabase(f.path);
        f.layer.Requests().AsyncGetAssetList(db, std::move(args));
        std::unique_lock wait(lock);
        // The predicate covers a final callback that ran before the wait began, as well as
        // spurious wakeups.
        ended.wait(wait, [&] { return done; });
        if (found != size_t(kPerFolder)) state.SkipWithError("the search found another number of assets");
    }
}
// The search runs on another thread, so CPU time of this one would miss it; wall time is used, and
// the direct peer uses it too so that the two compare.
BENCHMARK(BM_AsyncGetAssetList_Request)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_GetAssetList_Direct(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) {
        CollectionClass<CDBAssetRec> assets;
        // Restricts by the name pattern and one folder only; the remaining filters are null or
        // zero, to match the posted request.
        Direct().GetQueryInterface()->GetAssetList(L"*", &f.firstFolder, 1, nullptr, 0, nullptr, 0, 0, nullptr, 0,
                                                   nullptr, 0, nullptr, 0, nullptr, 0, 0, 0, nullptr, 0,
                                                   CDBAssetInterface::kReadMask1, CDBAssetInterface::kReadMask2,
                                                   &assets, nullptr);
        if (assets.GetCount() != kPerFolder) state.SkipWithError("the search found another number of assets");
    }
}
BENCHMARK(BM_GetAssetList_Direct)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
