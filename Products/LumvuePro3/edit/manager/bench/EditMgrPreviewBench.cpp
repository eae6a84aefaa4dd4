// One preview pass of a 3 x 3 sharpen filter on a 6000 x 4000 (24 MP) picture viewed at 1/4 in
// a 1920 x 1080 view (the visible part of the reduced copy, as a slider step runs it), beside its
// peer in the same run: the same filter over the whole picture. Goals: the pass at most 1/10 of
// the peer's time and at most 50 ms.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "Edit/PreviewStep.h"
#include "EditManagerFakes.h"
#include "ImageLibTesting/TestImages.h"

namespace {

constexpr int kWidth = 6000, kHeight = 4000;

// Centre 5, the four neighbours -1, clamped; the border rows and columns are copied.
CDIBPtr Sharpen(const CDIBPtr& source) {
    CDIBPtr out = GetDIBManager()->CopyDIB(source);
    if (out.IsNull()) return out;
    const int width = source->GetWidth(), height = source->GetHeight();
    for (int y = 1; y + 1 < height; ++y) {
        const uint8_t* up = source->GetScanLine(y - 1);
        const uint8_t* row = source->GetScanLine(y);
        const uint8_t* down = source->GetScanLine(y + 1);
        uint8_t* to = out->GetScanLine(y);
        for (int i = 3; i < 3 * (width - 1); ++i)
            to[i] = uint8_t(std::clamp(5 * row[i] - row[i - 3] - row[i + 3] - up[i] - down[i], 0, 255));
    }
    return out;
}

class SharpenDialog : public IFilterBase {
public:
    void GetFilterInfo(FilterInfo* info, IFilterCB*) override {
        info->runFlags = FilterInfo::kRunVisiblePart | FilterInfo::kRunReducedCopy | FilterInfo::kRunAdaptive;
    }
    int Run(const CDIBPtr& source, CDIBPtr* result, RECT, int, int, PixelProgressFunc progress, void* context,
            int) override {
        if (progress && !progress(context, 0, 1)) return 0;
        *result = Sharpen(source);
        return !result->IsNull();
    }
};

class View : public FakeCanvas {
public:
    View() { num = 1, den = 4, visible = {0, 0, 1920 * 4, 1080 * 4}; }
};

const CDIBPtr& Picture() {
    static const CDIBPtr picture = (InitDIBManager(), testimg::Noise(kWidth, kHeight, 24, 5));
    return picture;
}

void BM_PreviewPassAtOneQuarter(benchmark::State& state) {
    FakeEditHost host;
    View view;
    FakePanel panel;
    FakeFilterHostDialog filterHost;
    CEditMgr manager;
    manager.Initialize(&view, &panel, &filterHost, &host, 0, nullptr);
    manager.SetDialogFactory([](const FilterDialogRequest&) { return std::make_unique<SharpenDialog>(); });
    manager.SetWorkingImage(Picture());
    manager.OpenFilterGroup(L"SHARPNESS", 0, 0, 0);
    manager.FilterView(&view, 1, 0, 1);  // the reduced copy is made once, as for the first slider step
    for (auto _ : state) benchmark::DoNotOptimize(manager.FilterView(&view, 1, 0, 1));
    state.counters["factor"] = manager.GetReductionController().GetStep();
    state.counters["width"] = view.preview.IsNull() ? 0 : view.preview->GetWidth();
}
BENCHMARK(BM_PreviewPassAtOneQuarter)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SharpenWholePicture(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Sharpen(Picture()));
}
BENCHMARK(BM_SharpenWholePicture)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
