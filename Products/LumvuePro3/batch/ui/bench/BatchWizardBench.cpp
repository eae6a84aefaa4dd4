// Opening the batch wizard on 1,000 selected pictures to its first painted main page (with the
// placeholder preview), beside a plain wxWizard with one empty page opened the same way: from
// the constructor to the page painted once the wizard is on screen.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include <wx/sizer.h>
#include <wx/wizard.h>

#include "BatchUI/BatchProcessMainPage.h"
#include "BatchUI/BatchPreview.h"
#include "BatchUI/BatchProcessWizard.h"
#include "BenchToolkit.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/DirRefTable.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// 1,000 small files and their items, made once; the profiles go to a folder of their own.
struct Selection {
    Selection() {
        char folder[] = "/tmp/lumvue-bwbench-XXXXXX";
        if (!mkdtemp(folder)) return;
        root = folder;
        setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        fs::create_directories(root / "pictures");
        for (int i = 0; i < 1000; ++i) {
            const fs::path file = root / "pictures" / ("picture" + std::to_string(i) + ".jpg");
            std::ofstream(file) << "x";
            items.Add(data.GetDirEntry(file.wstring()));
        }
    }
    ~Selection() { fs::remove_all(root); }
    fs::path root;
    CDataManager data;
    CDirRefTable items;
};

Selection& TheSelection() {
    static Selection selection;
    return selection;
}

void BM_BatchWizardToFirstPaintedPage(benchmark::State& state) {
    if (!StartToolkit()) {
        state.SkipWithError("no display");
        return;
    }
    Selection& selection = TheSelection();
    // The placeholder preview: what is measured is the wizard and its page, not a render.
    const BatchPreviewFactory previous = SetBatchPreviewFactory(
        [](wxWindow* parent) { return std::make_unique<CBatchPreviewPlaceholder>(parent); });
    for (auto _ : state) {
        CDirRefTable items = selection.items;
        Clock::time_point start;
        double seconds = 0;
        CBatchProcessWizard::SetShownHook([&](CBatchProcessWizard& wizard) {
            wizard.GetMainPage()->Update();
            seconds = std::chrono::duration<double>(Clock::now() - start).count();
            wizard.EndModal(wxID_CANCEL);
        });
        start = Clock::now();
        CBatchProcessWizard wizard(nullptr);
        wizard.Run(nullptr, &items);
        state.SetIterationTime(seconds);
    }
    CBatchProcessWizard::SetShownHook({});
    SetBatchPreviewFactory(previous);
}
BENCHMARK(BM_BatchWizardToFirstPaintedPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The peer: the toolkit's wizard with one empty page, shown and painted the same way.
void BM_PlainWizardToFirstPaintedPage(benchmark::State& state) {
    if (!StartToolkit()) {
        state.SkipWithError("no display");
        return;
    }
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        double seconds = 0;
        wxWizard wizard(nullptr, wxID_ANY, "peer", wxNullBitmap, wxDefaultPosition,
                        wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
        auto* page = new wxWizardPageSimple(&wizard);
        wizard.GetPageAreaSizer()->Add(page);
        bool shown = false;
        wizard.Bind(wxEVT_SHOW, [&](wxShowEvent& event) {
            event.Skip();
            if (!event.IsShown() || shown) return;
            shown = true;
            wizard.CallAfter([&] {
                page->Update();
                seconds = std::chrono::duration<double>(Clock::now() - start).count();
                wizard.EndModal(wxID_CANCEL);
            });
        });
        wizard.RunWizard(page);
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_PlainWizardToFirstPaintedPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
