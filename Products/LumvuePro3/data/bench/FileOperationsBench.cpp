// Copying and moving a folder of 5,000 pictures with their 5,000 ".xmp" sidecars through the
// file-operation engine, beside `cp -a` and `mv` on the same trees in the same run: within one
// file system (the build folder) and from the build folder to /dev/shm.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Data/DataManager.h"
#include "Data/FileOperationEngine.h"
#include "Win/TextCodec.h"

namespace fs = std::filesystem;

namespace {

// Each picture has a sidecar, so one source tree holds 10,000 files.
constexpr int kPictures = 5000;

// Owns two scratch folders, one under the current directory and one in /dev/shm, and deletes both
// with their contents when destroyed.
struct Trees {
    Trees() {
        std::string a = (fs::current_path() / "fileops-bench-XXXXXX").string();
        std::string b = "/dev/shm/lumvue-fileops-bench-XXXXXX";
        // mkdtemp replaces the six X characters in the string's own buffer, so the paths may be
        // stored only after it succeeded. Without both folders nothing can be measured, and the
        // process aborts.
        if (!mkdtemp(a.data()) || !mkdtemp(b.data())) abort();
        here = a;
        there = b;
    }
    ~Trees() {
        fs::remove_all(here);
        fs::remove_all(there);
    }
    // Builds the tree from scratch, because a move takes the previous one away.
    void MakeSource() {
        fs::remove_all(here / "trip");
        fs::create_directories(here / "trip");
        for (int i = 0; i < kPictures; ++i) {
            const std::string name = "IMG_" + std::to_string(i) + ".jpg";
            // 2,000 bytes of one letter that cycles with the index: picture 27 is filled with 'b',
            // as 27 % 26 is 1.
            std::ofstream(here / "trip" / name) << std::string(2000, char('a' + i % 26));
            std::ofstream(here / "trip" / (name + ".xmp")) << "<x:xmpmeta/>";
        }
    }
    fs::path here, there;
};

Trees& Scratch() {
    static Trees trees;
    return trees;
}

// Returns 0 on success, which the caller relies on when it treats any other value as a failure.
int32_t RunEngine(CDataManager& manager, int32_t code, const fs::path& item, const fs::path& folder) {
    CFileOperationRequest request;
    request.operation = code;
    request.target = manager.GetDirEntry(win::Utf8ToWide(folder.string()));
    request.AddEntry(manager.GetDirEntry(win::Utf8ToWide(item.string())));
    // A nonzero start value, so a request that ends without setting a result counts as failed.
    int32_t result = -99;
    manager.DoFileOperation(&request, nullptr, &result);
    return result;
}

// peer: 0 the engine, 1 cp -a or mv, 2 gio copy (which copies files, not folders: the folder is
// made first). across: into /dev/shm.
void CopyOrMove(benchmark::State& state, int32_t code, int peer, bool across) {
    Trees& t = Scratch();
    const fs::path targetFolder = across ? t.there : t.here / "into";
    for (auto _ : state) {
        state.PauseTiming();
        t.MakeSource();
        // The target must not hold the tree of the previous iteration: mkdir would fail on it, mv
        // would refuse to replace a folder that isn't empty, and cp would overwrite files instead
        // of creating them.
        fs::remove_all(targetFolder / "trip");
        fs::create_directories(targetFolder);
        CDataManager manager;
        state.ResumeTiming();
        if (peer == 2) {
            // The command changes directory so that the shell can expand * to the bare names,
            // which works only because the target path is absolute. Making the target folder is
            // part of the measured time.
            const std::string command = "mkdir '" + (targetFolder / "trip").string() + "' && cd '" +
                                        (t.here / "trip").string() + "' && gio copy -p * '" +
                                        (targetFolder / "trip").string() + "/'";
            if (std::system(command.c_str())) state.SkipWithError("gio copy failed");
        } else if (peer) {
            // Any code other than kFileOpCopy selects mv. The time includes starting the shell and
            // the tool.
            const std::string command = std::string(code == kFileOpCopy ? "cp -a '" : "mv '") + (t.here / "trip").string() +
                                        "' '" + targetFolder.string() + "/'";
            if (std::system(command.c_str())) state.SkipWithError("peer failed");
        } else if (RunEngine(manager, code, t.here / "trip", targetFolder)) {
            state.SkipWithError("engine failed");
        }
    }
    // Pictures and sidecars both count: three iterations give 3 * 5,000 * 2 = 30,000 items.
    state.SetItemsProcessed(int64_t(state.iterations()) * kPictures * 2);
}

void BM_CopyTree_Engine(benchmark::State& s) { CopyOrMove(s, kFileOpCopy, 0, false); }
void BM_CopyTree_CpA(benchmark::State& s) { CopyOrMove(s, kFileOpCopy, 1, false); }
void BM_CopyTree_GioCopy(benchmark::State& s) { CopyOrMove(s, kFileOpCopy, 2, false); }
void BM_CopyTreeToShm_Engine(benchmark::State& s) { CopyOrMove(s, kFileOpCopy, 0, true); }
void BM_CopyTreeToShm_CpA(benchmark::State& s) { CopyOrMove(s, kFileOpCopy, 1, true); }
void BM_CopyTreeToShm_GioCopy(benchmark::State& s) { CopyOrMove(s, kFileOpCopy, 2, true); }
void BM_MoveTree_Engine(benchmark::State& s) { CopyOrMove(s, kFileOpMove, 0, false); }
void BM_MoveTree_Mv(benchmark::State& s) { CopyOrMove(s, kFileOpMove, 1, false); }
void BM_MoveTreeToShm_Engine(benchmark::State& s) { CopyOrMove(s, kFileOpMove, 0, true); }
// A rename can't cross file systems, so here mv has to copy the files and delete the source,
// whereas within one file system it renames the folder.
void BM_MoveTreeToShm_Mv(benchmark::State& s) { CopyOrMove(s, kFileOpMove, 1, true); }
// The iteration count is fixed because each one rebuilds 10,000 files off the clock. Wall time is
// used here and below, as the peers work in child processes whose CPU time isn't counted for this
// thread.
BENCHMARK(BM_CopyTree_Engine)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CopyTree_CpA)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CopyTree_GioCopy)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CopyTreeToShm_Engine)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CopyTreeToShm_CpA)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CopyTreeToShm_GioCopy)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_MoveTree_Engine)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_MoveTree_Mv)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_MoveTreeToShm_Engine)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_MoveTreeToShm_Mv)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
