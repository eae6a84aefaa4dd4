// Loading a styled slider channel from a warm cache beside loading the plain resource bitmap: a
// dialog with twenty sliders opens with them, so a warm load should stay within 2 ms.
#include "Controls/ResourceReaders.h"
#include "Controls/sliders/SliderBitmaps.h"
#include "ImageLib/DIBManager.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Built once, on the first call from either benchmark, so the setup cost stays outside both timed
// loops.
const ResourceModule& Module() {
    static const ResourceModule module = [] {
        // A writable array, because mkdtemp replaces the X characters in place.
        char folder[] = "/tmp/slider-bench-XXXXXX";
        if (const char* made = mkdtemp(folder))
            setenv("XDG_CACHE_HOME", made, 1);
        // Has to run before GetDIBManager() is used to create the channel below.
        InitDIBManager();
        ResourceModule m;
        CDIBPtr channel = GetDIBManager()->CreateDIB(170, 24, 32);
        // Red follows x up to 169 and green reaches 23 * 10 = 230, so neither cast to a byte
        // wraps.
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 170; ++x) channel->SetPixelRGB(x, y, RGB(uint8_t(x), uint8_t(y * 10), 200));
        m.SetResource(ResourceModule::Kind::Bitmap, 3602, BitmapFileBytes(*channel));
        return m;
    }();
    return module;
}

void BM_PlainResourceBitmap(benchmark::State& state) {
    const ResourceModule& module = Module();
    for (auto _ : state) benchmark::DoNotOptimize(LoadBitmapResource(&module, 3602));
}
BENCHMARK(BM_PlainResourceBitmap)->Unit(benchmark::kMicrosecond);

void BM_StyledChannelWarmCache(benchmark::State& state) {
    const ResourceModule& module = Module();
    StyledBitmap warm;
    // Untimed load with the same id and style arguments as the loop, so that the cost of a first
    // load is not measured; a failure skips the benchmark.
    if (!LoadStyledBitmap(&module, 3602, {2, 0xF0F0F0}, warm))
        return state.SkipWithError("no cache");
    for (auto _ : state) {
        // A fresh result on each pass, so its construction and release are timed too.
        StyledBitmap styled;
        benchmark::DoNotOptimize(LoadStyledBitmap(&module, 3602, {2, 0xF0F0F0}, styled));
    }
    std::error_code error;
    std::filesystem::remove_all(SliderCacheFolder().parent_path().parent_path().parent_path().parent_path(), error);
}
BENCHMARK(BM_StyledChannelWarmCache)->Unit(benchmark::kMicrosecond);

}  // namespace
