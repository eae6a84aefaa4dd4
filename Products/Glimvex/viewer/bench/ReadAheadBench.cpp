// A read-ahead decode of a 24-megapixel JPEG at the display's size, from the request to the
// stored picture, beside djpeg -scale 1/4 of the same file to a PPM in memory.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "Foundation/ThreadLib.h"
#include "GlimvexApp/StartSteps.h"
#include "GlimvexApp/ViewerSettings.h"
#include "GlimvexViewer/ReadAheadCache.h"
#include "ImageDocument/Image.h"
#include "ImageLib/DIBManager.h"
#include "PlugIns/PlugInManager.h"
#include "Registry/RegistryStore.h"
#include "../tests/ViewTableFake.h"
#include "Win/TextCodec.h"

namespace fs = std::filesystem;
using namespace glimvex;
using glimvex::testing::FakeView;

namespace {

// Times a read-ahead decode through CRACBImageCachingManager against a djpeg process reading the
// same generated file. Photos makes the pictures and sets up the process-wide state once, and
// ThePhotos() hands that one instance to both benchmarks. The decode side puts two entries in a
// fake view, requests them and polls until the cache is idle; the djpeg side reads the output
// through a pipe into a buffer.
struct Photos {
    fs::path root = fs::temp_directory_path() / ("glimvex-readahead-bench-" + std::to_string(::getpid()));
    CPlugInManager manager;

    Photos() {
        fs::remove_all(root);
        fs::create_directories(root / "reg");
        ::setenv("LUMVUE_REGISTRY_DIR", (root / "reg").c_str(), 1);
        const std::string d = root.string();
        // 6000 x 4000 is 24 million pixels. The commands are joined with &&, so each runs only if
        // the one before it succeeded.
        std::system(("convert -size 6000x4000 gradient:'#3060a0'-'#e0a040' -swirl 200 " + d + "/big.ppm && cjpeg -quality 90 " +
                     d + "/big.ppm > " + d + "/big.jpg && convert -size 64x48 xc:gray " + d + "/small.jpg")
                        .c_str());
        InitDIBManager();
        LoadStandardPlugIns(manager, nullptr, ViewerTexts{L"Vyk Systems", L"Glimvex", L"Glimvex", L"3.0"});
        SetImagePlugInManager(&manager);
        ThreadLib::Init(31, 0);
        ViewerSettings::Instance().ReadAhead = true;
        ViewerSettings::Instance().AutoFitWindow = 1;
    }
    ~Photos() {
        // The threads stop before the plug-ins and the DIB manager are shut down.
        ThreadLib::Shutdown();
        SetImagePlugInManager(nullptr);
        manager.Shutdown();
        ShutdownDIBManager();
        registry::CloseHives();
        fs::remove_all(root);
    }
    std::wstring PathOf(const char* name) const { return win::Utf8ToWide((root / name).string()); }
};

Photos& ThePhotos() {
    static Photos photos;
    return photos;
}

void BM_ReadAheadDecode(benchmark::State& state) {
    Photos& photos = ThePhotos();
    FakeView view;
    view.AddEntry(photos.PathOf("small.jpg"));
    view.AddEntry(photos.PathOf("big.jpg"));
    for (auto _ : state) {
        // A new cache for each pass; its destructor runs at the end of the loop body, after timing
        // has resumed, and so is counted.
        CRACBImageCachingManager cache(view);
        cache.ReadAhead(0, 2, 0, false);
        while (cache.IsBusy()) std::this_thread::sleep_for(std::chrono::microseconds(100));
        state.PauseTiming();
        {
            // Entries may be read only under the view's lock. The block gives it up before the
            // release below.
            std::lock_guard lock(view.lock);
            // Entry 1 is big.jpg. Without this test a pass that decoded nothing would count as a
            // very fast one.
            if (!view.entries.GetAt(1)->GetImage()->IsPageDecoded(-1)) state.SkipWithError("nothing stored");
        }
        // The view outlives the pass, so the picture is dropped here to make the next pass decode
        // again.
        ReleaseCachedImage(view, 1);
        state.ResumeTiming();
    }
}
// Wall-clock time, because this thread mostly sleeps while it waits; the same holds for the djpeg
// child process below.
BENCHMARK(BM_ReadAheadDecode)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DjpegQuarter(benchmark::State& state) {
    const std::string command = "djpeg -scale 1/4 " + (ThePhotos().root / "big.jpg").string();
    // 64 MiB, allocated once outside the timed loop and far more than the roughly 4.5 MB expected.
    std::vector<char> ppm(64 << 20);
    for (auto _ : state) {
        // Starting the shell and djpeg is part of every pass.
        FILE* pipe = ::popen(command.c_str(), "r");
        size_t total = 0, got = 0;
        while ((got = std::fread(ppm.data() + total, 1, ppm.size() - total, pipe)) > 0) total += got;
        ::pclose(pipe);
        // A quarter of 6000 x 4000 is 1500 x 1000, at three bytes a pixel 4,500,000 bytes; the PPM
        // header comes on top, so complete output always passes.
        if (total < 1500 * 1000 * 3) state.SkipWithError("short output");
        benchmark::DoNotOptimize(ppm.data());
    }
}
BENCHMARK(BM_DjpegQuarter)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
