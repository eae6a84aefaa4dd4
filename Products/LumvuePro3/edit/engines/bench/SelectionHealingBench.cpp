// The selection and healing engines' speed goals, each beside its peer in the same run:
// - the contiguous magic wand on a 24 MP photo-like picture selecting about 30 % of it, beside
//   OpenCV's cv::floodFill with the same RGB tolerance (fixed range, four neighbours, mask only);
//   goal at most 1.5 x the peer;
// - the mask blur, radius 20, of a 24 MP mask with a 500 x 500 selection, beside CGaussianBlur of
//   the whole mask; goal at most 0.1 x the peer (the cost follows the selection);
// - the heal brush on a 300-point stroke of width 40 in a 24 MP picture, beside CGaussianBlur of
//   the stroke's rectangle alone; the repair tool's release goal is 250 ms.
#include "EditEngines/MagicWandSelector.h"
#include "EditEngines/MaskBlur.h"
#include "EditEngines/RepairBrush.h"

#include "Effects/GaussianBlur.h"
#include "ImageLib/DIBManager.h"
#include "ImageOps/GeometryOps.h"

#include <benchmark/benchmark.h>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstring>

namespace {

constexpr int kWidth = 6000, kHeight = 4000;

// A sky over hills: the sky (the top ~30 %, bounded below by a wavy horizon) drifts slowly in
// colour with fine noise, the hills below are textured greens and browns outside the tolerance.
CDIBPtr Landscape() {
    static CDIBPtr image = [] {
        InitDIBManager();
        CDIBPtr p = GetDIBManager()->CreateDIB(kWidth, kHeight, 24);
        uint32_t seed = 17;
        for (int y = 0; y < kHeight; ++y) {
            uint8_t* row = p->GetScanLine(p->MemoryRowOf(y));
            for (int x = 0; x < kWidth; ++x) {
                seed = seed * 1103515245u + 12345u;
                const int noise = int((seed >> 16) % 5) - 2;
                const double horizon = kHeight * (0.3 + 0.03 * std::sin(x * 0.003) + 0.01 * std::sin(x * 0.05));
                uint8_t* px = row + 3 * size_t(x);
                if (y < horizon) {
                    const int drift = int(3 * std::sin(x * 0.0007 + y * 0.001));
                    px[0] = uint8_t(220 + drift + noise), px[1] = uint8_t(170 + drift + noise), px[2] = uint8_t(110 + noise);
                } else {
                    const int tex = int((seed >> 20) % 40);
                    px[0] = uint8_t(40 + tex), px[1] = uint8_t(110 + tex), px[2] = uint8_t(70 + tex / 2);
                }
            }
        }
        return p;
    }();
    return image;
}

constexpr int kTolerance = 8;
constexpr POINT kClick{3000, 400};

void BM_MagicWandContiguous24MP(benchmark::State& state) {
    const CDIBPtr image = Landscape();
    CMagicWandSelectorParams p;
    image->GetPixelRGB(kClick.x, kClick.y, &p.colour.rgbBlue);
    p.tolerance = kTolerance;
    p.seedX = kClick.x;
    p.seedY = kClick.y;
    p.matchMode = 2;
    p.contiguous = 1;
    CMagicWandSelector wand;
    int64_t selected = 0;
    for (auto _ : state) {
        const CDIBPtr mask = wand.RunBasic(image, p);
        benchmark::DoNotOptimize(mask.Get());
        state.PauseTiming();
        selected = 0;
        for (int y = 0; y < kHeight; ++y) {
            const uint8_t* row = mask->GetScanLine(y);
            for (int x = 0; x < kWidth; ++x)
                selected += row[x] != 0;
        }
        state.ResumeTiming();
    }
    state.counters["selected%"] = 100.0 * double(selected) / (double(kWidth) * kHeight);
}
BENCHMARK(BM_MagicWandContiguous24MP)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MagicWandContiguous24MP_OpenCvFloodFill(benchmark::State& state) {
    const CDIBPtr image = Landscape();
    // OpenCV reads top-down rows: a view of the bottom-up buffer with a negative step is not
    // allowed, so the peer gets its own top-down copy, made outside the timing.
    cv::Mat pixels(kHeight, kWidth, CV_8UC3);
    for (int y = 0; y < kHeight; ++y)
        std::memcpy(pixels.ptr(y), image->GetScanLine(image->MemoryRowOf(y)), size_t(kWidth) * 3);
    const cv::Scalar range(kTolerance, kTolerance, kTolerance);
    int64_t selected = 0;
    for (auto _ : state) {
        // A zeroed mask each run, as the wand makes its own.
        cv::Mat mask = cv::Mat::zeros(kHeight + 2, kWidth + 2, CV_8U);
        cv::floodFill(pixels, mask, cv::Point(kClick.x, kClick.y), cv::Scalar(), nullptr, range, range,
                      4 | cv::FLOODFILL_FIXED_RANGE | cv::FLOODFILL_MASK_ONLY | (255 << 8));
        benchmark::DoNotOptimize(mask.data);
        state.PauseTiming();
        // The fill marks the mask's one-pixel border itself: count the inside only.
        selected = cv::countNonZero(mask(cv::Rect(1, 1, kWidth, kHeight)));
        state.ResumeTiming();
    }
    state.counters["selected%"] = 100.0 * double(selected) / (double(kWidth) * kHeight);
}
BENCHMARK(BM_MagicWandContiguous24MP_OpenCvFloodFill)->Unit(benchmark::kMillisecond)->UseRealTime();

CDIBPtr SelectionMask() {
    static CDIBPtr mask = [] {
        InitDIBManager();
        CDIBPtr m = GetDIBManager()->CreateGrayDIB(kWidth, kHeight);
        for (int y = 1700; y < 2200; ++y)
            std::memset(m->GetScanLine(m->MemoryRowOf(y)) + 2700, 255, 500);
        return m;
    }();
    return mask;
}

void BM_MaskBlurRadius20Selection500(benchmark::State& state) {
    const CDIBPtr mask = SelectionMask();
    CMaskBlur blur;
    CMaskBlurParams p;
    p.radius = 20;
    for (auto _ : state)
        benchmark::DoNotOptimize(blur.Run(mask, p).Get());
}
BENCHMARK(BM_MaskBlurRadius20Selection500)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MaskBlurRadius20Selection500_WholeMaskBlur(benchmark::State& state) {
    const CDIBPtr mask = SelectionMask();
    CGaussianBlur blur;
    CGaussianBlurParams p;
    p.radius = 20;
    for (auto _ : state)
        benchmark::DoNotOptimize(blur.Run(mask, p).Get());
}
BENCHMARK(BM_MaskBlurRadius20Selection500_WholeMaskBlur)->Unit(benchmark::kMillisecond)->UseRealTime();

// A 300-point wavy stroke of width 40 across the middle of the picture, as the repair tool
// records it, with the tool's rectangle: the stroke's box inflated by size + softness.
struct Stroke {
    CRepairBrushParams params;
    RECT rect;
};

Stroke HealStroke(const CDIBPtr& target) {
    Stroke s;
    CRepairBrushParams& p = s.params;
    p.edgeSoftness = 8;
    p.strokeWidth = 40;
    p.targetImage = target;
    p.strokeMask = GetDIBManager()->CreateGrayDIB(kWidth, kHeight);
    RECT box{kWidth, kHeight, 0, 0};
    for (int i = 0; i < 300; ++i) {
        const POINT q{2400 + i * 4, 2000 + LONG(60 * std::sin(i * 0.05))};
        p.strokePoints.push_back(q);
        box = {std::min(box.left, q.x), std::min(box.top, q.y), std::max(box.right, q.x + 1), std::max(box.bottom, q.y + 1)};
        for (int dy = -20; dy < 20; ++dy)
            for (int dx = -20; dx < 20; ++dx)
                if (dx * dx + dy * dy < 400)
                    p.strokeMask->GetScanLine(p.strokeMask->MemoryRowOf(q.y + dy))[q.x + dx] = 255;
    }
    const int inflate = p.strokeWidth + p.edgeSoftness;
    s.rect = {std::max<LONG>(0, box.left - inflate), std::max<LONG>(0, box.top - inflate),
              std::min<LONG>(kWidth, box.right + inflate), std::min<LONG>(kHeight, box.bottom + inflate)};
    p.strokeRect = s.rect;
    p.sourceOffset = {0, -300};
    return s;
}

void BM_RepairBrushStroke300Width40(benchmark::State& state) {
    const CDIBPtr picture = Landscape();
    for (auto _ : state) {
        state.PauseTiming();
        // The brush heals its target in place: each run gets a fresh copy.
        const CDIBPtr target = GetDIBManager()->CopyDIB(picture);
        const Stroke stroke = HealStroke(target);
        CRepairBrush brush;
        state.ResumeTiming();
        benchmark::DoNotOptimize(brush.RunBasic(target, stroke.params).Get());
    }
}
BENCHMARK(BM_RepairBrushStroke300Width40)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RepairBrushStroke300Width40_StrokeRectBlur(benchmark::State& state) {
    const CDIBPtr picture = Landscape();
    const Stroke stroke = HealStroke(picture);
    CImagePtr patch;
    CropDIB(patch, picture, stroke.rect);
    CGaussianBlur blur;
    CGaussianBlurParams p;
    p.radius = 20;
    for (auto _ : state)
        benchmark::DoNotOptimize(blur.Run(patch, p).Get());
}
BENCHMARK(BM_RepairBrushStroke300Width40_StrokeRectBlur)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
