// The orphan check of 100,000 assets on one mounted root (each record's full path built from
// the root's mount point and its relative path, then looked at) beside a loop of access(F_OK)
// over the same paths made beforehand (goal: at most 1.5 times the loop). The files exist, as
// they do in a catalog that has few orphans.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "Catalog/records/MiscRecords.h"
#include "Catalog/tables/VolumeQuery.h"
#include "Maintenance/CatalogOptimisation.h"
#include "Win/TextCodec.h"
#include "Win/WidePath.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFolders = 100, kFilesPerFolder = 1000;

// The pictures, made once for the run and removed at its end.
struct Library {
    fs::path folder;
    VolumeInfo volume;
    std::vector<CDBOrphanAssetCheckRec> records;
    std::vector<std::string> paths;

    Library() {
        std::string pattern = (fs::temp_directory_path() / "lumvue-orphans-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        folder = pattern;
        if (!::FindVolume(folder.wstring(), volume)) std::abort();
        const fs::path mount = win::PathOfWide(volume.root);
        int64_t id = 0;
        for (int f = 0; f < kFolders; ++f) {
            const fs::path sub = folder / ("2009-" + std::to_string(f));
            fs::create_directories(sub);
            for (int i = 0; i < kFilesPerFolder; ++i) {
                const fs::path file = sub / ("IMG_" + std::to_string(i) + ".JPG");
                std::ofstream{file};
                std::wstring relative = win::WideOfPath(fs::relative(file, mount));
                for (wchar_t& c : relative)
                    if (c == L'/') c = L'\\';
                CDBOrphanAssetCheckRec record;
                record.AssetID = ++id;
                record.FolderRootID = 1;
                record.Path = relative;
                records.push_back(record);
                paths.push_back(file.string());
            }
        }
    }
    ~Library() {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
};

Library& TheLibrary() {
    static Library library;
    return library;
}

void BM_OrphanCheckOfMountedRoot(benchmark::State& state) {
    Library& library = TheLibrary();
    const CFixedVolumeQuery volumes({library.volume});
    const std::map<int64_t, std::wstring> rootPaths{{1, library.volume.root}},
        serials{{1, VolumeSerialText(library.volume.serial)}};
    COrphanLists lists;
    OrphanCheck check;
    check.rootPaths = &rootPaths;
    check.rootSerials = &serials;
    check.volumes = &volumes;
    check.lists = &lists;
    for (auto _ : state) {
        const size_t listed = CheckOrphanBatch(check, library.records.data(), library.records.size());
        if (listed != 0) state.SkipWithError("a file was missing");
        benchmark::DoNotOptimize(listed);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(library.records.size()));
}
BENCHMARK(BM_OrphanCheckOfMountedRoot)->Unit(benchmark::kMillisecond);

void BM_AccessLoopOverTheSamePaths(benchmark::State& state) {
    Library& library = TheLibrary();
    for (auto _ : state) {
        size_t missing = 0;
        for (const std::string& path : library.paths) missing += ::access(path.c_str(), F_OK) != 0;
        benchmark::DoNotOptimize(missing);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(library.paths.size()));
}
BENCHMARK(BM_AccessLoopOverTheSamePaths)->Unit(benchmark::kMillisecond);

}  // namespace
