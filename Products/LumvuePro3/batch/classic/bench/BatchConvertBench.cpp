// The conversion of 50 JPEGs of 12 megapixels to PNG through the batch conversion (into an output
// folder, the plug-ins' defaults) beside a plain loop that decodes each with libjpeg-turbo and
// encodes it with libpng at the same compression level, in the same run.
#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <png.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "BatchClassic/BatchConvert.h"
#include "BatchBenchRun.h"
#include "BatchTestTools.h"
#include "JpegPeer.h"
#include "PlugInABI/PlugInCommon.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPictures = 50;
// The standard plug-in's default PNG compression.
constexpr int kPngLevel = 6;

// Made on the first call and shared by both benchmarks. Each calls it before its timed loop, so
// making the pictures is not measured.
const fs::path& Fixture() {
    static const TemporaryFolder root{MakeTwelveMegapixelJpegs("convbench", kPictures, 11)};
    return root.path;
}

fs::path Picture(int i) { return BenchPicture(Fixture(), i); }

// Creating the converter and loading its settings are inside the timed loop, so they count towards
// the result.
void BM_BatchConvertToPng(benchmark::State& state) {
    BatchBenchRun run(Fixture(), kPictures);
    for (auto _ : state) {
        CBatchConvert convert(nullptr, &run.changed, &run.added, &run.removed, L"LumvuePro3.chm");
        convert.LoadSettings(L"Software\\Lumvue Bench\\Convert", run.OutFolder(), &run.items);
        // The overrides come after LoadSettings, which could otherwise replace them with stored
        // values.
        convert.UseOutputFolder = 1;
        convert.OverwriteMode = CBatchConvert::kOverwriteReplace;
        convert.SaveMetadata = 0;  // the peer writes none
        if (!convert.SetFormat(PI_FORMAT_ID('P', 'N', 'G', 0))) state.SkipWithError("no PNG encoder");
        for (int i = 0; i < kPictures; ++i) convert.ConvertFile(i, {}, nullptr);
        // A picture that was skipped would make the run look faster, so a short count marks the
        // result as an error.
        if (convert.OutputPaths.size() != size_t(kPictures)) state.SkipWithError("a picture was not converted");
    }
    state.SetItemsProcessed(state.iterations() * kPictures);
}

// Writes 8-bit RGB rows without gaps and returns false if the file cannot be opened, encoded or
// closed.
bool EncodePng(const fs::path& file, const std::vector<unsigned char>& pixels, unsigned width, unsigned height) {
    FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point, where the structures and the file are
    // released.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(out);
        return false;
    }
    png_init_io(png, out);
    png_set_compression_level(png, kPngLevel);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // A row is width * 3 bytes: at 4000 pixels wide, row 2 starts at byte 24000. The size_t keeps
    // the product from being computed in 32 bits.
    for (unsigned y = 0; y < height; ++y) png_write_row(png, pixels.data() + size_t(y) * width * 3);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // Closing flushes the last buffered bytes, so a full disk may show only here.
    return std::fclose(out) == 0;
}

void BM_LibjpegTurboToLibpng(benchmark::State& state) {
    const fs::path out = Fixture() / "theirs";
    fs::create_directories(out);
    // Kept outside the loops, so the buffer's memory can be reused from one picture to the next.
    std::vector<unsigned char> pixels;
    for (auto _ : state) {
        for (int i = 0; i < kPictures; ++i) {
            unsigned width = 0, height = 0;
            if (!DecodeJpeg(Picture(i), JCS_RGB, pixels, width, height) ||
                !EncodePng(out / ("p" + std::to_string(i) + ".png"), pixels, width, height))
                state.SkipWithError("a picture was not converted");
        }
    }
    state.SetItemsProcessed(state.iterations() * kPictures);
}

}  // namespace

// One pass already converts 50 pictures. Wall time is used so that work done on other threads
// counts as well.
BENCHMARK(BM_BatchConvertToPng)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_LibjpegTurboToLibpng)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
