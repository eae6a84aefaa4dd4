// A frame's full scan beside nftw collecting the same files, and the decode of a large JPEG into
// the picture area beside djpeg's 1/8 decode and a scale to that box.
#include <benchmark/benchmark.h>
#include <ftw.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FramoriaWindows/FrameSlides.h"
#include "ImageLib/DIBManager.h"
#include "PlugIns/WorkerPool.h"
#include "ThemeDecoding.h"
#include "Win/TextCodec.h"

namespace fs = std::filesystem;

namespace {

// A fixed picture area for the decode.
class BoxHost : public framoria::IFrameSlidesHost {
public:
    void StartTimer(UINT, UINT) override {}
    void StopTimer(UINT) override {}
    bool IsTimerRunning(UINT) const override { return false; }
    int GetSlideDuration() const override { return 10; }
    bool HasPlayPauseButtons() const override { return false; }
    void ShowPlayButton(bool) override {}
    void RenderAutomatic() override {}
    // A 6000 x 4000 picture is limited by the width here: 600 across gives 400 down, within the
    // 440 available.
    RECT GetPictureRect() const override { return {0, 0, 600, 440}; }
    void Bell() override {}
    void RunOnUiThread(std::function<void()>) override {}
};

// The fixture (some 140 MB) goes with the process that made it.
struct RemovedAtExit {
    fs::path dir;
    ~RemovedAtExit() {
        // The error_code overload reports a failed removal without throwing; an exception leaving
        // this destructor would end the process.
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
};

// Built on the first call and shared by the benchmarks, which call it ahead of their timed loops
// so that making the files is not measured.
const fs::path& Root() {
    static const fs::path root = [] {
        const fs::path dir = fs::temp_directory_path() / ("framoria-slides-bench-" + std::to_string(::getpid()));
        // Static objects go in reverse order of construction: declared before `decoding`, this one
        // removes the folder only after the decoding, whose setup folder lies inside it, is
        // destroyed. It holds its own copy of the path because `root` is gone by then.
        static RemovedAtExit removed{dir};
        static framoria::testing::ThemeDecoding decoding;
        if (!decoding.Start(dir / "setup")) std::abort();
        // 100 folders of 100 empty files make the 10000 entries that both scan benchmarks check
        // for.
        for (int folder = 0; folder < 100; ++folder) {
            fs::create_directories(dir / "scan" / std::to_string(folder));
            for (int i = 0; i < 100; ++i)
                std::ofstream(dir / "scan" / std::to_string(folder) / ("p" + std::to_string(i) + ".jpg"));
        }
        const std::string d = dir.string();
        // The && makes a failure of either tool a non-zero status, so no benchmark runs on a
        // missing JPEG.
        if (std::system(("convert -size 6000x4000 gradient:'#204080-#e0a040' " + d + "/large.ppm && cjpeg -quality 90 " +
                         d + "/large.ppm > " + d + "/large.jpg").c_str()) != 0)
            std::abort();
        return dir;
    }();
    return root;
}

void BM_FrameFullScan(benchmark::State& state) {
    const std::wstring folder = win::Utf8ToWide((Root() / "scan").string());
    for (auto _ : state) {
        // A new object for each pass, so no pass starts from the list of the one before.
        framoria::CFrameSlides slides;
        slides.ScanFolder(folder, TRUE, -1, FALSE);
        if (slides.GetList(TRUE).size() != 10000) state.SkipWithError("count");
    }
}
BENCHMARK(BM_FrameFullScan)->Unit(benchmark::kMillisecond);

// nftw hands its callback no user pointer, so the vector to fill is reached through this global.
// It points at a local of the current pass and is set again before each walk.
std::vector<std::string>* g_collected = nullptr;
int Collect(const char* path, const struct stat*, int type, struct FTW*) {
    // Directories are visited too but not collected, which keeps the count at the files alone;
    // returning 0 lets the walk go on.
    if (type == FTW_F) g_collected->push_back(path);
    return 0;
}

void BM_NftwCollect(benchmark::State& state) {
    const std::string folder = (Root() / "scan").string();
    for (auto _ : state) {
        std::vector<std::string> collected;
        g_collected = &collected;
        ::nftw(folder.c_str(), Collect, 32, FTW_PHYS);
        if (collected.size() != 10000) state.SkipWithError("count");
    }
}
BENCHMARK(BM_NftwCollect)->Unit(benchmark::kMillisecond);

void BM_FrameLoadLargeJpeg(benchmark::State& state) {
    const std::wstring path = win::Utf8ToWide((Root() / "large.jpg").string());
    BoxHost host;
    // The host is declared first so that it outlives the slides holding its address.
    framoria::CFrameSlides slides(&host);
    // The counter runs for the whole process, so its value before the loop is subtracted
    // afterwards: 30 more requests over 10 passes would be reported as 3 per picture.
    const uint64_t requests = PlugInWorker::RequestsSent();
    for (auto _ : state) {
        // The width check shows that the picture was fitted to the host's area and not kept at its
        // full 6000 pixels.
        if (!slides.LoadImage(path) || slides.GetCurrentImage()->GetWidth() != 600) state.SkipWithError("load");
    }
    state.counters["round_trips_per_picture"] =
        double(PlugInWorker::RequestsSent() - requests) / double(state.iterations());
}
BENCHMARK(BM_FrameLoadLargeJpeg)->Unit(benchmark::kMillisecond);

// djpeg's own 1/8 decode (750 x 500), then an area average into 600 x 400 (the box's fit).
void BM_DjpegEighthAndScale(benchmark::State& state) {
    const std::string command = "djpeg -scale 1/8 " + (Root() / "large.jpg").string();
    for (auto _ : state) {
        FILE* pipe = ::popen(command.c_str(), "r");
        int width = 0, height = 0, maximum = 0;
        if (!pipe || std::fscanf(pipe, "P6 %d %d %d", &width, &height, &maximum) != 3) {
            state.SkipWithError("djpeg");
            break;
        }
        // The header ends with a single whitespace byte after the maximum, which fscanf leaves
        // unread; left in place, it would shift every sample by one byte.
        std::fgetc(pipe);
        std::vector<uint8_t> rgb(size_t(width) * size_t(height) * 3);
        const size_t got = std::fread(rgb.data(), 1, rgb.size(), pipe);
        ::pclose(pipe);
        if (got != rgb.size()) state.SkipWithError("djpeg");
        // For 750 x 500 the height is 500 * 600 / 750 = 400.
        const int outWidth = 600, outHeight = height * 600 / width;
        std::vector<uint8_t> out(size_t(outWidth) * size_t(outHeight) * 3);
        for (int y = 0; y < outHeight; ++y) {
            // Each output row averages the source rows from y0 up to but not including y1. With
            // 500 rows into 400, row 1 takes only source row 1, while row 3 takes rows 3 and 4.
            // The max keeps at least one row in the box, so the division below never meets zero,
            // even when enlarging.
            const int y0 = y * height / outHeight, y1 = std::max(y0 + 1, (y + 1) * height / outHeight);
            for (int x = 0; x < outWidth; ++x) {
                const int x0 = x * width / outWidth, x1 = std::max(x0 + 1, (x + 1) * width / outWidth);
                for (int c = 0; c < 3; ++c) {
                    int sum = 0;
                    for (int sy = y0; sy < y1; ++sy)
                        for (int sx = x0; sx < x1; ++sx) sum += rgb[(size_t(sy) * size_t(width) + size_t(sx)) * 3 + size_t(c)];
                    out[(size_t(y) * outWidth + size_t(x)) * 3 + size_t(c)] = uint8_t(sum / ((y1 - y0) * (x1 - x0)));
                }
            }
        }
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_DjpegEighthAndScale)->Unit(benchmark::kMillisecond);

}  // namespace
