// The exposure pages' renders per slider or marker step, as the page runs them on the preview:
// - curves (the page's RenderCurves: four tables at the source's depth through ApplyCurves) and
//   levels (the page's luminance record through ApplyLevels) on a 1600 × 1200 proxy, 24-bit and
//   48-bit, each beside the same operation once on the full 6000 × 4000 picture; goal <= 30 ms per
//   proxy step;
// - ApplyCurves on 24 MP 24-bit beside `vips maplut` with the same tables (one band each) through
//   libvips, written to memory; goal within 1.5 x the peer.
#include <benchmark/benchmark.h>
#include <omp.h>
#include <vips/vips.h>

#include <algorithm>
#include <cstdint>

#include "CurvesOperation/CurveSet.h"
#include "ImageLib/DIBManager.h"
#include "ImageOps/ToneOps.h"
#include "LevelsOperation/LevelsState.h"

namespace {

constexpr int kFullWidth = 6000, kFullHeight = 4000;
constexpr int kProxyWidth = 1600, kProxyHeight = 1200;

struct Setup {
    Setup() {
        InitDIBManager();
        VIPS_INIT("Edit_bench");
        vips_cache_set_max(0);
        vips_concurrency_set(omp_get_max_threads());  // the same threads as our loops
    }
};

// A picture with every level in every channel, at either depth.
CDIBPtr MakePicture(int width, int height, int bits) {
    static const Setup setup;
    CDIBPtr p = GetDIBManager()->CreateDIB(width, height, bits);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = p->GetScanLine(y);
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c) {
                const int v = (x * (c + 1) + y * 3 + ((x ^ y) & 15) * 16) & 0xFFFF;
                if (bits == 24)
                    row[3 * x + c] = uint8_t(v);
                else
                    reinterpret_cast<uint16_t*>(row)[4 * x + c] = uint16_t(v * 97);
            }
    }
    return p;
}

const CDIBPtr& Picture(bool full, bool sixteen) {
    static const CDIBPtr pictures[2][2] = {
        {MakePicture(kProxyWidth, kProxyHeight, 24), MakePicture(kProxyWidth, kProxyHeight, 64)},
        {MakePicture(kFullWidth, kFullHeight, 24), MakePicture(kFullWidth, kFullHeight, 64)}};
    return pictures[full][sixteen];
}

// An S-shaped composite with a lifted red, as a user leaves them.
CurveSet Curves() {
    CurveSet curves;
    curves.SetNodes(kCurveComposite, {{0, 197}, {50, 160}, {140, 35}, {191, 0}});
    curves.SetNodes(kCurveRed, {{0, 180}, {191, 0}});
    return curves;
}

void Curves(benchmark::State& state, bool full, bool sixteen) {
    const CDIBPtr& source = Picture(full, sixteen);
    const CurveSet curves = Curves();
    CurveTables tables = SampleCurveTables(curves, CurveTableSize(source->GetPixelFormat()));
    for (auto _ : state) {
        CDIBPtr result = RenderCurves(source, curves, tables, nullptr, nullptr, 1);
        if (result.IsNull()) state.SkipWithError("no image");
        benchmark::DoNotOptimize(result.Get());
    }
}

void Levels(benchmark::State& state, bool full, bool sixteen) {
    const CDIBPtr& source = Picture(full, sixteen);
    LevelsState levels;
    levels.black[kLevelsLuminance] = 12, levels.white[kLevelsLuminance] = 230, levels.gamma[kLevelsLuminance] = 1.3;
    const ToneLevels record = levels.Record(kLevelsLuminance, sixteen);
    for (auto _ : state) {
        CImagePtr result;
        ApplyLevels(result, source, record, nullptr, nullptr, 1);
        if (result.IsNull()) state.SkipWithError("no image");
        benchmark::DoNotOptimize(result.GetDIB().Get());
    }
}

void BM_CurvesProxyStep24(benchmark::State& s) { Curves(s, false, false); }
void BM_CurvesProxyStep48(benchmark::State& s) { Curves(s, false, true); }
void BM_CurvesFullImage24(benchmark::State& s) { Curves(s, true, false); }
void BM_CurvesFullImage48(benchmark::State& s) { Curves(s, true, true); }
void BM_LevelsProxyStep24(benchmark::State& s) { Levels(s, false, false); }
void BM_LevelsProxyStep48(benchmark::State& s) { Levels(s, false, true); }
void BM_LevelsFullImage24(benchmark::State& s) { Levels(s, true, false); }
void BM_LevelsFullImage48(benchmark::State& s) { Levels(s, true, true); }
BENCHMARK(BM_CurvesProxyStep24)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CurvesProxyStep48)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CurvesFullImage24)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_CurvesFullImage48)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_LevelsProxyStep24)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LevelsProxyStep48)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LevelsFullImage24)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_LevelsFullImage48)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// ApplyCurves on the full 24-bit picture with the curves' 256-entry tables.
void BM_ApplyCurves24MP(benchmark::State& state) {
    const CDIBPtr& source = Picture(true, false);
    const CurveTables t = SampleCurveTables(Curves(), 256);
    for (auto _ : state) {
        CImagePtr result;
        ApplyCurves(result, source, t.tables[kCurveComposite].data(), t.tables[kCurveRed].data(),
                    t.tables[kCurveGreen].data(), t.tables[kCurveBlue].data());
        if (result.IsNull()) state.SkipWithError("no image");
        benchmark::DoNotOptimize(result.GetDIB().Get());
    }
}
BENCHMARK(BM_ApplyCurves24MP)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: the same pixels (rows in memory order, padding-free at this width) mapped by
// vips_maplut through a 256 × 1 table of three bands holding what ApplyCurves looks up (each
// channel's table plus the composite's offset, held to 0..255), written to memory.
void BM_ApplyCurves24MP_VipsMaplut(benchmark::State& state) {
    const CDIBPtr& source = Picture(true, false);
    const CurveTables t = SampleCurveTables(Curves(), 256);
    // The picture's bytes are blue, green, red.
    const int bands[3] = {kCurveBlue, kCurveGreen, kCurveRed};
    uint8_t lut[256 * 3];
    for (int v = 0; v < 256; ++v)
        for (int b = 0; b < 3; ++b)
            lut[v * 3 + b] = uint8_t(std::clamp(t.tables[size_t(bands[b])][size_t(v)] + t.tables[kCurveComposite][size_t(v)] - v, 0, 255));
    VipsImage* table = vips_image_new_from_memory(lut, sizeof lut, 256, 1, 3, VIPS_FORMAT_UCHAR);
    VipsImage* in = vips_image_new_from_memory(source->GetBits(), source->GetImageSize(), kFullWidth, kFullHeight, 3,
                                               VIPS_FORMAT_UCHAR);
    for (auto _ : state) {
        VipsImage* out = nullptr;
        if (vips_maplut(in, &out, table, nullptr) != 0) {
            state.SkipWithError(vips_error_buffer());
            break;
        }
        size_t size = 0;
        g_free(vips_image_write_to_memory(out, &size));
        g_object_unref(out);
    }
    g_object_unref(in);
    g_object_unref(table);
}
BENCHMARK(BM_ApplyCurves24MP_VipsMaplut)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
