// The folder listing beside a bare readdir + statx listing of the same folder, and the refresh
// merge beside std::set_difference over the two sorted name lists.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Foundation/ThreadLib.h"
#include "GlimvexApp/StartSteps.h"
#include "GlimvexViewer/FolderDiscovery.h"
#include "ImageDocument/Image.h"
#include "PlugIns/PlugInManager.h"
#include "Registry/RegistryStore.h"
#include "../tests/ViewTableFake.h"
#include "Win/TextCodec.h"

namespace fs = std::filesystem;
using namespace glimvex;

namespace {

// Compares a folder listing and its refresh with two bare counterparts. BM_FirstListing,
// BM_ReaddirStatx and BM_Refresh work on one folder of kFiles empty files that TheFolder() builds
// on first use, while BM_SetDifference needs only the names in memory. RunListing drives the two
// listing benchmarks by taking the messages posted to a fake view until the listing has ended.
// BM_Refresh alters the shared folder, so it has to leave it as it found it for whichever run
// comes next.
constexpr int kFiles = 10000;

struct Folder {
    fs::path root = fs::temp_directory_path() / ("glimvex-discovery-bench-" + std::to_string(::getpid()));
    fs::path dir = root / "photos";
    CPlugInManager manager;

    Folder() {
        fs::remove_all(root);
        fs::create_directories(root / "reg");
        fs::create_directories(dir);
        ::setenv("LUMVUE_REGISTRY_DIR", (root / "reg").c_str(), 1);
        for (int i = 0; i < kFiles; ++i) std::ofstream(dir / Name(i)) << "";
        LoadStandardPlugIns(manager, nullptr, ViewerTexts{L"Vyk Systems", L"Glimvex", L"Glimvex", L"3.0"});
        SetImagePlugInManager(&manager);
        ThreadLib::Init(31, 0);
    }
    ~Folder() {
        // The threads end first, then the global pointer is cleared before the manager it points
        // to shuts down. The hives are closed before the directory given to the registry is
        // deleted with the rest of root.
        ThreadLib::Shutdown();
        SetImagePlugInManager(nullptr);
        manager.Shutdown();
        registry::CloseHives();
        fs::remove_all(root);
    }
    // Numbers run from 1000 to 10999, so the width changes from four to five digits at i = 9000
    // and text order is not number order.
    static std::string Name(int i) { return "IMG_" + std::to_string(1000 + i) + ".JPG"; }
    std::wstring PathOf(int i) const { return win::Utf8ToWide((dir / Name(i)).string()); }
};

Folder& TheFolder() {
    // Built by the first benchmark that asks, ahead of its timed loop, and destroyed at normal
    // program exit.
    static Folder folder;
    return folder;
}

using glimvex::testing::FakeView;
using glimvex::testing::Posted;

// One listing to its end, its end handled as the view's window would.
void RunListing(FakeView& view, CFolderDiscovery& discovery) {
    discovery.StartDiscovery();
    Posted posted;
    // IsDiscovering() is tested first, so no message is taken once the end has been handled.
    // Messages other than the view's end message are dropped; the end message carries the control
    // in lParam.
    while (discovery.IsDiscovering() && view.NextPosted(posted))
        if (!posted.toFrame && posted.message == CDiscoverThreadControl::kEndMessage) discovery.OnListingEnded(posted.lParam);
    view.Drain();
}

void BM_FirstListing(benchmark::State& state) {
    Folder& folder = TheFolder();
    for (auto _ : state) {
        auto view = std::make_unique<FakeView>();
        view->AddEntry(folder.PathOf(kFiles / 2));
        {
            // The inner block destroys the listing object within the timed part and before
            // view.reset(), since it refers to the view.
            CFolderDiscovery discovery(*view);
            discovery.SetFirstListing(true);
            RunListing(*view, discovery);
        }
        // The table's end is no part of the listing (the peer keeps no objects).
        state.PauseTiming();
        // The entry added beforehand is one of the folder's own files, so a full listing holds
        // exactly kFiles entries and not one more.
        if (view->entries.GetCount() != kFiles) state.SkipWithError("listing incomplete");
        view.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstListing)->Unit(benchmark::kMillisecond);

// The peer: every name read and its type and size asked of the file system.
void BM_ReaddirStatx(benchmark::State& state) {
    Folder& folder = TheFolder();
    const std::string dir = folder.dir.string();
    for (auto _ : state) {
        DIR* handle = ::opendir(dir.c_str());
        std::vector<std::string> names;
        const int fd = ::dirfd(handle);
        while (const dirent* item = ::readdir(handle)) {
            struct statx status {};
            // Names are looked up relative to the open directory. Symbolic links are not followed,
            // so they fail the regular-file test, as do "." and "..".
            if (::statx(fd, item->d_name, AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_SIZE, &status) == 0 &&
                S_ISREG(status.stx_mode))
                names.emplace_back(item->d_name);
        }
        ::closedir(handle);
        // readdir promises no order, so the sort is part of the work being compared.
        std::sort(names.begin(), names.end());
        benchmark::DoNotOptimize(names.data());
    }
}
BENCHMARK(BM_ReaddirStatx)->Unit(benchmark::kMillisecond);

// 100 files of the folder changed: 50 gone, 50 new, then put back for the next pass.
void Change(Folder& folder, bool forward) {
    for (int i = 0; i < 50; ++i) {
        const fs::path gone = folder.dir / Folder::Name(i * 37);
        // Gives IMG_91000 to IMG_91049, which no original name uses: those with five digits stop
        // at IMG_10999.
        const fs::path added = folder.dir / ("IMG_9" + std::to_string(1000 + i) + ".JPG");
        if (forward) {
            fs::remove(gone);
            std::ofstream(added) << "";
        } else {
            fs::remove(added);
            std::ofstream(gone) << "";
        }
    }
}

void BM_Refresh(benchmark::State& state) {
    Folder& folder = TheFolder();
    FakeView view;
    // Index 5001 is outside the files that Change removes (0, 37, up to 49 * 37 = 1813), so this
    // entry's file exists throughout.
    view.AddEntry(folder.PathOf(kFiles / 2 + 1));
    CFolderDiscovery discovery(view);
    discovery.SetFirstListing(true);
    RunListing(view, discovery);
    bool forward = true;
    for (auto _ : state) {
        state.PauseTiming();
        // Passes alternate between changing and restoring, so each refresh meets 50 files gone and
        // 50 new, and the total stays at kFiles.
        Change(folder, forward);
        forward = !forward;
        state.ResumeTiming();
        RunListing(view, discovery);
    }
    // After an odd number of passes the folder is still in its changed state; forward is then
    // false and this puts it back.
    if (!forward) Change(folder, false);
}
BENCHMARK(BM_Refresh)->Unit(benchmark::kMillisecond);

// The peer: the two sorted name lists compared both ways.
void BM_SetDifference(benchmark::State& state) {
    std::vector<std::wstring> before, after;
    for (int i = 0; i < kFiles; ++i) before.push_back(win::Utf8ToWide(Folder::Name(i)));
    after = before;
    for (int i = 0; i < 50; ++i) after[size_t(i * 37)] = win::Utf8ToWide("IMG_9" + std::to_string(1000 + i) + ".JPG");
    // Needed although the names were made in rising order: IMG_10000.JPG (i = 9000) sorts directly
    // after IMG_1000.JPG. std::set_difference requires both ranges sorted.
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    for (auto _ : state) {
        std::vector<std::wstring> gone, added;
        // Each direction yields 50 names, and the growth of the two new vectors is timed too.
        std::set_difference(before.begin(), before.end(), after.begin(), after.end(), std::back_inserter(gone));
        std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(added));
        benchmark::DoNotOptimize(gone.data());
        benchmark::DoNotOptimize(added.data());
    }
}
BENCHMARK(BM_SetDifference)->Unit(benchmark::kMillisecond);

}  // namespace
