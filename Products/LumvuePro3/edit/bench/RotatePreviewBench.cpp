// The rotate page's fine-angle slider step: the screen-size preview of a 24 MP picture at scale
// 1/4 (1500 x 1000) turned by the next fine angle with auto-crop, as the page renders it
// (bilinear), beside libvips `vips_rotate` (bilinear) of the same reduced picture by the same
// angle in the same run; goal within 2 x the peer. The figures stand in docs/edit.md.
#include "Develop/FreeAngleRotate.h"
#include "Edit/RotateFlipModel.h"
#include "ImageLib/DIBManager.h"

#include <benchmark/benchmark.h>
#include <omp.h>
#include <vips/vips.h>

#include <cstdint>

namespace {

constexpr int kWidth = 6000 / 4, kHeight = 4000 / 4;

struct Setup {
    Setup() {
        InitDIBManager();
        VIPS_INIT("Edit_bench");
        vips_cache_set_max(0);
        vips_concurrency_set(omp_get_max_threads());  // the same threads as our loops
    }
};

const CDIBPtr& Preview() {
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

// The slider moves by a tenth of a degree each step, between 10 and 11 degrees.
double FineAngle(int64_t step) { return 10.0 + double(step % 10) / 10.0; }

void BM_RotatePreview(benchmark::State& state) {
    const CDIBPtr& preview = Preview();
    CFreeAngleRotate filter;
    RotateRenderInput input;
    input.interpolation = 1;
    int64_t step = 0;
    for (auto _ : state) {
        input.angle = {0, FineAngle(step++)};
        CDIBPtr result;
        if (!RenderRotation(filter, preview, result, input)) {
            state.SkipWithError("the render failed");
            break;
        }
        benchmark::DoNotOptimize(result.Get());
    }
}
BENCHMARK(BM_RotatePreview)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: the same pixels turned by the same angle, written to memory so every pixel is made.
void BM_RotatePreview_VipsRotate(benchmark::State& state) {
    const CDIBPtr& preview = Preview();
    VipsImage* in = vips_image_new_from_memory(preview->GetBits(), preview->GetImageSize(), kWidth, kHeight, 3,
                                               VIPS_FORMAT_UCHAR);
    int64_t step = 0;
    for (auto _ : state) {
        VipsImage* out = nullptr;
        if (vips_rotate(in, &out, FineAngle(step++), nullptr) != 0) {
            state.SkipWithError(vips_error_buffer());
            break;
        }
        size_t size = 0;
        g_free(vips_image_write_to_memory(out, &size));
        g_object_unref(out);
    }
    g_object_unref(in);
}
BENCHMARK(BM_RotatePreview_VipsRotate)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
