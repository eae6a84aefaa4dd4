// The resize of 20 JPEGs of 24 megapixels to 1920 × 1280 through the batch resize (into an output
// folder, the JPEG encoder's default options) beside a plain loop that decodes each with
// libjpeg-turbo, runs the same resampling call (Lanczos 3) and encodes it with libjpeg-turbo at
// the same quality, in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "BatchClassic/BatchResize.h"
#include "BatchBenchRun.h"
#include "BatchTestTools.h"
#include "CodecPlugIns.h"
#include "Develop/Resample.h"
#include "ImageLib/DIBManager.h"
#include "JpegPeer.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPictures = 20;
// The target has the 3:2 shape of the 6000x4000 sources: 6000 / 1920 and 4000 / 1280 are both
// 3.125, so setting width and height independently does not distort the picture.
constexpr int kWidth = 1920, kHeight = 1280;
// Both benchmarks load from this key, so the quality the peer reads comes from the same settings
// as the batch's.
constexpr const wchar_t* kKey = L"Software\\Lumvue Bench\\Resize";

const fs::path& Fixture() {
    // Built on the first call and shared by both benchmarks; the pictures are not made again for
    // the second one.
    static const TemporaryFolder root{MakeJpegs("resizebench", kPictures, 12, "6000x4000")};
    return root.path;
}

fs::path Picture(int i) { return BenchPicture(Fixture(), i); }

void BM_BatchResizeJpegs(benchmark::State& state) {
    BatchBenchRun run(Fixture(), kPictures);
    for (auto _ : state) {
        // Each round makes a new object, so OutputPaths holds only this round's results when its
        // size is compared with the 20 pictures.
        CBatchResize resize(nullptr, &run.changed, &run.added, &run.removed, L"LumvuePro3.chm");
        resize.LoadSettings(kKey, run.OutFolder(), &run.items);
        resize.Operation = CBatchResize::kPixels;
        resize.PixelWidth = kWidth, resize.PixelHeight = kHeight;
        // Both sides are set explicitly and the ratio is not enforced, which matches the peer,
        // whose parameters also give an exact width and height.
        resize.bAspectRatio = 0;
        resize.FileOutput = CBatchResize::kIntoFolder;
        // The output names repeat from round to round, so a later round has to be able to replace
        // the files of an earlier one.
        resize.Overwrite = CBatchOperation::kOverwriteReplace;
        resize.SaveMetadata = 0;  // the peer writes none
        for (int i = 0; i < kPictures; ++i) resize.ResizeFile(i, {}, nullptr);
        if (resize.OutputPaths.size() != size_t(kPictures)) state.SkipWithError("a picture was not resized");
    }
    state.SetItemsProcessed(state.iterations() * kPictures);
}

void BM_LibjpegTurboResampleLibjpegTurbo(benchmark::State& state) {
    CodecPlugIns();
    const fs::path out = Fixture() / "theirs";
    fs::create_directories(out);
    // The quality of the JPEG encoder's default options, which the resize writes with.
    CDirRefTable none;
    // Made only to ask for the encoder options, before the timed loop; no picture passes through
    // it, so one empty table serves for every list.
    CBatchResize defaults(nullptr, &none, &none, &none, L"LumvuePro3.chm");
    defaults.LoadSettings(kKey, L"/tmp", &none);
    const auto* block = static_cast<const int32_t*>(defaults.GetEncoderParams());
    // The quality is the block's third 32-bit value, or 90 when GetEncoderParams returns null.
    const int quality = block ? block[2] : 90;
    // Declared outside the loops so that its memory is reused: a 6000x4000 picture needs 6000 *
    // 4000 * 3 = 72,000,000 bytes.
    std::vector<unsigned char> pixels;
    for (auto _ : state) {
        for (int i = 0; i < kPictures; ++i) {
            unsigned width = 0, height = 0;
            if (!DecodeJpeg(Picture(i), JCS_EXT_BGR, pixels, width, height)) state.SkipWithError("no decode");
            const CDIBPtr source = GetDIBManager()->CreateDIB(int(width), int(height), 24);
            // The buffer has its rows top-down and unpadded, so row y starts at y * width * 3, for
            // example byte 18000 for row 1 of a 6000-pixel width. The destination row goes through
            // MemoryRowOf, as the DIB's row order in memory may differ.
            for (unsigned y = 0; y < height; ++y)
                std::memcpy(source->GetScanLine(source->MemoryRowOf(int(y))), pixels.data() + size_t(y) * width * 3,
                            size_t(width) * 3);
            CResampleParams params;
            params.width = kWidth;
            params.height = kHeight;
            params.method = 5;
            CResample resample;
            const CDIBPtr result = resample.Run(source, params);
            // The null test has to come first: the row callback given to the encoder dereferences
            // the result.
            if (result.IsNull() ||
                !EncodeJpeg(out / ("p" + std::to_string(i) + ".jpg"), JCS_EXT_BGR, kWidth, kHeight, quality,
                            [&](unsigned y) { return result->GetScanLine(result->MemoryRowOf(int(y))); }))
                state.SkipWithError("a picture was not resized");
        }
    }
    state.SetItemsProcessed(state.iterations() * kPictures);
}

}  // namespace

// A single iteration covers all 20 pictures, and wall-clock time also accounts for work done on
// other threads.
BENCHMARK(BM_BatchResizeJpegs)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_LibjpegTurboResampleLibjpegTurbo)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
