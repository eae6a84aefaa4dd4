// First-pass thumbnails of 100 camera-like JPEGs (24 megapixels, 4:2:0, EXIF orientation and a
// 160 x 120 EXIF thumbnail) on one scanner thread, beside vipsthumbnail at the same size on the
// same files with one worker thread. With embedded thumbnails off the scan takes the DCT-scaled
// path. Items per second are the figures to compare.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "Data/BrowseScanTask.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/ImageCache.h"
#include "Data/Thumbnails.h"
#include "ImageDocument/Image.h"
#include "ImageLib/DIBManager.h"
#include "BenchDecoders.h"
#include "PlugIns/PlugInManager.h"
#include "Registry/RegistryStore.h"
#include "Win/TextCodec.h"

namespace fs = std::filesystem;

namespace {

// The vips peer takes every IMG_*.jpg in the folder while its rate is worked out from this number,
// so the folder must be emptied after lowering it.
constexpr int kFiles = 100;

// The files, made once in the build tree: one camera-like picture, copied.
const fs::path& Pictures() {
    static const fs::path folder = [] {
        const fs::path path = fs::path(LUMVUE_BENCH_DATA) / "camera-100";
        fs::create_directories(path);
        const fs::path first = path / "IMG_0000.jpg";
        // The first file is built as made.jpg and takes its final name last, so this name stands
        // for a finished picture: a run stopped midway leaves it missing, and the next run starts
        // the picture again.
        if (!fs::exists(first)) {
            const fs::path made = path / "made.jpg", thumb = path / "thumb.jpg";
            // Joined with && because each command reads what the one before it wrote. The "!"
            // forces the exact size: a 3:2 picture fitted into 160x120 would otherwise come out as
            // 160x107. The "#" makes exiftool take 6 as the raw orientation value.
            std::system(("convert -size 6000x4000 plasma:fractal -seed 7 -sampling-factor 2x2 -quality 90 '" +
                         made.string() + "' && convert '" + made.string() + "' -resize 160x120! '" + thumb.string() +
                         "' && exiftool -q -overwrite_original -Orientation#=6 -Model=Bench '-ThumbnailImage<=" +
                         thumb.string() + "' '" + made.string() + "'")
                            .c_str());
            fs::rename(made, first);
            fs::remove(thumb);
        }
        for (int i = 1; i < kFiles; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "IMG_%04d.jpg", i);
            if (!fs::exists(path / name)) fs::copy_file(first, path / name);
        }
        return path;
    }();
    return folder;
}

void FirstPass(benchmark::State& state, bool embedded) {
    // Static, so the embedded and the DCT-scaled benchmark share one set.
    static BenchDecoders decoders("lumvue-thumb-bench");
    const fs::path folder = Pictures();
    CDataManager data;
    data.SetImageTest([](const std::wstring&) { return true; });
    CDirRefTable items;
    for (int i = 0; i < kFiles; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "IMG_%04d.jpg", i);
        // The entries are looked up before the timed loop, so that work stays out of the figures.
        items.Add(data.GetDirEntry(win::Utf8ToWide((folder / name).string())));
    }
    CImageCache cache(&data);
    cache.SetBudget(160, 120, true);
    CScanParam scan;
    scan.thumbWidth = 160;
    scan.thumbHeight = 120;
    scan.thumbnailsShown = 1;
    scan.useEmbeddedThumbnails = embedded ? 1 : 0;
    scan.imageCache = &cache;
    CScanThreadParam param(scan, CBrowseScanTask::Create(&data, nullptr, 0, nullptr), &data);
    for (auto _ : state) {
        for (int32_t i = 0; i < items.GetCount(); ++i) FirstThumbnail(param, items.GetAt(i), true);
        // Emptied inside the timed loop, so each pass starts without the thumbnails of the last
        // one; the clearing counts as part of the pass.
        cache.RemoveAll();
    }
    // Three iterations over 100 files give 300 items.
    state.SetItemsProcessed(state.iterations() * kFiles);
}
void BM_FirstPassEmbedded(benchmark::State& state) { FirstPass(state, true); }
void BM_FirstPassDctScaled(benchmark::State& state) { FirstPass(state, false); }
// Wall time is used for all three benchmarks because the vips work runs in a child process, whose
// CPU time would not be counted here.
BENCHMARK(BM_FirstPassEmbedded)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_FirstPassDctScaled)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The peer: one vipsthumbnail process over the same files, one worker thread.
void BM_VipsThumbnail(benchmark::State& state) {
    const fs::path folder = Pictures();
    const fs::path out = fs::temp_directory_path() / "lumvue-thumb-bench-vips";
    fs::create_directories(out);
    // The glob stands outside the quotes so that the shell expands it; vipsthumbnail replaces %s
    // with the base name of each input.
    const std::string command = "VIPS_CONCURRENCY=1 vipsthumbnail --size 160x120 -o '" + out.string() +
                                "/%s.jpg' '" + folder.string() + "'/IMG_*.jpg";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) state.SkipWithError("vipsthumbnail failed");
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
    fs::remove_all(out);
}
BENCHMARK(BM_VipsThumbnail)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
