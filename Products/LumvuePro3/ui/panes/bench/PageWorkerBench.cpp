// The page view's worker on a 50-page TIFF (2000 x 1500 pages) at 240 pixels, beside libvips'
// vips_thumbnail of every page in the same run; and the time from loading the file to its first
// thumbnail, beside vips_thumbnail of one page.
#include <benchmark/benchmark.h>
#include <tiffio.h>
#include <vips/vips.h>

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

#include "ImageDocument/Image.h"
#include "ImageLib/DIBManager.h"
#include "PlugIns/PlugInManager.h"
#include "ViewerPanes/ImagePageDecoder.h"
#include "ViewerPanes/PageWorker.h"
#include "Win/TextCodec.h"

namespace fs = std::filesystem;

namespace {

// In the 240 x 240 box, vips_thumbnail shrinks a 2000 x 1500 page by 2000 / 240 to 240 x 180.
constexpr int kPages = 50, kWidth = 2000, kHeight = 1500, kThumb = 240;

// The image code gets the address of `manager`, so a Setup has to stay in place for as long as
// images are decoded.
struct Setup {
    CPlugInManager manager;
    fs::path tiff;

    Setup() {
        char folder[] = "/tmp/lumvue-pagebench-XXXXXX";
        // mkdtemp replaces the X's in `folder` itself, so the journal and TIFF paths built from it
        // below lie in the new directory.
        if (::mkdtemp(folder)) ::setenv("LUMVUE_REGISTRY_DIR", folder, 1);
        InitDIBManager();
        PlugInHostInfo host;
        host.maker = L"Vyk Systems";
        host.product = L"Lumvue Bench";
        host.defaultFolders = false;
        host.journalFolder = std::string(folder) + "/journal";
        manager.Init(host, 1);
        manager.SetHandleExceptions(false);  // decode in this process, so that its time is measured
        manager.AddPlugInFolder(win::Utf8ToWide(LUMVUE_CODEC_PLUGINS).c_str());
        manager.LoadPlugIns();
        SetImagePlugInManager(&manager);
        tiff = fs::path(folder) / "pages-50.tif";
        Write();
        VIPS_INIT("PageWorkerBench");
        // One libvips thread stands against the worker's one decoding thread.
        vips_concurrency_set(1);
        // With the operation cache on, later iterations could be answered from earlier results
        // instead of decoding again.
        vips_cache_set_max(0);
    }

    // Fifty uncompressed RGB pages of gradients, each with its own tint.
    void Write() {
        TIFF* tif = TIFFOpen(tiff.c_str(), "w");
        std::vector<uint8_t> row(size_t(kWidth) * 3);
        for (int page = 0; page < kPages; ++page) {
            // The tags are set again for each page because TIFFWriteDirectory ends the current
            // directory and begins an empty one.
            TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(kWidth));
            TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(kHeight));
            TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
            TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
            TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
            TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
            // 1500 rows make 94 strips, the last holding 12 rows.
            TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 16);
            TIFFSetField(tif, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
            TIFFSetField(tif, TIFFTAG_PAGENUMBER, uint16_t(page), uint16_t(kPages));
            for (int y = 0; y < kHeight; ++y) {
                for (int x = 0; x < kWidth; ++x) {
                    uint8_t* p = &row[size_t(x) * 3];
                    // All three values fit a byte: red and green end at 254, and blue reaches at
                    // most 49 * 5 + 6 = 251.
                    p[0] = uint8_t(x * 255 / kWidth), p[1] = uint8_t(y * 255 / kHeight), p[2] = uint8_t(page * 5 + (x ^ y) % 7);
                }
                TIFFWriteScanline(tif, row.data(), uint32_t(y), 0);
            }
            TIFFWriteDirectory(tif);
        }
        TIFFClose(tif);
    }
};

// Built on the first call and shared by all benchmarks, so the TIFF is written once; each
// benchmark calls this before its timed loop.
Setup& S() {
    static Setup setup;
    return setup;
}

// Counts the worker's redraw requests; the waiter wakes at a wanted count.
struct Redraws {
    std::mutex m;
    std::condition_variable cv;
    int count = 0;
    void Post() {
        std::lock_guard<std::mutex> hold(m);
        ++count;
        cv.notify_all();
    }
    void WaitFor(int wanted) {
        std::unique_lock<std::mutex> hold(m);
        // The count is tested under the lock, so posts made before the wait began are not missed,
        // and a count already past `wanted` returns at once.
        cv.wait(hold, [&] { return count >= wanted; });
    }
};

void VipsPage(const std::string& path, int page) {
    VipsImage* thumb = nullptr;
    const std::string name = path + "[page=" + std::to_string(page) + "]";
    if (vips_thumbnail(name.c_str(), &thumb, kThumb, "height", kThumb, nullptr) != 0) return;
    size_t size = 0;
    // libvips computes pixels on demand; writing to memory forces the whole thumbnail to be made.
    // The buffer belongs to the caller, hence g_free.
    void* pixels = vips_image_write_to_memory(thumb, &size);
    benchmark::DoNotOptimize(pixels);
    g_free(pixels);
    g_object_unref(thumb);
}

void BM_PageWorkerAllPages(benchmark::State& state) {
    const std::wstring path = win::Utf8ToWide(S().tiff.string());
    Image image(path.c_str());
    // Page information is read once, outside the loop, so the iterations time the worker and its
    // decodes but not the loading.
    image.ReadAllPageInfo();
    if (image.GetPageCount() != kPages) return state.SkipWithError("page count");
    CImagePageDecoder decoder(image, kThumb, kThumb);
    for (auto _ : state) {
        // Declared before the worker, so it is destroyed after the worker's destructor has joined
        // the thread that calls Post.
        Redraws redraws;
        CPageWorker worker([&](int, uint64_t) { redraws.Post(); });
        worker.Reset(kPages);
        worker.Start(&decoder);
        // A redraw is posted once per stored page, so a count of 50 means that every page has its
        // thumbnail.
        redraws.WaitFor(kPages);
        worker.Stop();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kPages);
}

void BM_VipsThumbnailAllPages(benchmark::State& state) {
    const std::string path = S().tiff.string();
    for (auto _ : state)
        for (int page = 0; page < kPages; ++page) VipsPage(path, page);
    state.SetItemsProcessed(int64_t(state.iterations()) * kPages);
}

void BM_FirstThumbnailAfterLoad(benchmark::State& state) {
    const std::wstring path = win::Utf8ToWide(S().tiff.string());
    for (auto _ : state) {
        // What the pane's LoadPages does, up to the first redraw request.
        Image image(path.c_str());
        image.ReadAllPageInfo();
        CImagePageDecoder decoder(image, kThumb, kThumb);
        Redraws redraws;
        CPageWorker worker([&](int, uint64_t) { redraws.Post(); });
        worker.Reset(image.GetPageCount());
        worker.Start(&decoder);
        redraws.WaitFor(1);
        // By now the worker may be decoding the next page; the wait for it to stop is not part of
        // the first thumbnail's time.
        state.PauseTiming();
        worker.Stop();
        state.ResumeTiming();
    }
}

void BM_VipsThumbnailFirstPage(benchmark::State& state) {
    const std::string path = S().tiff.string();
    for (auto _ : state) VipsPage(path, 0);
}

// Real time is needed because the decoding happens on the worker's thread, while the benchmark's
// own thread mostly waits and uses little processor time.
BENCHMARK(BM_PageWorkerAllPages)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VipsThumbnailAllPages)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FirstThumbnailAfterLoad)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VipsThumbnailFirstPage)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
