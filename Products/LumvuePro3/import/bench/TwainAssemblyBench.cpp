// The scanner wizard's multi-page file: 20 scanned 2550 x 3300 RGB pages (A4 at 300 dpi, each a
// TIFF file as the multi-page run scans them) assembled into one TIFF, beside libtiff reading the
// same page files and writing them as one file with the same compression, in the same run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>
#include <tiffio.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ImageDocumentTesting/CodecPlugIns.h"
#include "ImageLib/DIBManager.h"
#include "ImageSaving/ImageSaver.h"
#include "Import/TwainAssembly.h"
#include "Import/TwainWizardSettings.h"
#include "PlugIns/PlugInManager.h"
#include "Registry/RegistryStore.h"
#include "Win/TextCodec.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 2550, kHeight = 3300, kPages = 20;

// Built once and shared by the three benchmarks below: a temporary tree with its own registry
// folder, the loaded codec plug-ins and the page files they all read. Any failure in the set-up
// aborts, since nothing could be measured without the pages.
struct World {
    World() {
        char pattern[] = "/tmp/lumvue-twain-assembly-bench-XXXXXX";
        if (!::mkdtemp(pattern)) std::abort();
        root = pattern;
        fs::create_directories(root / "hives");
        fs::create_directories(root / "pages");
        fs::create_directories(root / "out");
        ::setenv("LUMVUE_REGISTRY_DIR", (root / "hives").c_str(), 1);
        registry::CloseHives();
        InitDIBManager();
        LoadCodecPlugIns(plugIns, (root / "journal").string());
        // A page with some structure: bands of colour with a gradient, one shade per page.
        CDIBPtr page = GetDIBManager()->CreateDIB(kWidth, kHeight, 24);
        // One DIB serves all pages, as each round overwrites every pixel. Only the second byte
        // depends on the page: bands of 40 rows step by 37, plus i, wrapping at 256. Row 280 on
        // page 3 gives 7 * 37 + 3 = 262, stored as 6.
        for (int i = 0; i < kPages; ++i) {
            for (int y = 0; y < kHeight; ++y) {
                // Rows are stepped by the DIB's own line length, which may exceed the 2550 * 3 =
                // 7650 bytes of pixels because DIB rows are padded to four bytes.
                uint8_t* row = page->GetBits() + size_t(y) * size_t(page->GetBytesPerLine());
                for (int x = 0; x < kWidth; ++x)
                    row[3 * x] = uint8_t(x * 255 / kWidth), row[3 * x + 1] = uint8_t((y / 40) * 37 + i),
                            row[3 * x + 2] = uint8_t((x ^ y) & 0x3F);
            }
            const fs::path path = root / "pages" / ("Scan " + std::to_string(i + 1) + ".tif");
            if (EncodeDIB(page, kTwainTiffFormat, nullptr, path.wstring().c_str(), nullptr, nullptr) != 0) std::abort();
            pages.push_back(path.wstring());
        }
    }
    // Runs at program exit, before the members are destroyed, so the global plug-in manager is
    // cleared while plugIns still exists. The hives are closed before their folder is removed.
    ~World() {
        SetImagePlugInManager(nullptr);
        registry::CloseHives();
        fs::remove_all(root);
    }
    // The page files again (the assembly deletes them), not timed.
    std::vector<std::wstring> Copies() {
        fs::create_directories(root / "copies");
        std::vector<std::wstring> copies;
        for (const std::wstring& page : pages) {
            const fs::path copy = root / "copies" / fs::path(page).filename();
            // Overwriting lets a round succeed even when copies of an earlier one are still there.
            fs::copy_file(fs::path(page), copy, fs::copy_options::overwrite_existing);
            copies.push_back(copy.wstring());
        }
        return copies;
    }

    fs::path root;
    CPlugInManager plugIns;
    // Kept in page order, which sorting by name would lose: "Scan 10.tif" comes before "Scan
    // 2.tif".
    std::vector<std::wstring> pages;
};

World& TheWorld() {
    // Made on the first call, which each benchmark makes ahead of its loop, so the set-up is never
    // timed.
    static World world;
    return world;
}

