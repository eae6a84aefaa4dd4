// The pre-scan over a tree of 10,000 files in 200 folders: a walk by nftw + statx whose every file
// reaches the pre-scan dialog as the manager reports it (a new handle to the file's item inside a
// thread event), beside the bare nftw + statx walk of the same tree in the same run. The items are
// made once beforehand, as the manager's listing has made them before it reports them. The dialog
// shows each folder once and does no per-file work beyond the path comparison. Needs a display:
// run under xvfb-run.
#include <benchmark/benchmark.h>

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/init.h>

#include "Browser/TaskMessages.h"
#include "BrowserSearch/SearchUpdated.h"
#include "BrowserSearchUI/SearchPreScanDlg.h"
#include "Data/DirEntry.h"

namespace {

constexpr int kFolders = 200, kFilesPerFolder = 50;

bool StartToolkit() {
    static const bool started = [] {
        if (wxTheApp) return true;  // the other benchmark of this program started it
        ::setenv("GDK_BACKEND", "x11", 1);
        static int argc = 1;
        static char name[] = "PreScanBench";
        static char* argv[] = {name, nullptr};
        wxApp::SetInstance(new wxApp);
        if (!wxEntryStart(argc, argv)) return false;
        wxTheApp->CallOnInit();
        return true;
    }();
    return started;
}

// The tree, removed when the program ends.
struct Tree {
    Tree() {
        std::string pattern = (std::filesystem::temp_directory_path() / "lumvue-prescan-bench-XXXXXX").string();
        path = mkdtemp(pattern.data());
        for (int f = 0; f < kFolders; ++f) {
            const auto folder = path / ("folder " + std::to_string(f));
            std::filesystem::create_directories(folder);
            for (int i = 0; i < kFilesPerFolder; ++i) std::ofstream(folder / ("IMG_" + std::to_string(i) + ".jpg"));
        }
    }
    ~Tree() {
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
    std::filesystem::path path;
};

const std::filesystem::path& TreePath() {
    static const Tree tree;
    return tree.path;
}

// nftw gives no context: the walk's receiver for the file entries, and whether the files are
// reported as the manager reports them (an item in an event) when no dialog takes them.
CSearchPreScanDlg* g_dialog = nullptr;
bool g_report = false;
size_t g_files = 0;
// The files' items in the walk's order, and their paths while they are made.
std::vector<DirEntryRefCountPtr> g_items;
std::vector<std::string>* g_listing = nullptr;

int OnEntry(const char* path, const struct stat*, int type, struct FTW*) {
    struct statx st;
    if (statx(AT_FDCWD, path, AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_SIZE | STATX_MTIME, &st) != 0) return 0;
    if (type != FTW_F || !S_ISREG(st.stx_mode)) return 0;
    const size_t index = g_files++;
    if (g_listing) g_listing->push_back(path);
    if (!g_dialog && !g_report) return 0;
    // What the manager posts for a walked item: a handle of its own, which the event owns.
    wxThreadEvent event(wxEVT_THREAD, kItemUpdatedMessage);
    event.SetPayload(BrowseItemPayload(new DirEntryRefCountPtr(g_items[index])));
    if (g_dialog) g_dialog->GetEventHandler()->ProcessEvent(event);
    return 0;
}

size_t Walk() {
    g_files = 0;
    nftw(TreePath().c_str(), OnEntry, 32, FTW_PHYS);
    return g_files;
}

// Makes the items once, in the order of the walk, and checks that a second walk takes the same
// order (so that each report hands over its own file's item).
bool MakeItems() {
    static const bool made = [] {
        std::vector<std::string> first, second;
        g_listing = &first;
        Walk();
        g_listing = &second;
        Walk();
        g_listing = nullptr;
        if (first != second || first.size() != size_t(kFolders * kFilesPerFolder)) return false;
        for (const std::string& path : first)
            g_items.emplace_back(new CDirEntry(std::filesystem::path(path).wstring(), FindData{}));
        return true;
    }();
    return made;
}

void BM_PreScanDialogOverTheWalk(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    if (!MakeItems()) return state.SkipWithError("the walk's order changed between two walks");
    SearchUpdatedUT record;
    for (auto _ : state) {
        state.PauseTiming();
        auto* dialog = new CSearchPreScanDlg(nullptr, false, record, nullptr);
        g_dialog = dialog;
        state.ResumeTiming();
        benchmark::DoNotOptimize(Walk());
        state.PauseTiming();
        state.counters["folders shown"] = dialog->GetFolderChanges();
        g_dialog = nullptr;
        delete dialog;
        state.ResumeTiming();
    }
    state.counters["files"] = double(g_files);
}
BENCHMARK(BM_PreScanDialogOverTheWalk)->Unit(benchmark::kMillisecond);

// The same walk with the manager's reports made and reaching nobody: the rest of the first
// benchmark's time is the dialog's.
void BM_WalkReportingToNobody(benchmark::State& state) {
    if (!MakeItems()) return state.SkipWithError("the walk's order changed between two walks");
    g_dialog = nullptr;
    g_report = true;
    for (auto _ : state) benchmark::DoNotOptimize(Walk());
    g_report = false;
    state.counters["files"] = double(g_files);
}
BENCHMARK(BM_WalkReportingToNobody)->Unit(benchmark::kMillisecond);

// The peer: the same walk, the files reaching nobody.
void BM_NftwStatx(benchmark::State& state) {
    g_dialog = nullptr;
    for (auto _ : state) benchmark::DoNotOptimize(Walk());
    state.counters["files"] = double(g_files);
}
BENCHMARK(BM_NftwStatx)->Unit(benchmark::kMillisecond);

}  // namespace
