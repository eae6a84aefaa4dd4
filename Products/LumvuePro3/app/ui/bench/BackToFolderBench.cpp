// Back to a folder of 1,000 pictures shown a moment before: the frame (with the program's data
// wiring, language bundle, image plug-ins and a real catalog) went from the folder into its
// sub-folder, and Back (2172) runs until the list has painted the folder's first screen whole with
// its thumbnails again (the frame's image cache holds them from the first visit; the listing's
// partial steps painted on the way do not count; goal: at most 150 ms). Beside it, in the same run,
// the data layer's listing of the same folder alone, by a data manager that listed it before. Run
// under xvfb-run. The pictures are made once in the build tree.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "AppInterface/ILumvueApp.h"
#include "BenchFrame.h"
#include "BenchPictures.h"
#include "BenchToolkit.h"
#include "BrowserUI/Browser.h"
#include "Catalog/tables/CatalogStrings.h"
#include "Chrome/UiColorScheme.h"
#include "ChromeUI/UiDrawing.h"
#include "Data/BrowseAndScanManager.h"
#include "Data/DataManager.h"
#include "Data/FileFolder.h"
#include "FileListUI/AdvancedFileListCtrl.h"
#include "FileListUI/FileListController.h"
#include "Foundation/ResourceBundle.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/ThreadLib.h"
#include "ImageDocument/Image.h"
#include "LumvueAppUI/DataWiring.h"
#include "LumvueAppUI/FrameRecords.h"
#include "LumvueAppUI/WindowRegistry.h"
#include "Metadata/MetadataStrings.h"
#include "PlugIns/PlugInManager.h"
#include "RealCatalog.h"
#include "Registry/RegistryStore.h"
#include "Win/TextCodec.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kPictures = 1000;
const std::wstring kKey = L"Software\\Vyk Systems\\BackToFolderBench";
const fs::path kFolder = fs::path(LUMVUE_BUILD_DIR) / "bench-data/back-to-folder-1000";
const fs::path kSubFolder = kFolder / "trip";

// One 640 x 480 picture with its EXIF thumbnail (ImageMagick, cjpeg, exiftool), copied under
// each name; the sub-folder holds four of them.
bool MakeFolder() {
    if (fs::exists(kFolder / "IMG_0999.jpg") && fs::exists(kSubFolder / "TRIP_3.jpg")) return true;
    fs::remove_all(kFolder);
    fs::create_directories(kSubFolder);
    if (!MakeCopiedPictures(kFolder, kPictures, "'#30a060'-'#e04080'", kFolder.parent_path() / "back-to-folder-thumb.jpg"))
        return false;
    const fs::path first = kFolder / "IMG_0000.jpg";
    for (int i = 0; i < 4; ++i)
        fs::copy_file(first, kSubFolder / ("TRIP_" + std::to_string(i) + ".jpg"), fs::copy_options::overwrite_existing);
    return fs::exists(kSubFolder / "TRIP_3.jpg");
}

