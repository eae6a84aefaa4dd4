// A copy of many small files with the progress window's callbacks, beside the same copy with
// none: the window must not slow a large copy down.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "BenchToolkit.h"
#include "Data/DataManager.h"
#include "Data/FileOperation.h"
#include "DataUI/FileOperationDialogs.h"
#include "Win/TextCodec.h"

namespace fs = std::filesystem;

namespace {

// Shared body of both benchmarks, which differ only in `window`. The source files are made once;
// each round copies them into a new, empty folder, so no round meets files left by another.
void CopyFiles(benchmark::State& state, bool window) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    std::string t = (fs::temp_directory_path() / "lumvue-copy-bench-XXXXXX").string();
    if (!mkdtemp(t.data())) return state.SkipWithError("no scratch folder");
    const fs::path dir = t;
    fs::create_directories(dir / "from");
    const int count = int(state.range(0));
    for (int i = 0; i < count; ++i) std::ofstream(dir / "from" / ("f" + std::to_string(i) + ".txt")) << "small file";
    CDataManager manager;
    int round = 0;
    for (auto _ : state) {
        // Making the folder and filling the request stay outside the measured time.
        state.PauseTiming();
        const fs::path to = dir / ("to" + std::to_string(round++));
        fs::create_directories(to);
        CFileOperationRequest request;
        request.operation = kFileOpCopy;
        request.target = manager.GetDirEntry(win::Utf8ToWide(to.string()));
        for (int i = 0; i < count; ++i)
            request.AddEntry(manager.GetDirEntry(win::Utf8ToWide((dir / "from" / ("f" + std::to_string(i) + ".txt")).string())));
        // Setting the callbacks up is not timed, only what they cost during the copy.
        if (window) InitFileOperationCallbacks(request, nullptr);
        state.ResumeTiming();
        int32_t result = -99;
        manager.DoFileOperation(&request, nullptr, &result);
        benchmark::DoNotOptimize(result);
        state.PauseTiming();
        // Removing each copy at once, untimed, keeps at most one set of copied files on the disk.
        fs::remove_all(to);
        state.ResumeTiming();
    }
    fs::remove_all(dir);
}

void BM_CopyWithoutCallbacks(benchmark::State& state) { CopyFiles(state, false); }
void BM_CopyWithProgressWindow(benchmark::State& state) { CopyFiles(state, true); }

}  // namespace

// The rounds are fixed at 3, so the library does not choose a count itself: 3 * 10000 = 30000
// files copied per run, with the same load for both benchmarks.
BENCHMARK(BM_CopyWithoutCallbacks)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CopyWithProgressWindow)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
