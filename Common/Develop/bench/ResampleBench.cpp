// Megapixels per second of the resampler on a 6000 x 4000 picture, at 1 and 15 threads, with
// libvips and ImageMagick run on the same pixels in the same binary at the same thread count.
#include "Develop/FreeAngleRotate.h"
#include "Develop/Resample.h"
#include "Effects/LensCorrection.h"
#include "Effects/ScaledDrawing.h"
#include "ImageLib/AreaShrinker.h"
#include "ImageLib/DIBManager.h"
#include "MagickPeer.h"

#include <benchmark/benchmark.h>
#include <omp.h>
#include <vips/vips.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 6000, kHeight = 4000;
constexpr double kMegapixels = kWidth * double(kHeight) / 1e6;

// The global instance is constructed before main, so the libraries are ready before any benchmark
// starts. VIPS_INIT has to come before the cache call, and the empty cache makes libvips compute
// every iteration afresh.
struct Setup {
    Setup() {
        InitDIBManager();
        VIPS_INIT("ResampleBench");
        vips_cache_set_max(0);
        MagickPeerStart();
    }
} g_setup;

// A smooth chart with some fine detail, 8 bits a channel (24) or 16 (64).
CDIBPtr Picture(int bits) {
    CDIBPtr image = GetDIBManager()->CreateDIB(kWidth, kHeight, bits);
    for (int y = 0; y < kHeight; ++y) {
        uint8_t* row = image->GetScanLine(y);
        for (int x = 0; x < kWidth; ++x)
            for (int c = 0; c < (bits == 24 ? 3 : 4); ++c) {
                // The sum peaks near 36,000, so the mask cuts nothing off. The narrowing below
                // does wrap: at 24 bits the ramps restart every 256 levels, and at 64 bits a v of
                // 2000 gives 122000, stored as 56464. The (x ^ y) term adds a 16-pixel pattern of
                // 0 to 240.
                const unsigned v = unsigned((x * (c + 1) + y * 3 + ((x ^ y) & 15) * 16) & 0xFFFF);
                if (bits == 24)
                    row[3 * x + c] = uint8_t(v);
                else
                    reinterpret_cast<uint16_t*>(row)[4 * x + c] = uint16_t(v * 61);
            }
    }
    return image;
}

// The same pixels as a packed vips image (top row first does not matter for speed).
VipsImage* ToVips(const CDIBPtr& image) {
    const bool deep = image->GetBitCount() == 64;
    const int bands = deep ? 4 : 3;
    // No padding is counted. That matches the DIB because 6000 x 3 = 18000 bytes is already a
    // multiple of four, as is 48000 at 64 bits; a width without this property would shear the
    // picture.
    const size_t rowBytes = size_t(kWidth) * bands * (deep ? 2 : 1);
    // The pixels are copied, so the vips image does not depend on the DIB's lifetime. The caller
    // must unref it.
    VipsImage* v = vips_image_new_from_memory_copy(image->GetBits(), rowBytes * kHeight, kWidth, kHeight, bands,
                                                   deep ? VIPS_FORMAT_USHORT : VIPS_FORMAT_UCHAR);
    return v;
}

void Threads(benchmark::State& state) {
    // Argument 0 is the thread count throughout this file. All three libraries are set together,
    // so a peer never keeps the count of an earlier benchmark.
    const int n = int(state.range(0));
    omp_set_num_threads(n);
    vips_concurrency_set(n);
    MagickPeerThreads(n);
}

void Rate(benchmark::State& state) {
    state.counters["MP/s"] = benchmark::Counter(kMegapixels * double(state.iterations()), benchmark::Counter::kIsRate);
}

void Ours(benchmark::State& state, int bits, int method, int width, int height) {
    Threads(state);
    const CDIBPtr source = Picture(bits);
    CResampleParams p;
    p.width = width, p.height = height, p.method = method;
    for (auto _ : state) {
        // The filter is built inside the loop, so its setup is part of the time.
        CResample filter;
        if (filter.RunBasic(source, p).IsNull())
            state.SkipWithError("resample failed");
    }
    Rate(state);
}

