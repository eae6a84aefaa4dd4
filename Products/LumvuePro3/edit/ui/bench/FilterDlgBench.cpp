// Opening a group of four pages in the filter host dialog (SetFilter with an already made sheet,
// so the pages' own making is left out: the tall layout's check, the sheet placed, the twelve
// buttons laid out, undo and redo enabled) beside wxSizer::Layout of a panel holding the same
// twelve buttons and one child panel. Goals: within 3 × of the peer and under 50 ms.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <wx/panel.h>
#include <wx/sizer.h>

#include "BenchToolkit.h"
#include "Chrome/UiColorScheme.h"
#include "ControlsUI/ButtonST.h"
#include "EditUI/FilterDlg.h"
#include "EditUI/TabFilterPage.h"
#include "EditUI/TabFilterSheet.h"
#include "FakeFilterHost.h"
#include "SliderPages.h"

namespace {

// A group whose sheet, once made, is handed out again as it is.
class MadeSheet : public CTabFilterSheet {
public:
    explicit MadeSheet(IFilterCB* host) : CTabFilterSheet(L"Bench") {
        m_host = host;
        for (int i = 0; i < 4; ++i) pages.push_back(std::make_unique<SliderPage>(L"Page " + std::to_wstring(i + 1), 1));
        for (auto& page : pages) AddPage(page.get());
    }
    ~MadeSheet() override {
        for (auto& page : pages) page.reset();
    }
    int CreateSheet(wxWindow* parent, wxWindow** window) override {
        if (GetHandle()) {
            *window = this;
            return 1;
        }
        return CTabFilterSheet::CreateSheet(parent, window);
    }
    std::vector<std::unique_ptr<SliderPage>> pages;
};

struct Scene {
    wxFrame* frame = nullptr;
    FakeFilterHost host;
    CFilterDlg* dialog = nullptr;
    std::unique_ptr<MadeSheet> sheet;
    wxPanel* peer = nullptr;
    Scene() {
        char folder[] = "/tmp/lumvue-hostbench-XXXXXX";
        if (mkdtemp(folder)) setenv("LUMVUE_REGISTRY_DIR", folder, 1);
        SetUiColorScheme(2);
        frame = ShownFrame(wxSize(720, 600));
        dialog = new CFilterDlg;
        dialog->Create(frame);
        dialog->SetSize(0, 0, 290, 500);
        host.undoCount = host.redoCount = 1;
        dialog->SetHost(&host);
        sheet = std::make_unique<MadeSheet>(&host);
        dialog->SetFilter(sheet.get());
        // The peer: one child panel over a row of the same twelve buttons, laid out by sizers.
        peer = new wxPanel(frame, wxID_ANY, wxPoint(360, 0), wxSize(290, 500));
        auto* column = new wxBoxSizer(wxVERTICAL);
        column->Add(new wxPanel(peer), 1, wxEXPAND | wxALL, 4);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        for (int id : filterhost::kButtons) {
            auto* button = new CVykButtonST;
            button->Create(peer, id, "B", wxDefaultPosition, wxSize(24, 26));
            row->Add(button, 0, wxALL, 1);
        }
        column->Add(row, 0, wxALL, 4);
        peer->SetSizer(column);
        SettleOnScreen(frame);
    }
};

Scene& TheScene() {
    static Scene scene;
    return scene;
}

void BM_FilterHostSetFilter(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    Scene& scene = TheScene();
    for (auto _ : state) {
        // The group before is let go outside the measure: its sheet waits hidden, as a made
        // sheet does.
        state.PauseTiming();
        scene.dialog->ReleaseFilter();
        scene.host.Clear();
        state.ResumeTiming();
        scene.dialog->SetFilter(scene.sheet.get());
    }
}
BENCHMARK(BM_FilterHostSetFilter)->Unit(benchmark::kMicrosecond);

// The same with the release inside the measure.
void BM_FilterHostReleaseAndSetFilter(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    Scene& scene = TheScene();
    for (auto _ : state) {
        scene.dialog->ReleaseFilter();
        scene.dialog->SetFilter(scene.sheet.get());
        scene.host.Clear();
    }
}
BENCHMARK(BM_FilterHostReleaseAndSetFilter)->Unit(benchmark::kMicrosecond);

void BM_SizerLayoutOfTheSameButtons(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    Scene& scene = TheScene();
    for (auto _ : state) scene.peer->GetSizer()->Layout();
}
BENCHMARK(BM_SizerLayoutOfTheSameButtons)->Unit(benchmark::kMicrosecond);

}  // namespace
