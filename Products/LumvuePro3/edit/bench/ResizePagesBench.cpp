// The resize page's two costs beside their peers in the same run: the preview render of a 24 MP
// picture to 50 % with Lanczos, beside libvips `vips_resize` of the same pixels by the same scale
// (goal within 2 x); and the file-size estimate for a 6000 x 4000 JPEG target (a halved copy
// resampled, encoded through our saver and the codec plug-in, measured), beside libjpeg-turbo
// compressing the same halved copy straight to memory (goal within 1.3 x). Figures in
// docs/crop-resize-pages.md.
#include <benchmark/benchmark.h>
#include <omp.h>
#include <turbojpeg.h>
#include <vips/vips.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "Develop/Resample.h"
#include "Edit/ResizePageModel.h"
#include "Edit/SizeEstimator.h"
#include "ImageDocument/Image.h"
#include "ImageLib/DIBManager.h"
#include "ImageLib/FilterParams.h"
#include "PlugIns/PlugInManager.h"
#include "Registry/RegistryStore.h"
#include "ImageDocumentTesting/CodecPlugIns.h"

namespace {

constexpr int kWidth = 6000, kHeight = 4000;

struct Setup {
    CPlugInManager manager;
    Setup() {
        InitDIBManager();
        VIPS_INIT("Edit_bench");
        vips_cache_set_max(0);
        vips_concurrency_set(omp_get_max_threads());
        char pattern[] = "/tmp/lumvue-resize-bench-XXXXXX";
        if (::mkdtemp(pattern)) {
            ::setenv("LUMVUE_REGISTRY_DIR", pattern, 1);
            registry::CloseHives();
        }
        LoadCodecPlugIns(manager, std::string(pattern) + "/journal");
    }
};

const CDIBPtr& Picture() {
    static Setup setup;
    static const CDIBPtr image = [] {
        CDIBPtr p = GetDIBManager()->CreateDIB(kWidth, kHeight, 24);
        for (int y = 0; y < kHeight; ++y) {
            uint8_t* row = p->GetScanLine(y);
            for (int x = 0; x < kWidth; ++x)
                for (int c = 0; c < 3; ++c)
                    row[3 * x + c] = uint8_t(x * (c + 1) / 24 + y / 16 + ((x * 7 ^ y * 13) & 31));
        }
        return p;
    }();
    return image;
}

void BM_ResizePreview(benchmark::State& state) {
    const CDIBPtr& picture = Picture();
    for (auto _ : state) {
        CDIBPtr result;
        if (!RenderResize(picture, {kWidth / 2, kHeight / 2}, 5, 0.5f, 0, nullptr, nullptr, result)) {
            state.SkipWithError("the render failed");
            break;
        }
        benchmark::DoNotOptimize(result.Get());
    }
}
BENCHMARK(BM_ResizePreview)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ResizePreview_VipsResize(benchmark::State& state) {
    const CDIBPtr& picture = Picture();
    VipsImage* in = vips_image_new_from_memory(picture->GetBits(), picture->GetImageSize(), kWidth, kHeight, 3,
                                               VIPS_FORMAT_UCHAR);
    for (auto _ : state) {
        VipsImage* out = nullptr;
        if (vips_resize(in, &out, 0.5, "kernel", VIPS_KERNEL_LANCZOS3, nullptr) != 0) {
            state.SkipWithError(vips_error_buffer());
            break;
        }
        size_t size = 0;
        g_free(vips_image_write_to_memory(out, &size));
        g_object_unref(out);
    }
    g_object_unref(in);
}
BENCHMARK(BM_ResizePreview_VipsResize)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SizeEstimateJpeg(benchmark::State& state) {
    const CDIBPtr& picture = Picture();
    for (auto _ : state) {
        const int64_t bytes = EstimateResizedSize(picture, kJpegFormatTag, kWidth, kHeight, nullptr, nullptr);
        if (bytes <= 0) {
            state.SkipWithError("the estimate failed");
            break;
        }
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_SizeEstimateJpeg)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: the halved copy made once, then compressed by libjpeg-turbo at the plug-in's default
// quality (90) with 4:2:0.
void BM_SizeEstimateJpeg_TurboJpeg(benchmark::State& state) {
    const CDIBPtr& picture = Picture();
    CResampleParams params;
    params.width = kWidth / 2;
    params.height = kHeight / 2;
    params.method = 0;
    CResample resample;
    const CDIBPtr half = resample.Run(picture, params);
    tjhandle handle = tjInitCompress();
    for (auto _ : state) {
        unsigned char* jpeg = nullptr;
        unsigned long size = 0;
        if (tjCompress2(handle, half->GetBits(), half->GetWidth(), int(half->GetBytesPerLine()), half->GetHeight(),
                        TJPF_BGR, &jpeg, &size, TJSAMP_420, 90, TJFLAG_BOTTOMUP) != 0) {
            state.SkipWithError(tjGetErrorStr());
            break;
        }
        benchmark::DoNotOptimize(size);
        tjFree(jpeg);
    }
    tjDestroy(handle);
}
BENCHMARK(BM_SizeEstimateJpeg_TurboJpeg)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