void BM_AssembleTwainPagesTiff(benchmark::State& state) {
    World& world = TheWorld();
    const fs::path target = world.root / "out" / "ours.tif";
    for (auto _ : state) {
        state.PauseTiming();
        const std::vector<std::wstring> copies = world.Copies();
        state.ResumeTiming();
        // Only this call is timed; making the copies and removing the result happen while the
        // clock is paused.
        const TwainAssembly done = AssembleTwainPages(copies, kTwainTiffFormat, nullptr, target.wstring(),
                                                      [&](int i) { return (world.root / "out" / std::to_string(i)).wstring(); });
        state.PauseTiming();
        if (done.code != 0) state.SkipWithError("the assembly failed");
        fs::remove(target);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kPages);
}
// Real time counts waiting for the disc, which CPU time would leave out.
BENCHMARK(BM_AssembleTwainPagesTiff)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The peer: libtiff reads each page file's rows and writes them as the pages of one file, with
// the page files' own compression, photometric and layout. With `synced` the file is flushed to
// the disc before it counts as written, as the saver's atomic writer does before the rename.
void LibtiffMultiPage(benchmark::State& state, bool synced) {
    World& world = TheWorld();
    const fs::path target = world.root / "out" / "peer.tif";
    for (auto _ : state) {
        TIFF* out = TIFFOpen(target.c_str(), "w");
        if (!out) state.SkipWithError("libtiff made no file");
        std::vector<uint8_t> row;
        for (const std::wstring& page : world.pages) {
            TIFF* in = TIFFOpen(win::WideToUtf8(page).c_str(), "r");
            if (!in) {
                state.SkipWithError("libtiff read no page");
                break;
            }
            uint32_t width = 0, height = 0;
            uint16_t samples = 0, bits = 0, photometric = 0, compression = 0, planar = 0;
            // Width, height and photometric have no default in TIFF, so they are read plainly; the
            // other tags may be absent from a file and then take the standard's default.
            TIFFGetField(in, TIFFTAG_IMAGEWIDTH, &width);
            TIFFGetField(in, TIFFTAG_IMAGELENGTH, &height);
            TIFFGetFieldDefaulted(in, TIFFTAG_SAMPLESPERPIXEL, &samples);
            TIFFGetFieldDefaulted(in, TIFFTAG_BITSPERSAMPLE, &bits);
            TIFFGetFieldDefaulted(in, TIFFTAG_COMPRESSION, &compression);
            TIFFGetFieldDefaulted(in, TIFFTAG_PLANARCONFIG, &planar);
            TIFFGetField(in, TIFFTAG_PHOTOMETRIC, &photometric);
            TIFFSetField(out, TIFFTAG_IMAGEWIDTH, width);
            TIFFSetField(out, TIFFTAG_IMAGELENGTH, height);
            TIFFSetField(out, TIFFTAG_SAMPLESPERPIXEL, samples);
            TIFFSetField(out, TIFFTAG_BITSPERSAMPLE, bits);
            TIFFSetField(out, TIFFTAG_COMPRESSION, compression);
            TIFFSetField(out, TIFFTAG_PLANARCONFIG, planar);
            TIFFSetField(out, TIFFTAG_PHOTOMETRIC, photometric);
            // The strip size is worked out from the scanline length, so the width, sample and
            // planar tags must be set first.
            TIFFSetField(out, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(out, 0));
            // Both files have the same layout, so one buffer of the input's scanline size serves
            // reading and writing.
            row.resize(size_t(TIFFScanlineSize(in)));
            for (uint32_t y = 0; y < height; ++y)
                if (TIFFReadScanline(in, row.data(), y) != 1 || TIFFWriteScanline(out, row.data(), y) != 1) {
                    state.SkipWithError("libtiff failed on a row");
                    break;
                }
            // Ends this page and starts an empty directory, which is why every tag is set again
            // for the next page.
            TIFFWriteDirectory(out);
            TIFFClose(in);
        }
        // Closing writes out what libtiff still buffers, so it has to precede the flush below.
        TIFFClose(out);
        if (synced) {
            // fsync acts on the file rather than on the descriptor that wrote it, so a fresh
            // read-only one will do.
            const int fd = ::open(target.c_str(), O_RDONLY);
            if (fd < 0 || ::fsync(fd) != 0) state.SkipWithError("the file was not flushed");
            if (fd >= 0) ::close(fd);
        }
        state.PauseTiming();
        fs::remove(target);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kPages);
}
void BM_LibtiffMultiPage(benchmark::State& state) { LibtiffMultiPage(state, false); }
// Differs from the run above only in the flush, so the gap between the two is the cost of reaching
// the disc.
void BM_LibtiffMultiPageSynced(benchmark::State& state) { LibtiffMultiPage(state, true); }
BENCHMARK(BM_LibtiffMultiPage)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_LibtiffMultiPageSynced)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
