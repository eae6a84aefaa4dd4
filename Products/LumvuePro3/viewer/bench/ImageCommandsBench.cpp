// The viewer's quick edits on a 24-megapixel 24-bit picture beside libvips in the same run:
// automatic levels beside a histogram, its normalisation and the lookup through it (vips
// hist_find, hist_cum, hist_norm, maplut), and the Sobel effect at the band runner's default
// thread count beside vips sobel. vips writes its result to memory so that its lazy pipeline runs.
#include <benchmark/benchmark.h>
#include <vips/vips.h>

#include <cstring>

#include "ImageLib/DIBManager.h"
#include "Viewer/ImageCommands.h"

namespace {

constexpr int kWidth = 6000, kHeight = 4000;

struct Picture {
    CDIBPtr dib;
    std::vector<uint8_t> rgb;  // the same pixels, packed rows for vips
    Picture() {
        CDIBManager::CreateInstance();
        dib = GetDIBManager()->CreateDIB(kWidth, kHeight, 24);
        rgb.resize(size_t(kWidth) * kHeight * 3);
        for (int y = 0; y < kHeight; ++y) {
            uint8_t* row = dib->GetScanLine(y);
            for (int x = 0; x < kWidth * 3; ++x) row[x] = uint8_t(40 + ((x * 7 + y * 13) % 150));
            std::memcpy(&rgb[size_t(y) * kWidth * 3], row, size_t(kWidth) * 3);
        }
        VIPS_INIT("ImageCommandsBench");
    }
};

Picture& Shared() {
    static Picture picture;
    return picture;
}

VipsImage* VipsPicture() {
    Picture& p = Shared();
    return vips_image_new_from_memory(p.rgb.data(), p.rgb.size(), kWidth, kHeight, 3, VIPS_FORMAT_UCHAR);
}

void Evaluate(VipsImage* image, benchmark::State& state) {
    size_t size = 0;
    void* out = image ? vips_image_write_to_memory(image, &size) : nullptr;
    if (!out) state.SkipWithError("vips failed");
    g_free(out);
}

void BM_QuickAutoLevels(benchmark::State& state) {
    const CDIBPtr& source = Shared().dib;
    for (auto _ : state) benchmark::DoNotOptimize(RunQuickEdit(kAutoLevelsCommand, source).image);
}
BENCHMARK(BM_QuickAutoLevels)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VipsHistNormLevels(benchmark::State& state) {
    for (auto _ : state) {
        VipsImage* in = VipsPicture();
        VipsImage *hist = nullptr, *cum = nullptr, *norm = nullptr, *out = nullptr;
        if (!vips_hist_find(in, &hist, nullptr) && !vips_hist_cum(hist, &cum, nullptr) &&
            !vips_hist_norm(cum, &norm, nullptr) && !vips_maplut(in, &out, norm, nullptr))
            Evaluate(out, state);
        else
            state.SkipWithError("vips failed");
        for (VipsImage* image : {out, norm, cum, hist, in})
            if (image) g_object_unref(image);
    }
}
BENCHMARK(BM_VipsHistNormLevels)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_QuickSobel(benchmark::State& state) {
    const CDIBPtr& source = Shared().dib;
    for (auto _ : state) benchmark::DoNotOptimize(RunQuickEffect(13, 2, source));
}
BENCHMARK(BM_QuickSobel)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VipsSobel(benchmark::State& state) {
    for (auto _ : state) {
        VipsImage* in = VipsPicture();
        VipsImage* out = nullptr;
        if (!vips_sobel(in, &out, nullptr))
            Evaluate(out, state);
        else
            state.SkipWithError("vips failed");
        if (out) g_object_unref(out);
        g_object_unref(in);
    }
}
BENCHMARK(BM_VipsSobel)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
