// The batch engine over photo-sized files: 24-megapixel JPEGs (made once per run by our encoder,
// gradients with noise) resized to 1600 pixels on the long side, sharpened and saved as JPEG at
// quality 90. The peers run in the same process's run on the same files and processors:
// `vips thumbnail` then `vips sharpen` per file through `xargs -P $(nproc)`, and ImageMagick's
// `mogrify` over the whole set. Counters give images per second and the ratio to the faster peer.
//
// LUMVUE_BENCH_FILES sets the number of files (200 unless set).
//
// The fit: the same files fitted into 1600 × 1600 and saved as JPEG, nothing else, with the
// plug-ins in worker processes (the program's default) and in the process, beside `vipsthumbnail`
// in one process per processor and in one process over the whole set.
//
// The preview rerun: with only the highlighted (last) operation changed, a preview starts from
// the kept image before it; the counter gives the speed-up over a cold preview.
//
// The batch page's preview renderer on the first of those files, its view 1000 × 667 and its
// chain resize to 1600 pixels, sharpness and a text overlay on the final row: a refresh after a
// slider change (the decoded source kept), beside `vipsthumbnail --size 1000` and `vips sharpen`
// of the file; and the first preview of the file (decoded at a reduced scale), beside
// `vipsthumbnail` of the file to 1000 pixels.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>

#include "BatchEngine/BatchEngine.h"
#include "BatchEngine/BatchPreviewRenderer.h"
#include "BatchProfileSet/BatchProfile.h"
#include "CodecPlugIns.h"
#include "Data/DataManager.h"
#include "Effects/RegisterBlurFilters.h"
#include "ImageLib/DIBManager.h"
#include "ImageLib/RowThreads.h"
#include "ImageSaving/ImageSaver.h"
#include "PlugInABI/PlugInCommon.h"
#include "PlugIns/PlugInManager.h"
#include "PlugIns/WorkerPool.h"
#include "ProfileSetFixture.h"
#include "Win/TextCodec.h"

namespace fs = std::filesystem;
using profiletest::Quote;

namespace {

constexpr uint32_t kJpeg = PI_FORMAT_ID('J', 'P', 'G', 0);
constexpr int kWidth = 6000, kHeight = 4000;

class QuietSink : public IBatchEngineSink {
public:
    void OnEngineNotification(CBatchEngineCallbackParam) override {}
};

int FileCount() {
    const char* text = std::getenv("LUMVUE_BENCH_FILES");
    const int count = text ? std::atoi(text) : 200;
    return count > 0 ? count : 200;
}

double Seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

bool Run(const std::string& command) { return std::system(command.c_str()) == 0; }

// A photo-sized picture: two crossing gradients, a soft seed-dependent tint and grain.
CDIBPtr MakePhoto(uint32_t seed) {
    CDIBPtr picture = GetDIBManager()->CreateDIB(kWidth, kHeight, 24);
    if (picture.IsNull()) return picture;
    ForEachRow(kHeight, true, [&](int y, bool) {
        std::minstd_rand noise(seed * 7919u + uint32_t(y));
        uint8_t* line = picture->GetScanLine(y);
        for (int x = 0; x < kWidth; ++x) {
            const int grain = int(noise() % 25) - 12;
            const int b = 40 + 160 * x / kWidth + int(seed % 30), g = 30 + 180 * y / kHeight,
                      r = 200 - 150 * (x + y) / (kWidth + kHeight);
            line[3 * x] = uint8_t(std::clamp(b + grain, 0, 255));
            line[3 * x + 1] = uint8_t(std::clamp(g + grain, 0, 255));
            line[3 * x + 2] = uint8_t(std::clamp(r + grain, 0, 255));
        }
        return true;
    });
    return picture;
}

struct Photos {
    struct Resources {
        Resources() {
            profiletest::UseProgramResources();
            RegisterBlurFilters();
        }
    } resources;

