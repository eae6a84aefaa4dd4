// Megapixels per second of the blur, sharpening, noise and colour filters on 24-megapixel
// pictures, each beside the libvips or ImageMagick operation that does the same job, on the same
// pixels and thread count in the same run. Argument 0 is the depth (24 or 64 bits), argument 1
// the thread count.
#include "Develop/ColorFilters.h"
#include "Develop/Levels.h"
#include "Develop/MedianFilter.h"
#include "Develop/PyramidNoiseRemoval.h"
#include "Develop/RegisterCorrectionFilters.h"
#include "Develop/UnsharpMask.h"
#include "Effects/GaussianBlur.h"
#include "Effects/RegisterBlurFilters.h"
#include "ImageLib/DIBManager.h"

#include <benchmark/benchmark.h>
#include <magick/MagickCore.h>
#include <omp.h>
#include <vips/vips.h>

#include <chrono>
#include <cstring>
#include <map>
#include <thread>
#include <vector>

namespace {

// Times picture filters against libvips and ImageMagick operations on equal pixel data. Picture
// generates and caches the source; VipsPicture and MagickPicture repack it for the other
// libraries. RunOurs, RunVips and RunMagick set the thread count, run the timed loop and free the
// results, and Rate turns the iterations into megapixels per second. ToneLevels has its own loop,
// since it also measures a plain memory copy. The registrations at the end fix depths, threads and
// iteration counts.
constexpr int kWidth = 6000, kHeight = 4000;

// The constructor of the one static object runs before main, so the libraries are initialised and
// the filters registered before any benchmark starts.
struct Setup {
    Setup() {
        InitDIBManager();
        RegisterBlurFilters();
        RegisterCorrectionFilters();
        VIPS_INIT("Develop_bench");
        vips_cache_set_max(0);  // every call computes
        MagickCoreGenesis(nullptr, MagickFalse);
    }
} g_setup;

// A photograph-like picture: smooth gradients with fine noise, the same for every run.
CDIBPtr Picture(int width, int height, int bits) {
    static std::map<std::tuple<int, int, int>, CDIBPtr> cache;
    // The reference stays valid while the map grows, and an empty entry means the picture has yet
    // to be made. Later calls with the same size and depth share one picture, so callers must not
    // write to it.
    CDIBPtr& image = cache[{width, height, bits}];
    if (!image.IsNull())
        return image;
    image = GetDIBManager()->CreateDIB(width, height, bits, bits == 8 ? 256 : 0, nullptr, nullptr, bits == 16);
    // The seed starts afresh for each picture, so its content does not depend on which benchmark
    // asks first.
    uint32_t seed = 12345;
    for (int y = 0; y < height; ++y) {
        uint8_t* row = image->GetScanLine(y);
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < (bits == 64 ? 4 : bits / 8); ++c) {
                // The unsigned product wraps at 32 bits by design. The noise is taken from bit 16
                // upwards, as the low bits of such a generator repeat quickly.
                seed = seed * 214013 + 2531011;
                // The gradient gives 20 to 219 and the noise -8 to 8, so values lie between 12 and
                // 227 and the clamp does not cut any off.
                const int v = std::clamp((x * (c + 1) / 40 + y / 30) % 200 + 20 + int((seed >> 16) % 17) - 8, 0, 255);
                // Multiplying by 257 spreads a byte over the full 16-bit range: 0 stays 0, 12
                // becomes 3084 and 255 becomes 65535.
                if (bits == 64 || bits == 16)
                    reinterpret_cast<uint16_t*>(row)[x * (bits / 16) + c] = uint16_t(v * 257);
                else
                    row[x * (bits / 8) + c] = uint8_t(v);
            }
    }
    return image;
}

void Rate(benchmark::State& state, int width = kWidth, int height = kHeight) {
    // A rate counter is divided by the elapsed time: 24 megapixels, 2 iterations and 0.5 seconds
    // give 96 MP/s. Benchmarks on another picture size must pass it, or the result is wrong by the
    // ratio of the areas.
    state.counters["MP/s"] =
        benchmark::Counter(width * double(height) / 1e6 * double(state.iterations()), benchmark::Counter::kIsRate);
}

