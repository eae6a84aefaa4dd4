// The strip's thumbnails: (1) 100,000 adds to the cache at its 10 MiB budget, each evicting the
// oldest once it is full, beside std::unordered_map insert and erase of the same keys (goal: at
// most 2 times); (2) 500 thumbnails of 3000 x 2000 JPEGs (a few files written by cjpeg, warm in
// the page cache) decoded by the background decoder to 100 x 80, through the plug-ins' worker
// processes, beside a loop of libjpeg-turbo's DCT-scaled decode and one resample to the same box
// (goal: at most 1.3 times).
#include <benchmark/benchmark.h>
#include <jpeglib.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "BenchJpegs.h"
#include "CompareStrip/ThumbnailDecoder.h"
#include "Develop/Resample.h"
#include "ImageDocumentTesting/CodecPlugIns.h"
#include "ImageLib/DIBManager.h"
#include "ImageLib/FilterParams.h"
#include "PlugIns/PlugInManager.h"

namespace fs = std::filesystem;

namespace {

constexpr int kAdds = 100000;
constexpr int kThumbnails = 500, kFiles = 5;
constexpr int kWidth = 3000, kHeight = 2000;

std::vector<std::wstring> Keys() {
    std::vector<std::wstring> keys;
    keys.reserve(kAdds);
    for (int i = 0; i < kAdds; ++i) keys.push_back(L"/home/anna/Pictures/2026/" + std::to_wstring(i % 97) + L"/IMG_" +
                                                   std::to_wstring(i) + L".JPG");
    return keys;
}

// Thumbnails of 100 x 75 at 24 bits: 22,800 bytes, so that the budget holds about 460.
void BM_CacheAddWithEviction(benchmark::State& state) {
    InitDIBManager();
    const std::vector<std::wstring> keys = Keys();
    const CDIBPtr picture = GetDIBManager()->CreateDIB(100, 75, 24);
    for (auto _ : state) {
        ImageInfoCache cache;
        for (const std::wstring& key : keys) cache.Add(key, std::make_unique<ImageInfo>(picture, nullptr, nullptr));
        benchmark::DoNotOptimize(cache.GetTotal());
    }
    state.SetItemsProcessed(state.iterations() * kAdds);
}
BENCHMARK(BM_CacheAddWithEviction)->Unit(benchmark::kMillisecond);

// The peer: the same keys into a hash map of the same bound, the oldest erased once it is full.
void BM_UnorderedMapInsertErase(benchmark::State& state) {
    InitDIBManager();
    const std::vector<std::wstring> keys = Keys();
    const CDIBPtr picture = GetDIBManager()->CreateDIB(100, 75, 24);
    const size_t bound = ImageInfoCache::kDefaultBudget / size_t(picture->GetImageSize());
    for (auto _ : state) {
        std::unordered_map<std::wstring, std::unique_ptr<ImageInfo>> map;
        std::deque<const std::wstring*> order;
        for (const std::wstring& key : keys) {
            if (order.size() >= bound) {
                map.erase(*order.front());
                order.pop_front();
            }
            map.emplace(key, std::make_unique<ImageInfo>(picture, nullptr, nullptr));
            order.push_back(&key);
        }
        benchmark::DoNotOptimize(map.size());
    }
    state.SetItemsProcessed(state.iterations() * kAdds);
}
BENCHMARK(BM_UnorderedMapInsertErase)->Unit(benchmark::kMillisecond);

struct Files {
    bool ok = false;
    fs::path folder;
    std::vector<fs::path> paths;
    CPlugInManager plugIns;
    Files() {
        folder = fs::temp_directory_path() / ("thumbnail-bench-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        InitDIBManager();
        LoadCodecPlugIns(plugIns, (folder / "journal").string());
        for (int index = 0; index < kFiles; ++index) {
            paths.push_back(folder / ("p" + std::to_string(index) + ".jpg"));
            if (!WriteBenchJpeg(paths.back(), kWidth, kHeight, index)) return;
        }
        ok = true;
    }
    ~Files() {
        SetImagePlugInManager(nullptr);
        fs::remove_all(folder);
    }
};

Files& F() {
    static Files files;
    return files;
}

void BM_DecoderThumbnails(benchmark::State& state) {
    if (!F().ok) return state.SkipWithError("no cjpeg");
    for (auto _ : state) {
        std::mutex lock;
        std::condition_variable done;
        int received = 0, empty = 0;
        const auto target = std::make_shared<ThumbResultTarget>([&](std::unique_ptr<ImageInfo> result) {
            std::lock_guard held(lock);
            empty += result->thumbnail.IsNull();
            ++received;
            done.notify_all();
        });
        CMyImageDecoder decoder;
        for (int i = 0; i < kThumbnails; ++i) {
            ThumbDecodeRequest request;
            request.source = std::make_unique<Image>(F().paths[size_t(i % kFiles)].wstring().c_str());
            request.width = 100;
            request.height = 80;
            request.target = target;
            request.context = std::make_unique<ThumbRequestContext>(ThumbRequestContext{i, {}});
            decoder.Enqueue(std::move(request));
        }
        std::unique_lock held(lock);
        done.wait(held, [&] { return received == kThumbnails; });
        if (empty) return state.SkipWithError("a thumbnail did not decode");
    }
    state.SetItemsProcessed(state.iterations() * kThumbnails);
}
BENCHMARK(BM_DecoderThumbnails)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: libjpeg-turbo decodes at the largest DCT scale that still covers the box, then one
// resample to the box.
void BM_LibjpegScaledDecodeAndResample(benchmark::State& state) {
    if (!F().ok) return state.SkipWithError("no cjpeg");
    for (auto _ : state) {
        for (int i = 0; i < kThumbnails; ++i) {
            FILE* in = std::fopen(F().paths[size_t(i % kFiles)].c_str(), "rb");
            jpeg_decompress_struct jpeg{};
            jpeg_error_mgr errors{};
            jpeg.err = jpeg_std_error(&errors);
            jpeg_create_decompress(&jpeg);
            jpeg_stdio_src(&jpeg, in);
            jpeg_read_header(&jpeg, TRUE);
            jpeg.out_color_space = JCS_EXT_BGR;
            jpeg.scale_num = 1;
            jpeg.scale_denom = 8;
            while (jpeg.scale_denom > 1 && (jpeg.image_width / jpeg.scale_denom < 100 || jpeg.image_height / jpeg.scale_denom < 80))
                jpeg.scale_denom /= 2;
            jpeg_start_decompress(&jpeg);
            CDIBPtr page = GetDIBManager()->CreateDIB(int(jpeg.output_width), int(jpeg.output_height), 24);
            while (jpeg.output_scanline < jpeg.output_height) {
                JSAMPROW row = page->GetScanLine(page->MemoryRowOf(int(jpeg.output_scanline)));
                jpeg_read_scanlines(&jpeg, &row, 1);
            }
            jpeg_finish_decompress(&jpeg);
            jpeg_destroy_decompress(&jpeg);
            std::fclose(in);
            benchmark::DoNotOptimize(ReduceThumbnail(page, 100, 80));
        }
    }
    state.SetItemsProcessed(state.iterations() * kThumbnails);
}
BENCHMARK(BM_LibjpegScaledDecodeAndResample)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
