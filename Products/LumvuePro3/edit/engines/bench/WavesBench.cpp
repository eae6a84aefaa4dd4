// The waves engine on 24 MP beside libvips: mapim with the displacement map of the same waves
// (each row shifted along itself by its line's sine), the map made once outside the timing as the
// engine's line split is (it is cached across previews). Goal: at most twice the peer.
#include "EditEngines/Waves.h"

#include "ImageLib/DIBManager.h"

#include <benchmark/benchmark.h>
#include <vips/vips.h>

#include <vector>

namespace {

constexpr int kWidth = 6000, kHeight = 4000;

CDIBPtr Picture() {
    static CDIBPtr image = [] {
        InitDIBManager();
        CDIBPtr p = GetDIBManager()->CreateDIB(kWidth, kHeight, 24);
        for (int y = 0; y < kHeight; ++y) {
            uint8_t* row = p->GetScanLine(y);
            for (int x = 0; x < kWidth; ++x)
                row[3 * x] = uint8_t(x * 7 + y), row[3 * x + 1] = uint8_t(y * 3), row[3 * x + 2] = uint8_t(x ^ y);
        }
        return p;
    }();
    return image;
}

CWavesParams Params() {
    CWavesParams p;
    p.wavelength = 10, p.amplitude = 20, p.keepOwnColour = 1;
    return p;
}

void BM_Waves24MP(benchmark::State& state) {
    CDIBPtr source = Picture();
    CWaves waves;
    const CWavesParams p = Params();
    waves.Run(source, p);  // the line split, kept for the following previews
    for (auto _ : state)
        benchmark::DoNotOptimize(waves.Run(source, p));
}
BENCHMARK(BM_Waves24MP)->Unit(benchmark::kMillisecond)->UseRealTime();

// Peer: vips_mapim with a two-band float map (x + shift of the row, y).
void BM_VipsMapimWaves24MP(benchmark::State& state) {
    VIPS_INIT("EditEngines_bench");
    CDIBPtr source = Picture();
    VipsImage* in = vips_image_new_from_memory(source->GetBits(), size_t(source->GetImageSize()), kWidth, kHeight, 3,
                                               VIPS_FORMAT_UCHAR);
    std::vector<float> map(size_t(kWidth) * kHeight * 2);
    const CWavesParams p = Params();
    for (int y = 0; y < kHeight; ++y) {
        const int shift = CWaves::LineShift(y + 1, p.wavelength, p.amplitude);
        for (int x = 0; x < kWidth; ++x) {
            map[(size_t(y) * kWidth + x) * 2] = float(x + shift);
            map[(size_t(y) * kWidth + x) * 2 + 1] = float(y);
        }
    }
    VipsImage* index = vips_image_new_from_memory(map.data(), map.size() * sizeof(float), kWidth, kHeight, 2,
                                                  VIPS_FORMAT_FLOAT);
    VipsInterpolate* nearest = vips_interpolate_nearest_static();
    for (auto _ : state) {
        VipsImage* out = nullptr;
        if (vips_mapim(in, &out, index, "interpolate", nearest, nullptr)) {
            state.SkipWithError(vips_error_buffer());
            break;
        }
        size_t size = 0;
        void* bytes = vips_image_write_to_memory(out, &size);
        benchmark::DoNotOptimize(bytes);
        g_free(bytes);
        g_object_unref(out);
    }
    g_object_unref(index);
    g_object_unref(in);
}
BENCHMARK(BM_VipsMapimWaves24MP)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
