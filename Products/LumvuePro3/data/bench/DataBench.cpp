// Listing a folder of 10,000 files into file items beside a bare readdir + statx loop, and a
// browse of it from the request to the finished message; handle copies from several threads;
// cached path look-ups beside one statx per path; the capabilities of the folder's items beside
// one faccessat per item.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <fstream>
#include <memory>
#include <vector>

#include "Data/BrowseAndScanManager.h"
#include "Data/FileFolder.h"
#include "Foundation/ThreadLib.h"
#include "Win/TextCodec.h"

namespace fs = std::filesystem;

namespace {

// The first call fills the folder and later calls reuse the path. The folder stays in the temp
// directory afterwards, so another run only adds the files that are missing. Callers fetch the
// path before their timed loops, which keeps the filling out of the figures.
const fs::path& Folder() {
    static const fs::path folder = [] {
        fs::path path = fs::temp_directory_path() / "lumvue-data-bench";
        fs::create_directories(path);
        for (int i = 0; i < 10000; ++i) {
            const fs::path file = path / ("IMG_" + std::to_string(i) + ".jpg");
            // Each file holds just its index as text, so sizes run from 1 byte for 0 to 4 bytes
            // for 9999. That is enough for listing and status calls, but the content is no JPEG
            // and can't serve a benchmark that decodes.
            if (!fs::exists(file)) std::ofstream(file) << i;
        }
        return path;
    }();
    return folder;
}

void BM_ListFolderCold(benchmark::State& state) {
    const std::wstring path = win::Utf8ToWide(Folder().string());
    for (auto _ : state) {
        state.PauseTiming();
        // Both objects are made anew per iteration, with the clock stopped. A manager kept from
        // the previous round would already know the items, and the loop would measure the warm
        // case.
        auto manager = std::make_unique<CDataManager>();  // item caches cold
        auto table = std::make_unique<CDirRefTable>();
        state.ResumeTiming();
        CFileFolder(*manager, path).EnumerateItems(*table, false);
        benchmark::DoNotOptimize(table->GetCount());
        state.PauseTiming();  // letting the items go is no part of the listing
        // The table lets go of its items before the manager they came from is destroyed.
        table.reset();
        manager.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ListFolderCold)->Unit(benchmark::kMillisecond);

void BM_ListFolderWarm(benchmark::State& state) {
    const std::wstring path = win::Utf8ToWide(Folder().string());
    CDataManager manager;
    // This untimed first listing makes the items, and keep holds on to them through the loop, so
    // the timed listings meet items that the manager already has. Being declared after the
    // manager, keep is also destroyed before it.
    CDirRefTable keep;
    CFileFolder(manager, path).EnumerateItems(keep, false);
    for (auto _ : state) {
        auto table = std::make_unique<CDirRefTable>();
        CFileFolder(manager, path).EnumerateItems(*table, false);
        benchmark::DoNotOptimize(table->GetCount());
        state.PauseTiming();
        table.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ListFolderWarm)->Unit(benchmark::kMillisecond);

// A browse of the folder on the browser thread, from StartBrowse to the finished message, with a
// data manager that listed nothing before.
struct Finished {
    // Guards count, which the callback writes and the benchmark thread reads.
    std::mutex lock;
    std::condition_variable done;
    // Only goes up and is not reset between iterations, so a waiter compares it with a value read
    // earlier and not with zero.
    int count = 0;
};
Finished g_finished;

void BM_BrowseToFinished(benchmark::State& state) {
    ThreadLib::Init(0);
    BrowseNotifyCallbacks callbacks;
    // The lambda captures nothing and reaches its state through the global. The count changes
    // under the lock before the notification, so a waiter can't check the old value and then miss
    // the wake-up.
    callbacks.finished = [](BrowseWindow, int32_t, const void*) {
        std::lock_guard guard(g_finished.lock);
        ++g_finished.count;
        g_finished.done.notify_all();
    };
    CBrowseAndScanManager::SetNotifyCallbacks(callbacks);
    const std::wstring path = win::Utf8ToWide(Folder().string());
    // A dummy value that is not a real window; the callback above ignores its window argument.
    BrowseWindow window = reinterpret_cast<BrowseWindow>(1);
    for (auto _ : state) {
        state.PauseTiming();
        auto manager = std::make_unique<CDataManager>();
        auto browser = std::make_unique<CBrowseAndScanManager>(manager.get());
        CBrowseParam param;
        param.folders.Add(manager->GetDirEntry(path));
        // The count has to be read before StartBrowse. Say it is 3: the browse makes it 4 and the
        // wait ends. Read after a quick browse had finished, it would already be 4, and the wait
        // for a fifth message would not return.
        int before = 0;
        {
            std::lock_guard guard(g_finished.lock);
            before = g_finished.count;
        }
        state.ResumeTiming();
        browser->StartBrowse(param, &window);
        {
            std::unique_lock guard(g_finished.lock);
            // The predicate covers both a message that came before the wait began and a spurious
            // wake-up.
            g_finished.done.wait(guard, [&] { return g_finished.count > before; });
        }
        state.PauseTiming();
        // The browser was given a bare pointer to the manager, so it has to go first.
        browser.reset();
        manager.reset();
        state.ResumeTiming();
    }
    // By now the last iteration has destroyed its browser, so the callbacks can be cleared and the
    // threads shut down.
    CBrowseAndScanManager::SetNotifyCallbacks({});
    ThreadLib::Shutdown();
}
// The work is done on another thread while this one sleeps in the wait, so CPU time of this thread
// would show almost nothing; wall time is used.
BENCHMARK(BM_BrowseToFinished)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: readdir and one statx per entry, nothing kept.
void BM_ReaddirStatx(benchmark::State& state) {
    const std::string path = Folder().string();
    for (auto _ : state) {
        DIR* dir = opendir(path.c_str());
        int count = 0;
        // The entries "." and ".." are not filtered out, so a folder holding just the 10,000 files
        // gives a count of 10,002.
        while (const dirent* e = readdir(dir)) {
            struct statx st;
            // The name is resolved relative to the open directory, which spares a walk of the full
            // path per entry. A symbolic link is described itself and not followed.
            if (statx(dirfd(dir), e->d_name, AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &st) == 0)
                ++count;
        }
        closedir(dir);
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_ReaddirStatx)->Unit(benchmark::kMillisecond);

void BM_HandleCopyRelease(benchmark::State& state) {
    static DirEntryRefCountPtr shared;
    // One handle is shared by all threads. The library holds the threads at the start of the loop
    // until all have arrived, so thread 0 has set it before any copy is made; the same barrier at
    // the loop's end lets thread 0 release it below.
    if (state.thread_index() == 0) shared = new CDirEntry(L"/x", FindData{L"x"});
    for (auto _ : state) {
        DirEntryRefCountPtr copy(shared);
        benchmark::DoNotOptimize(copy.GetPointer());
    }
    if (state.thread_index() == 0) shared.Release();
}
// Runs with 1, 2, 4 and 8 threads, which shows how the cost grows as they contend for one item.
BENCHMARK(BM_HandleCopyRelease)->ThreadRange(1, 8);

// The caller supplies keep so that the listed items stay referenced after the return; with a local
// table they could be gone before the look-ups start.
std::vector<std::wstring> CachedPaths(CDataManager& manager, CDirRefTable& keep) {
    CFileFolder(manager, win::Utf8ToWide(Folder().string())).EnumerateItems(keep, false);
    std::vector<std::wstring> paths;
    for (int i = 0; i < keep.GetCount(); ++i) paths.push_back(keep.GetAt(i)->GetPath());
    return paths;
}

void BM_GetDirEntryCached(benchmark::State& state) {
    CDataManager manager;
    CDirRefTable keep;
    const std::vector<std::wstring> paths = CachedPaths(manager, keep);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(manager.GetDirEntry(paths[i]).GetPointer());
        if (++i == paths.size()) i = 0;
    }
}
BENCHMARK(BM_GetDirEntryCached);

void BM_StatxPerPath(benchmark::State& state) {
    CDataManager manager;
    CDirRefTable keep;
    std::vector<std::string> paths;
    // The paths come from the same kind of listing as in the cached benchmark and are converted to
    // UTF-8 before the loop, so conversion costs nothing in the timing.
    for (const std::wstring& p : CachedPaths(manager, keep)) paths.push_back(win::WideToUtf8(p));
    size_t i = 0;
    for (auto _ : state) {
        struct statx st;
        benchmark::DoNotOptimize(statx(AT_FDCWD, paths[i].c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &st));
        if (++i == paths.size()) i = 0;
    }
}
BENCHMARK(BM_StatxPerPath);

// What the file list asks of each item of the folder when it shows it: the five capability
// answers of its 10,000 listed items, their assets made.
void BM_GetCapabilities(benchmark::State& state) {
    CDataManager manager;
    CDirRefTable items;
    CFileFolder(manager, win::Utf8ToWide(Folder().string())).EnumerateItems(items, false);
    bool answers[5];
    // An untimed first pass, so that work done only on an item's first question stays out of the
    // loop.
    for (int i = 0; i < items.GetCount(); ++i)
        items.GetAt(i)->GetCapabilities(answers[0], answers[1], answers[2], answers[3], answers[4]);
    for (auto _ : state) {
        int allowed = 0;
        for (int i = 0; i < items.GetCount(); ++i) {
            items.GetAt(i)->GetCapabilities(answers[0], answers[1], answers[2], answers[3], answers[4]);
            allowed += answers[3];
        }
        benchmark::DoNotOptimize(allowed);
    }
    state.SetItemsProcessed(state.iterations() * items.GetCount());
}
BENCHMARK(BM_GetCapabilities)->Unit(benchmark::kMillisecond);

// The peer: one faccessat per item of the same folder, by its full path.
void BM_FaccessatPerItem(benchmark::State& state) {
    std::vector<std::string> paths;
    for (const auto& entry : fs::directory_iterator(Folder())) paths.push_back(entry.path().string());
    for (auto _ : state) {
        int allowed = 0;
        // AT_EACCESS checks with the effective user and group IDs. Each success compares equal to
        // 0 and adds 1.
        for (const std::string& path : paths) allowed += faccessat(AT_FDCWD, path.c_str(), R_OK, AT_EACCESS) == 0;
        benchmark::DoNotOptimize(allowed);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(paths.size()));
}
BENCHMARK(BM_FaccessatPerItem)->Unit(benchmark::kMillisecond);

}  // namespace