// Runs a vips operation into memory, so every pixel is computed.
template <class Op>
void Vips(benchmark::State& state, int bits, Op op) {
    // op receives the input and a place for its output and returns 0 on success. It mostly
    // describes the work; the write to memory below pulls the pixels through. Picture and input
    // are made once, outside the timed loop.
    Threads(state);
    const CDIBPtr source = Picture(bits);
    VipsImage* in = ToVips(source);
    for (auto _ : state) {
        VipsImage* out = nullptr;
        // On failure there is no output to write or release, so the loop is left at once; the
        // input is still released after it.
        if (op(in, &out) != 0) {
            state.SkipWithError(vips_error_buffer());
            break;
        }
        size_t size = 0;
        void* mem = vips_image_write_to_memory(out, &size);
        g_free(mem);
        g_object_unref(out);
    }
    g_object_unref(in);
    Rate(state);
}

void BM_Lanczos3Quarter_Ours(benchmark::State& s) { Ours(s, int(s.range(1)), 5, kWidth / 4, kHeight / 4); }
// vips_reduce takes shrink factors, so 4.0 gives the same 1500 x 1000 as kWidth / 4. vips_resize
// below takes a scale, where 2.0 enlarges.
void BM_Lanczos3Quarter_VipsReduce(benchmark::State& s) {
    Vips(s, int(s.range(1)), [](VipsImage* in, VipsImage** out) {
        return vips_reduce(in, out, 4.0, 4.0, "kernel", VIPS_KERNEL_LANCZOS3, nullptr);
    });
}
// Depth is fixed at 24 because this benchmark is registered with the thread count alone and has no
// argument 1 to read.
void BM_Lanczos3Double_Ours(benchmark::State& s) { Ours(s, 24, 5, kWidth * 2, kHeight * 2); }
void BM_Lanczos3Double_VipsResize(benchmark::State& s) {
    Vips(s, 24, [](VipsImage* in, VipsImage** out) {
        return vips_resize(in, out, 2.0, "kernel", VIPS_KERNEL_LANCZOS3, nullptr);
    });
}
void BM_MitchellQuarter_Ours(benchmark::State& s) { Ours(s, 24, 6, kWidth / 4, kHeight / 4); }
void BM_MitchellQuarter_ImageMagick(benchmark::State& s) {
    Threads(s);
    const CDIBPtr source = Picture(24);
    // The loader expects packed rows, which the 18000-byte scan lines of this width already are.
    MagickPeerImage* image = MagickPeerLoad(source->GetBits(), kWidth, kHeight);
    for (auto _ : s)
        if (!MagickPeerResizeMitchell(image, kWidth / 4, kHeight / 4))
            s.SkipWithError("ImageMagick resize failed");
    MagickPeerFree(image);
    Rate(s);
}

// The streaming area shrinker, one row at a time, single-threaded by design.
void BM_AreaShrinkQuarter_Ours(benchmark::State& s) {
    Threads(s);
    const CDIBPtr source = Picture(24);
    // Room for one output row, reused for every row the shrinker delivers.
    std::vector<uint8_t> out(size_t(DibStride(kWidth / 4, 24)));
    for (auto _ : s) {
        CAreaShrinker shrinker;
        shrinker.Init();
        // The order is Init, Setup, Prepare; the short circuit skips Prepare when Setup returns
        // anything but 0.
        if (shrinker.Setup(kWidth, kHeight, kWidth / 4, kHeight / 4, 24, 0, nullptr, 0) != 0 || !shrinker.Prepare()) {
            s.SkipWithError("shrinker setup failed");
            break;
        }
        int written = 0;
        // The loop ends when 1000 rows have come out, not when the input runs out. Should the
        // shrinker still owe rows after source row 3999, that last row is pushed again instead of
        // reading past the picture.
        for (int y = 0; written < kHeight / 4; ++y)
            written += shrinker.PushRow(source->GetScanLine(std::min(y, kHeight - 1)), out.data());
        shrinker.Release();
    }
    Rate(s);
}
void BM_AreaShrinkQuarter_VipsShrink(benchmark::State& s) {
    Vips(s, 24, [](VipsImage* in, VipsImage** out) { return vips_shrink(in, out, 4.0, 4.0, nullptr); });
}

void BM_Rotate7_5Bicubic_Ours(benchmark::State& s) {
    Threads(s);
    const CDIBPtr source = Picture(24);
    CFreeAngleRotateParams p;
    // The angle matches the 7.5 degrees given to vips_rotate below.
    p.angle = 7.5, p.interpolation = 2;
    for (auto _ : s) {
        CFreeAngleRotate filter;
        if (filter.RunBasic(source, p).IsNull())
            s.SkipWithError("rotation failed");
    }
    Rate(s);
}
void BM_Rotate7_5Bicubic_VipsRotate(benchmark::State& s) {
    Vips(s, 24, [](VipsImage* in, VipsImage** out) {
        return vips_rotate(in, out, 7.5, "interpolate", vips_interpolate_new("bicubic"), nullptr);
    });
}

