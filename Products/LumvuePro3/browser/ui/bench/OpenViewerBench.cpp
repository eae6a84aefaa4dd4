// Opening the viewer on one picture of a 10,000-item list with "view all" set, until the viewer
// is handed the items, beside copying the same 10,000 handles into a vector (goal: at most
// 20 ms; the user waits on it). Run under xvfb-run.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "BenchToolkit.h"
#include "BrowserUI/Browser.h"
#include "../tests/FrameListing.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "AppInterface/ILumvueApp.h"
#include "Registry/RegistryStore.h"

namespace {

const std::wstring kKey = L"Software\\Vyk Systems\\OpenViewerBench";
constexpr int kItems = 10000;

// The viewer takes nothing, so that the browser stays for the next round.
struct App : ILumvueApp {
    std::wstring GetKeyPath() const override { return kKey; }
    int GetBrowserFrameCount() const override { return 1; }
    bool OpenBrowserFrameOn(const DirEntryRefCountPtr&) override { return false; }
    std::vector<IBrowser*> GetOtherFrames(IBrowser*) const override { return {}; }
    void CloseFrameRecord(IBrowser*) override {}
    // Every caller gets the same window, reported as already existing, so no round includes
    // creating one. The out parameter may be null.
    IViewerWindow* GetViewerWindow(IBrowser*, bool, bool* created) override {
        if (created) *created = false;
        return &viewer;
    }
    struct Counting : IViewerWindow {
        void PrepareShow(bool) override {}
        bool OpenItems(const CDirRefTable& items, int, bool, bool) override {
            // Holds the count of the latest call only. It starts at 0, so a round that never gets
            // here also fails the check after the loop.
            handed = items.GetCount();
            return false;
        }
        void ShowViewer() override {}
        int handed = 0;
    } viewer;
};

// Members are destroyed in reverse order, so the table lets go of its entries before the data
// manager goes.
struct Listing {
    std::filesystem::path folder = std::filesystem::temp_directory_path() / ("open-viewer-bench-" + std::to_string(::getpid()));
    CDataManager data;
    CDirRefTable items;
    Listing() {
        std::filesystem::create_directories(folder);
        ::setenv("LUMVUE_REGISTRY_DIR", folder.c_str(), 1);
        // The files hold one byte each, so the name alone decides what counts as an image. The
        // test is set before the first entry is requested.
        data.SetImageTest([](const std::wstring& name) { return name.ends_with(L".jpg"); });
        for (int i = 0; i < kItems; ++i) {
            // Counting from 10000 gives every name five digits, IMG_10000 to IMG_19999, so sorting
            // by text and by number agree.
            const std::filesystem::path path = folder / ("IMG_" + std::to_string(10000 + i) + ".jpg");
            std::ofstream(path) << 'x';
            items.Add(data.GetDirEntry(path.wstring()));
        }
    }
    ~Listing() {
        // The registry directory is this folder, so the hives are closed before it is deleted.
        registry::CloseHives();
        std::filesystem::remove_all(folder);
    }
};

void BM_OpenViewerOnTheWholeList(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    Listing listing;
    App app;
    // Set before the frame is created and reset only after the frame is gone, because the object
    // lives on this function's stack.
    SetLumvueApp(&app);
    auto* browser = new CBrowser("bench", kKey);
    browser->SetSize(wxSize(1024, 700));
    browser->Show();
    ShowListing(*browser, listing.items);
    SettleOnScreen(browser);
    CDirRefTable one;
    // Entry 5000, IMG_15000.jpg: one item goes in, yet the viewer must be handed all 10,000.
    one.Add(listing.items.GetAt(kItems / 2));
    for (auto _ : state) browser->OpenViewer(one, 0, false, 0, 0, 0, 0);
    if (app.viewer.handed != kItems) state.SkipWithError("the viewer was not handed the whole list");
    browser->Destroy();
    // Destroy on a top-level window only schedules the deletion; pumping events lets it happen
    // while the application object and the listing still exist.
    wxTheApp->Yield(true);
    SetLumvueApp(nullptr);
}
BENCHMARK(BM_OpenViewerOnTheWholeList)->Unit(benchmark::kMillisecond);

void BM_CopyTheHandles(benchmark::State& state) {
    Listing listing;
    for (auto _ : state) {
        std::vector<DirEntryRefCountPtr> copy;
        // One allocation up front keeps regrowth out of the figure, leaving the handle copies and
        // their release.
        copy.reserve(kItems);
        for (int i = 0; i < listing.items.GetCount(); ++i) copy.push_back(listing.items.GetAt(i));
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_CopyTheHandles)->Unit(benchmark::kMillisecond);

}  // namespace
