// Megapixels per second of the resampler on a 6000 x 4000 picture, at 1 and 15 threads, with
// libvips and ImageMagick run on the same pixels in the same binary at the same thread count.
#include "Develop/Resample.h"
#include "ImageLib/DIBManager.h"
#include "MagickPeer.h"

#include <benchmark/benchmark.h>
#include <omp.h>
#include <vips/vips.h>

#include <cstring>
#include <string>

namespace {

constexpr int kWidth = 6000, kHeight = 4000;
constexpr double kMegapixels = kWidth * double(kHeight) / 1e6;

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
    const size_t rowBytes = size_t(kWidth) * bands * (deep ? 2 : 1);
    VipsImage* v = vips_image_new_from_memory_copy(image->GetBits(), rowBytes * kHeight, kWidth, kHeight, bands,
                                                   deep ? VIPS_FORMAT_USHORT : VIPS_FORMAT_UCHAR);
    return v;
}

void Threads(benchmark::State& state) {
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
        CResample filter;
        if (filter.RunBasic(source, p).IsNull())
            state.SkipWithError("resample failed");
    }
    Rate(state);
}

// Runs a vips operation into memory, so every pixel is computed.
template <class Op>
void Vips(benchmark::State& state, int bits, Op op) {
    Threads(state);
    const CDIBPtr source = Picture(bits);
    VipsImage* in = ToVips(source);
    for (auto _ : state) {
        VipsImage* out = nullptr;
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
void BM_Lanczos3Quarter_VipsReduce(benchmark::State& s) {
    Vips(s, int(s.range(1)), [](VipsImage* in, VipsImage** out) {
        return vips_reduce(in, out, 4.0, 4.0, "kernel", VIPS_KERNEL_LANCZOS3, nullptr);
    });
}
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
    MagickPeerImage* image = MagickPeerLoad(source->GetBits(), kWidth, kHeight);
    for (auto _ : s)
        if (!MagickPeerResizeMitchell(image, kWidth / 4, kHeight / 4))
            s.SkipWithError("ImageMagick resize failed");
    MagickPeerFree(image);
    Rate(s);
}

#define RESAMPLE_BENCH(name) BENCHMARK(name)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0)
RESAMPLE_BENCH(BM_Lanczos3Quarter_Ours)->ArgsProduct({{1, 15}, {24, 64}});
RESAMPLE_BENCH(BM_Lanczos3Quarter_VipsReduce)->ArgsProduct({{1, 15}, {24, 64}});
RESAMPLE_BENCH(BM_MitchellQuarter_Ours)->Arg(1)->Arg(15);
RESAMPLE_BENCH(BM_MitchellQuarter_ImageMagick)->Arg(1)->Arg(15);
RESAMPLE_BENCH(BM_Lanczos3Double_Ours)->Arg(1)->Arg(15);
RESAMPLE_BENCH(BM_Lanczos3Double_VipsResize)->Arg(1)->Arg(15);

}  // namespace
