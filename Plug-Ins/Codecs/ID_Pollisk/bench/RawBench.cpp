// RAW develop and preview extraction of a 24 MP Bayer DNG (made once in the build tree), and the
// same develop by LibRaw's own dcraw_emu for comparison.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <libraw/libraw.h>

#include "BenchData.h"

namespace {

// Open and decode through the entry points, as the host does; the picture is only freed.
void Decode(benchmark::State& state, const DecodeOptions& options, int32_t expectWidth) {
    const std::vector<uint8_t>& bytes = BenchBytes();
    if (bytes.empty()) {
        state.SkipWithError("no benchmark file");
        return;
    }
    RawPlugIn& p = RawPlugIn::Get();
    const std::wstring name = std::filesystem::path(BenchFile()).wstring();
    IDP_SourceDescriptorW source{0, name.c_str(), bytes.data(), uint32_t(bytes.size()), nullptr, nullptr};
    for (auto _ : state) {
        IDP_Handle h = nullptr;
        IDP_DecodeRequest request{};
        request.flags = options.high ? IDP_REQ_HIGH_BIT_DEPTH : 0;
        request.targetWidth = options.targetWidth;
        request.targetHeight = options.targetHeight;
        request.decodeMode = options.mode;
        IDP_DecodeResult result{};
        int32_t r = p.IDP_OpenImageW(&source, &h);
        if (!r) r = p.IDP_PageDecode(h, &request, &result);
        int32_t width = 0;
        if (result.dib) std::memcpy(&width, static_cast<const uint8_t*>(result.dib) + 4, 4);
        free(result.dib);
        if (h) p.IDP_CloseImage(h);
        if (r || width != expectWidth) {
            state.SkipWithError("decode failed");
            break;
        }
    }
    state.counters["MP/s"] = benchmark::Counter(24.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}

// Open, unpack, demosaic (AHD), colour, 16-bit output: what a full-size view asks for.
void BM_DevelopFull16(benchmark::State& state) { Decode(state, {0, 0, true, 5, nullptr}, 6000); }
// The same through a half-size develop, as a small target without a preview gets.
void BM_DevelopHalf(benchmark::State& state) {
    // Target above the preview and at most half the picture: only a half-size develop serves it.
    Decode(state, {2000, 1300, false, 1, nullptr}, 3000);
}
// A 160-pixel thumbnail from the embedded preview.
void BM_PreviewThumbnail(benchmark::State& state) { Decode(state, {160, 107, false, 1, nullptr}, 188); }

// LibRaw in-process with the plug-in's settings: open the same bytes, unpack, develop and hand
// out the picture (dcraw_make_mem_image), 16-bit at full size or 8-bit at half size.
void LibRawDevelop(benchmark::State& state, bool half) {
    const std::vector<uint8_t>& bytes = BenchBytes();
    for (auto _ : state) {
        auto raw = std::make_unique<LibRaw>(LIBRAW_OPTIONS_NONE);
        libraw_output_params_t& o = raw->imgdata.params;
        o.output_bps = half ? 8 : 16;
        o.use_camera_wb = 1;
        o.output_color = 1;
        o.half_size = half ? 1 : 0;
        o.user_flip = -1;
        int r = raw->open_buffer(const_cast<uint8_t*>(bytes.data()), bytes.size());
        if (r == LIBRAW_SUCCESS) r = raw->unpack();
        if (r == LIBRAW_SUCCESS) r = raw->dcraw_process();
        libraw_processed_image_t* image = r == LIBRAW_SUCCESS ? raw->dcraw_make_mem_image(&r) : nullptr;
        if (!image) {
            state.SkipWithError("LibRaw failed");
            break;
        }
        LibRaw::dcraw_clear_mem(image);
    }
    state.counters["MP/s"] = benchmark::Counter(24.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
void BM_LibRawFull16(benchmark::State& state) { LibRawDevelop(state, false); }
void BM_LibRawHalf(benchmark::State& state) { LibRawDevelop(state, true); }

// LibRaw's own program with the same settings (camera white balance, AHD, 16-bit output).
void BM_DcrawEmu16(benchmark::State& state) {
    if (std::system("command -v dcraw_emu > /dev/null 2>&1") != 0) {
        state.SkipWithError("dcraw_emu is not installed (libraw-bin)");
        return;
    }
    const std::string command = "dcraw_emu -w -6 -Z - '" + BenchFile() + "' > /dev/null 2>&1";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("dcraw_emu failed");
            break;
        }
    }
}

BENCHMARK(BM_DevelopFull16)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_LibRawFull16)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_DcrawEmu16)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_DevelopHalf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_LibRawHalf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PreviewThumbnail)->Unit(benchmark::kMillisecond);

}  // namespace
