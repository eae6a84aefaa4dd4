// The inpainting filter's speed goal beside its peer in the same run: a 2 % hole (a 300 x 200
// rectangle) in a 2,000 x 1,500 photo-like picture with the record's defaults, beside OpenCV's
// cv::inpaint (Telea, radius 3) on the same picture and mask; goal at most 3 x the peer, since the
// effect page previews the fill whenever a slider moves.
#include "EditEngines/Inpaint.h"

#include "Develop/RegisterAllFilters.h"
#include "ImageLib/DIBManager.h"

#include <benchmark/benchmark.h>
#include <opencv2/photo.hpp>

#include <cmath>
#include <cstring>

namespace {

constexpr int kWidth = 2000, kHeight = 1500;
constexpr RECT kHole{850, 650, 1150, 850};  // rows from the top

// A sky drifting in colour over textured hills, with a pole crossing the hole: smooth areas,
// texture and a straight edge for the structure stage.
CDIBPtr Photo() {
    static CDIBPtr image = [] {
        InitDIBManager();
        RegisterAllFilters();
        CDIBPtr p = GetDIBManager()->CreateDIB(kWidth, kHeight, 24);
        uint32_t seed = 23;
        for (int y = 0; y < kHeight; ++y) {
            uint8_t* row = p->GetScanLine(p->MemoryRowOf(y));
            for (int x = 0; x < kWidth; ++x) {
                seed = seed * 1103515245u + 12345u;
                const int noise = int((seed >> 16) % 7) - 3;
                const double horizon = kHeight * (0.45 + 0.04 * std::sin(x * 0.004));
                uint8_t* px = row + 3 * size_t(x);
                if (x >= 990 && x < 1010) {
                    px[0] = uint8_t(50 + noise), px[1] = uint8_t(60 + noise), px[2] = uint8_t(70 + noise);
                } else if (y < horizon) {
                    const int drift = int(10 * std::sin(x * 0.001 + y * 0.002));
                    px[0] = uint8_t(215 + drift + noise), px[1] = uint8_t(165 + drift + noise), px[2] = uint8_t(105 + noise);
                } else {
                    const int tex = int((seed >> 20) % 50);
                    px[0] = uint8_t(40 + tex), px[1] = uint8_t(105 + tex), px[2] = uint8_t(70 + tex / 2);
                }
            }
        }
        return p;
    }();
    return image;
}

CDIBPtr HoleMask() {
    static CDIBPtr mask = [] {
        CDIBPtr m = GetDIBManager()->CreateGrayDIB(kWidth, kHeight);
        for (int y = 0; y < kHeight; ++y)
            std::memset(m->GetScanLine(m->MemoryRowOf(y)), 0, kWidth);
        for (int y = kHole.top; y < kHole.bottom; ++y)
            std::memset(m->GetScanLine(m->MemoryRowOf(y)) + kHole.left, 255, size_t(kHole.right - kHole.left));
        return m;
    }();
    return mask;
}

void BM_Inpaint(benchmark::State& state) {
    const CDIBPtr image = Photo();
    CInpaintParams p;
    p.mask = HoleMask();
    CInpaint filter;
    for (auto _ : state) {
        const CDIBPtr filled = filter.Run(image, p);
        if (filled.IsNull())
            state.SkipWithError("the fill failed");
        benchmark::DoNotOptimize(filled.Get());
    }
}
BENCHMARK(BM_Inpaint)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Inpaint_OpenCvTelea(benchmark::State& state) {
    const CDIBPtr image = Photo();
    // OpenCV reads top-down rows: its own copies, made outside the timing.
    cv::Mat pixels(kHeight, kWidth, CV_8UC3), mask(kHeight, kWidth, CV_8U);
    const CDIBPtr holes = HoleMask();
    for (int y = 0; y < kHeight; ++y) {
        std::memcpy(pixels.ptr(y), image->GetScanLine(image->MemoryRowOf(y)), size_t(kWidth) * 3);
        std::memcpy(mask.ptr(y), holes->GetScanLine(holes->MemoryRowOf(y)), size_t(kWidth));
    }
    cv::Mat filled;
    for (auto _ : state) {
        cv::inpaint(pixels, mask, filled, 3, cv::INPAINT_TELEA);
        benchmark::DoNotOptimize(filled.data);
    }
}
BENCHMARK(BM_Inpaint_OpenCvTelea)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
