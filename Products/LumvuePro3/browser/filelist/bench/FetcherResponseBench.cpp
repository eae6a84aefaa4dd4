// How soon the fetcher turns to a new page while it decodes 24-megapixel JPEGs for an old one:
// from the new range posted to the first preparation of the new page, beside one DCT-scaled
// decode of the same file (the step the fetcher cannot cut short) in the same run.
#include <benchmark/benchmark.h>

#include <jpeglib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/ImageCache.h"
#include "FileList/ThumbnailFetcher.h"
#include "Foundation/ThreadLib.h"
#include "ImageDocument/Image.h"
#include "ImageLib/DIBManager.h"
#include "PlugIns/PlugInManager.h"
#include "Win/TextCodec.h"

namespace fs = std::filesystem;

namespace {

// One scanline is 6000 × 3 = 18,000 bytes, and 6000 × 4000 gives the 24 million pixels of each
// test file.
constexpr int kWidth = 6000, kHeight = 4000;
// Items 0 to 3 make up the old page and item 4 alone is the new one, so Setup has to write five
// files.
constexpr int kOldPage = 4;

void WriteJpeg(const fs::path& path, int shade) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return;
    jpeg_compress_struct c{};
    jpeg_error_mgr error{};
    c.err = jpeg_std_error(&error);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, file);
    // The size and colour space must be set before jpeg_set_defaults, which picks its defaults
    // from the input colour space.
    c.image_width = kWidth, c.image_height = kHeight, c.input_components = 3, c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 85, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<JSAMPLE> row(size_t(kWidth) * 3);
    for (int y = 0; y < kHeight; ++y) {
        // x counts bytes, not pixels, and the mask wraps the ramp at 256: byte 1400 of row 100
        // with shade 40 gives 200 + 20 + 40 = 260, stored as 4. The shade shifts the ramp so that
        // the five files differ.
        for (size_t x = 0; x < row.size(); ++x) row[x] = JSAMPLE((x / 7 + size_t(y) / 5 + size_t(shade)) & 255);
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&c, rows, 1);
    }
    // Finishing writes out the data still buffered, so it has to come before the file is closed.
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::fclose(file);
}

// Built once and shared by the benchmarks here. The codec plug-ins are loaded and registered
// before any image is decoded, and the files stay on disk until the destructor removes the folder.
struct Setup {
    Setup() {
        // mkdtemp replaces the X characters in place, hence a writable array rather than a pointer
        // to a literal.
        char tmpl[] = "/tmp/lumvue-fetch-bench-XXXXXX";
        dir = ::mkdtemp(tmpl);
        ThreadLib::Init(0);
        InitDIBManager();
        PlugInHostInfo host;
        host.maker = L"Vyk Systems";
        host.product = L"Lumvue Bench";
        host.versionText = L"3.0";
        host.defaultFolders = false;
        host.journalFolder = (dir / "journal").string();
        plugIns.Init(host, 1);
        plugIns.SetQuietMode();
        plugIns.AddPlugInFolder(win::Utf8ToWide(LUMVUE_CODEC_PLUGINS).c_str());
        plugIns.LoadPlugIns();
        SetImagePlugInManager(&plugIns);
        manager.SetImageTest([](const std::wstring& name) { return name.ends_with(L".jpg"); });
        for (int i = 0; i < kOldPage + 1; ++i) {
            const fs::path path = dir / ("big" + std::to_string(i) + ".jpg");
            WriteJpeg(path, 40 * i);
            FindData data;
            data.name = win::Utf8ToWide(path.filename().string());
            snapshot.items.push_back(DirEntryRefCountPtr(new CDirEntry(win::Utf8ToWide(path.string()), data, &manager)));
        }
    }
    ~Setup() {
        snapshot.items.clear();
        // The global pointer is cleared while plugIns still exists; the members are destroyed only
        // after this body.
        SetImagePlugInManager(nullptr);
        fs::remove_all(dir);
    }
    fs::path dir;
    CPlugInManager plugIns;
    CDataManager manager;
    ItemSnapshot snapshot;
};

// The first call writes all the files. Each benchmark makes that call ahead of its loop, so the
// encoding stays out of the measured times.
Setup& Files() {
    static Setup setup;
    return setup;
}

