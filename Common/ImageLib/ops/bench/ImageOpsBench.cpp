// Megapixels per second of the most used image operations on a 6000 x 4000 picture, each beside
// the libvips or ImageMagick operation that does the same job on the same pixels in the same run.
// The argument is the thread count (1 or 15).
#include "ImageLib/DIBManager.h"
#include "ImageOps/DisplayOps.h"
#include "ImageOps/GeometryOps.h"
#include "ImageOps/ToneOps.h"

#include <benchmark/benchmark.h>
#include <magick/MagickCore.h>
#include <omp.h>
#include <vips/vips.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 6000, kHeight = 4000;

struct Setup {
    Setup() {
        InitDIBManager();
        VIPS_INIT("ImageOps_bench");
        vips_cache_set_max(0);  // every call computes
        MagickCoreGenesis(nullptr, MagickFalse);
    }
} g_setup;

// Smooth gradients with fine noise, the same for every run.
const CDIBPtr& Picture() {
    static const CDIBPtr image = [] {
        CDIBPtr p = GetDIBManager()->CreateDIB(kWidth, kHeight, 24);
        uint32_t seed = 12345;
        for (int y = 0; y < kHeight; ++y) {
            uint8_t* row = p->GetScanLine(y);
            for (int x = 0; x < kWidth * 3; ++x) {
                seed = seed * 214013 + 2531011;
                row[x] = uint8_t((x / 40 + y / 30) % 200 + 20 + int((seed >> 16) % 17) - 8);
            }
        }
        return p;
    }();
    return image;
}

// The same pixels as a packed RGB libvips image.
VipsImage* VipsPicture() {
    static std::vector<uint8_t> rgb = [] {
        std::vector<uint8_t> out(size_t(kWidth) * kHeight * 3);
        for (int y = 0; y < kHeight; ++y) {
            const uint8_t* row = Picture()->GetScanLine(kHeight - 1 - y);
            for (int x = 0; x < kWidth; ++x)
                for (int c = 0; c < 3; ++c)
                    out[(size_t(y) * kWidth + x) * 3 + c] = row[x * 3 + 2 - c];
        }
        return out;
    }();
    return vips_image_new_from_memory(rgb.data(), rgb.size(), kWidth, kHeight, 3, VIPS_FORMAT_UCHAR);
}

void Threads(benchmark::State& state) {
    omp_set_num_threads(int(state.range(0)));
    vips_concurrency_set(int(state.range(0)));
}

void Rate(benchmark::State& state) {
    state.counters["MP/s"] = benchmark::Counter(double(kWidth) * kHeight / 1e6 * double(state.iterations()),
                                                benchmark::Counter::kIsRate);
}

// vips: run the pipeline into memory and drop it.
template <class Build>
void RunVips(benchmark::State& state, Build build) {
    Threads(state);
    for (auto _ : state) {
        VipsImage* in = VipsPicture();
        VipsImage* out = build(in);
        size_t size = 0;
        void* bytes = out ? vips_image_write_to_memory(out, &size) : nullptr;
        g_free(bytes);
        if (out)
            g_object_unref(out);
        g_object_unref(in);
    }
    Rate(state);
}

void BM_ResizeDIB_Method1(benchmark::State& state) {
    Threads(state);
    for (auto _ : state) {
        CImagePtr result;
        benchmark::DoNotOptimize(ResizeDIB(result, Picture(), 1600, 1200, 1).IsNull());
    }
    Rate(state);
}
void BM_Vips_ShrinkSharpen(benchmark::State& state) {
    RunVips(state, [](VipsImage* in) {
        VipsImage *shrunk = nullptr, *sharp = nullptr;
        if (!vips_shrink(in, &shrunk, double(kWidth) / 1600, double(kHeight) / 1200, nullptr))
            vips_sharpen(shrunk, &sharp, nullptr);
        if (shrunk)
            g_object_unref(shrunk);
        return sharp;
    });
}

