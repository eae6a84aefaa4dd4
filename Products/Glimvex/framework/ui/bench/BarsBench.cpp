// Painting the dark look's bars on screen beside the toolkit's own bars with the same content: the
// status bar with seven panes beside wxStatusBarGeneric with seven fields of the same texts (the
// viewer repaints it on every image change), and the first tool bar beside a wxAuiToolBar with
// the same seven images. Each round invalidates the bar and has it painted. Run under xvfb-run.
#include <benchmark/benchmark.h>

#include <wx/aui/auibar.h>
#include <wx/frame.h>
#include <wx/generic/statusbr.h>

#include "BenchToolkit.h"
#include "Foundation/ResourceModule.h"
#include "GlimvexFramework/App.h"
#include "GlimvexFramework/StatusBar.h"
#include "GlimvexFramework/ToolBar.h"
#include "ImageLib/DIBManager.h"

namespace {

// Times one full repaint per round for each of four bars. Each benchmark first calls Start, which
// sets up the toolkit and artwork once per process, then builds its bar in a new frame and settles
// it before the timed loop. Texts and button records are shared between the paired benchmarks, so
// both sides of a comparison draw the same content.
const wchar_t* kTexts[7] = {L"IMG_0042.JPG", L"3 / 17", L"4000 x 3000", L"2.5 MB", L"Modified: 12/19/2026 10:40 PM",
                            L"100%", L"A picture in the folder"};
// The records with command 0 are separators and start with style 1; the remaining seven are
// buttons with an image.
const glimvex::ToolBarButton kFirstBar[] = {
    {16, 4, 4417, 1, 0}, {16, 4, 4418, 1, 0}, {1, 4, 0, 1, 0},     {16, 4, 32797, 1, 0}, {16, 4, 32796, 1, 0},
    {1, 4, 0, 1, 0},     {16, 4, 4407, 1, 0}, {16, 4, 4406, 1, 0}, {1, 4, 0, 1, 0},      {16, 4, 32778, 1, 0},
};

CApp* Start() {
    // The static initialiser runs once. A failed start is remembered as null too, so the later
    // benchmarks are skipped without another try.
    static CApp* app = [] () -> CApp* {
        if (!StartToolkit()) return nullptr;
        InitDIBManager();
        auto* made = new CApp();
        // Static because the application is given its address and goes on using it after this
        // function returns.
        static ResourceModule bundle;
        std::wstring error;
        LoadResourceFiles(GLIMVEX_ARTWORK, bundle, error);
        CApp::SetLanguageModule(&bundle);
        return made;
    }();
    return app;
}

void Repaint(wxWindow* window) {
    window->Refresh(false);
    // Refresh only marks the window as needing paint. Update paints at once; without it, rounds
    // could merge into one later paint and the loop would time little more than the marking.
    window->Update();
}

void BM_StatusBarSevenPanes(benchmark::State& state) {
    if (!Start()) return state.SkipWithError("no display");
    wxFrame* frame = ShownFrame(wxSize(900, 200));
    CStatusBar bar;
    bar.Create(frame);
    for (int i = 0; i < 7; ++i) bar.SetPaneText(i, kTexts[i]);
    bar.SetPaneCount(7);
    bar.SetFont();
    SettleOnScreen(bar.GetHwnd());
    for (auto _ : state) Repaint(bar.GetHwnd());
    // The bar object is local, so its window is ended explicitly before the frame is.
    bar.Destroy();
    frame->Destroy();
}
BENCHMARK(BM_StatusBarSevenPanes)->Unit(benchmark::kMicrosecond);

void BM_GenericStatusBarSevenFields(benchmark::State& state) {
    if (!Start()) return state.SkipWithError("no display");
    wxFrame* frame = ShownFrame(wxSize(900, 200));
    auto* bar = new wxStatusBarGeneric(frame, wxID_ANY);
    bar->SetFieldsCount(7);
    for (int i = 0; i < 7; ++i) bar->SetStatusText(kTexts[i], i);
    // The bar is not handed to the frame as its status bar, so it is placed by hand.
    bar->SetSize(0, 170, 900, 24);
    SettleOnScreen(bar);
    for (auto _ : state) Repaint(bar);
    // The frame owns the bar as a child window and takes it down too.
    frame->Destroy();
}
BENCHMARK(BM_GenericStatusBarSevenFields)->Unit(benchmark::kMicrosecond);

void BM_ToolBarFirstBar(benchmark::State& state) {
    if (!Start()) return state.SkipWithError("no display");
    wxFrame* frame = ShownFrame(wxSize(600, 200));
    CToolBar bar;
    bar.Create(frame);
    bar.SetButtons(nullptr, 131, kFirstBar);
    bar.MoveWindow(0, 0, 600, bar.GetHeight(), TRUE);
    SettleOnScreen(bar.GetHwnd());
    for (auto _ : state) Repaint(bar.GetHwnd());
    bar.Destroy();
    frame->Destroy();
}
BENCHMARK(BM_ToolBarFirstBar)->Unit(benchmark::kMicrosecond);

void BM_AuiToolBarSevenImages(benchmark::State& state) {
    if (!Start()) return state.SkipWithError("no display");
    wxFrame* frame = ShownFrame(wxSize(600, 200));
    CToolBar strip;  // the same images, cut the same way
    strip.Create(frame);
    strip.SetButtons(nullptr, 131, kFirstBar);
    // Hidden so that it only supplies images and is not painted over the bar being timed.
    strip.ShowWindow(SW_HIDE);
    auto* bar = new wxAuiToolBar(frame, wxID_ANY, wxPoint(0, 0), wxSize(600, 32));
    bar->SetToolBitmapSize(wxSize(24, 24));
    size_t image = 0;
    for (const auto& record : kFirstBar) {
        if (record.style == 1) {
            bar->AddSeparator();
            continue;
        }
        // The index moves on only for buttons, as separators have no image: the fourth record
        // follows a separator and takes image 2.
        bar->AddTool(int(record.command), "", strip.GetNormalImages()[image++]);
    }
    // wxAuiToolBar needs this after its tools are added, or they are not laid out.
    bar->Realize();
    bar->SetSize(0, 0, 600, 32);
    SettleOnScreen(bar);
    for (auto _ : state) Repaint(bar);
    strip.Destroy();
    frame->Destroy();
}
BENCHMARK(BM_AuiToolBarSevenImages)->Unit(benchmark::kMicrosecond);

}  // namespace