void BM_LensBarrel_Ours(benchmark::State& s) {
    Threads(s);
    const CDIBPtr source = Picture(24);
    CDistortionCorrectionParams p;
    p.amount = 20, p.model = 0, p.interpolation = 2, p.scale = 100;
    for (auto _ : s) {
        CDistortionCorrection filter;
        if (filter.RunBasic(source, p).IsNull())
            s.SkipWithError("lens correction failed");
    }
    Rate(s);
}
void BM_LensBarrel_ImageMagick(benchmark::State& s) {
    Threads(s);
    const CDIBPtr source = Picture(24);
    MagickPeerImage* image = MagickPeerLoad(source->GetBits(), kWidth, kHeight);
    // ImageMagick scales the radius by a r^3 + b r^2 + c r + d. Here c + d = 1, so radius 1 stays
    // in place, while radius 0.5 reads from 0.5 x 0.9 = 0.45.
    for (auto _ : s)
        if (!MagickPeerBarrel(image, 0.0, 0.0, 0.2, 0.8))
            s.SkipWithError("ImageMagick distort failed");
    MagickPeerFree(image);
    Rate(s);
}

// The viewer's frame: 24 megapixels reduced to 1920 x 1080 rows.
void BM_DrawReducedFrame_Ours(benchmark::State& s) {
    Threads(s);
    const CDIBPtr source = Picture(24);
    // d only points into the DIB's header and pixels, so source must outlive the drawing loop.
    DrawSource d;
    d.header = &source->GetBitmapInfo()->bmiHeader;
    d.bits = source->GetBits();
    d.width = kWidth, d.height = kHeight;
    // Declared outside the loop, so successive frames share one object, unlike the filters above,
    // which are rebuilt each time.
    ScaledRows rows;
    for (auto _ : s)
        if (!DrawReduced(rows, d, 1920, 1080, ExposureWarning{}, nullptr))
            s.SkipWithError("drawing failed");
    Rate(s);
}
// VIPS_SIZE_FORCE ignores the aspect ratio. Without it the 3:2 picture would be fitted inside the
// box as 1620 x 1080, fewer pixels than the frame drawn above.
void BM_DrawReducedFrame_VipsThumbnail(benchmark::State& s) {
    Vips(s, 24, [](VipsImage* in, VipsImage** out) {
        return vips_thumbnail_image(in, out, 1920, "height", 1080, "size", VIPS_SIZE_FORCE, nullptr);
    });
}

// Expands to the registered benchmark's pointer, so arguments can be chained after it. Each case
// runs for at least one second of wall time.
#define RESAMPLE_BENCH(name) BENCHMARK(name)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0)
// The product makes four runs, 1 and 15 threads each at 24 and 64 bits; the first list becomes
// range(0) and the second range(1).
RESAMPLE_BENCH(BM_Lanczos3Quarter_Ours)->ArgsProduct({{1, 15}, {24, 64}});
RESAMPLE_BENCH(BM_Lanczos3Quarter_VipsReduce)->ArgsProduct({{1, 15}, {24, 64}});
RESAMPLE_BENCH(BM_MitchellQuarter_Ours)->Arg(1)->Arg(15);
RESAMPLE_BENCH(BM_MitchellQuarter_ImageMagick)->Arg(1)->Arg(15);
RESAMPLE_BENCH(BM_Lanczos3Double_Ours)->Arg(1)->Arg(15);
RESAMPLE_BENCH(BM_Lanczos3Double_VipsResize)->Arg(1)->Arg(15);
RESAMPLE_BENCH(BM_AreaShrinkQuarter_Ours)->Arg(1);
RESAMPLE_BENCH(BM_AreaShrinkQuarter_VipsShrink)->Arg(1)->Arg(15);
RESAMPLE_BENCH(BM_Rotate7_5Bicubic_Ours)->Arg(1)->Arg(15);
RESAMPLE_BENCH(BM_Rotate7_5Bicubic_VipsRotate)->Arg(1)->Arg(15);
RESAMPLE_BENCH(BM_LensBarrel_Ours)->Arg(1)->Arg(15);
RESAMPLE_BENCH(BM_LensBarrel_ImageMagick)->Arg(1)->Arg(15);
RESAMPLE_BENCH(BM_DrawReducedFrame_Ours)->Arg(1)->Arg(15);
RESAMPLE_BENCH(BM_DrawReducedFrame_VipsThumbnail)->Arg(1)->Arg(15);

}  // namespace
