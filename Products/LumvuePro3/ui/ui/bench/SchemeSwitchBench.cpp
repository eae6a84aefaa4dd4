// A scheme switch until the frame has repainted, beside the frame's plain refresh in the same run
// (run under xvfb-run). Goal: at most 50 ms.
#include <benchmark/benchmark.h>

#include <wx/artprov.h>
#include <wx/frame.h>
#include <wx/utils.h>

#include "BenchToolkit.h"
#include "ChromeUI/DockingPanes.h"
#include "ChromeUI/LumvueMenuBar.h"
#include "ChromeUI/LumvueStatusBar.h"
#include "ChromeUI/LumvueToolBar.h"
#include "ChromeUI/LumvueVisualStyle.h"
#include "ChromeUI/UiDrawing.h"

namespace {

// Builds a window with menu strip, toolbar, status bar and docked pane, so that a repaint touches
// each kind of chrome. The frame must be declared before the manager, which is initialised with
// it.
struct ChromeFrame {
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(800, 600));
    wxAuiManager manager{frame};
    ChromeFrame() {
        // The manager takes ownership of the art provider and deletes it.
        manager.SetArtProvider(new CLumvueDockArt);
        MenuModel menus;
        for (const wchar_t* name : {L"&File", L"&Edit", L"&View"}) menus.menus.push_back(MenuItem::Popup(name, {}));
        auto* strip = new CLumvueMenuAndModeBar(frame, menus, FrameKind::browser);
        manager.AddPane(strip, wxAuiPaneInfo().Name("MenuBar").ToolbarPane().Top().Row(0).Resizable());
        auto* tools = new CLumvueToolBar(frame);
        tools->AddTool(1, wxString(), wxArtProvider::GetBitmapBundle(wxART_GO_BACK, wxART_TOOLBAR, wxSize(16, 16)));
        tools->Realize();
        manager.AddPane(tools, wxAuiPaneInfo().Name("Tools").ToolbarPane().Top().Row(1));
        auto* status = new CLumvueStatusBar(frame);
        status->SetPanes({0, 1001, 1002, 1000}, {-1, 80, 80, 0});
        frame->SetStatusBar(status);
        auto* pane = new CLumvueDockingControlBar(frame, "Pane");
        manager.AddPane(pane, pane->MakePaneInfo("Pane").Left());
        manager.AddPane(new wxWindow(frame, wxID_ANY), wxAuiPaneInfo().CenterPane());
        // Added panes are laid out only by this call.
        manager.Update();
        frame->Show();
        // Works off the events of the first showing, so they do not fall into the measured loop.
        for (int i = 0; i < 10; ++i) wxYield();
    }
    ~ChromeFrame() {
        // The manager has to detach from the frame while the frame still exists. Destroy may defer
        // the deletion, so a yield follows.
        manager.UnInit();
        frame->Destroy();
        wxYield();
    }
};

void BM_ApplyUiColorScheme(benchmark::State& state) {
    // Checked before any window is created, since that needs a running toolkit.
    if (!StartToolkit()) return state.SkipWithError("no display");
    ChromeFrame chrome;
    int scheme = 0;
    for (auto _ : state) {
        ApplyUiColorScheme(scheme);
        // Paints the invalidated areas at once; the yield then handles what is still queued.
        chrome.frame->Update();
        wxYield();
        // Runs through 0, 1, 2, 3 and back to 0, so consecutive iterations never apply the same
        // scheme.
        scheme = (scheme + 1) % 4;
    }
}
BENCHMARK(BM_ApplyUiColorScheme)->Unit(benchmark::kMillisecond);

void BM_PlainRefresh(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    ChromeFrame chrome;
    for (auto _ : state) {
        // Refresh only marks the frame as dirty; Update does the painting inside the measured
        // time.
        chrome.frame->Refresh();
        chrome.frame->Update();
        wxYield();
    }
}
BENCHMARK(BM_PlainRefresh)->Unit(benchmark::kMillisecond);

}  // namespace