void BM_ConvertDIBFormat_40To72(benchmark::State& state) {
    Threads(state);
    for (auto _ : state) {
        CImagePtr result;
        benchmark::DoNotOptimize(ConvertDIBFormat(result, Picture(), 72).IsNull());
    }
    Rate(state);
}
void BM_Vips_ColourspaceBW(benchmark::State& state) {
    RunVips(state, [](VipsImage* in) {
        VipsImage* out = nullptr;
        vips_colourspace(in, &out, VIPS_INTERPRETATION_B_W, nullptr);
        return out;
    });
}

void BM_ApplyCurves(benchmark::State& state) {
    Threads(state);
    std::vector<int32_t> master(256), channel(256);
    for (int i = 0; i < 256; ++i)
        master[size_t(i)] = 255 - i, channel[size_t(i)] = i;
    for (auto _ : state) {
        CImagePtr result;
        benchmark::DoNotOptimize(
            ApplyCurves(result, Picture(), master.data(), channel.data(), channel.data(), channel.data()).IsNull());
    }
    Rate(state);
}
void BM_ApplyLevelsRGB(benchmark::State& state) {
    Threads(state);
    ToneLevels levels;
    levels.black = 20, levels.white = 230, levels.gamma = 1.4;
    for (auto _ : state) {
        CImagePtr result;
        benchmark::DoNotOptimize(ApplyLevelsRGB(result, Picture(), levels, levels, levels).IsNull());
    }
    Rate(state);
}
void BM_Vips_Maplut(benchmark::State& state) {
    std::vector<uint8_t> table(256);
    for (int i = 0; i < 256; ++i)
        table[size_t(i)] = uint8_t(255 - i);
    RunVips(state, [&](VipsImage* in) {
        VipsImage* lut = vips_image_new_from_memory(table.data(), table.size(), 256, 1, 1, VIPS_FORMAT_UCHAR);
        VipsImage* out = nullptr;
        vips_maplut(in, &out, lut, nullptr);
        g_object_unref(lut);
        return out;
    });
}

void BM_ReduceColors236Dithered(benchmark::State& state) {
    Threads(state);
    for (auto _ : state) {
        CImagePtr result;
        benchmark::DoNotOptimize(ReduceColors(result, Picture(), 3, 8, 236).IsNull());
    }
    Rate(state);
}
void BM_Magick_Colors236(benchmark::State& state) {
    Threads(state);
    SetMagickResourceLimit(ThreadResource, MagickSizeType(state.range(0)));
    std::vector<uint8_t> bgr(size_t(kWidth) * kHeight * 3);
    for (int y = 0; y < kHeight; ++y)
        std::memcpy(&bgr[size_t(y) * kWidth * 3], Picture()->GetScanLine(kHeight - 1 - y), size_t(kWidth) * 3);
    for (auto _ : state) {
        ExceptionInfo* exception = AcquireExceptionInfo();
        Image* image = ConstituteImage(kWidth, kHeight, "BGR", CharPixel, bgr.data(), exception);
        QuantizeInfo* info = AcquireQuantizeInfo(nullptr);
        info->number_colors = 236;
        info->dither = MagickTrue;
        QuantizeImage(info, image);
        DestroyQuantizeInfo(info);
        DestroyImage(image);
        DestroyExceptionInfo(exception);
    }
    Rate(state);
}

// The warm-up keeps the shared picture's making out of the first measured run.
#define PEERED(name) \
    BENCHMARK(name)->Arg(1)->Arg(15)->Unit(benchmark::kMillisecond)->UseRealTime()->MinWarmUpTime(0.2)
PEERED(BM_ResizeDIB_Method1);
PEERED(BM_Vips_ShrinkSharpen);
PEERED(BM_ConvertDIBFormat_40To72);
PEERED(BM_Vips_ColourspaceBW);
PEERED(BM_ApplyCurves);
PEERED(BM_ApplyLevelsRGB);
PEERED(BM_Vips_Maplut);
PEERED(BM_ReduceColors236Dithered);
PEERED(BM_Magick_Colors236);

}  // namespace
