// From a folder selection to the filled group table through the view filter and its hooks,
// beside the peers measured in the same run: a plain readdir + statx of the same folder, and the
// browse-and-scan manager's own browse with the stand-in view callbacks (items copied as they
// are). And the browse call alone, which the user-interface thread waits for.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include "../tests/ViewFilterTesting.h"
#include "Data/GroupTable.h"

using namespace navtest;

namespace {

constexpr int kFiles = 10000;

const TempFolder& BigFolder() {
    static const TempFolder folder(kFiles, "bench");
    return folder;
}
const TempFolder& SecondFolder() {
    static const TempFolder folder(kFiles, "bench2");
    return folder;
}

// The stand-in callbacks the program had before the view filter: every listed item goes into the
// table as it is, and the frame reads the task.
void StandInGroup(void*, CGroupTable* groups, CDirRefTable* items, int32_t) {
    std::lock_guard guard(GroupTableLock());
    groups->AddItemsAsBlock(*items);
}
void StandInTakeGroups(void*, CGroupTable* groups) { delete groups; }

void PlainReaddirStatx(benchmark::State& state) {
    const std::string path = BigFolder().path.string();
    for (auto _ : state) {
        DIR* dir = ::opendir(path.c_str());
        int count = 0;
        while (dirent* entry = ::readdir(dir)) {
            if (entry->d_name[0] == '.') continue;
            struct statx st;
            ::statx(::dirfd(dir), entry->d_name, AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &st);
            ++count;
        }
        ::closedir(dir);
        if (count != kFiles) state.SkipWithError("folder not complete");
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(PlainReaddirStatx)->Unit(benchmark::kMillisecond);

void StandInStartBrowse(benchmark::State& state) {
    Fixture f;
    BrowseViewCallbacks view;
    view.group = StandInGroup;
    view.takeGroups = StandInTakeGroups;
    CBrowseAndScanManager::SetViewCallbacks(view);
    CBrowseParam a, b;
    a.folders.Add(f.Folder(BigFolder().path));
    b.folders.Add(f.Folder(SecondFolder().path));
    a.hasFolders = b.hasFolders = 1;
    const BrowseWindow window = &f.window;
    bool flip = false;
    for (auto _ : state) {
        const int before = Finished::Get().Count();
        f.frame.manager.StartBrowse((flip = !flip) ? a : b, &window);
        if (!Finished::Get().WaitPast(before)) state.SkipWithError("no finish");
    }
    CViewFilter::InstallViewCallbacks();
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(StandInStartBrowse)->Unit(benchmark::kMillisecond)->UseRealTime();

// Two folders taken in turn (the peer above does the same), so that each browse lists its folder
// anew: the manager keeps a folder listed already.
void ViewFilterBrowseFolders(benchmark::State& state) {
    Fixture f;
    const CDirRefTable a = f.Table({f.Folder(BigFolder().path)}), b = f.Table({f.Folder(SecondFolder().path)});
    bool flip = false;
    for (auto _ : state) {
        const int before = Finished::Get().Count();
        f.filter.BrowseFolders((flip = !flip) ? a : b, 0, 0);
        if (!Finished::Get().WaitPast(before)) state.SkipWithError("no finish");
        CDirRefTable listed;
        state.PauseTiming();
        f.filter.GetListedItems(listed);
        if (listed.GetCount() != kFiles) state.SkipWithError("group table not filled");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(ViewFilterBrowseFolders)->Unit(benchmark::kMillisecond)->UseRealTime();

// The call alone: the listing runs on the manager's thread.
void ViewFilterBrowseCallReturns(benchmark::State& state) {
    Fixture f;
    const CDirRefTable a = f.Table({f.Folder(BigFolder().path)}), b = f.Table({f.Folder(SecondFolder().path)});
    bool flip = false;
    for (auto _ : state) {
        const int before = Finished::Get().Count();
        f.filter.BrowseFolders((flip = !flip) ? a : b, 0, 0);
        state.PauseTiming();
        if (!Finished::Get().WaitPast(before)) state.SkipWithError("no finish");
        state.ResumeTiming();
    }
}
BENCHMARK(ViewFilterBrowseCallReturns)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

namespace {

// The manager's own call alone, for the figure above: what handing a request over costs.
void StartBrowseCallReturns(benchmark::State& state) {
    Fixture f;
    CBrowseParam a, b;
    a.folders.Add(f.Folder(BigFolder().path));
    b.folders.Add(f.Folder(SecondFolder().path));
    a.hasFolders = b.hasFolders = 1;
    const BrowseWindow window = &f.window;
    bool flip = false;
    for (auto _ : state) {
        const int before = Finished::Get().Count();
        f.frame.manager.StartBrowse((flip = !flip) ? a : b, &window);
        state.PauseTiming();
        if (!Finished::Get().WaitPast(before)) state.SkipWithError("no finish");
        state.ResumeTiming();
    }
}
BENCHMARK(StartBrowseCallReturns)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
