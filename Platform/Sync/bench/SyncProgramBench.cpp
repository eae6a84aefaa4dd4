// lumvue-sync beside rsync -a over the same trees in the same run: 10,000 small files copied into
// an empty destination, and the same tree again when there is nothing to do.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Sync/SyncJobFile.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFiles = 10000, kFolders = 100;

// The source tree and job file that the benchmarks share, in a fresh folder under the current
// directory, removed again with the object.
struct Trees {
    Trees() {
        std::string t = (fs::current_path() / "sync-bench-XXXXXX").string();
        if (!::mkdtemp(t.data())) abort();
        root = t;
        source = root / "source";
        for (int i = 0; i < kFiles; ++i) {
            const fs::path folder = source / ("folder" + std::to_string(i % kFolders));
            // The first 100 values of i name each folder once, so every folder exists before a
            // later file needs it.
            if (i < kFolders) fs::create_directories(folder);
            // Sizes run from 200 to 3199 bytes. File 3105 goes to folder5 with 200 + 105 = 305
            // bytes of 'l', since 3105 % 26 is 11.
            std::ofstream(folder / ("IMG_" + std::to_string(i) + ".jpg")) << std::string(size_t(200 + i % 3000), char('a' + i % 26));
        }
        // Must come before SyncJobFolder, which lies under the data home. The child processes
        // inherit the variable and so find the same job folder.
        setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        fs::create_directories(foldersync::SyncJobFolder());
        foldersync::SyncJobValues job;
        job.name = L"Bench";
        job.sourcePath = source.wstring();
        job.destinationPath = (root / "ours").wstring();
        job.logFileDetails = false;
        job.conflictResult = 1;
        if (!foldersync::WriteSyncJobValues(job, foldersync::SyncJobFolder() / "Bench.ini")) abort();
    }
    ~Trees() { fs::remove_all(root); }
    fs::path root, source;
};

// Built on the first call, before any timing starts, and destroyed at program exit.
Trees& Shared() {
    static Trees trees;
    return trees;
}

// Runs a program to its end and returns its exit code, or -1 if a signal ended it. execv searches
// no PATH, so the first argument must be a path. A failed start leaves by _exit with 127, which
// skips the static destructors: the child would otherwise delete the shared trees.
int Run(const std::vector<std::string>& arguments) {
    const pid_t child = ::fork();
    if (child == 0) {
        std::vector<char*> argv;
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int RunOurs() { return Run({LUMVUE_SYNC_PROGRAM, "jfmstx", "Bench.ini"}); }
int RunRsync() {
    // The slash after the source makes rsync copy the folder's contents, not the folder itself, so
    // both destinations get the same layout.
    return Run({RSYNC, "-a", Shared().source.string() + "/", (Shared().root / "theirs").string() + "/"});
}

void Sync(benchmark::State& state, bool ours, bool empty) {
    Trees& trees = Shared();
    const fs::path destination = trees.root / (ours ? "ours" : "theirs");
    // An untimed run fills the destination first, so the timed ones find nothing left to copy.
    if (!empty) (ours ? RunOurs() : RunRsync());
    for (auto _ : state) {
        if (empty) {
            // Deleting the last copy and flushing it to disk stay outside the measured time.
            state.PauseTiming();
            fs::remove_all(destination);
            ::sync();
            state.ResumeTiming();
        }
        if ((ours ? RunOurs() : RunRsync()) != 0) state.SkipWithError("the run failed");
    }
    // Counts files in the tree, copied or not: 5 iterations give 50,000 items.
    state.SetItemsProcessed(int64_t(state.iterations()) * kFiles);
}

void BM_IntoEmpty_LumvueSync(benchmark::State& state) { Sync(state, true, true); }
void BM_IntoEmpty_Rsync(benchmark::State& state) { Sync(state, false, true); }
void BM_NothingToDo_LumvueSync(benchmark::State& state) { Sync(state, true, false); }
void BM_NothingToDo_Rsync(benchmark::State& state) { Sync(state, false, false); }
// Real time is needed because the work happens in child processes, which this process's own CPU
// time does not include.
BENCHMARK(BM_IntoEmpty_LumvueSync)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_IntoEmpty_Rsync)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_NothingToDo_LumvueSync)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(BM_NothingToDo_Rsync)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

}  // namespace
