// Creating the viewer frame with its bars and five panes until its image window's first paint has
// completed, warm, beside a plain wxAuiManager frame with the same bars and panes (plain panels in
// the toolkit's default art) in the same run. Needs a display: run under xvfb-run.
#include <benchmark/benchmark.h>


#include <chrono>
#include <cstdlib>
#include <thread>

#include <wx/app.h>
#include <wx/aui/aui.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include "Foundation/ResourceModule.h"
#include "Options/Options.h"
#include "ViewerPanesUI/ImageViewWnd.h"
#include "ViewerUI/Viewer.h"
#include "ViewerBenching.h"

namespace {

// Times frame creation up to the first paint in two benchmarks that follow one cycle: a paint
// handler sets a local flag, RunUntil turns the toolkit until it is set, and the frame is then
// destroyed with the clock paused. Both get the toolkit from one setting, started on first use, so
// each checks StartToolkit before it makes a window. The flag belongs to a single iteration, which
// is why the frame is torn down within that iteration.
const std::wstring kKey = L"Software\\Vyk Systems\\ViewerFrameBench";

// The toolkit and the language bundle, started once for the process.
const viewer_bench::Setting& Started() {
    static const viewer_bench::Setting setting("viewer-frame-bench");
    return setting;
}

bool StartToolkit() { return Started().ok; }

// Runs the toolkit until `done` is set.
void RunUntil(const bool& done) {
    // The flag comes by reference because a handler run inside wxYield changes it; a copy would
    // never turn true. The second test skips the sleep once the paint has come, so it adds no time
    // to the figure.
    while (!done) {
        wxTheApp->ProcessPendingEvents();
        wxYield();
        if (!done) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

void Settle() {
    // Destroy only schedules a top-level window for deletion; these turns let it happen before the
    // next frame is built.
    for (int i = 0; i < 5; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxYield();
    }
}

const ResourceModule& Bundle() { return Started().bundle; }

void BM_ViewerFrameToFirstPaint(benchmark::State& state) {
    if (!std::getenv("DISPLAY") || !StartToolkit()) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    COptions options(kKey);
    for (auto _ : state) {
        bool painted = false;
        auto* viewer = new Viewer(nullptr, &options, nullptr, nullptr, nullptr, nullptr, kKey);
        viewer->LoadFrame(kViewerMenu, &Bundle());
        viewer->Windows().imageWindow->Bind(wxEVT_PAINT, [&painted](wxPaintEvent& e) {
            // Skip lets the window's own paint handler run after this one. The flag is set before
            // that drawing, but RunUntil reads it only after wxYield returns.
            e.Skip();
            painted = true;
        });
        viewer->SetSize(0, 0, 1024, 700);
        viewer->Show();
        RunUntil(painted);
        state.PauseTiming();
        viewer->Destroy();
        Settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ViewerFrameToFirstPaint)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.2);

void BM_PeerPlainAuiFrameToFirstPaint(benchmark::State& state) {
    if (!std::getenv("DISPLAY") || !StartToolkit()) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    for (auto _ : state) {
        bool painted = false;
        auto* frame = new wxFrame(nullptr, wxID_ANY, "Plain", wxDefaultPosition, wxSize(1024, 700));
        auto* manager = new wxAuiManager(frame);
        auto* strip = new wxAuiToolBar(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxAUI_TB_TEXT);
        for (const char* name : {"File", "View", "Image"}) strip->AddTool(wxID_ANY, name, wxBitmapBundle());
        strip->Realize();
        manager->AddPane(strip, wxAuiPaneInfo().Name("MenuBar").ToolbarPane().Top().Row(0));
        manager->AddPane(new wxPanel(frame), wxAuiPaneInfo().Name("Bottom Toolbar").Bottom().Layer(1).CaptionVisible(false));
        frame->CreateStatusBar(2);
        auto* centre = new wxWindow(frame, wxID_ANY);
        manager->AddPane(centre, wxAuiPaneInfo().Name("Image").CenterPane());
        const char* panes[] = {"Histogram", "Navigator", "Magnifier", "Properties", "PageView"};
        for (const char* name : panes) {
            wxAuiPaneInfo info = wxAuiPaneInfo().Name(name).Caption(name).BestSize(200, 200);
            // Comparing pointers works here because name is copied from panes itself. Histogram
            // and Navigator go to the bottom, Properties to the right, Magnifier and PageView to
            // the left; PageView is then hidden, leaving four panes visible.
            if (name == panes[0] || name == panes[1]) info.Bottom();
            else if (name == panes[3]) info.Right();
            else info.Left();
            if (name == panes[4]) info.Hide();
            manager->AddPane(new wxPanel(frame), info);
        }
        manager->Update();
        centre->Bind(wxEVT_PAINT, [&painted, centre](wxPaintEvent&) {
            // With no Skip, nothing else handles this paint, so the handler must create the
            // wxPaintDC itself even though it draws nothing.
            wxPaintDC dc(centre);
            painted = true;
        });
        frame->Show();
        RunUntil(painted);
        state.PauseTiming();
        // The manager hooks into the frame's event handling, so it must be detached while the
        // frame still exists.
        manager->UnInit();
        delete manager;
        frame->Destroy();
        Settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PeerPlainAuiFrameToFirstPaint)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.2);

}  // namespace
