// The develop page's speed on a 24-megapixel RAW picture (a synthetic 6000 x 4000 Bayer DNG,
// unpacked once): a warm exposure change rendering the screen-size preview (the edit manager's
// reduced source fitted to 1920 x 1080) through RenderFilteredImage, beside the same settings
// through GetDevelopedImage at full size and LibRaw's half-size develop (half_size=1,
// dcraw_process) of the same mosaic. And the Detail tab's 1:1 preview: a warm render of a
// 400 x 300 region at full size with sharpening and noise reduction on, beside the same settings
// developing the whole screen-size preview.
#include <benchmark/benchmark.h>

#include "Develop/RegisterCorrectionFilters.h"
#include "DevelopMode/DevelopPageCore.h"
#include "Effects/RegisterArtisticFilters.h"
#include "Effects/RegisterBlurFilters.h"
#include "DevelopRawTestSupport.h"
#include "DevelopTestDoubles.h"
#include "ImageOps/GeometryOps.h"

namespace {

const int g_manager = CDIBManager::CreateInstance();
// Sharpening and noise reduction build their band workers by type id, as after the program's start.
const int g_filters = (RegisterBlurFilters(), RegisterArtisticFilters(), RegisterCorrectionFilters(), 0);

struct PageFixture {
    DevelopRawFixture raw{6000, 4000, "lumvue-develop-page-bench.dng", true};
    CDIBPtr reduced;  // the half-size source fitted to the screen
    DevelopTestHost host;
    DevelopTestTab tune{L"Tune", {kDevelopGroupExposure}};
    DevelopPageCore page;

    PageFixture() {
        if (!raw.ok) return;
        CImagePtr fitted;
        ResampleDIB(fitted, raw.halfSize, 1620, 1080, 5, nullptr, nullptr);
        reduced = fitted.GetDIB();
        host.raw = host.rawData = 1;
        host.current = raw.mosaic;
        host.source = reduced;
        page.SetHost(&host);
        page.SetTab(kTuneTab, &tune);
        page.Initialize();
        page.ResetForNewImage();
        page.OpenSettings({});
        page.SetRAWDecodeData(&raw.record, raw.multipliers, nullptr);
        page.OnNewImageArrived();
        tune.exposure = 0.0;
    }
    // One exposure change and its preview (options 0: a slider's quick one, 1 a full one); false
    // when nothing was rendered.
    bool Change(double exposure, int options = 0) {
        tune.exposure = exposure;
        page.ApplyWithSnapshot(L"Exposure", kApplyPreview);
        CDIBPtr preview;
        return page.RenderFilteredImage(reduced, &preview, reduced->GetRect(), 1620, 6000, options);
    }
};

PageFixture& Fixture() {
    static PageFixture fixture;
    return fixture;
}

void BM_DevelopSliderPreview(benchmark::State& s) {
    PageFixture& f = Fixture();
    if (!f.raw.ok || f.reduced.IsNull()) return s.SkipWithError("no fixture");
    // Warm: the page and its processor have rendered this source before.
    if (!f.Change(0.05)) return s.SkipWithError("no preview");
    double exposure = 0.1;
    for (auto _ : s) {
        exposure += 0.01;
        if (!f.Change(exposure)) return s.SkipWithError("no preview");
    }
}
BENCHMARK(BM_DevelopSliderPreview)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DevelopFullSize(benchmark::State& s) {
    PageFixture& f = Fixture();
    if (!f.raw.ok || f.reduced.IsNull()) return s.SkipWithError("no fixture");
    f.Change(0.5);
    for (auto _ : s) {
        const CDIBPtr developed = f.page.GetDevelopedImage(f.raw.mosaic, f.reduced, 1620.0 / 6000, nullptr, nullptr);
        if (developed.IsNull()) return s.SkipWithError("no developed image");
        benchmark::DoNotOptimize(developed);
    }
}
BENCHMARK(BM_DevelopFullSize)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The peer: LibRaw's half-size develop of the same unpacked mosaic.
void BM_LibRawHalfSize(benchmark::State& s) {
    PageFixture& f = Fixture();
    if (!f.raw.libRaw) return s.SkipWithError("no fixture");
    libraw_data_t* raw = f.raw.libRaw;
    raw->params.half_size = 1;
    raw->params.use_camera_wb = 1;
    raw->params.output_bps = 8;
    for (auto _ : s) benchmark::DoNotOptimize(libraw_dcraw_process(raw));
}
BENCHMARK(BM_LibRawHalfSize)->Unit(benchmark::kMillisecond)->UseRealTime();

// A page of its own on the Detail tab over the same picture, its processor warm.
struct DetailFixture {
    PageFixture& base = Fixture();
    DevelopTestHost host;
    DevelopRegionTab detail;
    DevelopPageCore page;

    DetailFixture() {
        if (!base.raw.ok) return;
        detail.region = {2800, 1850, 3200, 2150};
        detail.sharpenAndDenoise = true;
        host.raw = host.rawData = 1;
        host.current = base.raw.mosaic;
        host.source = base.reduced;
        page.SetHost(&host);
        page.SetTab(kDetailTab, &detail);
        page.Initialize();
        page.ResetForNewImage();
        page.OpenSettings({});
        page.SetRAWDecodeData(&base.raw.record, base.raw.multipliers, nullptr);
        page.OnNewImageArrived();
        page.OnTabChanged(kDetailTab);
        CDIBPtr preview;
        page.RenderFilteredImage(base.reduced, &preview, base.reduced->GetRect(), 1620, 6000, 1);
    }
};

void BM_DetailPreviewRegion(benchmark::State& s) {
    static DetailFixture f;
    if (!f.base.raw.ok || f.base.reduced.IsNull()) return s.SkipWithError("no fixture");
    if (!f.page.RenderDetailPreview(nullptr) || f.detail.shown.IsNull()) return s.SkipWithError("no 1:1 preview");
    for (auto _ : s) {
        f.detail.shown.Release();
        if (!f.page.RenderDetailPreview(nullptr) || f.detail.shown.IsNull()) return s.SkipWithError("no 1:1 preview");
    }
    s.counters["width"] = f.detail.shown->GetWidth();
    s.counters["height"] = f.detail.shown->GetHeight();
}
BENCHMARK(BM_DetailPreviewRegion)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: the same sharpening and noise reduction developing the whole screen-size preview.
void BM_DetailScreenPreview(benchmark::State& s) {
    PageFixture& f = Fixture();
    if (!f.raw.ok || f.reduced.IsNull()) return s.SkipWithError("no fixture");
    static DevelopRegionTab detail;
    static bool added = false;
    // Its settings join the Tune tab's from here on (this benchmark runs after the others).
    if (!added) detail.sharpenAndDenoise = true, f.page.SetTab(kDetailTab, &detail), added = true;
    // Full renders (not a slider's quick ones): the detail work runs on the whole preview.
    if (!f.Change(0.05, 1)) return s.SkipWithError("no preview");
    double exposure = 0.1;
    for (auto _ : s) {
        exposure += 0.01;
        if (!f.Change(exposure, 1)) return s.SkipWithError("no preview");
    }
}
BENCHMARK(BM_DetailScreenPreview)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