// Ours: OpenMP teams and the band runner both get `threads`.
template <class Filter, class Params>
void RunOurs(benchmark::State& state, Filter& filter, const Params& params, const CDIBPtr& source) {
    const int threads = int(state.range(1));
    omp_set_num_threads(threads);
    filter.SetMaxThreads(threads);
    for (auto _ : state) {
        CDIBPtr out = filter.Run(source, params);
        if (out.IsNull())
            state.SkipWithError("filter failed");
        benchmark::DoNotOptimize(out.Get());
    }
    // The OpenMP setting outlives the benchmark, so it goes back to the processor count for
    // whatever runs next.
    omp_set_num_threads(omp_get_num_procs());
}

// The same pixels as a packed vips image: 3 bands of bytes or of 16-bit words.
VipsImage* VipsPicture(int bits) {
    const CDIBPtr source = Picture(kWidth, kHeight, bits);
    // The vips image made below refers to this memory without copying it, so the bytes are static
    // and outlive each image. They are filled once per depth.
    static std::map<int, std::vector<uint8_t>> packed;
    std::vector<uint8_t>& bytes = packed[bits];
    if (bytes.empty()) {
        for (int y = 0; y < kHeight; ++y) {
            const uint8_t* row = source->GetScanLine(y);
            for (int x = 0; x < kWidth; ++x) {
                if (bits == 24) {
                    // The 24-bit rows hold blue, green, red; vips gets red first.
                    bytes.insert(bytes.end(), {row[3 * x + 2], row[3 * x + 1], row[3 * x]});
                } else {
                    const uint8_t* p = row + 8 * x;
                    // Takes three of the four 16-bit words of a pixel, 6 bytes of 8, so vips works
                    // on three bands at both depths.
                    bytes.insert(bytes.end(), p, p + 6);
                }
            }
        }
    }
    return vips_image_new_from_memory(bytes.data(), bytes.size(), kWidth, kHeight, 3,
                                      bits == 24 ? VIPS_FORMAT_UCHAR : VIPS_FORMAT_USHORT);
}

template <class Op>
void RunVips(benchmark::State& state, Op op) {
    vips_concurrency_set(int(state.range(1)));
    VipsImage* in = VipsPicture(int(state.range(0)));
    for (auto _ : state) {
        VipsImage* out = nullptr;
        // A nonzero result means failure. The loop is left at once, as out may then hold no image.
        if (op(in, &out)) {
            state.SkipWithError(vips_error_buffer());
            break;
        }
        size_t size = 0;
        // Vips computes on demand: the operation above only builds the pipeline, and writing to
        // memory makes it process the pixels. Without this line the loop would time little more
        // than the setup.
        void* bytes = vips_image_write_to_memory(out, &size);
        g_free(bytes);
        g_object_unref(out);
    }
    g_object_unref(in);
}

