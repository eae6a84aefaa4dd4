// Activating a page of a filter sheet with 10 slider pages (hide the others, show it, its
// OnActivate, GetTabInfo, the host's OnTabInfo, the title strip's text) beside the toolkit's
// notebook changing between 10 pages of the same controls (wxNotebook::ChangeSelection). Goals:
// within 2 × of the peer and under 16 ms (one frame).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/slider.h>
#include <wx/stattext.h>

#include "BenchToolkit.h"
#include "Chrome/UiColorScheme.h"
#include "EditUI/TabFilterPage.h"
#include "EditUI/TabFilterSheet.h"
#include "FakeFilterHost.h"
#include "SliderPages.h"

namespace {

constexpr int kPages = 10;

class SliderSheet : public CTabFilterSheet {
public:
    explicit SliderSheet(IFilterCB* host) : CTabFilterSheet(L"Bench") {
        m_host = host;
        for (int i = 0; i < kPages; ++i) pages.push_back(std::make_unique<SliderPage>(L"Page " + std::to_wstring(i + 1), 3));
        for (auto& page : pages) AddPage(page.get());
    }
    ~SliderSheet() override {
        for (auto& page : pages) page.reset();
    }
    std::vector<std::unique_ptr<SliderPage>> pages;
};

struct Scene {
    wxFrame* frame = nullptr;
    FakeFilterHost host;
    std::unique_ptr<SliderSheet> sheet;
    wxNotebook* notebook = nullptr;
    Scene() {
        // The sheet reads its last used tab: from hives of the run's own.
        char folder[] = "/tmp/lumvue-sheetbench-XXXXXX";
        if (mkdtemp(folder)) setenv("LUMVUE_REGISTRY_DIR", folder, 1);
        SetUiColorScheme(2);
        frame = ShownFrame(wxSize(900, 500));
        auto* left = new wxPanel(frame, wxID_ANY, wxPoint(0, 0), wxSize(440, 500));
        sheet = std::make_unique<SliderSheet>(&host);
        wxWindow* window = nullptr;
        sheet->CreateSheet(left, &window);
        notebook = new wxNotebook(frame, wxID_ANY, wxPoint(450, 0), wxSize(440, 500));
        for (int i = 0; i < kPages; ++i) {
            auto* page = new wxPanel(notebook);
            AddSliders(page, 3);
            notebook->AddPage(page, "Page " + std::to_string(i + 1));
        }
        SettleOnScreen(frame);
    }
};

Scene& TheScene() {
    static Scene scene;
    return scene;
}

void BM_SheetActivatePage(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    Scene& scene = TheScene();
    int index = 0;
    for (auto _ : state) {
        index = (index + 1) % kPages;
        scene.sheet->SelectPage(index);
        scene.host.Clear();
    }
}
BENCHMARK(BM_SheetActivatePage)->Unit(benchmark::kMicrosecond);

void BM_NotebookChangeSelection(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    Scene& scene = TheScene();
    int index = 0;
    for (auto _ : state) {
        index = (index + 1) % kPages;
        scene.notebook->ChangeSelection(index);
    }
}
BENCHMARK(BM_NotebookChangeSelection)->Unit(benchmark::kMicrosecond);

}  // namespace