// A hermetic home for the frame's settings and the user's plug-in folder.
struct Home {
    fs::path root = fs::temp_directory_path() / ("back-to-folder-bench-" + std::to_string(::getpid()));
    Home() {
        fs::create_directories(root);
        ::setenv("LUMVUE_REGISTRY_DIR", (root / "reg").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
    }
    ~Home() {
        registry::CloseHives();
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
};

// The program's side of one frame: its language bundle and colours, the data layer's hooks, the
// image plug-ins and a frame record over a real catalog, as the program starts them.
struct Program {
    Home home;
    OneFrameApp app{kKey};
    RealCatalog catalog;
    std::unique_ptr<ResourceModule> bundle;
    CWindowRegistry windows;
    std::unique_ptr<CFrameRecords> records;
    std::unique_ptr<CPlugInManager> plugIns;
    CDataManager* data = nullptr;
    CBrowser* browser = nullptr;

    Program() {
        // The bundle beside the program (the bench lies beside it).
        std::wstring error;
        bundle = LoadResourceBundle(fs::path(LUMVUE_BUILD_DIR) / "bin/Resources", kDefaultLanguage, nullptr, error).module;
        if (bundle) {
            AddMetadataStrings(*bundle);
            AddCatalogStrings(*bundle);
            SetDefaultResourceModule(bundle.get());
        }
        InstallUiColorSchemeSources();
        FollowUiColorSchemeInToolkit(GetDefaultUiColorScheme());
        SetUiColorScheme(GetDefaultUiColorScheme());
        ThreadLib::Init(0);
        SetLumvueApp(&app);
        records = std::make_unique<CFrameRecords>(windows);
        InstallDataLayerHooks(windows, *records, kKey);
        plugIns = StartImagePlugIns();
        int32_t highQuality = 1;
        if (const auto pass = GetDataManagerHooks().GetThumbnailPassDefault) pass(&highQuality);
        catalog.manager->SetHighQualityThumbnails(highQuality != 0);
        catalog.manager->UsePlugInTests(plugIns.get());
        data = records->AdoptDataManager(std::move(catalog.manager));
        CAdvancedFileListCtrl::WatchWholeScreens();
        browser = new CBrowser("bench", kKey);
        browser->SetSize(wxSize(1024, 700));
        records->Add(browser, data);
        browser->Show();
        SettleOnScreen(browser);
    }
    ~Program() {
        CloseBenchFrame(*records, browser);
        records.reset();
        SetImagePlugInManager(nullptr);
        plugIns.reset();
        SetLumvueApp(nullptr);
        ThreadLib::Shutdown();
        SetDefaultResourceModule(nullptr);
    }

    CAdvancedFileListCtrl* List() const { return browser->GetFileList(); }
    bool Idle() const {
        CBrowseAndScanManager* manager = browser->GetBrowseManager();
        return !manager || !manager->IsBusy();
    }
    // A whole screen with thumbnails painted after `screens` of them (and, where given, that screen
    // again: the list may paint the listing's first steps whole on the way).
    bool PaintedAfter(int screens, const std::vector<int32_t>* screen = nullptr) const {
        return List()->CountWholeScreens() > screens && (!screen || List()->LastWholeScreen() == *screen);
    }
    void Run(int command) {
        wxCommandEvent event(wxEVT_MENU, command);
        event.SetEventObject(browser);
        browser->ProcessWindowEvent(event);
    }
    // A whole screen painted after `screens`, and the browse and its scan ended (the first visit
    // reads every picture's data: on a loaded machine that takes a while).
    bool Shown(int screens) {
        return PumpUntil([&] { return PaintedAfter(screens); }, std::chrono::seconds(120)) &&
               PumpUntil([&] { return Idle(); }, std::chrono::seconds(300));
    }
};

void BM_BackToAFolderShownBefore(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display: run under xvfb-run");
    if (!MakeFolder()) return state.SkipWithError("the pictures could not be made (ImageMagick, cjpeg, exiftool)");
    Program program;
    if (!program.bundle) return state.SkipWithError("no language bundle beside the benchmark (build LumvuePro3)");
    if (!program.plugIns) return state.SkipWithError("the image plug-ins did not start");
    // The folder, then its sub-folder: Back returns to the folder, Forward to the sub-folder.
    int screens = program.List()->CountWholeScreens();
    if (!program.browser->BrowseFolder(win::Utf8ToWide(kFolder.string())) || !program.Shown(screens))
        return state.SkipWithError("the folder was never shown with its thumbnails");
    // The sorted listing's screen, which starts with the sub-folder.
    const int32_t trip = program.data->GetDirEntry(win::Utf8ToWide(kSubFolder.string()))->GetUniqueID();
    if (!PumpUntil([&] { return !program.List()->LastWholeScreen().empty() && program.List()->LastWholeScreen()[0] == trip; }))
        return state.SkipWithError("the folder's sorted listing was never painted whole");
    const std::vector<int32_t> folderScreen = program.List()->LastWholeScreen();
    screens = program.List()->CountWholeScreens();
    if (!program.browser->BrowseFolder(win::Utf8ToWide(kSubFolder.string())) || !program.Shown(screens))
        return state.SkipWithError("the sub-folder was never shown with its thumbnails");
    int thumbnails = 0, listed = 0;
    double fastest = 1e9, slowest = 0;
    for (auto _ : state) {
        screens = program.List()->CountWholeScreens();
        const auto start = Clock::now();
        program.Run(kBackCommand);
        const bool painted = PumpUntil([&] { return program.PaintedAfter(screens, &folderScreen); });
        const auto end = Clock::now();
        if (!painted) {
            state.SkipWithError("Back never painted the folder's thumbnails");
            break;
        }
        const double seconds = std::chrono::duration<double>(end - start).count();
        state.SetIterationTime(seconds);
        fastest = std::min(fastest, seconds * 1e3), slowest = std::max(slowest, seconds * 1e3);
        thumbnails = program.List()->CountThumbnails();
        // Untimed: the rest of the listing, then forward into the sub-folder again.
        PumpUntil([&] { return program.Idle(); }, std::chrono::seconds(300));
        listed = program.browser->GetFileListController()->GetItemCount(1);
        screens = program.List()->CountWholeScreens();
        program.Run(kForwardCommand);
        if (!program.Shown(screens)) {
            state.SkipWithError("Forward never showed the sub-folder");
            break;
        }
    }
    if (listed != kPictures + 1) state.SkipWithError("the folder was not listed whole");
    state.counters["fastest_ms"] = fastest;
    state.counters["slowest_ms"] = slowest;
    state.counters["thumbnails"] = thumbnails;
    state.counters["items"] = listed;
}
BENCHMARK(BM_BackToAFolderShownBefore)->Unit(benchmark::kMillisecond)->Iterations(20)->UseManualTime();

// The peer: the data layer's listing of the same folder, by a data manager that listed it before.
void BM_BareListingOfTheSameFolder(benchmark::State& state) {
    if (!MakeFolder()) return state.SkipWithError("the pictures could not be made (ImageMagick, cjpeg, exiftool)");
    const std::wstring path = win::Utf8ToWide(kFolder.string());
    CDataManager data;
    CDirRefTable before;
    CFileFolder(data, path).EnumerateItems(before, false);
    int listed = 0;
    for (auto _ : state) {
        auto table = std::make_unique<CDirRefTable>();
        CFileFolder(data, path).EnumerateItems(*table, false);
        listed = table->GetCount();
        state.PauseTiming();  // letting the handles go is no part of the listing
        table.reset();
        state.ResumeTiming();
    }
    state.counters["items"] = listed;
}
BENCHMARK(BM_BareListingOfTheSameFolder)->Unit(benchmark::kMillisecond);

}  // namespace
