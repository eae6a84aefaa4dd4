// The strip's fill: 1,000 picture paths added to an empty list (each one's status read, its
// decoder looked up, the duplicate search over those before it; the detail texts wait until they
// are shown) beside a loop of stat over the same paths (goal: at most 3 times).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CompareStrip/AddFileRules.h"
#include "ImageDocumentTesting/CodecPlugIns.h"
#include "PlugIns/PlugInManager.h"
#include "Win/WidePath.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPaths = 1000;

struct Files {
    fs::path folder;
    CPlugInManager plugIns;
    std::vector<std::wstring> paths;
    std::vector<std::string> native;

    Files() {
        char name[] = "/tmp/strip-add-bench-XXXXXX";
        folder = mkdtemp(name);
        LoadCodecPlugIns(plugIns, (folder / "journal").string());
        const char* extensions[] = {".jpg", ".png", ".tif", ".JPG"};
        for (int i = 0; i < kPaths; ++i) {
            const fs::path path = folder / ("IMG_" + std::to_string(i) + extensions[i % 4]);
            std::ofstream(path) << "x";
            paths.push_back(win::WideOfPath(path));
            native.push_back(path.string());
        }
    }
    ~Files() {
        SetImagePlugInManager(nullptr);
        std::error_code error;
        fs::remove_all(folder, error);
    }
};

Files& F() {
    static Files files;
    return files;
}

void BM_AddFiles(benchmark::State& state) {
    Files& f = F();
    for (auto _ : state) {
        AddFileList list([&](const std::wstring& path) { return f.plugIns.IsSupportedFile(path.c_str()); });
        benchmark::DoNotOptimize(list.AddFiles(f.paths, -1).size());
    }
    state.SetItemsProcessed(state.iterations() * kPaths);
}
BENCHMARK(BM_AddFiles)->Unit(benchmark::kMillisecond);

// The peer: the status of each path.
void BM_StatLoop(benchmark::State& state) {
    Files& f = F();
    for (auto _ : state) {
        int files = 0;
        for (const std::string& path : f.native) {
            struct stat status {};
            if (stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode)) ++files;
        }
        benchmark::DoNotOptimize(files);
    }
    state.SetItemsProcessed(state.iterations() * kPaths);
}
BENCHMARK(BM_StatLoop)->Unit(benchmark::kMillisecond);

}  // namespace
