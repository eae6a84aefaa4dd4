// The unsharp-mask page's preview step after an amount change: the page's own filter, which keeps
// its blur while the preview's request stays, re-renders a 2,000 x 1,500 preview at radius 5;
// beside libvips' vips_sharpen of the same pixels with sigma 2.5 (a Gaussian's radius is about
// two sigmas), written to memory. Goal: within 2 x of vips.
#include <benchmark/benchmark.h>
#include <omp.h>
#include <vips/vips.h>

#include <cstdint>

#include "Develop/RegisterAllFilters.h"
#include "Develop/UnsharpMask.h"
#include "SharpnessOperation/SharpnessState.h"
#include "ImageLib/DIBManager.h"

namespace {

constexpr int kWidth = 2000, kHeight = 1500, kRadius = 5;

struct Setup {
    Setup() {
        InitDIBManager();
        RegisterAllFilters();
        VIPS_INIT("Edit_bench");
        vips_cache_set_max(0);
        vips_concurrency_set(omp_get_max_threads());  // the same threads as our loops
    }
};

// A photograph-like preview: smooth ramps with fine texture, so that the threshold passes some
// pixels and holds others.
CDIBPtr MakePreview() {
    static const Setup setup;
    CDIBPtr p = GetDIBManager()->CreateDIB(kWidth, kHeight, 24);
    for (int y = 0; y < kHeight; ++y) {
        uint8_t* row = p->GetScanLine(y);
        for (int x = 0; x < kWidth; ++x) {
            const int v = 30 + (x * 120 / kWidth + y * 60 / kHeight + ((x * 7) ^ (y * 3)) % 23) % 200;
            row[3 * x] = uint8_t(v * 3 / 4), row[3 * x + 1] = uint8_t(v), row[3 * x + 2] = uint8_t(v + 20);
        }
    }
    return p;
}

void BM_UnsharpPreview(benchmark::State& state) {
    const CDIBPtr preview = MakePreview();
    CUnsharpMask own;
    UnsharpState values{100, kRadius, 10, 1};
    // The first render of the request makes the blur; the amount changes after it keep it.
    if (RenderUnsharp(own, false, preview, values, 1, 1, nullptr, nullptr).IsNull()) {
        state.SkipWithError("the unsharp mask refused the preview");
        return;
    }
    for (auto _ : state) {
        values.amount = values.amount == 100 ? 150 : 100;
        CDIBPtr result = RenderUnsharp(own, true, preview, values, 1, 1, nullptr, nullptr);
        if (result.IsNull()) state.SkipWithError("the unsharp mask refused the preview");
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_UnsharpPreview)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VipsSharpenPreview(benchmark::State& state) {
    const CDIBPtr preview = MakePreview();
    // Padding-free rows at this width, in memory order; the bytes are blue, green, red, which
    // does not change the work.
    VipsImage* in =
        vips_image_new_from_memory(preview->GetBits(), preview->GetImageSize(), kWidth, kHeight, 3, VIPS_FORMAT_UCHAR);
    VipsImage* srgb = nullptr;
    if (vips_copy(in, &srgb, "interpretation", VIPS_INTERPRETATION_sRGB, nullptr) != 0) {
        state.SkipWithError(vips_error_buffer());
        g_object_unref(in);
        return;
    }
    for (auto _ : state) {
        VipsImage* out = nullptr;
        if (vips_sharpen(srgb, &out, "sigma", kRadius / 2.0, nullptr) != 0) {
            state.SkipWithError(vips_error_buffer());
            break;
        }
        size_t size = 0;
        g_free(vips_image_write_to_memory(out, &size));
        g_object_unref(out);
    }
    g_object_unref(srgb);
    g_object_unref(in);
}
BENCHMARK(BM_VipsSharpenPreview)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
