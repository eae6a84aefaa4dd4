// The develop processor's speed: standard mode end to end on a 24-megapixel mosaic against
// LibRaw's dcraw_process (AHD, camera white balance, linear 16 bits) on the same unpacked data,
// interactive latencies on a 1600 x 1067 preview beside the standard mode of the same run, and
// the RAW tuning pass with and without a colour transform against Little CMS alone.
#include "DevelopProcessor/DevelopProcessor.h"

#include "DngWriter.h"
#include "ImageLib/DIBManager.h"

#include <benchmark/benchmark.h>
#include <lcms2.h>
#include <libraw/libraw.h>
#include <omp.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kWidth = 6000, kHeight = 4000;
const int g_manager = CDIBManager::CreateInstance();  // the image manager a program makes at start-up

uint16_t* Word64(const CDIBPtr& image, int x, int y) {
    return reinterpret_cast<uint16_t*>(image->GetScanLine(image->MemoryRowOf(y))) + 4 * x;
}

// A 24-megapixel camera-like DNG, unpacked once by LibRaw; our mosaic and run state from it.
struct RawFixture {
    std::string file;
    libraw_data_t* raw = nullptr;
    CDIBPtr mosaic;
    CDevelopRunState state;

    RawFixture() {
        file = (std::filesystem::temp_directory_path() / "lumvue-develop-bench.dng").string();
        SyntheticDngDescription dng;
        dng.width = kWidth;
        dng.height = kHeight;
        dng.black = 256;
        dng.white = 4095;
        std::vector<uint16_t> samples(size_t(kWidth) * kHeight);
        for (uint32_t y = 0; y < kHeight; ++y)
            for (uint32_t x = 0; x < kWidth; ++x) {
                const int c = dng.pattern[(y % 2) * 2 + x % 2];
                const double v = 0.3 + 0.25 * std::sin(x * 0.013 + c) * std::cos(y * 0.021) + 0.1 * ((x * y) % 7) / 7;
                samples[size_t(y) * kWidth + x] = uint16_t(dng.black + std::lround(v * dng.neutral[c] * 3839));
            }
        dng.samples = &samples;
        if (!WriteBayerDng(file, dng)) return;
        raw = libraw_init(0);
        if (libraw_open_file(raw, file.c_str()) != LIBRAW_SUCCESS || libraw_unpack(raw) != LIBRAW_SUCCESS) return;
        const int black = int(raw->color.black), maximum = int(raw->color.maximum) - black;
        const uint32_t filters = raw->idata.filters;
        state.hasRawData = 1;
        state.highQualityDemosaic = 1;
        state.rawData.values[3] = maximum;
        state.rawData.values[4] = 1;
        state.rawData.cameraValue = int32_t(filters);
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 4; ++k) state.rawData.runs[i][k] = raw->color.rgb_cam[i][k];
        for (int k = 0; k < 4; ++k) state.asShotMultipliers[k] = raw->color.cam_mul[k] / raw->color.cam_mul[1];
        mosaic = GetDIBManager()->CreateDIB(int(kWidth), int(kHeight), 64);
        const auto& s = raw->sizes;
        for (int y = 0; y < int(kHeight); ++y)
            for (int x = 0; x < int(kWidth); ++x) {
                uint16_t* w = Word64(mosaic, x, y);
                const int colour = int(filters >> (((y << 1 & 14) | (x & 1)) << 1) & 3);
                const int v = raw->rawdata.raw_image[size_t(y + s.top_margin) * s.raw_width + x + s.left_margin];
                w[colour] = uint16_t(std::clamp(v - black, 0, maximum));
            }
        state.fullImage = mosaic;
    }
    ~RawFixture() {
        if (raw) libraw_close(raw);
        std::remove(file.c_str());
    }
};

RawFixture& Fixture() {
    static RawFixture fixture;
    return fixture;
}

