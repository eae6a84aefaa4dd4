// An item's 24-bit 1920 × 1080 picture copied into a texture's rows (turned upright, a fourth byte
// of 0 for each texel) beside a plain memcpy of the texture's byte count, in turn in one run:
// the copy should cost at most twice the memcpy.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "ImageLib/DIBManager.h"
#include "SlideShow/DisplayGeometry.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080, kPitch = kWidth * 4;

void TextureFillBesideMemcpy(benchmark::State& state) {
    InitDIBManager();
    CDIBPtr picture = GetDIBManager()->CreateDIB(kWidth, kHeight, 24);
    if (picture.IsNull()) {
        state.SkipWithError("no picture");
        return;
    }
    for (uint32_t i = 0; i < picture->GetImageSize(); ++i) picture->GetBits()[i] = uint8_t(i * 7);
    std::vector<uint8_t> texture(size_t(kPitch) * kHeight), source(texture.size(), 1), copy(texture.size());
    using Clock = std::chrono::steady_clock;
    double fillSeconds = 0, memcpySeconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        slidegeom::CopyPictureToTexture(*picture, texture.data(), kPitch);
        benchmark::DoNotOptimize(texture.data());
        const auto middle = Clock::now();
        std::memcpy(copy.data(), source.data(), copy.size());
        benchmark::DoNotOptimize(copy.data());
        const auto end = Clock::now();
        const double fill = std::chrono::duration<double>(middle - start).count();
        fillSeconds += fill;
        memcpySeconds += std::chrono::duration<double>(end - middle).count();
        state.SetIterationTime(fill);
    }
    state.counters["fill_ms"] = fillSeconds * 1000 / double(state.iterations());
    state.counters["memcpy_ms"] = memcpySeconds * 1000 / double(state.iterations());
    state.counters["ratio"] = fillSeconds / memcpySeconds;
}
BENCHMARK(TextureFillBesideMemcpy)->Unit(benchmark::kMillisecond)->Iterations(200)->UseManualTime();

}  // namespace
