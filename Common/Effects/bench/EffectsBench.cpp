// Regression guards on 24-megapixel images: screen-mode compositing, a quarter turn and the
// 24 <-> 48-bit conversions, in megapixels per second.
#include "Effects/Composite.h"
#include "Effects/RightAngle.h"
#include "ImageLib/BitDepth.h"
#include "ImageLib/DIBManager.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kWidth = 6000, kHeight = 4000;
constexpr double kMegapixels = kWidth * double(kHeight) / 1e6;

// Its constructor runs during static initialisation, so the DIB manager is set up before a
// benchmark asks it for a picture.
struct Manager {
    Manager() { InitDIBManager(); }
} g_manager;

// Fills the whole pixel buffer from a linear congruential generator with a fixed seed, so each run
// sees the same bytes. Bits 16 to 23 are used because the low bits of such a generator repeat
// after short cycles. The first state is 2,644,521,496, which gives byte 160.
CDIBPtr Picture(int width, int height, int bits) {
    CDIBPtr image = GetDIBManager()->CreateDIB(width, height, bits);
    uint32_t seed = 12345;
    uint8_t* p = image->GetBits();
    for (uint64_t i = 0; i < image->GetImageSize(); ++i) {
        seed = seed * 214013 + 2531011;
        p[i] = uint8_t(seed >> 16);
    }
    return image;
}

// The pointer leads into the image's own header, so the image must outlive its use.
const BITMAPINFOHEADER* H(const CDIBPtr& image) { return &image->GetBitmapInfo()->bmiHeader; }

void Rate(benchmark::State& state) {
    state.counters["MP/s"] = benchmark::Counter(kMegapixels * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_CompositeScreen(benchmark::State& state) {
    const int bits = int(state.range(0));
    const CDIBPtr source = Picture(kWidth, kHeight, bits);
    // Starts with the same bytes as the source, since the seed is fixed. It is not refilled
    // between iterations, so each one starts from what the last one left.
    CDIBPtr dest = Picture(kWidth, kHeight, bits);
    CompositeParams params;
    params.mode = BLEND_SCREEN;
    params.opacity = 80;
    for (auto _ : state) {
        if (!IP_Composite(H(dest), dest->GetBits(), nullptr, nullptr, H(source), source->GetBits(), nullptr, nullptr,
                          &params))
            state.SkipWithError("composite failed");
        // Makes the compiler treat the written pixels as observed, so the stores cannot be
        // dropped.
        benchmark::ClobberMemory();
    }
    Rate(state);
}
// The arguments are bits per pixel. Wall-clock time is used because the default CPU time covers
// only the main thread.
BENCHMARK(BM_CompositeScreen)->Arg(24)->Arg(64)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_QuarterTurn(benchmark::State& state) {
    const int bits = int(state.range(0));
    const CDIBPtr source = Picture(kWidth, kHeight, bits);
    // Width and height change places for the quarter turn: 6,000 x 4,000 becomes 4,000 x 6,000.
    // Created once, so its allocation is not timed.
    CDIBPtr dest = GetDIBManager()->CreateDIB(kHeight, kWidth, bits);
    for (auto _ : state) {
        if (!IP_RotateRightAngle(H(source), source->GetBits(), H(dest), dest->GetBits(), 90))
            state.SkipWithError("rotation failed");
        benchmark::ClobberMemory();
    }
    Rate(state);
}
BENCHMARK(BM_QuarterTurn)->Arg(24)->Arg(64)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Convert24To48(benchmark::State& state) {
    const CDIBPtr source = Picture(kWidth, kHeight, 24);
    for (auto _ : state) {
        // The result is created and released in each iteration, so both are part of the measured
        // time.
        CDIBPtr out = ConvertImage24To48(source);
        if (out.IsNull())
            state.SkipWithError("conversion failed");
        benchmark::DoNotOptimize(out.Get());
    }
    Rate(state);
}
BENCHMARK(BM_Convert24To48)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Convert48To24(benchmark::State& state) {
    // The 48 in the name goes with a picture created at 64 bits per pixel.
    const CDIBPtr source = Picture(kWidth, kHeight, 64);
    for (auto _ : state) {
        CDIBPtr out = ConvertImage48To24(source);
        if (out.IsNull())
            state.SkipWithError("conversion failed");
        benchmark::DoNotOptimize(out.Get());
    }
    Rate(state);
}
BENCHMARK(BM_Convert48To24)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
