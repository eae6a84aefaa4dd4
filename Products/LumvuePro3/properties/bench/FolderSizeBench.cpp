// The file page's folder walk over a generated tree of 20,000 files in 500 folders, beside
// `du -sb` of the same tree (the peer), both warm in the page cache. Goal: within 1.5 times du.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Properties/FilePage.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFolders = 500, kFilesPerFolder = 40;

struct Tree {
    Tree() {
        char name[] = "/tmp/lumvue-sizebench-XXXXXX";
        root = mkdtemp(name);
        // Folders five deep in groups of ten, each with its files.
        for (int f = 0; f < kFolders; ++f) {
            const fs::path folder = root / ("g" + std::to_string(f / 100)) / ("h" + std::to_string(f / 10)) /
                                    ("f" + std::to_string(f));
            fs::create_directories(folder);
            for (int i = 0; i < kFilesPerFolder; ++i)
                std::ofstream(folder / ("p" + std::to_string(i) + ".jpg"), std::ios::binary)
                    << std::string(size_t(100 + (f * 7 + i) % 900), 'x');
        }
    }
    ~Tree() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    fs::path root;
};

Tree& TheTree() {
    static Tree tree;
    return tree;
}

void FolderWalk(benchmark::State& state) {
    const std::string root = TheTree().root.string();
    for (auto _ : state) {
        uint64_t total = 0;
        benchmark::DoNotOptimize(props::AddFolderSize(root, total, {}));
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * kFolders * kFilesPerFolder);
}
BENCHMARK(FolderWalk)->Unit(benchmark::kMillisecond);

// The peer: du's own walk, its start included as it is part of what the user waits for.
void DuPeer(benchmark::State& state) {
    const std::string command = "du -sb '" + TheTree().root.string() + "' > /dev/null";
    for (auto _ : state) benchmark::DoNotOptimize(std::system(command.c_str()));
    state.SetItemsProcessed(state.iterations() * kFolders * kFilesPerFolder);
}
BENCHMARK(DuPeer)->Unit(benchmark::kMillisecond);

}  // namespace
