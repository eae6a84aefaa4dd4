// Decoding the Base picture (768 x 512) of a Photo CD image pack, beside ImageMagick's own
// Photo CD reader (MagickWand) on the same bytes.
#include <benchmark/benchmark.h>
#include <wand/MagickWand.h>

#include "PhotoCD/PhotoCD.h"
#include "PhotoCDTesting/SyntheticDisc.h"

namespace {

// Built once on first use and shared, so both benchmarks decode identical bytes. The patterns keep
// luma within 40 to 219 and the chroma planes within 130 to 179 and 120 to 159, and rotation 0
// means no turn is part of the work.
const std::vector<uint8_t>& Pack() {
    static const std::vector<uint8_t> pack = photocd::testing::ImagePackBytes(
        1, 0, [](int x, int y) { return uint8_t(40 + (x * 7 + y * 3) % 180); },
        [](int x, int) { return uint8_t(130 + x % 50); }, [](int, int y) { return uint8_t(120 + y % 40); });
    return pack;
}

void BM_PhotoCD_Base_Ours(benchmark::State& state) {
    for (auto _ : state) {
        photocd::Picture pic;
        if (photocd::DecodeImageBytes(Pack(), photocd::Resolution::Large, pic) != photocd::kOK)
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(pic.rgb.data());
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_PhotoCD_Base_ImageMagick(benchmark::State& state) {
    // The library must be set up before a wand is made; doing it outside the loop keeps it out of
    // the timing.
    MagickWandGenesis();
    for (auto _ : state) {
        MagickWand* wand = NewMagickWand();
        // A blob has no file name to tell its format by, so the reader is named here.
        MagickSetFormat(wand, "PCD");
        if (MagickReadImageBlob(wand, Pack().data(), Pack().size()) != MagickTrue) state.SkipWithError("read failed");
        // Exporting to 8-bit RGB gives the same layout and size as Picture::rgb.
        std::vector<uint8_t> rgb(768 * 512 * 3);
        MagickExportImagePixels(wand, 0, 0, 768, 512, "RGB", CharPixel, rgb.data());
        benchmark::DoNotOptimize(rgb.data());
        DestroyMagickWand(wand);
    }
    MagickWandTerminus();
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_PhotoCD_Base_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhotoCD_Base_ImageMagick)->Unit(benchmark::kMillisecond);

}  // namespace
