// Manage mode to view mode and back with the viewer's frame already made: the browser leaves
// through the mode bar's view message (its look captured into the record's state), a frame
// stands in for the viewer, and the browser is activated again until it has repainted; beside
// it, two bare frames that show one and hide the other and back (goal: at most 150 ms for the
// round trip). The browser lists 1,000 items, all selected. Run under xvfb-run.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "BenchToolkit.h"
#include "BrowserUI/Browser.h"
#include "BrowserUI/BrowserModeSwitch.h"
#include "../tests/FrameListing.h"
#include "ChromeUI/ModeBar.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "FileListUI/FileListController.h"
#include "AppInterface/ILumvueApp.h"
#include "Registry/RegistryStore.h"

namespace {

const std::wstring kKey = L"Software\\Vyk Systems\\ModeSwitchBench";

struct App : ILumvueApp {
    std::wstring GetKeyPath() const override { return kKey; }
    int GetBrowserFrameCount() const override { return 1; }
    bool OpenBrowserFrameOn(const DirEntryRefCountPtr&) override { return false; }
    std::vector<IBrowser*> GetOtherFrames(IBrowser*) const override { return {}; }
    void CloseFrameRecord(IBrowser*) override {}
    ModeReturnState* GetModeReturnState(wxWindow*) override { return &state; }
    IViewerWindow* GetViewerWindow(IBrowser*, bool, bool* created) override {
        if (created) *created = false;
        return &viewer;
    }
    // A frame stands in for the viewer: it takes the items and shows.
    struct StandIn : IViewerWindow {
        void PrepareShow(bool) override {}
        bool OpenItems(const CDirRefTable&, int, bool, bool) override { return true; }
        void ShowViewer() override { frame->Show(); }
        wxFrame* frame = nullptr;
    } viewer;
    ModeReturnState state;
};

void Repainted(wxWindow* window) {
    window->Refresh();
    window->Update();
    wxTheApp->Yield(true);
}

void BM_ManageToViewAndBack(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("mode-switch-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    ::setenv("LUMVUE_REGISTRY_DIR", folder.c_str(), 1);
    App app;
    SetLumvueApp(&app);
    auto* browser = new CBrowser("bench", kKey);
    browser->SetSize(wxSize(1024, 700));
    browser->Show();
    SettleOnScreen(browser);
    // Pictures on the disk (the viewer opens only what is there), as the catalog lists them.
    CDataManager data;
    data.SetImageTest([](const std::wstring& name) { return name.ends_with(L".jpg"); });
    CDirRefTable items;
    std::vector<int32_t> ids;
    for (int i = 0; i < 1000; ++i) {
        const std::filesystem::path path = folder / ("picture" + std::to_string(i) + ".jpg");
        std::ofstream(path) << 'x';
        items.Add(data.GetDirEntry(path.wstring()));
        ids.push_back(items.GetAt(i)->GetUniqueID());
    }
    ShowListing(*browser, items);
    browser->GetFileListController()->SelectIdentifiersFocus(ids, ids.front());
    SettleOnScreen(browser);
    wxFrame* viewer = ShownFrame(wxSize(1024, 700));
    viewer->Hide();
    app.viewer.frame = viewer;
    for (auto _ : state) {
        browser->Commands<CModeSwitchCommands>().OnModeMessage(kModeViewCommand);  // the viewer shows, the browser hides
        Repainted(viewer);
        viewer->Hide();
        browser->ActivateFromViewer(false);
        Repainted(browser);
    }
    viewer->Destroy();
    browser->Destroy();
    wxTheApp->Yield(true);
    SetLumvueApp(nullptr);
    registry::CloseHives();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ManageToViewAndBack)->Unit(benchmark::kMillisecond);

void BM_BareFramesShowAndHide(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    wxFrame* first = ShownFrame(wxSize(1024, 700));
    wxFrame* second = ShownFrame(wxSize(1024, 700));
    second->Hide();
    for (auto _ : state) {
        second->Show();
        first->Hide();
        Repainted(second);
        second->Hide();
        first->Show();
        Repainted(first);
    }
    first->Destroy();
    second->Destroy();
    wxTheApp->Yield(true);
}
BENCHMARK(BM_BareFramesShowAndHide)->Unit(benchmark::kMillisecond);

}  // namespace