    Photos() : count(FileCount()) {
        std::string pattern = (fs::temp_directory_path() / "lumvue-engine-bench-XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
        fs::create_directories(folder / "in");
        // Made side by side, a few at a time: each picture is 72 MB before it is encoded.
        std::atomic<int> next{0};
        std::vector<std::thread> makers;
        for (int k = 0; k < std::min(8, Processors()); ++k)
            makers.emplace_back([&] {
                for (int i; (i = next++) < count;) {
                    const fs::path path = folder / "in" / ("photo" + std::to_string(1000 + i) + ".jpg");
                    if (EncodeDIB(MakePhoto(uint32_t(i)), kJpeg, nullptr, win::Utf8ToWide(path.string()).c_str(),
                                  nullptr, nullptr) == 0)
                        ++made;
                }
            });
        for (std::thread& maker : makers) maker.join();
        for (const auto& entry : fs::directory_iterator(folder / "in")) inputs.push_back(entry.path());
        std::sort(inputs.begin(), inputs.end());
    }
    ~Photos() {
        std::error_code error;
        fs::remove_all(folder, error);
    }
    // An empty output folder of this name.
    fs::path Output(const std::string& name) const {
        const fs::path path = folder / name;
        std::error_code error;
        fs::remove_all(path, error);
        fs::create_directories(path);
        return path;
    }

    int count;
    std::atomic<int> made{0};
    fs::path folder;
    std::vector<fs::path> inputs;
};

Photos& Fixture() {
    static Photos photos;
    return photos;
}

// The peers, each once per run: images per second.
double VipsRate(Photos& p) {
    static const double rate = [&] {
        const fs::path out = p.Output("vips");
        const std::string command = "cd " + Quote(p.folder / "in") + " && ls | xargs -P $(nproc) -I{} sh -c " +
                                    "'vips thumbnail {} " + Quote(out) + "/{}.v 1600 && vips sharpen " + Quote(out) +
                                    "/{}.v " + Quote(out) + "/{}[Q=90] && rm " + Quote(out) + "/{}.v'";
        bool ok = true;
        const double seconds = Seconds([&] { ok = Run(command); });
        return ok ? p.inputs.size() / seconds : 0.0;
    }();
    return rate;
}

double MagickRate(Photos& p) {
    static const double rate = [&] {
        const fs::path out = p.Output("magick");
        const std::string command = "mogrify -path " + Quote(out) + " -resize 1600x1600 -sharpen 0x1 -quality 90 " +
                                    Quote(p.folder / "in") + "/*.jpg";
        bool ok = true;
        const double seconds = Seconds([&] { ok = Run(command); });
        return ok ? p.inputs.size() / seconds : 0.0;
    }();
    return rate;
}

// The resize of the runs and previews: the picture fitted into 1600 × 1600.
void FitInto1600(CBatchProfile& profile) {
    CBatchProResize& resize = profile.GetResize();
    resize.SetEnabled(1);
    resize.SetType(CBatchProResize::kPixelDimensions);
    resize.SetPixelWidth(1600);
    resize.SetPixelHeight(1600);
    resize.SetFit(CBatchProResize::kFitWidthAndHeight);
}

// The photos fitted into 1600 × 1600 (and sharpened when asked) and saved as JPEG, replacing what
// a run before wrote.
struct FitRun {
    FitRun(Photos& photos, bool sharpen) : p(photos) {
        FitInto1600(profile);
        if (sharpen) profile.GetSharpness().SetEnabled(1);
        CBatchOutputOption& option = profile.GetOutputOption();
        option.SetDestinationOption(CBatchOutputOption::kSpecificFolder);
        option.SetOutputExistOption(CBatchOutputOption::kExistReplace);
        option.SetFormat(kJpeg);
        engine.SetProfile(&profile);
        for (const fs::path& input : p.inputs) engine.AddFile(data.GetDirEntry(win::Utf8ToWide(input.string())));
    }
    // Seconds of one run into the empty output folder `name`.
    double Once(const std::string& name) {
        profile.GetOutputOption().SetSpecificFolder(win::Utf8ToWide(p.Output(name).string()));
        return Seconds([&] {
            engine.Invoke(CBatchEngine::kStartBatch, &sink);
            engine.Wait();
        });
    }
    Photos& p;
    CDataManager data;
    CBatchProfile profile;
    CBatchEngine engine{nullptr, &data};
    QuietSink sink;
};

void BM_BatchResizeSharpenSave(benchmark::State& state) {
    Photos& p = Fixture();
    if (p.made != p.count) {
        state.SkipWithError("the photos could not be made");
        return;
    }
    FitRun run(p, true);
    double seconds = 0;
    for (auto _ : state) seconds += run.Once("ours");
    const double ours = double(p.inputs.size()) * double(state.iterations()) / seconds;
    const double vips = VipsRate(p), magick = MagickRate(p);
    state.counters["images_per_s"] = ours;
    state.counters["vips_images_per_s"] = vips;
    state.counters["magick_images_per_s"] = magick;
    state.counters["ratio_to_faster_peer"] = std::max(vips, magick) > 0 ? ours / std::max(vips, magick) : 0;
}
BENCHMARK(BM_BatchResizeSharpenSave)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(2);

// `vipsthumbnail` to 1600 pixels over the set, in `processes` processes: seconds of the run.
double VipsThumbnailSeconds(Photos& p, int processes) {
    const fs::path out = p.Output("vipsthumbnail-" + std::to_string(processes));
    const std::string command = "cd " + Quote(p.folder / "in") + " && ls | xargs -P " + std::to_string(processes) +
                                " -n " + std::to_string((p.inputs.size() + processes - 1) / processes) +
                                " vipsthumbnail --size 1600 -o " + Quote(out) + "/%s.jpg";
    bool ok = true;
    const double seconds = Seconds([&] { ok = Run(command); });
    return ok ? seconds : 0.0;
}

// Fitted into 1600 × 1600 and saved; argument 1 runs the plug-ins in worker processes. The
// engine's runs and the peer's take turns, and each side's best run counts.
void BM_BatchFit1600(benchmark::State& state) {
    Photos& p = Fixture();
    if (p.made != p.count) {
        state.SkipWithError("the photos could not be made");
        return;
    }
    CPlugInManager& plugIns = CodecPlugIns();
    const bool isolated = state.range(0) != 0;
    plugIns.SetHandleExceptions(isolated);
    if (isolated && !plugIns.GetWorkerPool()) {
        plugIns.SetHandleExceptions(false);
        state.SkipWithError("no worker program");
        return;
    }
    FitRun run(p, false);
    const int processors = Processors();
    const uint64_t requestsBefore = PlugInWorker::RequestsSent();
    double best = 1e9, bestParallel = 1e9, bestOne = 1e9;
    for (auto _ : state) {
        best = std::min(best, run.Once("fit"));
        state.PauseTiming();
        if (const double s = VipsThumbnailSeconds(p, processors); s > 0) bestParallel = std::min(bestParallel, s);
        state.ResumeTiming();
    }
    bestOne = VipsThumbnailSeconds(p, 1);
    if (isolated) {
        plugIns.GetWorkerPool()->RetireAll();
        state.counters["requests_per_file"] =
            double(PlugInWorker::RequestsSent() - requestsBefore) / double(p.inputs.size() * state.iterations());
    }
    plugIns.SetHandleExceptions(false);
    state.counters["ours_s"] = best;
    state.counters["vipsthumbnail_P_s"] = bestParallel;
    state.counters["vipsthumbnail_1_s"] = bestOne;
    state.counters["ratio_to_P"] = bestParallel / best;
    state.counters["ratio_to_1"] = bestOne / best;
    state.counters["processes"] = processors;
}
BENCHMARK(BM_BatchFit1600)->ArgName("workers")->Arg(1)->Arg(0)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);

// A preview of three operations on a 24-megapixel picture, the last highlighted.
struct Preview {
    Preview() {
        profile.GetExposure().SetEnabled(1);
        profile.GetNoiseRemoval().SetEnabled(1);
        profile.GetNoiseRemoval().SetOption(CBatchNoiseRemoval::kHybrid);
        profile.GetVignette().SetEnabled(1);
        engine.SetProfile(&profile);
        engine.SetHighlightedOperation(CBatchProfile::kVignette);
        if (!photos.inputs.empty())
            loaded = !engine.LoadInputImage(data.GetDirEntry(win::Utf8ToWide(photos.inputs[0].string()))).IsNull();
    }
    double Once() {
        return Seconds([&] {
            engine.Invoke(CBatchEngine::kStartPreview, &sink);
            engine.Wait();
        });
    }
    Photos& photos = Fixture();  // first: the operation set needs the program's texts
    CDataManager data;
    CBatchProfile profile;
    CBatchEngine engine{nullptr, &data};
    QuietSink sink;
    bool loaded = false;
};

void BM_PreviewRerun(benchmark::State& state) {
    Preview preview;
    if (!preview.loaded) {
        state.SkipWithError("the picture could not be loaded");
        return;
    }
    // Cold: an earlier operation's settings change each time, so everything runs.
    double cold = 0;
    constexpr int kColdRuns = 3;
    for (int k = 0; k < kColdRuns; ++k) {
        preview.profile.GetNoiseRemoval().SetAmount(10 + k);
        cold += preview.Once();
    }
    cold /= kColdRuns;
    if (preview.engine.GetFinalImage().IsNull()) {
        state.SkipWithError("the preview made no picture");
        return;
    }
    double warm = 0;
    int runs = 0;
    for (auto _ : state) {
        preview.profile.GetVignette().SetTransition(20 + runs % 50);
        warm += preview.Once();
        ++runs;
    }
    state.counters["cold_ms"] = 1000 * cold;
    state.counters["rerun_ms"] = 1000 * warm / runs;
    state.counters["speedup_vs_cold"] = warm > 0 ? cold / (warm / runs) : 0;
}
BENCHMARK(BM_PreviewRerun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Waits for each render the renderer ends.
class EndedSink : public IBatchPreviewSink {
public:
    void OnPreviewEvent(BatchPreviewEvent event) override {
        if (event.kind != BatchPreviewEvent::kRenderEnded) return;
        std::lock_guard lock(m_lock);
        ++m_ended;
        completed = event.completed;
        m_changed.notify_all();
    }
    void WaitFor(int count) {
        std::unique_lock lock(m_lock);
        m_changed.wait(lock, [&] { return m_ended >= count; });
    }
    int Ended() {
        std::lock_guard lock(m_lock);
        return m_ended;
    }
    bool completed = false;

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    int m_ended = 0;
};

struct PagePreview {
    PagePreview() {
        FitInto1600(profile);
        profile.GetSharpness().SetEnabled(1);
        profile.GetTextOverlay().SetEnabled(1);
        profile.GetTextOverlay().GetText().SetText(L"Lumvue preview");
        renderer.SetProfile(&profile);
        renderer.SetHasFiles(true);
        renderer.SetView(SIZE{1000, 667}, POINT{0, 0}, 100);
        renderer.SelectRow(CBatchPreviewRenderer::kFinalRow);
        if (!photos.inputs.empty()) item = data.GetDirEntry(win::Utf8ToWide(photos.inputs[0].string()));
    }
    // One render from the request to its end.
    double Render(const std::function<void()>& request) {
        return Seconds([&] {
            const int ended = sink.Ended();
            request();
            if (renderer.OnTimer(CBatchPreviewRenderer::kStartTimer)) sink.WaitFor(ended + 1);
        });
    }
    Photos& photos = Fixture();
    CDataManager data;
    CBatchProfile profile;
    CBatchEngine engine{nullptr, &data};
    EndedSink sink;
    CBatchPreviewRenderer renderer{engine, &sink, nullptr};
    DirEntryRefCountPtr item;
};

// The peer of the file once, in milliseconds: `vipsthumbnail` to 1000 pixels, and with a sharpen.
double VipsThumbnailMs(const fs::path& input, bool sharpen) {
    const fs::path out = Fixture().Output(sharpen ? "vips-preview-sharpened" : "vips-preview");
    std::string command = "vipsthumbnail --size 1000 -o " + Quote(out / "t.v") + " " + Quote(input);
    if (sharpen) command += " && vips sharpen " + Quote(out / "t.v") + " " + Quote(out / "s.v");
    double best = 1e9;
    for (int k = 0; k < 3; ++k) best = std::min(best, Seconds([&] { Run(command); }));
    return 1000 * best;
}

void BM_PreviewRefreshAfterSlider(benchmark::State& state) {
    PagePreview preview;
    if (preview.item.IsNull()) {
        state.SkipWithError("no picture");
        return;
    }
    preview.Render([&] { preview.renderer.SetPreviewItem(preview.item); });
    if (!preview.sink.completed) {
        state.SkipWithError("the first preview did not complete");
        return;
    }
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        // A sharpness slider step: the final range runs again on the kept input.
        preview.profile.GetSharpness().SetAmount(40 + runs % 40);
        total += preview.Render([&] { preview.renderer.RequestRender(0, 0, 0, 1); });
        ++runs;
    }
    const double peer = VipsThumbnailMs(preview.photos.inputs[0], true);
    state.counters["refresh_ms"] = 1000 * total / runs;
    state.counters["vips_thumbnail_sharpen_ms"] = peer;
    state.counters["goal_80ms_met"] = 1000 * total / runs <= 80 ? 1 : 0;
}
BENCHMARK(BM_PreviewRefreshAfterSlider)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_FirstPreviewOfANewFile(benchmark::State& state) {
    PagePreview preview;
    if (preview.item.IsNull()) {
        state.SkipWithError("no picture");
        return;
    }
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        // Another file each time as far as the renderer knows: the source is decoded again.
        preview.renderer.SetPreviewItem({});
        total += preview.Render([&] { preview.renderer.SetPreviewItem(preview.item); });
        ++runs;
    }
    const double peer = VipsThumbnailMs(preview.photos.inputs[0], false);
    state.counters["first_preview_ms"] = 1000 * total / runs;
    state.counters["vipsthumbnail_ms"] = peer;
    state.counters["ratio_to_vipsthumbnail"] = peer > 0 ? (1000 * total / runs) / peer : 0;
}
BENCHMARK(BM_FirstPreviewOfANewFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
