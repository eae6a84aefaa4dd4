// A burst of 1,000 pictures that another process copies into the folder the frame shows: the time
// from the burst's last write until the file list holds them all, with the count of folder
// synchronisations the burst gave (one), beside the two waits the frame's way takes in the same
// run: the folder watch's settle delay and the refresh timer's second of quiet. The frame has the
// program's data wiring and a real catalog. Run under xvfb-run.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "AppInterface/ILumvueApp.h"
#include "BenchFrame.h"
#include "BenchPictures.h"
#include "BenchToolkit.h"
#include "Browser/WorkerRules.h"
#include "BrowserUI/Browser.h"
#include "BrowserUI/BrowserWorkerMessages.h"
#include "Data/BrowseAndScanManager.h"
#include "Data/DataManager.h"
#include "FileListUI/FileListController.h"
#include "FolderWatch/FolderWatch.h"
#include "Foundation/ThreadLib.h"
#include "LumvueAppUI/DataWiring.h"
#include "LumvueAppUI/FrameRecords.h"
#include "LumvueAppUI/WindowRegistry.h"
#include "RealCatalog.h"
#include "Registry/RegistryStore.h"
#include "Win/TextCodec.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kBurst = 1000;
const std::wstring kKey = L"Software\\Vyk Systems\\FolderBurstBench";

// One frame over a real catalog showing a folder of one picture, watched as "AutoRefresh" asks.
struct Frame {
    fs::path root = fs::temp_directory_path() / ("folder-burst-bench-" + std::to_string(::getpid()));
    fs::path shown = root / "Pictures";
    OneFrameApp app{kKey};
    std::unique_ptr<RealCatalog> catalog;
    CWindowRegistry windows;
    std::unique_ptr<CFrameRecords> records;
    CBrowser* browser = nullptr;

    Frame() {
        fs::create_directories(shown);
        ::setenv("LUMVUE_REGISTRY_DIR", (root / "reg").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
        catalog = std::make_unique<RealCatalog>();
        ThreadLib::Init(0);
        SetLumvueApp(&app);
        records = std::make_unique<CFrameRecords>(windows);
        InstallDataLayerHooks(windows, *records, kKey);
        CDataManager* data = records->AdoptDataManager(std::move(catalog->manager));
        browser = new CBrowser("bench", kKey);
        browser->SetSize(wxSize(1024, 700));
        records->Add(browser, data);
        browser->Show();
        SettleOnScreen(browser);
    }
    ~Frame() {
        CloseBenchFrame(*records, browser);
        records.reset();
        catalog.reset();
        SetLumvueApp(nullptr);
        ThreadLib::Shutdown();
        registry::CloseHives();
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    int Listed() const { return browser->GetFileListController()->GetItemCount(1); }
};

void BM_BurstOfAThousandPicturesIntoTheShownFolder(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display: run under xvfb-run");
    Frame frame;
    const fs::path source = frame.root / "source";
    fs::create_directories(source);
    if (!MakeCopiedPictures(source, 1, "'#30a060'-'#e04080'", frame.root / "thumb.jpg"))
        return state.SkipWithError("the picture could not be made (ImageMagick, cjpeg, exiftool)");
    fs::copy_file(source / "IMG_0000.jpg", frame.shown / "first.jpg");
    if (!frame.browser->BrowseFolder(win::Utf8ToWide(frame.shown.string())) ||
        !PumpUntil([&] { return frame.Listed() == 1; }, std::chrono::seconds(60)))
        return state.SkipWithError("the folder was never listed");
    if (!frame.browser->IsWatchingFolder(win::Utf8ToWide(frame.shown.string())))
        return state.SkipWithError("the shown folder is not watched");
    int burst = 0, syncs = 0;
    double slowest = 0;
    for (auto _ : state) {
        const int before = frame.Listed(), syncsBefore = frame.browser->Commands<CWorkerMessages>().FolderSyncs();
        const std::string command = "cd '" + frame.shown.string() + "' && for i in $(seq 1 " + std::to_string(kBurst) +
                                    "); do cp '" + (source / "IMG_0000.jpg").string() + "' burst" +
                                    std::to_string(burst) + "-$i.jpg; done";
        ++burst;
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("the writer did not run");
            break;
        }
        const auto lastWrite = Clock::now();
        const bool listed = PumpUntil([&] { return frame.Listed() == before + kBurst; }, std::chrono::seconds(60));
        const double seconds = std::chrono::duration<double>(Clock::now() - lastWrite).count();
        if (!listed) {
            state.SkipWithError("the burst was never listed whole");
            break;
        }
        state.SetIterationTime(seconds);
        slowest = std::max(slowest, seconds * 1e3);
        // Untimed: the scan of the new items ends, and no other synchronisation comes.
        PumpUntil([&] { return !frame.browser->GetBrowseManager()->IsBusy(); }, std::chrono::seconds(120));
        const auto quiet = Clock::now() + std::chrono::milliseconds(3 * ChangedFolderQueue::kQuietMs);
        PumpUntil([&] { return Clock::now() > quiet; }, std::chrono::seconds(10));
        syncs = std::max(syncs, frame.browser->Commands<CWorkerMessages>().FolderSyncs() - syncsBefore);
    }
    state.counters["syncs_per_burst"] = syncs;
    state.counters["slowest_ms"] = slowest;
    state.counters["watch_settle_ms"] = folderwatch::FolderWatch::kSettleMs;
    state.counters["timer_quiet_ms"] = ChangedFolderQueue::kQuietMs;
}
BENCHMARK(BM_BurstOfAThousandPicturesIntoTheShownFolder)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

}  // namespace
