// Opening the artistic group: its construction with fourteen pages of ten sliders each (every
// registry entry available), its window with every page's window, and the first page's
// activation; beside the toolkit's notebook made with fourteen panels of ten sliders. Goals:
// within 2 × of the peer and under 150 ms (opening a group must feel immediate).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include <wx/notebook.h>
#include <wx/panel.h>

#include "BenchToolkit.h"
#include "Chrome/UiColorScheme.h"
#include "Edit/FilterPageFactory.h"
#include "EditUI/FilterGroupDialogs.h"
#include "FakeFilterHost.h"
#include "SliderPages.h"
#include "TitledRegistry.h"

namespace {

constexpr int kPages = 14, kSliders = 10;

struct Scene {
    wxFrame* frame = nullptr;
    wxPanel* left = nullptr;
    TitledRegistry titled;
    FakeFilterHost host;
    Scene() {
        // The sheet reads its last used tab: from hives of the run's own.
        char folder[] = "/tmp/lumvue-groupbench-XXXXXX";
        if (mkdtemp(folder)) setenv("LUMVUE_REGISTRY_DIR", folder, 1);
        SetUiColorScheme(2);
        host.registry = &titled.registry;
        const auto page = [](const FilterPageArgs& args) -> std::unique_ptr<CFilterPageBase> {
            return std::make_unique<SliderPage>(L"Effect " + std::to_wstring(args.sliderTitleId), kSliders);
        };
        for (const char* className : {kSliderPageClass, "CColoredEdgesDlg", "CFurryEdgesDlg", "CWindDlg"})
            RegisterFilterPage(className, page);
        frame = ShownFrame(wxSize(900, 560));
        left = new wxPanel(frame, wxID_ANY, wxPoint(0, 0), wxSize(440, 560));
        SettleOnScreen(frame);
    }
};

Scene& TheScene() {
    static Scene scene;
    return scene;
}

void BM_ArtisticGroupOpen(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    Scene& scene = TheScene();
    for (auto _ : state) {
        auto group = std::make_unique<CArtisticDlg>(40, &scene.host);
        wxWindow* window = nullptr;
        group->CreateSheet(scene.left, &window);
        group->SelectPage(0);
        benchmark::DoNotOptimize(group->GetPageCount());
        state.PauseTiming();
        group.reset();
        scene.host.Clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ArtisticGroupOpen)->Unit(benchmark::kMillisecond);

void BM_NotebookOfFourteenSliderPanels(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    Scene& scene = TheScene();
    for (auto _ : state) {
        auto* notebook = new wxNotebook(scene.frame, wxID_ANY, wxPoint(450, 0), wxSize(440, 560));
        for (int i = 0; i < kPages; ++i) {
            auto* page = new wxPanel(notebook);
            AddSliders(page, kSliders);
            notebook->AddPage(page, "Effect " + std::to_string(i + 1));
        }
        notebook->ChangeSelection(0);
        state.PauseTiming();
        notebook->Destroy();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_NotebookOfFourteenSliderPanels)->Unit(benchmark::kMillisecond);

}  // namespace
