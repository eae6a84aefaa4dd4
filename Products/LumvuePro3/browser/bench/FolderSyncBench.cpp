// A 10,000-file folder's listing compared with the disk after 500 files came and 500 went,
// beside a bare listing of the folder (readdir and statx of each entry) and a sort of its paths.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Browser/WorkerRules.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFiles = 10000, kChanged = 500;

struct Fixture {
    fs::path root;
    CDataManager manager;
    DirEntryRefCountPtr folder;
    CDirRefTable known;
    Fixture() {
        root = fs::temp_directory_path() / ("foldersyncbench-" + std::to_string(::getpid()));
        fs::create_directories(root);
        for (int i = 0; i < kFiles; ++i) std::ofstream(root / ("IMG_" + std::to_string(10000 + i) + ".jpg")) << 'x';
        folder = manager.GetDirEntry(root.wstring());
        CDirRefTable vanished;
        CompareWithDisk(folder, {}, known, vanished, false);
        // Another program removes the first 500 and adds 500 new ones.
        for (int i = 0; i < kChanged; ++i) {
            fs::remove(root / ("IMG_" + std::to_string(10000 + i) + ".jpg"));
            std::ofstream(root / ("NEW_" + std::to_string(i) + ".jpg")) << 'x';
        }
    }
    ~Fixture() { fs::remove_all(root); }
};

Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

void BM_CompareWithDisk(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) {
        CDirRefTable added, vanished;
        CompareWithDisk(f.folder, f.known, added, vanished, false);
        if (added.GetCount() != kChanged || vanished.GetCount() != kChanged) state.SkipWithError("wrong comparison");
        benchmark::DoNotOptimize(added);
    }
}
BENCHMARK(BM_CompareWithDisk)->Unit(benchmark::kMillisecond);

// The peer: what any listing of the folder must do at least.
void BM_ReaddirStatxSort(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) {
        std::vector<std::string> paths;
        DIR* dir = ::opendir(f.root.c_str());
        const int fd = ::dirfd(dir);
        while (dirent* entry = ::readdir(dir)) {
            if (entry->d_name[0] == '.') continue;
            struct statx facts;
            ::statx(fd, entry->d_name, AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &facts);
            paths.push_back(f.root.string() + "/" + entry->d_name);
        }
        ::closedir(dir);
        std::sort(paths.begin(), paths.end());
        benchmark::DoNotOptimize(paths);
    }
}
BENCHMARK(BM_ReaddirStatxSort)->Unit(benchmark::kMillisecond);

}  // namespace
