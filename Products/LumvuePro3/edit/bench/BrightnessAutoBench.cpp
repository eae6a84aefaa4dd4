// The brightness and automatic exposure pages' renders per slider step, as the pages run them on
// the preview with the host's histogram of it (kept between steps): brightness (the levels record
// through ApplyLevels) and the automatic page in each of its three modes on a 1600 x 1200 proxy,
// each beside the same render once on the full 6000 x 4000 picture; goal <= 30 ms per proxy step.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "BrightnessOperation/BrightnessState.h"
#include "Edit/AutoExposureState.h"
#include "Effects/ImageHistogram.h"
#include "ImageLib/DIBManager.h"

namespace {

constexpr int kFullWidth = 6000, kFullHeight = 4000;
constexpr int kProxyWidth = 1600, kProxyHeight = 1200;

// A dim picture with a cast and texture, so that the automatic modes stretch every channel.
CDIBPtr MakePicture(int width, int height) {
    InitDIBManager();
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
    explicit Picture(bool full) : image(full ? MakePicture(kFullWidth, kFullHeight) : MakePicture(kProxyWidth, kProxyHeight)) {
        histogram.Compute(image);
    }
};

const Picture& PictureOf(bool full) {
    static const Picture proxy(false), whole(true);
    return full ? whole : proxy;
}

void Brightness(benchmark::State& state, bool full) {
    const Picture& picture = PictureOf(full);
    const BrightnessState values{40, 20, 30, 0};
    for (auto _ : state) {
        const CImagePtr result = RenderBrightness(picture.image, values, nullptr, nullptr, 1);
        if (result.IsNull()) state.SkipWithError("no image");
        benchmark::DoNotOptimize(result.GetDIB().Get());
    }
}

void Automatic(benchmark::State& state, bool full, int mode) {
    const Picture& picture = PictureOf(full);
    const AutoExposureState values{35, mode, 0};
    for (auto _ : state) {
        const CDIBPtr result = RenderAutoExposure(picture.image, values, &picture.histogram, nullptr, nullptr, 1);
        if (result.IsNull()) state.SkipWithError("no image");
        benchmark::DoNotOptimize(result.Get());
    }
}

void BM_BrightnessProxyStep(benchmark::State& s) { Brightness(s, false); }
void BM_BrightnessFullImage(benchmark::State& s) { Brightness(s, true); }
void BM_AutoPerChannelProxyStep(benchmark::State& s) { Automatic(s, false, kAutoPerChannel); }
void BM_AutoPerChannelFullImage(benchmark::State& s) { Automatic(s, true, kAutoPerChannel); }
void BM_AutoLuminanceProxyStep(benchmark::State& s) { Automatic(s, false, kAutoLuminance); }
void BM_AutoLuminanceFullImage(benchmark::State& s) { Automatic(s, true, kAutoLuminance); }
void BM_AutoColourProxyStep(benchmark::State& s) { Automatic(s, false, kAutoColour); }
void BM_AutoColourFullImage(benchmark::State& s) { Automatic(s, true, kAutoColour); }
BENCHMARK(BM_BrightnessProxyStep)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BrightnessFullImage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_AutoPerChannelProxyStep)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AutoPerChannelFullImage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_AutoLuminanceProxyStep)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AutoLuminanceFullImage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_AutoColourProxyStep)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AutoColourFullImage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
