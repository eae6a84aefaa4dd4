// A view style switch over 10,000 listed items, from the frame's command until the list has
// repainted, between thumbnails and details each way; beside it in the same run a plain
// wxListCtrl of 10,000 items switching between wxLC_ICON and wxLC_REPORT and repainting (goal:
// at most 100 ms per switch and within 1.5 times the plain list). Run under xvfb-run.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <wx/listctrl.h>

#include "BenchToolkit.h"
#include "Browser/ViewCommands.h"
#include "BrowserUI/Browser.h"
#include "../tests/FrameListing.h"
#include "FileListUI/AdvancedFileListCtrl.h"
#include "FileListUI/FileListController.h"
#include "Registry/RegistryStore.h"

namespace fs = std::filesystem;

namespace {

constexpr int kItems = 10000;
const std::wstring kKey = L"Software\\Vyk Systems\\ViewStyleBench";

void Close(wxWindow* window) {
    window->Destroy();
    for (int i = 0; i < 20 && wxTopLevelWindows.GetCount() > 0; ++i) {
        wxTheApp->Yield(true);
        wxTheApp->ProcessIdle();
    }
}

void BM_StyleSwitch_Frame(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    const fs::path folder = fs::temp_directory_path() / ("lumvue-view-style-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    ::setenv("LUMVUE_REGISTRY_DIR", folder.c_str(), 1);
    auto* browser = new CBrowser("bench", kKey);
    browser->SetSize(wxSize(1024, 700));
    browser->Show();
    ShowListing(*browser, Items(kItems));
    SettleOnScreen(browser);
    CAdvancedFileListCtrl* list = browser->GetFileList();
    bool details = false;
    for (auto _ : state) {
        details = !details;
        wxCommandEvent command(wxEVT_MENU, details ? kModeDetailsCommand : kModeThumbnailCommand);
        command.SetEventObject(browser);
        browser->ProcessWindowEvent(command);
        // What the switch posted runs before the paint.
        wxTheApp->ProcessPendingEvents();
        list->Update();
    }
    CFileListController* controller = browser->GetFileListController();
    if (controller->GetItemCount(1) != kItems) state.SkipWithError("the list lost its items");
    if (controller->GetViewStyle() != (details ? CFileListControllerBase::kDetails : CFileListControllerBase::kThumbnails))
        state.SkipWithError("the style did not switch");
    ShowListing(*browser, CDirRefTable());
    Close(browser);
    registry::CloseHives();
    std::error_code ec;
    fs::remove_all(folder, ec);
}

void BM_StyleSwitch_PlainListCtrl(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    wxFrame* frame = ShownFrame(wxSize(1024, 700));
    // Made in the report style, which alone takes columns; the column stays for the switches.
    auto* list = new wxListCtrl(frame, wxID_ANY, wxDefaultPosition, frame->GetClientSize(), wxLC_REPORT);
    list->AppendColumn("Name");
    for (int i = 0; i < kItems; ++i) list->InsertItem(i, "p" + std::to_string(i) + ".jpg");
    list->SetSingleStyle(wxLC_ICON);
    SettleOnScreen(frame);
    bool report = false;
    for (auto _ : state) {
        report = !report;
        list->SetSingleStyle(report ? wxLC_REPORT : wxLC_ICON);
        wxTheApp->ProcessPendingEvents();
        list->Update();
    }
    if (list->GetItemCount() != kItems) state.SkipWithError("the list lost its items");
    Close(frame);
}

BENCHMARK(BM_StyleSwitch_Frame)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_StyleSwitch_PlainListCtrl)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
