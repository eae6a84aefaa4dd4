// Decoding and encoding through the plug-in against the same work done with the codec
// libraries directly, as djpeg, cjpeg and dwebp do it. The 24-megapixel files are made once,
// beside this program, in bench-data/.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>
#include <algorithm>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <gif_lib.h>
#include <jpeglib.h>
#include <webp/decode.h>

#include "CodecTesting/PlugInHarness.h"
#include "PlugInABI/PlugInABI.h"

namespace {

constexpr int32_t kWidth = 6000, kHeight = 4000;

// Loads the module once for the whole run, through Get, and ends the program if that fails. The
// base constructor loads it before the member initialisers run, which is why they can already look
// up their entry points. Initialise comes last, in the constructor's body.
struct PlugIn : codec::testing::PlugInModule {
    PlugIn() : PlugInModule(LUMVUE_PLUGIN_PATH) {
        if (!Loaded()) std::abort();
        Initialise();
    }
    static PlugIn& Get() {
        static PlugIn p;
        return p;
    }
    decltype(&IDP_OpenImageW) open = Entry<decltype(&IDP_OpenImageW)>("IDP_OpenImageW");
    decltype(&IDP_CloseImage) close = Entry<decltype(&IDP_CloseImage)>("IDP_CloseImage");
    decltype(&IDP_PageDecode) decode = Entry<decltype(&IDP_PageDecode)>("IDP_PageDecode");
    decltype(&IDP_GetImageInfo) info = Entry<decltype(&IDP_GetImageInfo)>("IDP_GetImageInfo");
    decltype(&IEP_ImageEncodeW) encode = Entry<decltype(&IEP_ImageEncodeW)>("IEP_ImageEncodeW");
    decltype(&IEP_GetDefaultEncodeParams) defaults = Entry<decltype(&IEP_GetDefaultEncodeParams)>("IEP_GetDefaultEncodeParams");
};

// A 24-bit picture with smooth gradients and some texture, as photographs have.
const std::vector<uint8_t>& Picture() {
    // Built on the first call and shared from then on: 40 + 18000 * 4000 = 72,000,040 bytes, laid
    // out as a header followed directly by the rows.
    static std::vector<uint8_t> block = [] {
        const size_t stride = (size_t(kWidth) * 3 + 3) & ~size_t(3);
        std::vector<uint8_t> b(40 + stride * kHeight);
        // The negative height says that the top row comes first, as the loop below writes them.
        const int32_t header[10] = {40, kWidth, -kHeight, 1 | (24 << 16), 0, 0, 2835, 2835, 0, 0};
        std::memcpy(b.data(), header, 40);
        uint32_t seed = 1;
        for (int32_t y = 0; y < kHeight; ++y) {
            uint8_t* row = b.data() + 40 + stride * size_t(y);
            for (int32_t x = 0; x < kWidth; ++x) {
                // The seed is fixed and unsigned arithmetic wraps, so each run makes the same
                // picture.
                seed = seed * 1664525u + 1013904223u;
                // The top four bits are 0 to 15, so the noise is -8 to 7. At x = 3000 the blue
                // value is 127 plus noise, thus 119 to 134; the clamp matters only near 0 and 255.
                const int noise = int(seed >> 28) - 8;
                row[3 * x] = uint8_t(std::clamp(x * 255 / kWidth + noise, 0, 255));
                row[3 * x + 1] = uint8_t(std::clamp(y * 255 / kHeight + noise, 0, 255));
                // A checkerboard with cells of 97 by 61 pixels: red is around 64 in the cell at
                // (0, 0) and around 192 in the next one, from x = 97.
                row[3 * x + 2] = uint8_t(std::clamp(((x / 97 + y / 61) & 1) * 128 + 64 + noise, 0, 255));
            }
        }
        return b;
    }();
    return block;
}

std::filesystem::path DataFolder() {
    char self[4096] = {};
    // readlink adds no closing null, so the length comes from n. If it fails, the string is empty
    // and the folder becomes bench-data under the current directory.
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::filesystem::path folder = std::filesystem::path(std::string(self, n > 0 ? size_t(n) : 0)).parent_path() / "bench-data";
    std::filesystem::create_directories(folder);
    return folder;
}

// The file of a format, made on first use with the plug-in's encoder.
const std::vector<uint8_t>& File(uint32_t format, const char* name, const std::vector<int32_t>& params = {}) {
    // The key is the name alone, so a name must always go with the same format and parameters. A
    // std::map keeps its elements in place as others are added, so the references handed out stay
    // valid.
    static std::map<std::string, std::vector<uint8_t>> cache;
    auto& bytes = cache[name];
    if (!bytes.empty()) return bytes;
    const std::filesystem::path path = DataFolder() / name;
    // A file from an earlier run is used as it is: after a change to Picture or to the parameters
    // it must be deleted to have any effect.
    if (!std::filesystem::exists(path)) {
        PlugIn& p = PlugIn::Get();
        uint32_t size = 0;
        // The first call has no block and only asks for the size; the second one fills a block of
        // that size.
        p.defaults(format, &size, nullptr);
        std::vector<uint8_t> block(size);
        p.defaults(format, &size, block.data());
        // Replaces the leading 4-byte values after the first 8 bytes: {90, 2, 0} goes to offsets
        // 8, 12 and 16. The rest keep the encoder's defaults.
        for (size_t i = 0; i < params.size(); ++i) std::memcpy(&block[8 + 4 * i], &params[i], 4);
        const std::wstring wide = path.wstring();
        IEP_TargetW target{0, format, wide.c_str()};
        IEP_EncodeInfo info{0, 1};
        IEP_PageW page{};
        page.header = Picture().data();
        // A 24-bit picture has no palette, so the pixels start right after the 40-byte header.
        page.bits = Picture().data() + 40;
        if (p.encode(&target, block.data(), &info, &page, nullptr) != 0) std::abort();
    }
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    return bytes;
}

// Times a whole round of opening, decoding page 0 and closing, from bytes in memory. The target is
// the width of a 4:3 box, so 160 asks for 160 by 120, while 0 leaves both sides at 0 as in an
// empty request.
void DecodeThroughPlugIn(benchmark::State& state, const std::vector<uint8_t>& bytes, int32_t target) {
    PlugIn& p = PlugIn::Get();
    for (auto _ : state) {
        IDP_SourceDescriptorW source{0, nullptr, bytes.data(), uint32_t(bytes.size()), nullptr, nullptr};
        IDP_Handle h = nullptr;
        if (p.open(&source, &h)) std::abort();
        IDP_DecodeRequest request{};
        request.targetWidth = target;
        request.targetHeight = target * 3 / 4;
        IDP_DecodeResult result{};
        if (p.decode(h, &request, &result)) std::abort();
        benchmark::DoNotOptimize(result.dib);
        // The decoded picture belongs to the caller; without this each round would leave one
        // behind.
        std::free(result.dib);
        p.close(h);
    }
    state.SetItemsProcessed(state.iterations());
}

// libjpeg as djpeg uses it: memory source, BGR output, one scanline call per row, into a new
// zeroed picture each time, as the plug-in hands the host one.
void DecodeWithLibjpeg(benchmark::State& state, const std::vector<uint8_t>& bytes, unsigned scaleDenom) {
    for (auto _ : state) {
        std::vector<uint8_t> pixels;
        jpeg_decompress_struct d;
        jpeg_error_mgr err;
        // The standard handler ends the process on a fatal error, so a broken file cannot pass as
        // a fast decode. It must be in place before jpeg_create_decompress, which may already
        // report through it.
        d.err = jpeg_std_error(&err);
        jpeg_create_decompress(&d);
        // libjpeg reads straight from these bytes without copying them, so they must outlive the
        // decoder.
        jpeg_mem_src(&d, bytes.data(), static_cast<unsigned long>(bytes.size()));
        jpeg_read_header(&d, TRUE);
        // The scale must be set after the header is read and before decompression starts. With a
        // denominator of 8, 6000 by 4000 becomes 750 by 500.
        d.scale_num = 1;
        d.scale_denom = scaleDenom;
        d.out_color_space = JCS_EXT_BGR;
        jpeg_start_decompress(&d);
        // output_width and output_height hold the scaled size once jpeg_start_decompress has run,
        // so the buffer is sized only here. Rows are packed without padding: 750 pixels take 2250
        // bytes.
        const size_t stride = size_t(d.output_width) * 3;
        pixels.resize(stride * d.output_height);
        while (d.output_scanline < d.output_height) {
            // jpeg_read_scanlines moves output_scanline on, which both picks the next row and ends
            // the loop.
            JSAMPROW row = pixels.data() + stride * d.output_scanline;
            jpeg_read_scanlines(&d, &row, 1);
        }
        jpeg_finish_decompress(&d);
        jpeg_destroy_decompress(&d);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetItemsProcessed(state.iterations());
}

// The JPEG decoding benchmarks share this file, so the plug-in and libjpeg work on the same bytes.
const std::vector<uint8_t>& Jpeg() { return File(PI_FORMAT_ID('J', 'P', 'G', 0), "24mp.jpg", {90, 2, 0}); }

void BM_JpegDecode_PlugIn(benchmark::State& s) { DecodeThroughPlugIn(s, Jpeg(), 0); }
void BM_JpegDecode_Libjpeg(benchmark::State& s) { DecodeWithLibjpeg(s, Jpeg(), 1); }
void BM_JpegThumbnail160_PlugIn(benchmark::State& s) { DecodeThroughPlugIn(s, Jpeg(), 160); }
// libjpeg is asked for 750 by 500 here, while the plug-in's thumbnail request is a box of 160 by
// 120.
void BM_JpegThumbnail_Libjpeg_Scale8(benchmark::State& s) { DecodeWithLibjpeg(s, Jpeg(), 8); }

void BM_JpegEncodeQ90_PlugIn(benchmark::State& state) {
    PlugIn& p = PlugIn::Get();
    const std::wstring path = (DataFolder() / "encoded.jpg").wstring();
    uint32_t size = 0;
    p.defaults(PI_FORMAT_ID('J', 'P', 'G', 0), &size, nullptr);
    std::vector<uint8_t> block(size);
    // The parameters are the encoder's own defaults, fetched once outside the timed loop.
    p.defaults(PI_FORMAT_ID('J', 'P', 'G', 0), &size, block.data());
    for (auto _ : state) {
        IEP_TargetW target{0, PI_FORMAT_ID('J', 'P', 'G', 0), path.c_str()};
        IEP_EncodeInfo info{0, 1};
        IEP_PageW page{};
        page.header = Picture().data();
        page.bits = Picture().data() + 40;
        if (p.encode(&target, block.data(), &info, &page, nullptr)) std::abort();
    }
}

// libjpeg as cjpeg uses it: quality 90, 4:2:0, to a file.
void BM_JpegEncodeQ90_Libjpeg(benchmark::State& state) {
    const std::string path = (DataFolder() / "encoded-direct.jpg").string();
    const size_t stride = (size_t(kWidth) * 3 + 3) & ~size_t(3);
    for (auto _ : state) {
        FILE* f = std::fopen(path.c_str(), "wb");
        jpeg_compress_struct c;
        jpeg_error_mgr err;
        c.err = jpeg_std_error(&err);
        jpeg_create_compress(&c);
        jpeg_stdio_dest(&c, f);
        c.image_width = kWidth;
        c.image_height = kHeight;
        c.input_components = 3;
        c.in_color_space = JCS_EXT_BGR;
        // The defaults depend on in_color_space, so that is set first. They also choose 4:2:0
        // sampling and a quality of their own, so jpeg_set_quality has to follow.
        jpeg_set_defaults(&c);
        jpeg_set_quality(&c, 90, TRUE);
        jpeg_start_compress(&c, TRUE);
        while (c.next_scanline < c.image_height) {
            // Scanline n starts at 40 + stride * n, since the picture is stored from the top down.
            // JSAMPROW is not const, hence the cast, but the compressor only reads the row.
            JSAMPROW row = const_cast<uint8_t*>(Picture().data()) + 40 + stride * c.next_scanline;
            jpeg_write_scanlines(&c, &row, 1);
        }
        jpeg_finish_compress(&c);
        jpeg_destroy_compress(&c);
        // Closing inside the loop counts the last flush of the stream in the time.
        std::fclose(f);
    }
}

const std::vector<uint8_t>& Webp() { return File(PI_FORMAT_ID('W', 'E', 'B', 'P'), "24mp.webp", {80, 0}); }
void BM_WebpDecode_PlugIn(benchmark::State& s) { DecodeThroughPlugIn(s, Webp(), 0); }
void BM_WebpDecode_Libwebp(benchmark::State& state) {
    const std::vector<uint8_t>& bytes = Webp();
    for (auto _ : state) {
        int w = 0, h = 0;
        uint8_t* out = WebPDecodeBGR(bytes.data(), bytes.size(), &w, &h);
        // Makes the result count as used, so that the compiler cannot drop the work that produced
        // it.
        benchmark::DoNotOptimize(out);
        // WebPDecodeBGR allocates a new buffer on each call, and WebPFree is the matching release.
        WebPFree(out);
    }
}

// No parameters are given, so the file is made with the encoder's defaults.
void BM_PngDecode_PlugIn(benchmark::State& s) { DecodeThroughPlugIn(s, File(PI_FORMAT_ID('P', 'N', 'G', 0), "24mp.png"), 0); }
void BM_TiffDecode_PlugIn(benchmark::State& s) {
    DecodeThroughPlugIn(s, File(PI_FORMAT_ID('T', 'I', 'F', 'F'), "24mp.tif"), 0);
}

// An animation of 100 full-screen frames (480 x 360, 256 colours, each kept under the next),
// written once by giflib, as many animations are.
constexpr int kGifWidth = 480, kGifHeight = 360, kGifFrames = 100;

const std::vector<uint8_t>& Animation() {
    static std::vector<uint8_t> bytes = [] {
        std::vector<uint8_t> out;
        int error = 0;
        // giflib writes through this callback, which finds the vector in UserData. It must return
        // the number of bytes taken, as giflib treats a smaller count as a failed write.
        GifFileType* gif = EGifOpen(&out, [](GifFileType* g, const GifByteType* b, int n) {
            auto* o = static_cast<std::vector<uint8_t>*>(g->UserData);
            o->insert(o->end(), b, b + n);
            return n;
        }, &error);
        if (!gif) std::abort();
        GifColorType colours[256];
        // The cast keeps the low 8 bits of i * 7: entry 40 gives 280, stored as 24.
        for (int i = 0; i < 256; ++i) colours[i] = {uint8_t(i), uint8_t(255 - i), uint8_t(i * 7)};
        ColorMapObject* map = GifMakeMapObject(256, colours);
        // Must come before the screen descriptor, because that call writes the signature with the
        // version in it.
        EGifSetGifVersion(gif, true);
        EGifPutScreenDesc(gif, kGifWidth, kGifHeight, 8, 0, map);
        std::vector<GifPixelType> row(kGifWidth);
        uint32_t seed = 7;
        for (int k = 0; k < kGifFrames; ++k) {
            // Leaves the frame in place for the next one and shows it for 4 hundredths of a
            // second. The extension applies to the image that follows, so it is written before
            // each image descriptor.
            const GraphicsControlBlock gcb{DISPOSE_DO_NOT, false, 4, NO_TRANSPARENT_COLOR};
            GifByteType ext[4];
            EGifGCBToExtension(&gcb, ext);
            EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext);
            EGifPutImageDesc(gif, 0, 0, kGifWidth, kGifHeight, false, nullptr);
            for (int y = 0; y < kGifHeight; ++y) {
                for (int x = 0; x < kGifWidth; ++x) {
                    seed = seed * 1664525u + 1013904223u;
                    // Blocks of 8 by 8 pixels that drift 2 left and 1 up per frame, plus 0 to 3 of
                    // noise. The cast wraps the index: at x = 479, y = 359, k = 99 it is (84 + 57)
                    // * 5 = 705, which becomes 193 before noise.
                    row[size_t(x)] = GifPixelType(((x + 2 * k) / 8 + (y + k) / 8) * 5 + (seed >> 30));
                }
                EGifPutLine(gif, row.data(), kGifWidth);
            }
        }
        // Closing writes the trailer, so the bytes are complete only after this. The screen
        // descriptor took a copy of the colour map, so ours is freed separately.
        EGifCloseFile(gif, &error);
        GifFreeMapObject(map);
        return out;
    }();
    return bytes;
}

// Every page in order through the entry points, as a viewer plays the animation.
void BM_GifPages100_PlugIn(benchmark::State& state) {
    const std::vector<uint8_t>& bytes = Animation();
    PlugIn& p = PlugIn::Get();
    for (auto _ : state) {
        IDP_SourceDescriptorW source{0, nullptr, bytes.data(), uint32_t(bytes.size()), nullptr, nullptr};
        IDP_Handle h = nullptr;
        if (p.open(&source, &h)) std::abort();
        // All pages go through one handle in ascending order, since each frame is drawn over the
        // one before.
        for (int32_t page = 0; page < kGifFrames; ++page) {
            IDP_DecodeRequest request{};
            request.page = page;
            IDP_DecodeResult result{};
            if (p.decode(h, &request, &result)) std::abort();
            benchmark::DoNotOptimize(result.dib);
            std::free(result.dib);
        }
        p.close(h);
    }
    // Counts frames, not rounds, so that the rate can be compared with giflib's.
    state.SetItemsProcessed(state.iterations() * kGifFrames);
}

// giflib's own decode of every frame (DGifSlurp), from memory.
void BM_GifFrames100_Giflib(benchmark::State& state) {
    const std::vector<uint8_t>& bytes = Animation();
    struct Source {
        const std::vector<uint8_t>* bytes;
        size_t at;
    };
    for (auto _ : state) {
        Source source{&bytes, 0};
        int error = 0;
        GifFileType* gif = DGifOpen(&source, [](GifFileType* g, GifByteType* out, int n) {
            auto* s = static_cast<Source*>(g->UserData);
            // Copies no more than what is left, so at the end it returns 0, which giflib takes as
            // a failed read.
            const size_t k = std::min(size_t(n), s->bytes->size() - s->at);
            std::memcpy(out, s->bytes->data() + s->at, k);
            s->at += k;
            return int(k);
        }, &error);
        // DGifSlurp leaves each frame as colour indices and does not compose frames into full
        // pictures. The count check makes sure that all 100 were really decoded.
        if (!gif || DGifSlurp(gif) != GIF_OK || gif->ImageCount != kGifFrames) std::abort();
        benchmark::DoNotOptimize(gif->SavedImages[kGifFrames - 1].RasterBits);
        DGifCloseFile(gif, &error);
    }
    state.SetItemsProcessed(state.iterations() * kGifFrames);
}

}  // namespace

BENCHMARK(BM_GifPages100_PlugIn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GifFrames100_Giflib)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegDecode_PlugIn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegDecode_Libjpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegThumbnail160_PlugIn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegThumbnail_Libjpeg_Scale8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegEncodeQ90_PlugIn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegEncodeQ90_Libjpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WebpDecode_PlugIn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WebpDecode_Libwebp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngDecode_PlugIn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TiffDecode_PlugIn)->Unit(benchmark::kMillisecond);
