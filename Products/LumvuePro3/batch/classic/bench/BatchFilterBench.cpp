// The batch filter over 20 JPEGs of 12 megapixels with brightness +20 (into an output folder, the
// JPEG encoder's default options) beside a plain loop that decodes each with libjpeg-turbo, applies
// the same filter through IFilterBase::Run and encodes it with libjpeg-turbo at the same quality,
// in the same run. The filter is the exposure dialog's brightness page's render without its
// window.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "BatchClassic/BatchFilter.h"
#include "BatchBenchRun.h"
#include "BatchTestTools.h"
#include "BrightnessOperation/BrightnessState.h"
#include "CodecPlugIns.h"
#include "Edit/FilterBase.h"
#include "ImageLib/DIBManager.h"
#include "JpegPeer.h"

namespace fs = std::filesystem;

namespace {

// The fixture, both loops and the items-processed count share this number, so the two rates
// compare picture for picture.
constexpr int kPictures = 20;
// The batch and the peer's defaults object load from this one key, so the peer reads its JPEG
// quality from the same settings the batch starts with.
constexpr const wchar_t* kKey = L"Software\\Lumvue Bench\\Filter";

// The batch holds a plain pointer to this filter and drives it through IFilterBase; the peer loop
// calls the same Run directly. The settings travel as zero-terminated wide text in the preset
// item's data, and the brightness itself lives in the public state member, which the benchmarks
// set before any render.
class BrightnessFilter : public IFilterBase {
public:
    int LoadSettings(CPresetItem* item, int) override {
        // The wide string is built from a bare pointer, so it ends at the first zero in the data.
        // A null item leaves the state as it is and still counts as success.
        if (item) ReadBrightnessSettings(std::wstring(item->data.data()), state);
        return 1;
    }
    int StoreSettings(CPresetItem* item, int) override {
        const std::wstring text = WriteBrightnessSettings(state);
        item->data.assign(text.begin(), text.end());
        // This terminator is what LoadSettings relies on to find the end of the text.
        item->data.push_back(0);
        return 1;
    }
    // The whole source is rendered whatever rectangle is passed, as that parameter is unnamed and
    // unused. The return value follows the result: 0 when the render gave a null DIB, otherwise 1.
    int Run(const CDIBPtr& source, CDIBPtr* result, RECT, int, int, PixelProgressFunc progress, void* context,
            int) override {
        *result = RenderBrightness(source, state, progress, context, 0).GetDIB();
        return result->IsNull() ? 0 : 1;
    }
    BrightnessState state;
};

const fs::path& Fixture() {
    // A function-local static is built on the first call and kept until the program ends, so both
    // benchmarks read the same files and the pictures are made once.
    static const TemporaryFolder root{MakeTwelveMegapixelJpegs("filterbench", kPictures, 7)};
    return root.path;
}
fs::path Picture(int i) { return BenchPicture(Fixture(), i); }

void BM_BatchFilterJpegs(benchmark::State& state) {
    // Set up ahead of the loop, so gathering the items is not part of the measured time.
    BatchBenchRun run(Fixture(), kPictures);
    BrightnessFilter filter;
    filter.state.brightness = 20;
    for (auto _ : state) {
        // A new batch each round starts with its own OutputPaths, so the size check below counts
        // this round's pictures alone.
        CBatchFilter batch(nullptr, &run.changed, &run.added, &run.removed, L"LumvuePro3.chm");
        batch.LoadSettings(kKey, run.OutFolder(), &run.items);
        batch.Filter = &filter;
        // The parameters are taken from the filter at this point, so its brightness has to be set
        // beforehand.
        batch.CommonSettings = StoreFilterParameters(filter);
        batch.FileOutput = CBatchFilter::kIntoFolder;
        batch.Overwrite = CBatchOperation::kOverwriteReplace;
        batch.SaveMetadata = 0;  // the peer writes none
        for (int i = 0; i < kPictures; ++i) batch.FilterFile(i, {}, nullptr);
        if (batch.OutputPaths.size() != size_t(kPictures)) state.SkipWithError("a picture was not filtered");
    }
    state.SetItemsProcessed(state.iterations() * kPictures);
}

void BM_LibjpegTurboFilterRunLibjpegTurbo(benchmark::State& state) {
    CodecPlugIns();
    const fs::path out = Fixture() / "theirs";
    fs::create_directories(out);
    CDirRefTable none;
    // This object filters nothing; it is there for its encoder options. One empty table can
    // therefore stand in for all three lists.
    CBatchFilter defaults(nullptr, &none, &none, &none, L"LumvuePro3.chm");
    defaults.LoadSettings(kKey, L"/tmp", &none);
    const auto* block = static_cast<const int32_t*>(defaults.GetEncoderParams());
    // The third 32-bit value of the options block is used as the quality; without a block the peer
    // encodes at 90.
    const int quality = block ? block[2] : 90;
    BrightnessFilter filter;
    filter.state.brightness = 20;
    // Kept across pictures: resizing to the same size again reuses the buffer instead of
    // allocating a new one.
    std::vector<unsigned char> pixels;
    for (auto _ : state) {
        for (int i = 0; i < kPictures; ++i) {
            unsigned width = 0, height = 0;
            if (!DecodeJpeg(Picture(i), JCS_EXT_BGR, pixels, width, height)) state.SkipWithError("no decode");
            const CDIBPtr source = GetDIBManager()->CreateDIB(int(width), int(height), 24);
            // Rows are copied one at a time because the decoded buffer is top-down and unpadded,
            // while MemoryRowOf says where picture row y lies in the DIB. At a width of 4000, row
            // 2 starts at byte 2 * 4000 * 3 = 24000 of the buffer.
            for (unsigned y = 0; y < height; ++y)
                std::memcpy(source->GetScanLine(source->MemoryRowOf(int(y))), pixels.data() + size_t(y) * width * 3,
                            size_t(width) * 3);
            CDIBPtr result;
            const RECT whole{0, 0, LONG(width), LONG(height)};
            filter.SetSourceImage(source);
            // The encoder runs only after Run has returned non-zero, which here means a result
            // that is not null; the row callback depends on that because it dereferences the
            // result.
            if (!filter.Run(source, &result, whole, 1, 1, nullptr, nullptr, CBatchFilter::kFinalRender) ||
                !EncodeJpeg(out / ("p" + std::to_string(i) + ".jpg"), JCS_EXT_BGR, width, height, quality,
                            [&](unsigned y) { return result->GetScanLine(result->MemoryRowOf(int(y))); }))
                state.SkipWithError("a picture was not filtered");
        }
    }
    state.SetItemsProcessed(state.iterations() * kPictures);
}

}  // namespace

// One pass over the 20 pictures, measured in wall-clock time so that work on other threads is
// counted by its real duration.
BENCHMARK(BM_BatchFilterJpegs)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_LibjpegTurboFilterRunLibjpegTurbo)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
