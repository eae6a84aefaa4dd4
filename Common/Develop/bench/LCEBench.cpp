// Local contrast enhancement on 24-megapixel pictures and on a 1600 x 1067 preview, beside the
// nearest peers in the same run: libvips' local histogram equalisation (vips_hist_local 64 x 64,
// max slope 3) and ImageMagick's -local-contrast 50x30. They are not the same algorithm; the goal
// is three times libvips' rate per core. Argument 0 is the depth (24 or 64 bits) or the preview
// switch, argument 1 the thread count.
#include "Develop/LCELightCurve.h"
#include "Develop/LocalContrastEnhancement.h"
#include "ImageLib/DIBManager.h"
#include "MagickPeer.h"

#include <benchmark/benchmark.h>
#include <omp.h>
#include <vips/vips.h>

#include <cmath>
#include <vector>

namespace {

// Soft light and shade with fine texture: sines of two periods and a hashed grain.
CDIBPtr Scene(int width, int height, int bits) {
    InitDIBManager();
    CDIBPtr image = GetDIBManager()->CreateDIB(width, height, bits, 0);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = image->GetScanLine(y);
        for (int x = 0; x < width; ++x) {
            // Shade stays between 0.15 and 0.85, so v runs from about 11 (0.15 x 230 x 0.8 = 27,
            // less 16) to 210 (0.85 x 230 = 195, plus 15) and the clamp flattens nothing.
            const double shade = 0.5 + 0.35 * std::sin(x * 0.0021) * std::cos(y * 0.0017);
            for (int c = 0; c < 3; ++c) {
                // The unsigned products wrap, and the shift leaves the top five bits, 0 to 31, so
                // the grain adds -16 to 15. It depends on x, y and c alone, which gives every run
                // the same pixels.
                const uint32_t grain = (uint32_t(x) * 2654435761u ^ uint32_t(y * 3 + c) * 40503u) >> 27;
                const int v = std::clamp(int(shade * 230 * (0.8 + 0.1 * c)) + int(grain) - 16, 0, 255);
                // Multiplying by 257 fills the 16-bit range: 255 becomes 65535 and 128 becomes
                // 32896.
                if (bits == 64)
                    reinterpret_cast<uint16_t*>(row)[4 * x + c] = uint16_t(v * 257);
                else
                    row[3 * x + c] = uint8_t(v);
            }
        }
    }
    return image;
}

// The filter parameters take these tables by address, so the object has to outlive each run; the
// benchmarks hold it as a static.
struct Curves {
    double a[256], b[256];
    Curves() {
        CLCELightCurve curve;
        curve.SetZoneCurves(0.4, 0.2, -0.2);
        curve.GetBrighteningCurve(a);
        curve.GetDarkeningCurve(b);
    }
};

// Counts source megapixels over all iterations and leaves the division by elapsed time to the
// library: ten passes over 6000 x 4000 in two seconds show as 120 MP/s. Callers register
// UseRealTime, so work done on other threads is measured by the wall clock.
void Rate(benchmark::State& state, int width, int height) {
    state.counters["MP/s"] =
        benchmark::Counter(width * double(height) / 1e6 * double(state.iterations()), benchmark::Counter::kIsRate);
}

// Joins the rows from the last scan line to the first without their padding. It takes three bytes
// a pixel, so the picture must be 24-bit.
std::vector<uint8_t> Packed(const CDIBPtr& image) {
    std::vector<uint8_t> bytes;
    for (int y = image->GetHeight() - 1; y >= 0; --y)
        bytes.insert(bytes.end(), image->GetScanLine(y), image->GetScanLine(y) + 3 * image->GetWidth());
    return bytes;
}

