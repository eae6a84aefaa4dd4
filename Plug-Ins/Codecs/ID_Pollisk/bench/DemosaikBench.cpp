// Demosaicing the 24 MP sensor mosaic: our engine (bilinear, Malvar-He-Cutler, AHD) against
// LibRaw's dcraw_process on the same unpacked data in the same process (quality 0 or 3, raw
// colour, unit multipliers, no automatic brightening), at 1 and at 15 threads; and the plug-in's
// sensor-data decode against LibRaw's unpack and raw2image alone.
#include <benchmark/benchmark.h>
#include <omp.h>

#include <cstring>
#include <memory>

#include <libraw/libraw.h>

#include "BenchData.h"
#include "Develop/Demosaik.h"
#include "ImageLib/DIBManager.h"

namespace {

constexpr double kMegapixels = 24.0;

// The plug-in's sensor mosaic as a 64-bit image, and the record's description of it.
struct Mosaic {
    CDIBPtr image;
    CDemosaikSensor sensor;
};

const Mosaic& SensorMosaic() {
    static const Mosaic mosaic = [] {
        InitDIBManager();
        Mosaic m;
        DecodeOptions o;
        o.sensor = true;
        const Decoded d = DecodeBytes(BenchBytes(), BenchFile(), o);
        if (d.decode || d.bpp != 64) return m;
        m.image = GetDIBManager()->CreateDIB(d.width, d.height, 64);
        for (int y = 0; y < d.height; ++y)
            std::memcpy(m.image->GetScanLine(m.image->MemoryRowOf(y)), &d.words[size_t(y) * size_t(d.width) * 4],
                        size_t(d.width) * 8);
        m.sensor.filters = uint32_t(d.extra.cameraValue);
        m.sensor.maximum = d.extra.values[3];
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) m.sensor.rgbCam[r][c] = d.extra.runs[r][c];
        return m;
    }();
    return mosaic;
}

// Ours: quality and thread count from the arguments. The copy of the mosaic is not timed.
void BM_Ours(benchmark::State& state) {
    const Mosaic& m = SensorMosaic();
    if (m.image.IsNull()) {
        state.SkipWithError("no sensor mosaic");
        return;
    }
    CDIBPtr work = GetDIBManager()->CopyDIB(m.image);
    CDemosaik engine;
    engine.SetSensor(m.sensor);
    engine.SetMaxThreads(int(state.range(1)));
    CDemosaikParams params;
    params.value1 = 1;
    params.value3 = int32_t(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(work->GetBits(), m.image->GetBits(), m.image->GetImageSize());
        state.ResumeTiming();
        if (!engine.RunModifySource(work, params)) {
            state.SkipWithError("demosaicing failed");
            break;
        }
    }
    state.counters["MP/s"] = benchmark::Counter(kMegapixels * double(state.iterations()), benchmark::Counter::kIsRate);
}

// LibRaw's develop of the same unpacked raw data (its working copy, scaling, demosaicing and raw
// colour), at the quality and thread count of the arguments.
void BM_LibRaw(benchmark::State& state) {
    auto raw = std::make_unique<LibRaw>(LIBRAW_OPTIONS_NONE);
    const std::vector<uint8_t>& bytes = BenchBytes();
    if (raw->open_buffer(const_cast<uint8_t*>(bytes.data()), bytes.size()) != LIBRAW_SUCCESS ||
        raw->unpack() != LIBRAW_SUCCESS) {
        state.SkipWithError("LibRaw cannot read the file");
        return;
    }
    libraw_output_params_t& o = raw->imgdata.params;
    o.user_qual = int(state.range(0));
    o.output_color = 0;
    o.no_auto_bright = 1;
    for (float& mul : o.user_mul) mul = 1;
    o.output_bps = 16;
    omp_set_num_threads(int(state.range(1)));
    for (auto _ : state) {
        if (raw->dcraw_process() != LIBRAW_SUCCESS) {
            state.SkipWithError("dcraw_process failed");
            break;
        }
    }
    omp_set_num_threads(omp_get_num_procs());
    state.counters["MP/s"] = benchmark::Counter(kMegapixels * double(state.iterations()), benchmark::Counter::kIsRate);
}

// The plug-in's sensor-data request from the file's bytes: open, unpack, black-subtracted mosaic.
void BM_SensorDecode(benchmark::State& state) {
    RawPlugIn& p = RawPlugIn::Get();
    const std::vector<uint8_t>& bytes = BenchBytes();
    const std::wstring name = std::filesystem::path(BenchFile()).wstring();
    IDP_SourceDescriptorW source{0, name.c_str(), bytes.data(), uint32_t(bytes.size()), nullptr, nullptr};
    for (auto _ : state) {
        IDP_Handle h = nullptr;
        IDP_DecodeRequest request{};
        request.flags = IDP_REQ_SENSOR_DATA;
        IDP_DecodeResult result{};
        int32_t r = p.IDP_OpenImageW(&source, &h);
        if (!r) r = p.IDP_PageDecode(h, &request, &result);
        free(result.dib);
        if (h) p.IDP_CloseImage(h);
        if (r) {
            state.SkipWithError("decode failed");
            break;
        }
    }
    state.counters["MP/s"] = benchmark::Counter(kMegapixels * double(state.iterations()), benchmark::Counter::kIsRate);
}

// LibRaw alone: open the same bytes, unpack, and its own copy of the visible area (raw2image).
void BM_LibRawUnpack(benchmark::State& state) {
    const std::vector<uint8_t>& bytes = BenchBytes();
    for (auto _ : state) {
        auto raw = std::make_unique<LibRaw>(LIBRAW_OPTIONS_NONE);
        if (raw->open_buffer(const_cast<uint8_t*>(bytes.data()), bytes.size()) != LIBRAW_SUCCESS ||
            raw->unpack() != LIBRAW_SUCCESS || raw->raw2image() != LIBRAW_SUCCESS) {
            state.SkipWithError("LibRaw cannot read the file");
            break;
        }
    }
    state.counters["MP/s"] = benchmark::Counter(kMegapixels * double(state.iterations()), benchmark::Counter::kIsRate);
}

// Arguments: quality (0 bilinear, 1 Malvar-He-Cutler, 3 AHD), threads.
BENCHMARK(BM_Ours)->ArgNames({"quality", "threads"})->Args({3, 1})->Args({3, 15})->Args({0, 1})->Args({1, 1})
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_LibRaw)->ArgNames({"quality", "threads"})->Args({3, 1})->Args({3, 15})->Args({0, 1})
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_SensorDecode)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_LibRawUnpack)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
