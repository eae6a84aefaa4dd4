// The frame's layout after a resize beside the toolkit's own sizer layout of the same four bars
// and view (goal: at most 1.5 times the sizer's). Each round gives the frame another client size
// (untimed) and lays it out. Run under xvfb-run.
#include <benchmark/benchmark.h>

#include <wx/frame.h>
#include <wx/sizer.h>

#include "BenchToolkit.h"
#include "Controls/menus/BCMenu.h"
#include "Foundation/ResourceBundle.h"
#include "Foundation/ResourceModule.h"
#include "GlimvexApp/ViewerSettings.h"
#include "GlimvexAppUI/MainFrameWnd.h"
#include "GlimvexViewerUI/PView.h"
#include "GlimvexFramework/App.h"
#include "GlimvexFramework/MenuBar.h"
#include "GlimvexFramework/StatusBar.h"
#include "GlimvexFramework/ToolBar.h"
#include "ImageLib/DIBManager.h"

namespace {

CApp* StartFramework() {
    static CApp* app = []() -> CApp* {
        if (!StartToolkit()) return nullptr;
        InitDIBManager();
        auto* made = new CApp();
        static ResourceModule bundle;
        std::wstring error;
        LoadResourceFiles(GLIMVEX_ARTWORK, bundle, error);
        LoadStringTableFile(std::filesystem::path(GLIMVEX_RESOURCES) / "strings.txt", bundle, error);
        CApp::SetLanguageModule(&bundle);
        BCMenu::SetResourceModule(&bundle);
        return made;
    }();
    return app;
}

const wxSize kSizes[2] = {wxSize(800, 600), wxSize(812, 590)};

void BM_FrameRecalcLayout(benchmark::State& state) {
    if (!StartFramework()) return state.SkipWithError("no display");
    glimvex::ViewerSettings settings;
    settings.SetDefaults();
    settings.PViewWndPos = 1;
    auto frame = std::make_unique<CMainFrameWnd>(settings, L"SOFTWARE\\Lumvue Bench\\Frame");
    frame->isViewable = [](const std::wstring&) { return true; };
    frame->makeView = [](CMainFrameWnd& owner, const std::wstring& path, int) {
        auto view = std::make_unique<PView>(owner, path, 0);
        view->askFileGone = [](const std::wstring&, const std::wstring&) { return false; };  // no such file here
        return view;
    };
    frame->startAssociationCheck = nullptr;
    if (!frame->Create()) return state.SkipWithError("no frame");
    frame->OpenPath(L"/tmp/picture.jpg");
    frame->GetHwnd()->SetClientSize(kSizes[0]);
    frame->ShowWindow(SW_SHOW);
    SettleOnScreen(frame->GetHwnd());
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        frame->GetHwnd()->SetClientSize(kSizes[++round % 2]);
        state.ResumeTiming();
        frame->RecalcLayout();
    }
    frame.reset();
}
BENCHMARK(BM_FrameRecalcLayout)->Unit(benchmark::kMicrosecond);

void BM_SizerLayoutOfTheSameWindows(benchmark::State& state) {
    if (!StartFramework()) return state.SkipWithError("no display");
    wxFrame* frame = ShownFrame(kSizes[0]);
    // The same bars and a view, filled as the frame fills them, in a column of sizers: the menu
    // bar, the two tool bars side by side, the view and the status bar.
    BCMenu menu;
    menu.LoadMenu(CMainFrameWnd::kMenuId);
    CMenuBar menuBar;
    CToolBar first, second;
    CStatusBar status;
    menuBar.Create(frame);
    menuBar.SetMenu(&menu);
    menuBar.SetFont();
    first.Create(frame);
    second.Create(frame);
    status.Create(frame);
    first.SetButtons(nullptr, 131, CMainFrameWnd::FirstBarButtons());
    second.SetButtons(nullptr, 133, CMainFrameWnd::SecondBarButtons());
    status.SetFont();
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(menuBar.GetHwnd(), 0, wxEXPAND);
    menuBar.GetHwnd()->SetMinSize(wxSize(-1, menuBar.GetButtonHeight() + 2));
    auto* bars = new wxBoxSizer(wxHORIZONTAL);
    first.GetHwnd()->SetMinSize(wxSize(-1, first.GetHeight()));
    second.GetHwnd()->SetMinSize(wxSize(second.GetMaxWidth(), first.GetHeight()));
    bars->Add(first.GetHwnd(), 1, wxEXPAND);
    bars->Add(second.GetHwnd(), 0);
    column->Add(bars, 0, wxEXPAND);
    column->Add(new wxWindow(frame, wxID_ANY), 1, wxEXPAND);
    status.GetHwnd()->SetMinSize(wxSize(-1, status.GetBarHeight()));
    column->Add(status.GetHwnd(), 0, wxEXPAND);
    frame->SetSizer(column);
    frame->Layout();
    SettleOnScreen(frame);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        frame->SetClientSize(kSizes[++round % 2]);
        state.ResumeTiming();
        frame->Layout();
    }
    frame->SetSizer(nullptr);
    menuBar.Destroy();
    first.Destroy();
    second.Destroy();
    status.Destroy();
    frame->Destroy();
}
BENCHMARK(BM_SizerLayoutOfTheSameWindows)->Unit(benchmark::kMicrosecond);

}  // namespace
