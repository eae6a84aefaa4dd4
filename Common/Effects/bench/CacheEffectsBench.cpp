// Megapixels per second of the noise, clouds, spin and zoom blurs on a 24-megapixel picture at
// 1 and 15 threads, beside vips_perlin and ImageMagick's rotational and motion blurs on the same
// pixels and thread count in the same run. Argument 0 is the strength (octaves for the clouds),
// argument 1 the thread count.
#include "BlurMagickPeer.h"
#include "Effects/Clouds.h"
#include "Effects/PerlinNoise.h"
#include "Effects/SpinZoomBlur.h"
#include "ImageLib/DIBManager.h"

#include <benchmark/benchmark.h>
#include <omp.h>
#include <vips/vips.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kWidth = 6000, kHeight = 4000;

struct PeerSetup {
    PeerSetup() {
        InitDIBManager();
        VIPS_INIT("Effects_bench");
        vips_cache_set_max(0);
        BlurPeerStart();
    }
} g_peers;

CDIBPtr Picture() {
    static CDIBPtr image;
    if (!image.IsNull())
        return image;
    image = GetDIBManager()->CreateDIB(kWidth, kHeight, 24, 0, nullptr, nullptr, false);
    uint32_t seed = 12345;
    for (int y = 0; y < kHeight; ++y) {
        uint8_t* row = image->GetScanLine(y);
        for (int x = 0; x < 3 * kWidth; ++x) {
            seed = seed * 214013 + 2531011;
            row[x] = uint8_t((x / 40 + y / 30) % 200 + 20 + int((seed >> 16) % 17));
        }
    }
    return image;
}

void Rate(benchmark::State& state) {
    state.counters["MP/s"] =
        benchmark::Counter(kWidth * double(kHeight) / 1e6 * double(state.iterations()), benchmark::Counter::kIsRate);
}

template <class Filter, class Params>
void RunOurs(benchmark::State& state, const Params& params) {
    omp_set_num_threads(int(state.range(1)));
    Filter filter;
    const CDIBPtr source = Picture();
    for (auto _ : state) {
        CDIBPtr out = filter.Run(source, params);
        if (out.IsNull())
            state.SkipWithError("filter failed");
        benchmark::DoNotOptimize(out.Get());
    }
    omp_set_num_threads(omp_get_num_procs());
    Rate(state);
}

void BM_PerlinNoise(benchmark::State& state) {
    omp_set_num_threads(int(state.range(1)));
    const PerlinNoise noise;
    std::vector<float> out(size_t(kWidth) * kHeight);
    for (auto _ : state) {
#pragma omp parallel for schedule(static)
        for (int y = 0; y < kHeight; ++y)
            noise.ImageRow(0.5 / 256.0, 1.0 / 256.0, (y + 0.5) / 256.0, kWidth, 1, 0.5, &out[size_t(y) * kWidth]);
        benchmark::DoNotOptimize(out.data());
    }
    omp_set_num_threads(omp_get_num_procs());
    Rate(state);
}

void BM_VipsPerlin(benchmark::State& state) {
    vips_concurrency_set(int(state.range(1)));
    for (auto _ : state) {
        VipsImage* image = nullptr;
        if (vips_perlin(&image, kWidth, kHeight, "cell_size", 256, nullptr) != 0) {
            state.SkipWithError("vips_perlin failed");
            break;
        }
        size_t bytes = 0;
        void* memory = vips_image_write_to_memory(image, &bytes);
        benchmark::DoNotOptimize(memory);
        g_free(memory);
        g_object_unref(image);
    }
    Rate(state);
}

void BM_Clouds(benchmark::State& state) {
    CCloudParams p;
    p.octaves = int(state.range(0));
    p.value3 = 1.0 / 256.0;
    RunOurs<CClouds>(state, p);
}

void BM_SpinBlur(benchmark::State& state) {
    CRadialBlurParams p;
    p.angle = int(state.range(0));
    RunOurs<CRadialBlur>(state, p);
}

void BM_ZoomBlur(benchmark::State& state) {
    CZoomBlurParams p;
    p.amount = int(state.range(0));
    RunOurs<CZoomBlur>(state, p);
}

// The same pixels in ImageMagick, packed without row padding.
BlurPeerImage* PeerPicture() {
    static BlurPeerImage* image = nullptr;
    if (image)
        return image;
    const CDIBPtr source = Picture();
    std::vector<uint8_t> packed(size_t(kWidth) * kHeight * 3);
    for (int y = 0; y < kHeight; ++y) {
        const uint8_t* row = source->GetScanLine(kHeight - 1 - y);
        std::copy(row, row + 3 * kWidth, packed.begin() + std::ptrdiff_t(size_t(y) * kWidth * 3));
    }
    image = BlurPeerLoad(packed.data(), kWidth, kHeight);
    return image;
}

// The spin turns strength x 0.5 degrees.
void BM_MagickRotationalBlur(benchmark::State& state) {
    BlurPeerThreads(int(state.range(1)));
    for (auto _ : state)
        if (!BlurPeerRotational(PeerPicture(), 0.5 * double(state.range(0))))
            state.SkipWithError("rotational blur failed");
    Rate(state);
}

// A motion blur as long as the zoom's mean streak: strength / 2000 of half the diagonal.
void BM_MagickMotionBlur(benchmark::State& state) {
    BlurPeerThreads(int(state.range(1)));
    const double length = double(state.range(0)) / 2000.0 * std::hypot(kWidth, kHeight) / 2.0;
    for (auto _ : state)
        if (!BlurPeerMotion(PeerPicture(), length / 3.0, 0.0))
            state.SkipWithError("motion blur failed");
    Rate(state);
}

}  // namespace

BENCHMARK(BM_PerlinNoise)->Args({1, 1})->Args({1, 15})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VipsPerlin)->Args({1, 1})->Args({1, 15})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Clouds)->ArgsProduct({{4, 8}, {1, 15}})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SpinBlur)->ArgsProduct({{10, 100}, {1, 15}})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MagickRotationalBlur)->ArgsProduct({{10, 100}, {1, 15}})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_ZoomBlur)->ArgsProduct({{150, 1000}, {1, 15}})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MagickMotionBlur)->ArgsProduct({{150, 1000}, {1, 15}})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
