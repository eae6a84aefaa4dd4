// The automatic colour, colour cast and colour temperature pages' renders per slider step on a 1600 x 1200 proxy (the
// host's histogram kept), each beside the same render once on the full 6000 x 4000 picture; goal
// <= 30 ms per proxy step. And the colour cast correction on 24 MP beside `vips recomb` with the
// diagonal matrix of the same gains, cast back to bytes, written to memory; goal within 1.5 x.
#include <benchmark/benchmark.h>
#include <omp.h>
#include <vips/vips.h>

#include <cstdint>

#include "Develop/ColorTemperature.h"
#include "Edit/ColourPages.h"
#include "Edit/ColourTemperaturePage.h"
#include "Effects/ImageHistogram.h"
#include "ImageLib/DIBManager.h"

namespace {

constexpr int kFullWidth = 6000, kFullHeight = 4000;
constexpr int kProxyWidth = 1600, kProxyHeight = 1200;
// A warm cast picked from the picture, at the default strength.
const ColourCastState kCast{{150, 190, 230}, 100};

struct Setup {
    Setup() {
        InitDIBManager();
        VIPS_INIT("Edit_bench");
        vips_cache_set_max(0);
        vips_concurrency_set(omp_get_max_threads());  // the same threads as our loops
    }
};

// A warm picture with texture, so that the automatic colour engine stretches every channel.
CDIBPtr MakePicture(int width, int height) {
    static const Setup setup;
    CDIBPtr p = GetDIBManager()->CreateDIB(width, height, 24);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = p->GetScanLine(y);
        for (int x = 0; x < width; ++x) {
            const int v = 20 + (x * 150 / width + y * 40 / height + ((x ^ y) & 15)) % 190;
            row[3 * x] = uint8_t(v * 3 / 4), row[3 * x + 1] = uint8_t(v), row[3 * x + 2] = uint8_t(v + 20);
        }
    }
    return p;
}

struct Picture {
    CDIBPtr image;
    ImageHistogram histogram;
    explicit Picture(bool full)
        : image(full ? MakePicture(kFullWidth, kFullHeight) : MakePicture(kProxyWidth, kProxyHeight)) {
        histogram.Compute(image);
    }
};

const Picture& PictureOf(bool full) {
    static const Picture proxy(false), whole(true);
    return full ? whole : proxy;
}

void Cast(benchmark::State& state, bool full) {
    const Picture& picture = PictureOf(full);
    for (auto _ : state) {
        const CDIBPtr result = RenderColourCast(picture.image, kCast);
        if (result.IsNull()) state.SkipWithError("no image");
        benchmark::DoNotOptimize(result.Get());
    }
}

void Automatic(benchmark::State& state, bool full) {
    const Picture& picture = PictureOf(full);
    for (auto _ : state) {
        const CDIBPtr result = RenderColourAuto(picture.image, 80, &picture.histogram, nullptr, nullptr);
        if (result.IsNull()) state.SkipWithError("no image");
        benchmark::DoNotOptimize(result.Get());
    }
}

// Tungsten light with a little magenta: both cast runs change the picture.
void Temperature(benchmark::State& state, bool full) {
    const Picture& picture = PictureOf(full);
    ColourTemperatureState page;
    TemperatureColours colours;
    ChooseLightSource(page, colours, 4);
    page.tint = -20;
    RecomputeTemperatureColours(page, colours, TemperatureSender::Tint);
    for (auto _ : state) {
        const CDIBPtr result = RenderColourTemperature(picture.image, page);
        if (result.IsNull()) state.SkipWithError("no image");
        benchmark::DoNotOptimize(result.Get());
    }
}

void BM_ColourCastProxyStep(benchmark::State& s) { Cast(s, false); }
void BM_ColourCastFullImage(benchmark::State& s) { Cast(s, true); }
void BM_ColourAutoProxyStep(benchmark::State& s) { Automatic(s, false); }
void BM_ColourAutoFullImage(benchmark::State& s) { Automatic(s, true); }
BENCHMARK(BM_ColourCastProxyStep)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ColourCastFullImage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_ColourAutoProxyStep)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ColourAutoFullImage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
void BM_ColourTemperatureProxyStep(benchmark::State& s) { Temperature(s, false); }
void BM_ColourTemperatureFullImage(benchmark::State& s) { Temperature(s, true); }
BENCHMARK(BM_ColourTemperatureProxyStep)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ColourTemperatureFullImage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_ColourCast24MP(benchmark::State& s) { Cast(s, true); }
BENCHMARK(BM_ColourCast24MP)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: the same pixels (rows in memory order, padding-free at this width) multiplied by the
// diagonal matrix of the correction's inverse gains and cast back to bytes, written to memory.
void BM_ColourCast24MP_VipsRecomb(benchmark::State& state) {
    const CDIBPtr& source = PictureOf(true).image;
    float red = 1, green = 1, blue = 1;
    ColorGains(kCast.pick.data(), kCast.strength, &red, &green, &blue);
    // The picture's bytes are blue, green, red.
    const double diagonal[9] = {1 / blue, 0, 0, 0, 1 / green, 0, 0, 0, 1 / red};
    VipsImage* matrix = vips_image_new_matrix_from_array(3, 3, diagonal, 9);
    VipsImage* in = vips_image_new_from_memory(source->GetBits(), source->GetImageSize(), kFullWidth, kFullHeight, 3,
                                               VIPS_FORMAT_UCHAR);
    for (auto _ : state) {
        VipsImage *mixed = nullptr, *out = nullptr;
        if (vips_recomb(in, &mixed, matrix, nullptr) != 0 || vips_cast_uchar(mixed, &out, nullptr) != 0) {
            state.SkipWithError(vips_error_buffer());
            if (mixed) g_object_unref(mixed);
            break;
        }
        size_t size = 0;
        g_free(vips_image_write_to_memory(out, &size));
        g_object_unref(out);
        g_object_unref(mixed);
    }
    g_object_unref(in);
    g_object_unref(matrix);
}
BENCHMARK(BM_ColourCast24MP_VipsRecomb)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
