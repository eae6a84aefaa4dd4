// The frame's folder watches: starting and ending 200 of them beside 200 bare inotify watches
// added and removed (goal: at most 50 ms in all, so that a frame showing many folders opens and
// closes without a pause); and how long a file closed by another process takes to reach the
// frame's handler, beside the bare folder watch under it (which waits out its settle delay).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Browser/FolderChangeWatcher.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr int kFolders = 200;

struct Folders {
    fs::path root;
    std::vector<std::wstring> paths;
    Folders() {
        root = fs::temp_directory_path() / ("watchbench-" + std::to_string(::getpid()));
        for (int i = 0; i < kFolders; ++i) {
            const fs::path folder = root / ("folder " + std::to_string(i));
            fs::create_directories(folder);
            paths.push_back(folder.wstring());
        }
    }
    ~Folders() { fs::remove_all(root); }
};

Folders& Shared() {
    static Folders folders;
    return folders;
}

void BM_WatcherStartAndEnd200Folders(benchmark::State& state) {
    const Folders& folders = Shared();
    for (auto _ : state) {
        FolderChangeWatcher watcher;
        if (watcher.StartWatching(folders.paths, [](std::unique_ptr<FolderChangeNotice>) {}) != kFolders)
            return state.SkipWithError("a watch was refused");
    }
}
BENCHMARK(BM_WatcherStartAndEnd200Folders)->Unit(benchmark::kMillisecond);

void BM_BareInotifyAddAndRemove200Folders(benchmark::State& state) {
    const Folders& folders = Shared();
    std::vector<std::string> paths;
    for (const std::wstring& path : folders.paths) paths.push_back(fs::path(path).string());
    std::vector<int> watches(paths.size());
    for (auto _ : state) {
        const int fd = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        for (size_t i = 0; i < paths.size(); ++i)
            watches[i] = inotify_add_watch(fd, paths[i].c_str(), IN_CREATE | IN_DELETE | IN_MOVE | IN_CLOSE_WRITE);
        for (const int watch : watches) inotify_rm_watch(fd, watch);
        ::close(fd);
    }
}
BENCHMARK(BM_BareInotifyAddAndRemove200Folders)->Unit(benchmark::kMillisecond);

// Another process writes a file into the folder and closes it; the time runs from that process's
// end to the notice handled.
struct Latch {
    std::mutex lock;
    std::condition_variable changed;
    int notices = 0;
    void Notify() {
        std::lock_guard guard(lock);
        ++notices;
        changed.notify_all();
    }
    bool WaitBeyond(int seen) {
        std::unique_lock guard(lock);
        return changed.wait_for(guard, std::chrono::seconds(5), [&] { return notices > seen; });
    }
};

bool WriteFromAnotherProcess(const fs::path& file) {
    const std::string script = "echo picture > '" + file.string() + "'";
    const char* argv[] = {"/bin/sh", "-c", script.c_str(), nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return false;
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

template <class StartWatch>
void MeasureNoticeLatency(benchmark::State& state, const fs::path& folder, StartWatch start) {
    Latch latch;
    start(latch);
    int file = 0;
    for (auto _ : state) {
        const int seen = latch.notices;
        if (!WriteFromAnotherProcess(folder / ("picture" + std::to_string(file++) + ".jpg")))
            return state.SkipWithError("the writer did not run");
        const auto closed = std::chrono::steady_clock::now();
        if (!latch.WaitBeyond(seen)) return state.SkipWithError("no notice");
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - closed).count());
        // The next write starts a burst of its own.
        std::this_thread::sleep_for(std::chrono::milliseconds(folderwatch::FolderWatch::kSettleMs));
    }
}

void BM_WatcherNoticeLatency(benchmark::State& state) {
    const fs::path folder = Shared().root / "watched by the frame";
    fs::create_directories(folder);
    FolderChangeWatcher watcher;
    MeasureNoticeLatency(state, folder, [&](Latch& latch) {
        watcher.StartWatching({folder.wstring()}, [&](std::unique_ptr<FolderChangeNotice> notice) {
            if (notice) latch.Notify();
        });
    });
}
BENCHMARK(BM_WatcherNoticeLatency)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_BareFolderWatchNoticeLatency(benchmark::State& state) {
    const fs::path folder = Shared().root / "watched bare";
    fs::create_directories(folder);
    folderwatch::FolderWatch watch;
    MeasureNoticeLatency(state, folder, [&](Latch& latch) {
        watch.Start(folder.string(), [&](folderwatch::Event event) {
            if (event == folderwatch::Event::Changed) latch.Notify();
        });
    });
}
BENCHMARK(BM_BareFolderWatchNoticeLatency)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
