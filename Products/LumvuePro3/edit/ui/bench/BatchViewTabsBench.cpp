// A tab switch of the batch views' tab window between two views holding a 24 MP picture each,
// with the zoom and the scroll carried over (hide, show, SetZoomWithPreview, scroll, paint), beside
// wxNotebook::ChangeSelection between two pages holding wxStaticBitmaps of the same picture.
// Goal: within 2 x of the notebook and under 16 ms a switch, so that holding the compare button
// shows the other view at once.
#include <benchmark/benchmark.h>

#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/statbmp.h>

#include "BenchToolkit.h"
#include "EditUI/BatchViewTabManager.h"
#include "EditUI/EditDIBView.h"
#include "ImageLib/DIBManager.h"
#include "NoisePicture.h"

namespace {

constexpr int kWidth = 6000, kHeight = 4000;

struct SwitchScene {
    wxFrame* frame = nullptr;
    CBatchViewTabManager* tabs = nullptr;
    wxNotebook* notebook = nullptr;
    SwitchScene() {
        InitDIBManager();
        frame = ShownFrame(wxSize(1300, 500));
        auto* panel = new wxPanel(frame);
        tabs = new CBatchViewTabManager;
        tabs->Create(panel);
        tabs->SetSize(0, 0, 600, 420);
        tabs->CreateControls(1, CBatchViewTabManager::kOwnerSliderMin, CBatchViewTabManager::kOwnerSliderMax,
                             CBatchViewTabManager::kOwnerSliderPos);
        tabs->SelectTab(tabs->GetTabPositions().second, TRUE);
        tabs->KeepThirdTab(0);
        tabs->SetFirstImage(NoisePicture(kWidth, kHeight, 5));
        tabs->SetSecondImage(NoisePicture(kWidth, kHeight, 7));

        notebook = new wxNotebook(panel, wxID_ANY, wxPoint(620, 0), wxSize(600, 420));
        wxImage picture(kWidth, kHeight);
        uint32_t seed = 11;
        unsigned char* rgb = picture.GetData();
        for (int64_t i = 0; i < int64_t(kWidth) * kHeight * 3; ++i) {
            seed = seed * 1103515245u + 12345u;
            rgb[i] = uint8_t(seed >> 16);
        }
        const wxBitmap bitmap(picture);
        for (const char* name : {"Original", "After"}) {
            auto* page = new wxPanel(notebook);
            new wxStaticBitmap(page, wxID_ANY, bitmap, wxPoint(0, 0), wxSize(590, 385));
            notebook->AddPage(page, name);
        }
        for (int i = 0; i < 50; ++i) wxTheApp->Yield(true);
    }
};

SwitchScene* TheSwitchScene() {
    static SwitchScene* scene = StartToolkit() ? new SwitchScene : nullptr;
    return scene;
}

void BM_BatchViewTabSwitch(benchmark::State& state) {
    SwitchScene* s = TheSwitchScene();
    if (!s) {
        state.SkipWithError("no display");
        return;
    }
    int step = 0;
    for (auto _ : state) {
        // The view left has a zoom and a place of its own, so that every switch carries both.
        state.PauseTiming();
        CEditDIBView* shown = s->tabs->GetCurrentView();
        shown->SetZoomWithPreview(1, 2 + (step & 1), FALSE);
        shown->ScrollBy(7 * (step & 3), 5 * (step & 3));
        state.ResumeTiming();
        const BatchTabPositions& at = s->tabs->GetTabPositions();
        s->tabs->SelectTab((step++ & 1) ? at.second : at.first, TRUE);
        s->tabs->Update();
    }
}
BENCHMARK(BM_BatchViewTabSwitch)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: a notebook's page change with a picture of the same size on each page.
void BM_BatchPeerNotebookChangeSelection(benchmark::State& state) {
    SwitchScene* s = TheSwitchScene();
    if (!s) {
        state.SkipWithError("no display");
        return;
    }
    int step = 0;
    for (auto _ : state) {
        s->notebook->ChangeSelection(size_t(step++ & 1));
        s->notebook->Update();
    }
}
BENCHMARK(BM_BatchPeerNotebookChangeSelection)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
