// The browser frame's status bar rebuilt after a selection change of 10,000 items, beside the
// toolkit's own status bar given the same texts (goal: at most 2 ms); and a workspace saved and
// loaded until repainted, beside the chrome's SaveLayout/LoadLayout with wxAuiManager::Update of
// the same panes (goal: at most 60 ms); one update-UI pass over the menus' commands beside a bare
// frame's (goal: at most 2 ms). Run under xvfb-run.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include <wx/statusbr.h>

#include "BenchToolkit.h"
#include "BrowserUI/Browser.h"
#include "BrowserUI/BrowserWorkspaces.h"
#include "BrowserUI/BrowserStatus.h"
#include "../tests/FrameListing.h"
#include "ChromeUI/DockingPanes.h"
#include "ChromeUI/LumvueMenuBar.h"
#include "Data/DirEntry.h"
#include "Data/DirRefTable.h"
#include "Registry/RegistryStore.h"

namespace {

const std::wstring kKey = L"Software\\Vyk Systems\\BrowserLayoutBench";

struct Frame {
    explicit Frame(int count = 10000) : Frame(count, 0) {}
    std::filesystem::path folder = std::filesystem::temp_directory_path() / ("browser-layout-bench-" + std::to_string(::getpid()));
    CBrowser* browser = nullptr;
    CDirRefTable items;
    Frame(int count, int) {
        std::filesystem::create_directories(folder);
        ::setenv("LUMVUE_REGISTRY_DIR", folder.c_str(), 1);
        ::setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
        browser = new CBrowser("bench", kKey);
        browser->SetSize(wxSize(1024, 700));
        browser->Show();
        SettleOnScreen(browser);
        for (int i = 0; i < count; ++i) {
            FindData data{L"picture" + std::to_wstring(i) + L".jpg"};
            data.size = 100000 + uint64_t(i);
            data.modified = 1700000000 + i;
            items.Add(DirEntryRefCountPtr(new CDirEntry(L"/photos/" + data.name, data)));
        }
        ShowListing(*browser, items);
        // The list lays its 10,000 rows out on its first paint: done before anything is timed.
        SettleOnScreen(browser);
    }
    ~Frame() {
        browser->Destroy();
        wxTheApp->Yield(true);
        registry::CloseHives();
        std::filesystem::remove_all(folder);
    }
};

void BM_UpdateStatusBar(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    Frame frame(int(state.range(0)));
    for (auto _ : state) frame.browser->Commands<CBrowserStatus>().UpdateStatusBar(frame.items);
}
BENCHMARK(BM_UpdateStatusBar)->Arg(10000)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_WxStatusBarSameTexts(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    Frame frame;
    frame.browser->Commands<CBrowserStatus>().UpdateStatusBar(frame.items);
    const StatusTextArray texts = frame.browser->Commands<CBrowserStatus>().StatusTexts();
    wxFrame* plain = new wxFrame(nullptr, wxID_ANY, "peer", wxDefaultPosition, wxSize(1024, 700));
    wxStatusBar* bar = plain->CreateStatusBar();
    plain->Show();
    SettleOnScreen(plain);
    for (auto _ : state) {
        const int widths[] = {200, 200, 200, 200, 200, 16, 16, -1};
        bar->SetFieldsCount(8, widths);
        for (int i = 0; i < kStatusTextCount; ++i) bar->SetStatusText(texts[size_t(i)], i);
    }
    plain->Destroy();
}
BENCHMARK(BM_WxStatusBarSameTexts)->Unit(benchmark::kMillisecond);

void BM_WorkspaceSaveLoad(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    Frame frame(0);
    for (auto _ : state) {
        frame.browser->Commands<CBrowserWorkspaces>().SaveWorkspace(L"Bench", false);
        frame.browser->Commands<CBrowserWorkspaces>().LoadWorkspace(L"Bench");
        frame.browser->Refresh();
        frame.browser->Update();
    }
}
BENCHMARK(BM_WorkspaceSaveLoad)->Unit(benchmark::kMillisecond);

void BM_ChromeLayoutAndAuiUpdate(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    Frame frame(0);
    wxAuiManager& manager = frame.browser->Manager();
    for (auto _ : state) {
        const wxString layout = SaveLayout(manager);
        LoadLayout(manager, layout, nullptr);
        manager.Update();
        frame.browser->Refresh();
        frame.browser->Update();
    }
}
BENCHMARK(BM_ChromeLayoutAndAuiUpdate)->Unit(benchmark::kMillisecond);

// One update-UI pass over every command of the frame's menus (the pass a menu or the idle turn
// makes), beside a bare frame with as many trivial handlers (goal: at most 2 ms).
void CollectCommands(const std::vector<MenuItem>& items, std::vector<int>& commands) {
    for (const MenuItem& item : items) {
        if (item.command) commands.push_back(item.command);
        CollectCommands(item.items, commands);
    }
}

void RunUpdatePass(wxFrame* frame, const std::vector<int>& commands) {
    for (int command : commands) {
        wxUpdateUIEvent event(command);
        event.SetEventObject(frame);
        frame->ProcessWindowEvent(event);
        benchmark::DoNotOptimize(event.GetEnabled());
    }
}

std::vector<int> FrameCommands(CBrowser* browser) {
    std::vector<int> commands;
    CollectCommands(browser->MenuStrip()->GetMenus().menus, commands);
    return commands;
}

void BM_UpdatePassOverTheMenus(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    Frame frame(0);
    const std::vector<int> commands = FrameCommands(frame.browser);
    for (auto _ : state) RunUpdatePass(frame.browser, commands);
    state.counters["commands"] = double(commands.size());
}
BENCHMARK(BM_UpdatePassOverTheMenus)->Unit(benchmark::kMillisecond);

void BM_BareFrameUpdatePass(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    Frame frame(0);
    const std::vector<int> commands = FrameCommands(frame.browser);
    wxFrame* plain = new wxFrame(nullptr, wxID_ANY, "peer", wxDefaultPosition, wxSize(1024, 700));
    for (int command : commands) plain->Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& e) { e.Enable(true); }, command);
    plain->Show();
    SettleOnScreen(plain);
    for (auto _ : state) RunUpdatePass(plain, commands);
    state.counters["commands"] = double(commands.size());
    plain->Destroy();
}
BENCHMARK(BM_BareFrameUpdatePass)->Unit(benchmark::kMillisecond);

}  // namespace
