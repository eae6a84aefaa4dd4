// Megapixels per second of the noise, clouds, spin and zoom blurs on a 24-megapixel picture at
// 1 and 15 threads, beside vips_perlin and ImageMagick's rotational and motion blurs on the same
// pixels and thread count in the same run. Argument 0 is the strength (octaves for the clouds),
// argument 1 the thread count.
#include "BenchPicture.h"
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

void BM_PerlinNoise(benchmark::State& state) {
    omp_set_num_threads(int(state.range(1)));
    const PerlinNoise noise;
    std::vector<float> out(size_t(kBenchWidth) * kBenchHeight);
    for (auto _ : state) {
#pragma omp parallel for schedule(static)
        for (int y = 0; y < kBenchHeight; ++y)
            noise.ImageRow(0.5 / 256.0, 1.0 / 256.0, (y + 0.5) / 256.0, kBenchWidth, 1, 0.5, &out[size_t(y) * kBenchWidth]);
        benchmark::DoNotOptimize(out.data());
    }
    omp_set_num_threads(omp_get_num_procs());
    Rate(state);
}

void BM_VipsPerlin(benchmark::State& state) {
    vips_concurrency_set(int(state.range(1)));
    for (auto _ : state) {
        VipsImage* image = nullptr;
        if (vips_perlin(&image, kBenchWidth, kBenchHeight, "cell_size", 256, nullptr) != 0) {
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

// The spin turns strength x 0.5 degrees.
void BM_MagickRotationalBlur(benchmark::State& state) {
    RunPeer(state, int(state.range(1)), [&](MagickPeerImage* image) {
        return MagickPeerRotational(image, 0.5 * double(state.range(0)));
    });
}

// A motion blur as long as the zoom's mean streak: strength / 2000 of half the diagonal.
void BM_MagickMotionBlur(benchmark::State& state) {
    const double length = double(state.range(0)) / 2000.0 * std::hypot(kBenchWidth, kBenchHeight) / 2.0;
    RunPeer(state, int(state.range(1)), [&](MagickPeerImage* image) { return MagickPeerMotion(image, length / 3.0, 0.0); });
}

}  // namespace

BENCHMARK(BM_PerlinNoise)->Args({1, 1})->Args({1, 15})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VipsPerlin)->Args({1, 1})->Args({1, 15})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Clouds)->ArgsProduct({{4, 8}, {1, 15}})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SpinBlur)->ArgsProduct({{10, 100}, {1, 15}})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MagickRotationalBlur)->ArgsProduct({{10, 100}, {1, 15}})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_ZoomBlur)->ArgsProduct({{150, 1000}, {1, 15}})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MagickMotionBlur)->ArgsProduct({{150, 1000}, {1, 15}})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