Image* MagickPicture(int bits, int width = kWidth, int height = kHeight) {
    const CDIBPtr source = Picture(width, height, bits);
    ExceptionInfo* exception = AcquireExceptionInfo();
    std::vector<uint16_t> rgb;
    rgb.reserve(size_t(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        // Takes the scan lines from last to first, where VipsPicture keeps their order: the same
        // pixels, mirrored top to bottom.
        const uint8_t* row = source->GetScanLine(height - 1 - y);
        for (int x = 0; x < width; ++x) {
            // Both byte depths are widened by 257 to 16-bit RGB, an 8-bit value being used for all
            // three channels. One ConstituteImage call then serves every depth.
            if (bits == 24)
                rgb.insert(rgb.end(), {uint16_t(row[3 * x + 2] * 257), uint16_t(row[3 * x + 1] * 257), uint16_t(row[3 * x] * 257)});
            else if (bits == 8)
                rgb.insert(rgb.end(), {uint16_t(row[x] * 257), uint16_t(row[x] * 257), uint16_t(row[x] * 257)});
            else
                rgb.insert(rgb.end(), reinterpret_cast<const uint16_t*>(row) + 4 * x,
                           reinterpret_cast<const uint16_t*>(row) + 4 * x + 3);
        }
    }
    // ImageMagick copies the pixels into its own image, so the local vector may end with this
    // function.
    Image* image = ConstituteImage(size_t(width), size_t(height), "RGB", ShortPixel, rgb.data(), exception);
    DestroyExceptionInfo(exception);
    return image;
}

template <class Op>
void RunMagick(benchmark::State& state, Op op, int width = kWidth, int height = kHeight) {
    // Sets ImageMagick's own thread limit, the counterpart of the thread settings in RunOurs and
    // RunVips.
    SetMagickResourceLimit(ThreadResource, MagickSizeType(state.range(1)));
    Image* in = MagickPicture(int(state.range(0)), width, height);
    ExceptionInfo* exception = AcquireExceptionInfo();
    for (auto _ : state) {
        Image* out = op(in, exception);
        if (!out) {
            state.SkipWithError("ImageMagick failed");
            break;
        }
        DestroyImage(out);
    }
    DestroyExceptionInfo(exception);
    DestroyImage(in);
}

// Gaussian blur: radius 4 (exact path, sigma about 1.6), 24 and 240 (box path, sigma about 0.29 r).
void BM_GaussianBlur(benchmark::State& state) {
    CGaussianBlur blur;
    CGaussianBlurParams p;
    p.radius = int(state.range(2));
    RunOurs(state, blur, p, Picture(kWidth, kHeight, int(state.range(0))));
    Rate(state);
}
// Gives vips a sigma that matches the radius, with a formula for each of the two paths: 4 gives
// 1.6, 24 gives 6.96 and 240 gives 69.6. The change after 7 has to follow the filter's own.
double MatchedSigma(int radius) { return radius <= 7 ? 1.6 * radius / 4 : 0.29 * radius; }
void BM_VipsGaussblur(benchmark::State& state) {
    const double sigma = MatchedSigma(int(state.range(2)));
    RunVips(state, [&](VipsImage* in, VipsImage** out) { return vips_gaussblur(in, out, sigma, nullptr); });
    Rate(state);
}

void BM_UnsharpMask(benchmark::State& state) {
    CUnsharpMask sharpen;
    CUnsharpMaskParams p;  // 200, 4, 10
    RunOurs(state, sharpen, p, Picture(kWidth, kHeight, int(state.range(0))));
    Rate(state);
}
void BM_VipsSharpen(benchmark::State& state) {
    RunVips(state, [](VipsImage* in, VipsImage** out) { return vips_sharpen(in, out, "sigma", 1.6, nullptr); });
    Rate(state);
}
void BM_MagickUnsharp(benchmark::State& state) {
    // The same settings in ImageMagick's units: 200 percent is a gain of 2.0, and the threshold 10
    // of 255 a fraction of about 0.039. Radius 0 lets the library choose the kernel size from
    // sigma.
    RunMagick(state, [](Image* in, ExceptionInfo* e) { return UnsharpMaskImage(in, 0, 1.6, 2.0, 10.0 / 255, e); });
    Rate(state);
}

void BM_Median3x3(benchmark::State& state) {
    CMedian median;
    CMedianParams p;
    p.mode = 0;
    RunOurs(state, median, p, Picture(kWidth, kHeight, int(state.range(0))));
    Rate(state);
}
void BM_VipsRank3x3(benchmark::State& state) {
    // Index 4, counted from 0, is the middle of the nine sorted values of a 3 by 3 window, which
    // is the median.
    RunVips(state, [](VipsImage* in, VipsImage** out) { return vips_rank(in, out, 3, 3, 4, nullptr); });
    Rate(state);
}

// What the memory gives a point operation: the picture copied row by row into another, each of
// `threads` threads copying an even share. The threads are started for each copy, as those of
// the operation are for each call. Seconds.
double CopySeconds(const CDIBPtr& source, const CDIBPtr& copy, int threads) {
    const size_t rowBytes = size_t(source->GetBytesPerLine());
    const int rows = source->GetHeight();
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> helpers;
    auto share = [&](int t) {
        // Multiplying before dividing makes neighbouring shares meet with no row lost or doubled:
        // 4000 rows on 15 threads give 0 to 265 for the first and 3733 to 3999 for the last.
        for (int y = rows * t / threads; y < rows * (t + 1) / threads; ++y)
            std::memcpy(copy->GetScanLine(y), source->GetScanLine(y), rowBytes);
    };
    for (int t = 1; t < threads; ++t)
        helpers.emplace_back(share, t);
    // The calling thread does share 0 itself, so one thread means that no helper is started.
    share(0);
    // The helpers are joined before the clock is read, so the time covers the slowest share. They
    // also use this function's locals by reference.
    for (auto& helper : helpers)
        helper.join();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    benchmark::DoNotOptimize(copy->GetBits());
    return took.count();
}

// Levels through one table (black 20, white 230, gamma 1.4) beside libvips' table lookup. Each
// iteration also copies the picture on as many threads (outside the timing), so the two share
// the machine's state of the moment; "of copy" is the best levels run's rate over the best
// copy's, "copy MP/s" the best copy's.
void BM_ToneLevels(benchmark::State& state) {
    const int bits = int(state.range(0)), threads = int(state.range(1));
    omp_set_num_threads(threads);
    const CDIBPtr source = Picture(kWidth, kHeight, bits);
    CDIBPtr result = GetDIBManager()->CreateDIB(kWidth, kHeight, bits);
    CDIBPtr copy = GetDIBManager()->CreateDIB(kWidth, kHeight, bits);
    // Both outputs' pages faulted in before any timing, as a destination the editor keeps is.
    CopySeconds(source, copy, threads);
    CopySeconds(source, result, threads);
    ToneLevels tone;
    tone.black = 20, tone.white = bits == 24 ? 230 : 230 * 257, tone.gamma = 1.4;
    // Start values far above any real time in seconds, so the first iteration replaces them.
    double bestLevels = 1e9, bestCopy = 1e9;
    for (auto _ : state) {
        state.PauseTiming();
        bestCopy = std::min(bestCopy, CopySeconds(source, copy, threads));
        state.ResumeTiming();
        // The benchmark's own timer only gives a total over the iterations. This clock times each
        // call by itself, which the best run needs.
        const auto start = std::chrono::steady_clock::now();
        if (!ApplyToneLevels(&source->GetBitmapInfo()->bmiHeader, source->GetBits(),
                             &result->GetBitmapInfo()->bmiHeader, result->GetBits(), &tone, nullptr, nullptr, 0))
            state.SkipWithError("levels failed");
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        bestLevels = std::min(bestLevels, took.count());
    }
    omp_set_num_threads(omp_get_num_procs());
    Rate(state);
    state.counters["copy MP/s"] = kWidth * double(kHeight) / 1e6 / bestCopy;
    // The ratio of the rates is the inverse ratio of the times: a copy of 10 ms and a levels run
    // of 12.5 ms give 0.8.
    state.counters["of copy"] = bestCopy / bestLevels;
}
void BM_VipsMaplut(benchmark::State& state) {
    const bool deep = state.range(0) == 64;
    // Only the table for the current depth gets a size; the other is empty, and its fill loop does
    // nothing.
    std::vector<uint16_t> wide(deep ? 65536 : 0);
    std::vector<uint8_t> narrow(deep ? 0 : 256);
    for (size_t i = 0; i < wide.size(); ++i)
        wide[i] = uint16_t(65535 - i);
    for (size_t i = 0; i < narrow.size(); ++i)
        narrow[i] = uint8_t(255 - i);
    // A single-band table is applied to each band of the picture. It refers to the vector's
    // memory, which lives until the function returns, after the image is released.
    VipsImage* lut = deep ? vips_image_new_from_memory(wide.data(), wide.size() * 2, 65536, 1, 1, VIPS_FORMAT_USHORT)
                          : vips_image_new_from_memory(narrow.data(), narrow.size(), 256, 1, 1, VIPS_FORMAT_UCHAR);
    RunVips(state, [&](VipsImage* in, VipsImage** out) { return vips_maplut(in, out, lut, nullptr); });
    g_object_unref(lut);
    Rate(state);
}

void BM_ChannelMixer(benchmark::State& state) {
    CChannelMixer mixer;
    CChannelMixerParams p;
    RunOurs(state, mixer, p, Picture(kWidth, kHeight, int(state.range(0))));
    Rate(state);
}
void BM_VipsRecomb(benchmark::State& state) {
    // Each row of weights adds up to 1.00 and all three are alike, so every output band gets the
    // same grey.
    const double weights[9] = {0.30, 0.59, 0.11, 0.30, 0.59, 0.11, 0.30, 0.59, 0.11};
    VipsImage* matrix = vips_image_new_matrix_from_array(3, 3, weights, 9);
    RunVips(state, [&](VipsImage* in, VipsImage** out) {
        VipsImage* mixed = nullptr;
        // The matrix step yields floating-point bands, so a cast back to the source depth belongs
        // to the job. After a failed first step the cast is not tried.
        const int failed = vips_recomb(in, &mixed, matrix, nullptr) ||
                           vips_cast(mixed, out, state.range(0) == 24 ? VIPS_FORMAT_UCHAR : VIPS_FORMAT_USHORT, nullptr);
        // The cast image keeps its own reference to its input, so this one can be dropped before
        // the result is computed.
        if (mixed)
            g_object_unref(mixed);
        return failed;
    });
    g_object_unref(matrix);
    Rate(state);
}

void BM_Despeckle(benchmark::State& state) {
    CDespeckle despeckle;
    CDespeckleParams p;
    RunOurs(state, despeckle, p, Picture(kWidth, kHeight, int(state.range(0))));
    Rate(state);
}
void BM_MagickDespeckle(benchmark::State& state) {
    RunMagick(state, [](Image* in, ExceptionInfo* e) { return DespeckleImage(in, e); });
    Rate(state);
}

// The develop slider's path: a 1600 x 1067 preview, scale 1, strengths 1.
constexpr int kPreviewWidth = 1600, kPreviewHeight = 1067;
void BM_PyramidNoiseRemoval(benchmark::State& state) {
    CPyramidNoiseRemoval filter;
    CPyramidNoiseRemovalParams p;
    p.luminanceStrength = p.colourStrength = 1.0;
    RunOurs(state, filter, p, Picture(kPreviewWidth, kPreviewHeight, int(state.range(0))));
    // The preview has about 1.7 megapixels. With the default size the rate would come out some 14
    // times too high.
    Rate(state, kPreviewWidth, kPreviewHeight);
}
void BM_MagickSelectiveBlur(benchmark::State& state) {
    // Radius 0 leaves the kernel size to sigma 2, and the contrast limit is a tenth of the quantum
    // range.
    RunMagick(state, [](Image* in, ExceptionInfo* e) { return SelectiveBlurImage(in, 0, 2, 0.1 * QuantumRange, e); },
              kPreviewWidth, kPreviewHeight);
    Rate(state, kPreviewWidth, kPreviewHeight);
}

void Depths(benchmark::internal::Benchmark* b) {
    for (int bits : {24, 64})
        for (int threads : {1, 15})
            b->Args({bits, threads});
}
// The radius comes third, so depth and thread count keep the positions 0 and 1 that the Run
// helpers read.
void BlurArgs(benchmark::internal::Benchmark* b) {
    for (int radius : {4, 24, 240})
        for (int bits : {24, 64})
            for (int threads : {1, 15})
                b->Args({bits, threads, radius});
}

// Iterations are fixed, as a single pass can take long. Wall time is used because the main
// thread's processor time would leave out the worker threads. The macro ends without a semicolon,
// so more settings can be chained to it.
#define LUMVUE_BENCH(name, args, iterations) \
    BENCHMARK(name)->Apply(args)->Iterations(iterations)->Unit(benchmark::kMillisecond)->UseRealTime()

LUMVUE_BENCH(BM_GaussianBlur, BlurArgs, 1);
LUMVUE_BENCH(BM_VipsGaussblur, BlurArgs, 1);
LUMVUE_BENCH(BM_UnsharpMask, Depths, 2);
LUMVUE_BENCH(BM_VipsSharpen, Depths, 2);
LUMVUE_BENCH(BM_MagickUnsharp, Depths, 1);
LUMVUE_BENCH(BM_Median3x3, Depths, 2)->Repetitions(5)->ReportAggregatesOnly(true);
LUMVUE_BENCH(BM_VipsRank3x3, Depths, 2)->Repetitions(5)->ReportAggregatesOnly(true);
// The best and worst of the repetitions as well: the best shows what the code does on a machine
// that other work leaves alone.
void Extremes(benchmark::internal::Benchmark* b) {
    b->Repetitions(5)
        ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
        ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); })
        ->ReportAggregatesOnly(true);
}
// Five repetitions of five iterations each; both levels benchmarks get the same treatment so that
// their extremes can be compared.
LUMVUE_BENCH(BM_ToneLevels, Depths, 5)->Apply(Extremes);
LUMVUE_BENCH(BM_VipsMaplut, Depths, 5)->Apply(Extremes);
LUMVUE_BENCH(BM_ChannelMixer, Depths, 3);
LUMVUE_BENCH(BM_VipsRecomb, Depths, 3);
// Despeckling is measured on one thread only, and against ImageMagick at 24 bits only.
BENCHMARK(BM_Despeckle)->Args({24, 1})->Args({64, 1})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MagickDespeckle)->Args({24, 1})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PyramidNoiseRemoval)->Args({24, 15})->Args({24, 1})->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MagickSelectiveBlur)->Args({24, 15})->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