// The cache's preparations, timing the first one of the watched item.
class TimingMaker : public IThumbnailMaker {
public:
    explicit TimingMaker(CImageCache* cache) : m_inner(cache) {}
    int32_t PrepareThumbnail(const DirEntryRefCountPtr& item, int32_t w, int32_t h, const SIZE* display, BOOL embedded,
                             int32_t mode, const std::atomic<bool>* cancel) override {
        if (item->GetUniqueID() == watched.load() && !seen.load()) {
            // The time is stored before the flag is raised. The benchmark thread reads seenAt only
            // after it has seen the flag, so it needs no lock.
            seenAt = std::chrono::steady_clock::now();
            seen.store(true);
        }
        // Raised before the inner call, so it says that a preparation is about to start, not that
        // pixels are already being decoded; the benchmarks therefore sleep a little after seeing
        // it.
        decoding.store(true);
        return m_inner.PrepareThumbnail(item, w, h, display, embedded, mode, cancel);
    }
    std::atomic<int32_t> watched{0};
    std::atomic<bool> seen{false}, decoding{false};
    std::chrono::steady_clock::time_point seenAt;

private:
    CImageCacheThumbnailMaker m_inner;
};

void BM_NewPageWhileDecoding(benchmark::State& state) {
    Setup& files = Files();
    for (auto _ : state) {
        // A fresh cache each round, so that no thumbnail prepared in the previous round can answer
        // for a decode. Cache, maker and fetcher are declared in this order because each uses the
        // one before it and they are destroyed in reverse.
        CImageCache cache(&files.manager, 4ull << 30);
        TimingMaker maker(&cache);
        // Set before the fetcher exists, so its first preparation is already compared with the
        // right ID.
        maker.watched = files.snapshot.items[kOldPage]->GetUniqueID();
        ThumbnailFetcher fetcher(&maker, {[](bool) { return SIZE{80, 60}; }, [] { return BOOL(0); }, [](int32_t) {}, {}});
        fetcher.Publish(std::make_shared<ItemSnapshot>(files.snapshot));
        fetcher.Queue().PostRange(0, kOldPage - 1, 1, kOldPage);
        while (!maker.decoding.load()) std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));  // into the first decode
        const auto posted = std::chrono::steady_clock::now();
        fetcher.Queue().PostRange(kOldPage, kOldPage, 1, 1);
        while (!maker.seen.load()) std::this_thread::yield();
        // Only the span from the post to the first preparation of item 4 counts; building the
        // cache, the 2 ms sleep and the stop below are left out.
        state.SetIterationTime(std::chrono::duration<double>(maker.seenAt - posted).count());
        fetcher.Stop(2000);
    }
}
BENCHMARK(BM_NewPageWhileDecoding)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// A stop during a decode: the decode gives up at its next progress step.
void BM_StopDuringDecode(benchmark::State& state) {
    Setup& files = Files();
    for (auto _ : state) {
        CImageCache cache(&files.manager, 4ull << 30);
        TimingMaker maker(&cache);
        ThumbnailFetcher fetcher(&maker, {[](bool) { return SIZE{80, 60}; }, [] { return BOOL(0); }, [](int32_t) {}, {}});
        fetcher.Publish(std::make_shared<ItemSnapshot>(files.snapshot));
        fetcher.Queue().PostRange(0, kOldPage - 1, 1, kOldPage);
        while (!maker.decoding.load()) std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        const auto stopping = std::chrono::steady_clock::now();
        fetcher.Stop(2000);
        // Here the time runs until Stop returns, so it covers the whole wait for the fetcher.
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - stopping).count());
    }
}
BENCHMARK(BM_StopDuringDecode)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The peer: one decode of the same file into the thumbnail's box.
void BM_OneScaledDecode(benchmark::State& state) {
    Setup& files = Files();
    const std::wstring path = files.snapshot.items[0]->GetPath();
    for (auto _ : state) {
        // The image is constructed anew in each round, and the loop is timed as a whole, so the
        // construction is part of the figure.
        Image image(path.c_str());
        ImageLoadOptions options;
        options.width = 80;
        options.height = 60;
        options.decodeMode = 1;
        benchmark::DoNotOptimize(image.Decode(options));
    }
}
BENCHMARK(BM_OneScaledDecode)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
