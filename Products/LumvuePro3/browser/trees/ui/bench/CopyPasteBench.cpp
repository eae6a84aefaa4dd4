// A paste of 2,000 small files (a copy) between two folders of one file system, beside the same
// request run straight through the data manager and beside `cp -r` of the same files. Run under
// xvfb-run: the paste reads the files from the clipboard.
#include "BrowserTreesUI/CopyPaste.h"
#include "BenchToolkit.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/FileOperation.h"
#include "DataUI/FileOperationDialogs.h"
#include "Foundation/ThreadLib.h"

namespace fs = std::filesystem;

namespace {

// Times one copy job by four routes: the clipboard paste, the bare request, the request with its
// windows, and the cp command. All share one source folder, made on first use, and each pass
// starts with an empty target prepared while the timer is paused. RunRequest serves both request
// variants, which differ only in whether the dialog callbacks are filled in.
constexpr int kFiles = 2000;

struct Fixture {
    fs::path root;
    std::unique_ptr<CDataManager> manager;
    Fixture() {
        ThreadLib::Init(0);
        root = fs::temp_directory_path() / ("paste-bench-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "src");
        for (int i = 0; i < kFiles; ++i) std::ofstream(root / "src" / ("photo" + std::to_string(i) + ".jpg")) << "small file";
        manager = std::make_unique<CDataManager>();
    }
    ~Fixture() { fs::remove_all(root); }
    CDirRefTable Items() {
        CDirRefTable items;
        for (int i = 0; i < kFiles; ++i) items.Add(manager->GetDirEntry((root / "src" / ("photo" + std::to_string(i) + ".jpg")).wstring()));
        return items;
    }
    // Empties the target by removing and recreating it. Without this the second pass would meet
    // 2,000 files of the same names and measure conflict handling instead of a plain copy.
    fs::path FreshTarget() {
        fs::remove_all(root / "dst");
        fs::create_directories(root / "dst");
        return root / "dst";
    }
};

Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

void BM_PasteFromTheClipboard(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    Fixture& f = Shared();
    // The clipboard is filled once, outside the loop, so each pass times only the paste. The
    // passes can repeat because a copy leaves the source files in place.
    if (!CopyItemsForPaste(f.Items(), false, nullptr)) return state.SkipWithError("no clipboard");
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path target = f.FreshTarget();
        const DirEntryRefCountPtr folder = f.manager->GetDirEntry(target.wstring());
        state.ResumeTiming();
        if (!CCopyPaste::Paste(f.manager.get(), nullptr, nullptr, folder, nullptr, false))
            return state.SkipWithError("paste failed");
    }
}
BENCHMARK(BM_PasteFromTheClipboard)->Unit(benchmark::kMillisecond)->UseRealTime();

void RunRequest(benchmark::State& state, bool windows) {
    // Only the variant with windows needs a display; the bare request runs without the toolkit.
    if (windows && !StartToolkit()) return state.SkipWithError("no display");
    Fixture& f = Shared();
    const CDirRefTable items = f.Items();
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path target = f.FreshTarget();
        // A fresh request is filled for each pass while the timer is paused, so the loop measures
        // DoFileOperation alone.
        CFileOperationRequest request;
        request.operation = kFileOpCopy;
        request.target = f.manager->GetDirEntry(target.wstring());
        request.SetItems(items);
        if (windows) InitFileOperationCallbacks(request, nullptr);
        state.ResumeTiming();
        int32_t result = 0;
        if (!f.manager->DoFileOperation(&request, nullptr, &result)) return state.SkipWithError("request failed");
    }
}
// The bare request, and the same with the program's progress window and questions as the paste
// fills them.
void BM_TheSameRequestDirectly(benchmark::State& state) { RunRequest(state, false); }
void BM_TheSameRequestWithItsWindows(benchmark::State& state) { RunRequest(state, true); }
BENCHMARK(BM_TheSameRequestDirectly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TheSameRequestWithItsWindows)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CpR(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path target = f.FreshTarget();
        // The trailing /. makes cp copy the contents of src and not the folder itself, so the
        // files land directly in dst. The quotes keep a temporary path with spaces in one piece.
        const std::string command = "cp -r '" + (f.root / "src").string() + "/.' '" + target.string() + "'";
        state.ResumeTiming();
        if (std::system(command.c_str()) != 0) return state.SkipWithError("cp failed");
    }
}
// The copying runs in a child process whose CPU time is not charged to this thread, so wall time
// is the figure that counts; it includes starting the shell and cp.
BENCHMARK(BM_CpR)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