void BM_StandardMode24MP(benchmark::State& s) {
    omp_set_num_threads(int(s.range(0)));
    RawFixture& f = Fixture();
    if (f.mosaic.IsNull()) return s.SkipWithError("no fixture");
    CDevelopParams p;
    p.sharpenAsShot = 0, p.noiseAsShot = 0;
    for (auto _ : s) {
        CDevelopProcessor proc;
        proc.SetRunState(f.state);
        benchmark::DoNotOptimize(proc.Run(f.mosaic, p));
    }
    s.counters["MP/s"] = benchmark::Counter(double(kWidth) * kHeight / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_StandardMode24MP)->Arg(1)->Arg(15)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: LibRaw's develop of the same unpacked data, AHD, camera white balance, sRGB, linear.
void BM_LibRawDcrawProcess24MP(benchmark::State& s) {
    omp_set_num_threads(int(s.range(0)));
    RawFixture& f = Fixture();
    if (!f.raw) return s.SkipWithError("no fixture");
    f.raw->params.user_qual = 3;
    f.raw->params.use_camera_wb = 1;
    f.raw->params.output_bps = 16;
    f.raw->params.no_auto_bright = 1;
    f.raw->params.gamm[0] = f.raw->params.gamm[1] = 1.0;
    f.raw->params.output_color = 1;
    for (auto _ : s) benchmark::DoNotOptimize(libraw_dcraw_process(f.raw));
    s.counters["MP/s"] = benchmark::Counter(double(kWidth) * kHeight / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_LibRawDcrawProcess24MP)->Arg(1)->Arg(15)->Unit(benchmark::kMillisecond)->UseRealTime();

CDIBPtr Preview() {
    static CDIBPtr preview = [] {
        CDIBPtr image = GetDIBManager()->CreateDIB(1600, 1067, 24);
        for (int y = 0; y < 1067; ++y)
            for (int x = 0; x < 1600; ++x) {
                uint8_t* p = image->GetScanLine(y) + 3 * x;
                p[0] = uint8_t(x * 7 + y), p[1] = uint8_t(x + y * 3), p[2] = uint8_t((x ^ y) & 0xFF);
            }
        return image;
    }();
    return preview;
}

// Interactive requests on the preview at 15 threads: the tune tab's exposure drag, the detail tab
// at zoom 1 and a straighten drag at quality 0 (nearest pixel).
void BM_Interactive(benchmark::State& s) {
    omp_set_num_threads(15);
    const int mode = int(s.range(0));
    CDevelopRunState r;
    r.mode = mode;
    r.quality = mode == 3 ? 0 : 2;
    r.previewImage = r.detailSource = Preview();
    r.visibleRect = {0, 0, 1600, 1067};
    CDevelopParams p;
    p.sharpenAsShot = 0, p.noiseAsShot = 0;
    p.exposureActive = 1;
    p.rotationActive = 1;
    CDevelopProcessor proc;
    // A first render fills what an open develop page already holds (local levels, caches).
    for (int i = 0; i < 2; ++i) {  // the second run state sees the preview's size as known
        proc.SetRunState(r);
        proc.Run(Preview(), p);
    }
    double value = 0;
    for (auto _ : s) {
        value += 0.01;
        if (mode == 3) p.straightenAngle = 1 + value;
        else p.exposure = value;
        r.forceRun = 1;
        proc.SetRunState(r);
        benchmark::DoNotOptimize(proc.Run(Preview(), p));
    }
}
BENCHMARK(BM_Interactive)->ArgName("mode")->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The RAW tuning pass over a 1600 x 1067 RGB image, without and with a colour transform, beside
// Little CMS converting the same rows alone.
CDIBPtr Linear64() {
    static CDIBPtr image = [] {
        CDIBPtr i = GetDIBManager()->CreateDIB(1600, 1067, 64);
        for (int y = 0; y < 1067; ++y)
            for (int x = 0; x < 1600; ++x) {
                uint16_t* w = Word64(i, x, y);
                w[0] = uint16_t(x * 40), w[1] = uint16_t(y * 60), w[2] = uint16_t((x * y) & 0xFFFF), w[3] = 0;
            }
        return i;
    }();
    return image;
}

void BM_RAWApplyTuning(benchmark::State& s) {
    omp_set_num_threads(15);
    CDevelopProcessor proc;
    CDevelopRunState r;
    r.hasRawData = 1;
    r.rawData.values[3] = 65535;
    for (int i = 0; i < 3; ++i) r.rawData.runs[i][i] = 1.0;
    proc.SetRunState(r);
    CDevelopParams p;
    std::string folder;
    if (s.range(0)) {
        // The colour transform comes from a profile in the colour-profile folders.
        const auto dir = std::filesystem::temp_directory_path() / "lumvue-develop-bench-icc";
        std::filesystem::create_directories(dir);
        cmsCIExyY d65;
        cmsWhitePointFromTemp(&d65, 6504);
        const cmsCIExyYTRIPLE adobe = {{0.64, 0.33, 1}, {0.21, 0.71, 1}, {0.15, 0.06, 1}};
        cmsToneCurve* g = cmsBuildGamma(nullptr, 2.2);
        cmsToneCurve* curves[3] = {g, g, g};
        cmsHPROFILE wide = cmsCreateRGBProfile(&d65, &adobe, curves);
        cmsSaveProfileToFile(wide, (dir / "wide.icc").string().c_str());
        cmsCloseProfile(wide);
        cmsFreeToneCurve(g);
        p.profileActive = 1, p.useColorProfile = 1;
        p.profileName = (dir / "wide.icc").wstring();
        folder = dir.string();
    }
    CDIBPtr image = Linear64();
    for (auto _ : s) benchmark::DoNotOptimize(proc.RAWApplyTuning(image->GetRect(), image, p, 1, 1, 0, 1));
    s.counters["MP/s"] = benchmark::Counter(1600.0 * 1067 / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_RAWApplyTuning)->ArgName("transform")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: Little CMS's own cmsDoTransform of the same rows, one transform per thread.
void BM_LittleCmsRows(benchmark::State& s) {
    omp_set_num_threads(15);
    cmsCIExyY d65;
    cmsWhitePointFromTemp(&d65, 6504);
    const cmsCIExyYTRIPLE adobe = {{0.64, 0.33, 1}, {0.21, 0.71, 1}, {0.15, 0.06, 1}};
    cmsToneCurve* g = cmsBuildGamma(nullptr, 2.2);
    cmsToneCurve* curves[3] = {g, g, g};
    cmsHPROFILE wide = cmsCreateRGBProfile(&d65, &adobe, curves);
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHTRANSFORM t = cmsCreateTransform(srgb, TYPE_RGBA_16, wide, TYPE_RGBA_16, INTENT_PERCEPTUAL, cmsFLAGS_NOCACHE);
    CDIBPtr image = Linear64();
    CDIBPtr out = GetDIBManager()->CreateDIB(1600, 1067, 64);
    for (auto _ : s) {
#pragma omp parallel for schedule(static)
        for (int y = 0; y < 1067; ++y) cmsDoTransform(t, image->GetScanLine(y), out->GetScanLine(y), 1600);
        benchmark::DoNotOptimize(out->GetBits());
    }
    s.counters["MP/s"] = benchmark::Counter(1600.0 * 1067 / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    cmsDeleteTransform(t);
    cmsCloseProfile(wide);
    cmsCloseProfile(srgb);
    cmsFreeToneCurve(g);
}
BENCHMARK(BM_LittleCmsRows)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
