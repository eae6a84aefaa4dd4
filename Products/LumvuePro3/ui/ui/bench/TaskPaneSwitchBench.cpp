// Switching the task pane between two states of four groups until it has repainted, beside the
// pane's plain Refresh()/Update() in the same run (run under xvfb-run). Goal: at most 16 ms.
#include <benchmark/benchmark.h>

#include <wx/frame.h>
#include <wx/sizer.h>

#include <filesystem>
#include <fstream>

#include "BenchToolkit.h"
#include "Chrome/TaskPaneXml.h"
#include "ChromeUI/TaskPaneBar.h"
#include "ControlsUI/lists/TaskWnd.h"

namespace {

// Needs a running toolkit before construction, because the member initializers already create the
// frame; both benchmarks therefore call StartToolkit first.
struct PaneFrame {
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "taskpane-switch-bench";
    ResourceModule module;
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(240, 600));
    CTaskPaneBar* bar = nullptr;
    PaneFrame() {
        std::filesystem::create_directories(folder);
        for (const auto& [name, id] : TaskPaneCommandTable()) module.SetString(UINT(id), L"Prompt\n" + name);
        XMLTaskPane pane;
        // Each state gets four groups of three commands, so a switch replaces twelve entries with
        // twelve others.
        for (const wchar_t* state : {L"CalendarPane_DayView", L"FileList_SingleImageSelected"}) {
            auto& element = pane.states.emplace_back();
            element.name = state;
            for (const wchar_t* group : {L"First", L"Second", L"Third", L"Fourth"})
                element.groups.push_back({group, false, {{L"EDIT_COPY"}, {L"EDIT_CUT"}, {L"RATING_1"}}});
        }
        const auto bytes = WriteTaskPaneXml(pane);
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete on disk before the bar is given its folder.
        std::ofstream(folder / kTaskPaneFileName, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        bar = new CTaskPaneBar(frame, folder, &module);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(bar, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Show();
        // Lets the events from showing and laying out the frame run here, ahead of the timed loop.
        for (int i = 0; i < 10; ++i) wxYield();
    }
    ~PaneFrame() {
        // Destroy defers a top-level window's deletion, and the yield lets pending work run while
        // `module`, whose address the bar holds, is still alive: members go only after this body.
        frame->Destroy();
        wxYield();
        std::filesystem::remove_all(folder);
    }
};

void BM_TaskPaneSwitch(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    PaneFrame pane;
    int next = 9;
    for (auto _ : state) {
        pane.bar->ShowState(next);  // rebuilds and repaints at once
        wxYield();
        // Passes show 9, 40, 9 and so on, so one iteration is one switch, never a repeat of the
        // state just shown.
        next = next == 9 ? 40 : 9;
    }
}
BENCHMARK(BM_TaskPaneSwitch)->Unit(benchmark::kMillisecond);

void BM_TaskPaneRefresh(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    PaneFrame pane;
    // Built outside the loop, so the timing covers repainting alone.
    pane.bar->ShowState(9);
    for (auto _ : state) {
        // Refresh only marks the window as needing paint; Update then paints it without waiting
        // for the event loop.
        pane.bar->GetTaskWnd()->Refresh();
        pane.bar->GetTaskWnd()->Update();
        wxYield();
    }
}
BENCHMARK(BM_TaskPaneRefresh)->Unit(benchmark::kMillisecond);

}  // namespace
