// Folder maintenance's fill of one mounted local root of 20,000 catalogued folders (the catalog's
// child list, and every folder's existence checked on disk), beside a std::filesystem walk that
// stats the same folders in the same program (goal: at most 2 times the walk).
#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include "BackupTestCatalog.h"
#include "Maintenance/FolderMaintenance.h"
#include "ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

// Both the number of folders made below the root and the item count each benchmark reports per
// iteration, so the two rates compare directly.
constexpr int kFolders = 20000;

struct Library {
    // Each early return leaves `ready` false, and both benchmarks then skip with an error instead
    // of timing a partly filled catalog.
    Library() {
        if (!catalog.Open(scratch.path() / "catalog")) return;
        fs::create_directories(Volume());
        volume.root = Volume().wstring();
        volume.fileSystem = L"ext4";
        volume.serial = 0x2468ACE0;
        CDBFolderRootRec root = RootForVolume(volume);
        if (catalog.Catalog().AddFolderRoot(root) != 513) return;
        CDBFolderRec top;
        // The top folder's record must come first: its ID is the parent passed for each child
        // below.
        if (catalog.Catalog().GetFolderInfo(root.ID, 0, L"\\", true, false, top) != 513) return;
        for (int i = 0; i < kFolders; ++i) {
            const std::wstring name = L"F" + std::to_wstring(i);
            // Each folder exists on disk as well as in the catalog, so the fill and the walk look
            // at the same 20,000.
            fs::create_directory(Volume() / name);
            CDBFolderRec child;
            if (catalog.Catalog().GetFolderInfo(root.ID, top.ID, name, true, false, child) != 513) return;
        }
        ready = true;
    }
    fs::path Volume() const { return scratch.path() / "volume"; }
    // Declared before `catalog`, so the scratch folder is destroyed after the catalog opened
    // inside it.
    ScratchFolder scratch;
    BackupTestCatalog catalog;
    VolumeInfo volume;
    bool ready = false;
};

// Built on the first call, ahead of the timed loops, and shared by both benchmarks.
Library& TheLibrary() {
    static Library library;
    return library;
}

void BM_FillMountedRoot(benchmark::State& state) {
    Library& library = TheLibrary();
    if (!library.ready) return state.SkipWithError("the catalog could not be made");
    CFixedVolumeQuery volumes({library.volume});
    CFolderTreeFiller filler(library.catalog.Catalog(), volumes);
    // Stays false, so no fill is asked to stop early.
    const std::atomic<bool> closing{false};
    for (auto _ : state) {
        std::vector<CDBFolderRootRec> roots;
        // Inside the loop, so reading the roots counts towards the measured time.
        filler.ReadRoots(roots);
        CFolderMaintenanceTree tree;
        for (const CDBFolderRootRec& root : roots)
            if (auto filled = filler.FillRoot(root, closing)) tree.AddRoot(std::move(*filled));
        benchmark::DoNotOptimize(tree.CountBelowTop());
    }
    state.SetItemsProcessed(state.iterations() * kFolders);
}
BENCHMARK(BM_FillMountedRoot)->Unit(benchmark::kMillisecond);

void BM_StatWalkPeer(benchmark::State& state) {
    Library& library = TheLibrary();
    if (!library.ready) return state.SkipWithError("the catalog could not be made");
    for (auto _ : state) {
        int present = 0;
        // The iterator yields no entry for the start folder itself, so `present` reaches 20,000,
        // not 20,001.
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(library.Volume())) {
            struct stat info {};
            // Adds 1 or 0; `info` is read only after `stat` succeeded.
            present += ::stat(entry.path().c_str(), &info) == 0 && S_ISDIR(info.st_mode);
        }
        benchmark::DoNotOptimize(present);
    }
    state.SetItemsProcessed(state.iterations() * kFolders);
}
BENCHMARK(BM_StatWalkPeer)->Unit(benchmark::kMillisecond);

}  // namespace
