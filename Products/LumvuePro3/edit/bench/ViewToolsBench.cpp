// The small view tools' two speed goals, each beside its peer in the same run:
// - the eyedropper's hover sample in sample mode 4 (7 x 7 weighted, 16 bits per channel), once per
//   mouse move, beside one ReadPixelRGB; goal under 20 us a move, as the readout follows the pointer;
// - the selection tool's mask of a 2,000-point freehand outline over a 24 MP picture, beside Cairo
//   filling the same path into an 8-bit alpha surface of that size; goal within 2 x the peer. The
//   mask keeps the picture's layout: an 8-bit picture writes as many bytes as the peer, a 24-bit
//   one three times as many.
#include <benchmark/benchmark.h>

#include <cairo.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "Edit/PickerSampling.h"
#include "Edit/PixelReaders.h"
#include "Edit/SelectionOutline.h"
#include "ImageLib/DIBManager.h"

namespace {

constexpr int kWidth = 6000, kHeight = 4000;

const CDIBPtr& Wide() {
    static const CDIBPtr image = [] {
        InitDIBManager();
        CDIBPtr dib = GetDIBManager()->CreateDIB(1200, 800, 64);
        auto* p = reinterpret_cast<uint16_t*>(dib->GetBits());
        for (uint64_t i = 0; i < dib->GetImageSize() / 2; ++i)
            p[i] = uint16_t(i * 2654435761u >> 7);
        return dib;
    }();
    return image;
}

// The pointer's path: a small circle of points, one per move.
POINT Move(int64_t i) { return {int(600 + 300 * std::cos(i * 0.01)), int(400 + 300 * std::sin(i * 0.01))}; }

void BM_ColourHover16Weighted(benchmark::State& state) {
    const CDIBPtr& image = Wide();
    int64_t i = 0;
    for (auto _ : state) {
        const POINT p = Move(i++);
        uint16_t out[4];
        benchmark::DoNotOptimize(SampleColour16(image, p.x, p.y, 1, 1, out));
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_ColourHover16Weighted)->Unit(benchmark::kMicrosecond);

void BM_ColourHover16Weighted_ReadPixelRGB(benchmark::State& state) {
    const CDIBPtr& image = Wide();
    int64_t i = 0;
    for (auto _ : state) {
        const POINT p = Move(i++);
        uint8_t out[3];
        benchmark::DoNotOptimize(ReadPixelRGB(image, p.x, p.y, out));
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_ColourHover16Weighted_ReadPixelRGB)->Unit(benchmark::kMicrosecond);

// A freehand loop of 2,000 points round most of the picture, wobbling as a hand does.
const std::vector<POINT>& Outline() {
    static const std::vector<POINT> points = [] {
        std::vector<POINT> out;
        for (int i = 0; i < 2000; ++i) {
            const double a = 2 * std::numbers::pi * i / 2000, r = 1 + 0.08 * std::sin(23 * a);
            out.push_back({int(3000 + 2600 * r * std::cos(a)), int(2000 + 1700 * r * std::sin(a))});
        }
        return out;
    }();
    return points;
}

const CDIBPtr& Picture(int bits) {
    static const CDIBPtr grey = [] {
        InitDIBManager();
        return GetDIBManager()->CreateGrayDIB(kWidth, kHeight);
    }();
    static const CDIBPtr rgb = [] {
        InitDIBManager();
        return GetDIBManager()->CreateDIB(kWidth, kHeight, 24);
    }();
    return bits == 8 ? grey : rgb;
}

void BM_SelectionMask2000Points24MP(benchmark::State& state) {
    const CDIBPtr& image = Picture(int(state.range(0)));
    for (auto _ : state) {
        CDIBPtr mask = FillOutlineMask(image, Outline());
        benchmark::DoNotOptimize(mask->GetBits());
    }
}
BENCHMARK(BM_SelectionMask2000Points24MP)->ArgName("bits")->Arg(8)->Arg(24)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SelectionMask2000Points24MP_CairoFillA8(benchmark::State& state) {
    for (auto _ : state) {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, kWidth, kHeight);
        cairo_t* cr = cairo_create(surface);
        const auto& points = Outline();
        cairo_move_to(cr, points[0].x, points[0].y);
        for (size_t i = 1; i < points.size(); ++i)
            cairo_line_to(cr, points[i].x, points[i].y);
        cairo_close_path(cr);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_fill(cr);
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
}
BENCHMARK(BM_SelectionMask2000Points24MP_CairoFillA8)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