void BM_LCEPrepareMinMax(benchmark::State& state) {
    const bool preview = state.range(0) == 0;
    const int w = preview ? 1600 : 6000, h = preview ? 1067 : 4000;
    const CDIBPtr source = Scene(w, h, 24);
    omp_set_num_threads(int(state.range(1)));
    // The radii follow the shorter side: 2000 and 400 for the full picture, 533 and 106 for the
    // preview.
    const int side = std::min(w, h);
    for (auto _ : state) {
        // A new filter in each iteration keeps maps from an earlier pass out of the timing.
        CLocalContrastEnhancement filter;
        if (!filter.PrepareMinMax(source, side / 2, side / 10, 1, 2, 0, nullptr, nullptr))
            state.SkipWithError("maps failed");
    }
    Rate(state, w, h);
}
BENCHMARK(BM_LCEPrepareMinMax)->Args({0, 15})->Args({1, 15})->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LCEFilter(benchmark::State& state) {
    const int bits = int(state.range(0));
    const CDIBPtr source = Scene(6000, 4000, bits);
    omp_set_num_threads(int(state.range(1)));
    static const Curves curves;
    CLCEParams p;
    p.brighteningCurve = curves.a, p.darkeningCurve = curves.b;
    // Half the shorter side of 4000, as in the map benchmark above.
    p.maxRadius = p.minRadius = 2000;
    for (auto _ : state) {
        CLocalContrastEnhancement filter;
        if (filter.Run(source, p).IsNull())
            state.SkipWithError("filter failed");
    }
    Rate(state, 6000, 4000);
}
BENCHMARK(BM_LCEFilter)->Args({24, 15})->Args({64, 15})->Args({24, 1})->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VipsHistLocal(benchmark::State& state) {
    VIPS_INIT("Develop_bench");
    // With the operation cache off, no iteration can be answered with an earlier result.
    vips_cache_set_max(0);
    vips_concurrency_set(int(state.range(1)));
    const std::vector<uint8_t> bytes = Packed(Scene(6000, 4000, 24));
    for (auto _ : state) {
        // This wraps the buffer without copying it, so bytes must stay alive and unchanged until
        // the image is released.
        VipsImage* in = vips_image_new_from_memory(bytes.data(), bytes.size(), 6000, 4000, 3, VIPS_FORMAT_UCHAR);
        VipsImage* out = nullptr;
        void* result = nullptr;
        size_t size = 0;
        // The call only sets up the operation; writing to memory computes the pixels. If any step
        // fails, result stays null and is reported below.
        if (in && !vips_hist_local(in, &out, 64, 64, "max_slope", 3, nullptr))
            result = vips_image_write_to_memory(out, &size);
        if (!result)
            state.SkipWithError("vips failed");
        g_free(result);
        // Either pointer can be null after a failure, and g_object_unref does not accept null.
        for (VipsImage* i : {in, out})
            if (i)
                g_object_unref(i);
    }
    Rate(state, 6000, 4000);
}
BENCHMARK(BM_VipsHistLocal)->Args({24, 15})->Args({24, 1})->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MagickLocalContrast(benchmark::State& state) {
    MagickPeerStart();
    MagickPeerThreads(int(state.range(1)));
    const std::vector<uint8_t> bytes = Packed(Scene(6000, 4000, 24));
    MagickPeerImage* image = MagickPeerLoad(bytes.data(), 6000, 4000);
    for (auto _ : state)
        if (!MagickPeerLocalContrast(image, 50, 30))
            state.SkipWithError("ImageMagick failed");
    MagickPeerFree(image);
    Rate(state, 6000, 4000);
}
BENCHMARK(BM_MagickLocalContrast)->Args({24, 15})->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LCEBuildGainTable(benchmark::State& state) {
    static const Curves curves;
    // Table building is timed alone, so the result is a time per table and no megapixel rate is
    // set.
    for (auto _ : state)
        benchmark::DoNotOptimize(CLocalContrastEnhancement::BuildGainTable(curves.a, false).data());
}
BENCHMARK(BM_LCEBuildGainTable)->Unit(benchmark::kMicrosecond);

// The cube root alone over the same 65,536 entries, for scale.
void BM_StdCbrt65536(benchmark::State& state) {
    std::vector<float> out(65536);
    for (auto _ : state) {
        // Inputs run from 0 to just below 1; entry 8192 is 0.125 and gives 0.5.
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = std::cbrt(float(i) / 65536.0f);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_StdCbrt65536)->Unit(benchmark::kMicrosecond);

}  // namespace
