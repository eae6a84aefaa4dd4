// A preview render of the batch filter's page after a settings change: the editor's exposure
// dialog at brightness +20 or +21 by turns on a preview of 512 pixels, from the render's start on its thread to
// its result shown in the after view, beside the same apply of the same dialog on the same
// picture called directly, in the same run. (The page's 10 ms wait after a change, which
// gathers quick changes into one render, is left out of both.)
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <thread>

#include "BatchClassic/BatchFilter.h"
#include "BatchClassicUI/FilterDialog.h"
#include "ControlsUI/PropertySheetWithHelp.h"
#include "BatchTestTools.h"
#include "BenchToolkit.h"
#include "CodecPlugIns.h"
#include "Data/DataManager.h"
#include "EditUI/ExposureBrightnessDlg.h"
#include "EditUI/ExposureFilterPages.h"
#include "EditUI/FilterControls.h"
#include "EditUI/FilterGroupDialogs.h"
#include "FakeCatalog.h"
#include "Win/TextCodec.h"

namespace fs = std::filesystem;

namespace {

// The page over one picture of 768 × 512, its preview 512 pixels wide, brightness +20.
struct PreviewBench {
    PreviewBench() {
        CodecPlugIns();
        RegisterExposureFilterPages();
        RegisterExposureBrightnessAutoPages();
        items.Add(manager.GetDirEntry(win::Utf8ToWide((folder.path / "in/p0.jpg").string())));
        filter.LoadSettings(L"Software\\Lumvue Bench\\FilterPreview", L"/tmp", &items);
        sheet = new CPropertySheetWithHelp(nullptr, "bench", L"", 0, wxNullBitmap);
        page = new CFilterDialog(sheet, filter);
        page->FindWindow(CFilterDialog::kBeforeView)->SetClientSize(516, 344);
        page->LoadItemPreview();
        auto* group = dynamic_cast<CFilterGroupDialog*>(page->GetFilter());
        auto* brightness = group ? dynamic_cast<CExposureBrightnessDlg*>(group->FindMember("CExposureBrightnessDlg"))
                                 : nullptr;
        if (brightness) slider = brightness->GetSlider(CExposureBrightnessDlg::kBrightness);
        SetBrightness(20);
    }
    // The slider moved to `value`, its render not started yet.
    void SetBrightness(int value) {
        if (slider) slider->GetEdit()->SetValue(wxString::Format("%d", value));
        page->StopRenders();
    }
    ~PreviewBench() { sheet->Destroy(); }
    TemporaryFolder folder{MakeJpegs("filterpreview", 1, 5, "768x512")};
    FakeCatalog catalog;
    CDataManager manager{&catalog};
    CDirRefTable items, changed, added, removed;
    CBatchFilter filter{nullptr, &changed, &added, &removed, L"LumvuePro3.chm"};
    CPropertySheetWithHelp* sheet = nullptr;
    CFilterDialog* page = nullptr;
    CSafeFancySlider* slider = nullptr;
};

PreviewBench& Bench() {
    static PreviewBench bench;
    return bench;
}

void BM_PreviewRenderShown(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    CFilterDialog* page = Bench().page;
    if (page->GetPreviewImage()->GetWidth() != 512) return state.SkipWithError("no 512-pixel preview");
    int value = 20;
    for (auto _ : state) {
        // Each render after a change of the slider (+20 and +21 by turns).
        state.PauseTiming();
        Bench().SetBrightness(value = value == 20 ? 21 : 20);
        state.ResumeTiming();
        const CDIBPtr shown = page->GetAfterImage();
        page->StartRender(false);
        // The render's post is handled as the event loop handles it, without the idle round.
        while (page->GetAfterImage().Get() == shown.Get()) {
            wxTheApp->ProcessPendingEvents();
            std::this_thread::yield();
        }
    }
}

void BM_SameApplyCalledDirectly(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    CFilterDialog* page = Bench().page;
    const CDIBPtr preview = page->GetPreviewImage();
    const RECT whole{0, 0, LONG(preview->GetWidth()), LONG(preview->GetHeight())};
    for (auto _ : state) {
        CDIBPtr result;
        if (!page->GetFilter()->Run(preview, &result, whole, 1, 1, nullptr, nullptr, CBatchFilter::kFinalRender))
            state.SkipWithError("no result");
        benchmark::DoNotOptimize(result.Get());
    }
}

}  // namespace

BENCHMARK(BM_PreviewRenderShown)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SameApplyCalledDirectly)->Unit(benchmark::kMillisecond)->UseRealTime();
