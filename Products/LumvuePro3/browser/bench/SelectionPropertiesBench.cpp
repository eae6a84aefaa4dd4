// A selection change over 10,000 files of one folder of the build tree, beside a bare loop of one
// statx per file over the same paths: the evaluation must stay within three such loops and
// within 20 ms, so that a "select all" does not stall the list.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "Browser/SelectionProperties.h"
#include "Data/DirRefTable.h"
#include "SelectionTestSupport.h"

namespace {

using namespace selectiontest;

constexpr int kFiles = 10000;

struct Folder {
    Folder() : scratch(LUMVUE_BUILD_TREE) {
        InstallTests(manager);
        for (int i = 0; i < kFiles; ++i) {
            const fs::path path = scratch.Write("img" + std::to_string(i) + ".jpg");
            paths.push_back(path.string());
            table.Add(manager.GetDirEntry(path.wstring()));
        }
    }
    ScratchFolder scratch;
    CDataManager manager;
    std::vector<std::string> paths;
    CDirRefTable table;
    CountingEncoders encoders;
    CIsEncodableMap map;
};

Folder& TheFolder() {
    static Folder folder;
    return folder;
}

void BM_Evaluate(benchmark::State& state) {
    Folder& folder = TheFolder();
    CSelectionProperties properties;
    for (auto _ : state) {
        properties.Evaluate(folder.table, 0, folder.encoders, folder.map);
        benchmark::DoNotOptimize(properties.GetAllExist());
    }
    if (properties.GetItemCount() != kFiles || !properties.GetAllExist()) state.SkipWithError("wrong summary");
}
BENCHMARK(BM_Evaluate)->Unit(benchmark::kMillisecond);

// The peer: one statx of every path, nothing else.
void BM_StatxEveryPath(benchmark::State& state) {
    Folder& folder = TheFolder();
    for (auto _ : state) {
        int found = 0;
        for (const std::string& path : folder.paths) {
            struct statx st;
            found += statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &st) == 0;
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_StatxEveryPath)->Unit(benchmark::kMillisecond);

}  // namespace
