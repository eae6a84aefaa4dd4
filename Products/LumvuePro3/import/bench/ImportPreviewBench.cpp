// The progress window's picture of a 24-megapixel JPEG in its 160 x 120 box, beside
// libjpeg-turbo's own decode at the nearest DCT scale that still covers the box, in the same run.
// The picture must come from scaled decoding: a run of large files would otherwise spend its time
// on pictures. Wall time: the plug-ins may decode in their host process.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <turbojpeg.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "FakeCatalog.h"
#include "ImageDocumentTesting/CodecPlugIns.h"
#include "ImageLib/DIBManager.h"
#include "Import/ImportPreview.h"
#include "Win/TextCodec.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 6000, kHeight = 4000, kBoxWidth = 160, kBoxHeight = 120;

struct Setup {
    fs::path folder, jpeg;
    std::vector<unsigned char> bytes;
    CPlugInManager manager;
    FakeCatalog catalog;
    CDataManager data{&catalog};
    DirEntryRefCountPtr item;

    Setup() {
        char templ[] = "/tmp/lumvue-import-preview-XXXXXX";
        folder = mkdtemp(templ);
        ::setenv("LUMVUE_REGISTRY_DIR", folder.c_str(), 1);
        InitDIBManager();
        LoadCodecPlugIns(manager, (folder / "journal").string());
        // A photograph-like picture (gradients and texture), written by libjpeg-turbo at quality 90.
        std::vector<unsigned char> pixels(size_t(kWidth) * kHeight * 3);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                unsigned char* p = &pixels[(size_t(y) * kWidth + x) * 3];
                const int noise = (x * 7919 + y * 104729) % 23;
                p[0] = (unsigned char)(x * 255 / kWidth + noise);
                p[1] = (unsigned char)(y * 255 / kHeight + noise);
                p[2] = (unsigned char)(((x / 64 + y / 64) & 1) * 120 + noise * 3);
            }
        tjhandle tj = tjInitCompress();
        unsigned char* out = nullptr;
        unsigned long size = 0;
        if (!tj || tjCompress2(tj, pixels.data(), kWidth, 0, kHeight, TJPF_RGB, &out, &size, TJSAMP_420, 90, 0) != 0)
            std::abort();
        bytes.assign(out, out + size);
        tjFree(out);
        tjDestroy(tj);
        jpeg = folder / "IMG_0001.jpg";
        std::ofstream(jpeg, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        item = data.GetDirEntry(win::Utf8ToWide(jpeg.string()));
        if (!item) std::abort();
    }
    ~Setup() { fs::remove_all(folder); }
};

Setup& S() {
    static Setup setup;
    return setup;
}

void BM_LoadImportPreview(benchmark::State& state) {
    for (auto _ : state) {
        CDIBPtr picture = LoadImportPreview(S().item, kBoxWidth, kBoxHeight);
        if (picture.IsNull()) {
            state.SkipWithError("no picture");
            break;
        }
        benchmark::DoNotOptimize(picture->GetBits());
    }
}

// The file read and decoded at the smallest of libjpeg-turbo's scales that still covers the box.
void BM_TurboJpegScaledDecode(benchmark::State& state) {
    int count = 0;
    const tjscalingfactor* factors = tjGetScalingFactors(&count);
    tjscalingfactor best{1, 1};
    for (int i = 0; i < count; ++i) {
        const int w = TJSCALED(kWidth, factors[i]), h = TJSCALED(kHeight, factors[i]);
        if (w >= kBoxWidth && h >= kBoxHeight && w < TJSCALED(kWidth, best)) best = factors[i];
    }
    const int w = TJSCALED(kWidth, best), h = TJSCALED(kHeight, best);
    for (auto _ : state) {
        std::ifstream in(S().jpeg, std::ios::binary);
        const std::vector<unsigned char> file{std::istreambuf_iterator<char>(in), {}};
        tjhandle tj = tjInitDecompress();
        std::vector<unsigned char> out(size_t(w) * h * 3);
        if (tjDecompress2(tj, file.data(), file.size(), out.data(), w, w * 3, h, TJPF_BGR, 0) != 0)
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(out.data());
        tjDestroy(tj);
    }
    state.SetLabel(std::to_string(w) + "x" + std::to_string(h));
}

}  // namespace

BENCHMARK(BM_LoadImportPreview)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3)->ReportAggregatesOnly();
BENCHMARK(BM_TurboJpegScaledDecode)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3)->ReportAggregatesOnly();
