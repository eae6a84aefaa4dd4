// Listing a saved-searches folder of 2,000 files, beside a bare readdir + statx of the same
// folder (the least any listing of regular files does).
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BrowserSearch/SavedSearch.h"

namespace {

// 2,000 files in a scratch folder, removed when the program ends.
struct Scratch {
    Scratch() {
        std::string pattern = (std::filesystem::temp_directory_path() / "lumvue-search-bench-XXXXXX").string();
        path = mkdtemp(pattern.data());
        for (int i = 0; i < 2000; ++i) std::ofstream(path / ("search " + std::to_string(i) + ".search"));
    }
    ~Scratch() {
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
    std::filesystem::path path;
};

const std::filesystem::path& Folder() {
    static const Scratch scratch;
    return scratch.path;
}

void BM_List(benchmark::State& state) {
    const SavedSearchFolder folder(Folder().wstring());
    std::vector<std::wstring> names;
    for (auto _ : state) {
        folder.List(names);
        benchmark::DoNotOptimize(names.data());
    }
    state.counters["names"] = double(names.size());
}
BENCHMARK(BM_List);

void BM_ReaddirStatx(benchmark::State& state) {
    size_t regular = 0;
    for (auto _ : state) {
        regular = 0;
        DIR* dir = opendir(Folder().c_str());
        while (const dirent* entry = readdir(dir)) {
            struct statx st;
            if (statx(dirfd(dir), entry->d_name, AT_SYMLINK_NOFOLLOW, STATX_TYPE, &st) == 0 && S_ISREG(st.stx_mode))
                ++regular;
        }
        closedir(dir);
        benchmark::DoNotOptimize(regular);
    }
    state.counters["names"] = double(regular);
}
BENCHMARK(BM_ReaddirStatx);

}  // namespace
