// The scaled-image cache on the preview's two paths, each beside its peer in the same run, with
// a 6000 x 4000 24-bit picture and its 1600 x 1200 proxy:
// - a slider step: the cache hit plus a brightness curve on the proxy, beside the same curve run
//   once on the whole picture, and the hit alone; goal: the step at most 30 ms, the hit under 1 %
//   of the step;
// - a miss: the proxy made in high quality (Lanczos 3), beside `vips resize` of the same pixels to
//   the same size with the same kernel through libvips; goal within 2 x the peer.
// The figures stand in docs/edit.md.
#include "Edit/CachedScaledImageFactory.h"
#include "ImageLib/DIBManager.h"
#include "ImageOps/ToneOps.h"

#include <benchmark/benchmark.h>
#include <omp.h>
#include <vips/vips.h>

#include <cstdint>

namespace {

constexpr int kWidth = 6000, kHeight = 4000;
constexpr int kProxyWidth = 1600, kProxyHeight = 1200;

struct Setup {
    Setup() {
        InitDIBManager();
        VIPS_INIT("Edit_bench");
        vips_cache_set_max(0);
        vips_concurrency_set(omp_get_max_threads());  // the same threads as our loops
    }
};

// A smooth chart with fine detail, so that the resampler has edges to work on.
const CDIBPtr& Picture() {
    static const Setup setup;
    static const CDIBPtr image = [] {
        CDIBPtr p = GetDIBManager()->CreateDIB(kWidth, kHeight, 24);
        for (int y = 0; y < kHeight; ++y) {
            uint8_t* row = p->GetScanLine(y);
            for (int x = 0; x < kWidth; ++x)
                for (int c = 0; c < 3; ++c)
                    row[3 * x + c] = uint8_t(x * (c + 1) + y * 3 + ((x ^ y) & 15) * 16);
        }
        return p;
    }();
    return image;
}

// The brightness page's curve: +20 on every channel through the master table.
struct BrightnessCurve {
    int32_t master[256], identity[256];
    BrightnessCurve() {
        for (int i = 0; i < 256; ++i) {
            master[i] = i + 20 > 255 ? 255 : i + 20;
            identity[i] = i;
        }
    }
    CDIBPtr Apply(const CDIBPtr& source) const {
        CImagePtr result;
        ApplyCurves(result, source, master, identity, identity, identity);
        return result.GetDIB();
    }
};

CCachedScaledImageFactory& WarmCache() {
    static CCachedScaledImageFactory* factory = [] {
        auto* f = new CCachedScaledImageFactory(Picture(), 2);
        f->m_highQuality = 1;
        f->GetScaledImage(kProxyWidth, kProxyHeight, 1);
        return f;
    }();
    return *factory;
}

void BM_SliderStep_CacheHitAndCurveOnProxy(benchmark::State& state) {
    CCachedScaledImageFactory& cache = WarmCache();
    const BrightnessCurve curve;
    for (auto _ : state) {
        const CDIBPtr proxy = cache.GetScaledImage(kProxyWidth, kProxyHeight, 1);
        const CDIBPtr shown = curve.Apply(proxy);
        if (shown.IsNull())
            state.SkipWithError("curve failed");
        benchmark::DoNotOptimize(shown.Get());
    }
}
BENCHMARK(BM_SliderStep_CacheHitAndCurveOnProxy)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SliderStep_CacheHitAlone(benchmark::State& state) {
    CCachedScaledImageFactory& cache = WarmCache();
    for (auto _ : state)
        benchmark::DoNotOptimize(cache.GetScaledImage(kProxyWidth, kProxyHeight, 1).Get());
}
BENCHMARK(BM_SliderStep_CacheHitAlone)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The peer: what the step would cost without the proxy.
void BM_SliderStep_CurveOnWholePicture(benchmark::State& state) {
    const CDIBPtr& picture = Picture();
    const BrightnessCurve curve;
    for (auto _ : state) {
        const CDIBPtr shown = curve.Apply(picture);
        if (shown.IsNull())
            state.SkipWithError("curve failed");
        benchmark::DoNotOptimize(shown.Get());
    }
}
BENCHMARK(BM_SliderStep_CurveOnWholePicture)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CacheMiss_HighQualityProxy(benchmark::State& state) {
    const CDIBPtr& picture = Picture();
    for (auto _ : state) {
        CCachedScaledImageFactory cache(picture, 2);
        cache.m_highQuality = 1;
        if (cache.GetScaledImage(kProxyWidth, kProxyHeight, 1).IsNull())
            state.SkipWithError("scaling failed");
    }
}
BENCHMARK(BM_CacheMiss_HighQualityProxy)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: the same pixels (rows in memory order, padding-free at this width) through
// vips_resize with Lanczos 3, written to memory so every pixel is made.
void BM_CacheMiss_VipsResize(benchmark::State& state) {
    const CDIBPtr& picture = Picture();
    VipsImage* in = vips_image_new_from_memory(picture->GetBits(), picture->GetImageSize(), kWidth, kHeight, 3,
                                               VIPS_FORMAT_UCHAR);
    for (auto _ : state) {
        VipsImage* out = nullptr;
        if (vips_resize(in, &out, double(kProxyWidth) / kWidth, "vscale", double(kProxyHeight) / kHeight, "kernel",
                        VIPS_KERNEL_LANCZOS3, nullptr) != 0) {
            state.SkipWithError(vips_error_buffer());
            break;
        }
        if (out->Xsize != kProxyWidth || out->Ysize != kProxyHeight)
            state.SkipWithError("vips made another size");
        size_t size = 0;
        g_free(vips_image_write_to_memory(out, &size));
        g_object_unref(out);
    }
    g_object_unref(in);
}
BENCHMARK(BM_CacheMiss_VipsResize)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
