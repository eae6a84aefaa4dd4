// The document's decodes of a 24-megapixel JPEG beside the libraries measured in the same run:
// libjpeg-turbo's tjDecompress2 into a fresh zeroed buffer (full decode) and libvips'
// vips_thumbnail (160-pixel thumbnail); and a progressive decode at fit size on a loader thread
// beside the one-shot decode at the same size; and the whole picture decoded progressively by the
// image views' loader thread with their pacing, beside the one-shot full decode.
#include <benchmark/benchmark.h>
#include <turbojpeg.h>
#include <vips/vips.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "ImageDocument/Image.h"
#include "ImageViewCore/DecodeLoader.h"
#include "ImageLib/DIBManager.h"
#include "PlugIns/PlugInKinds.h"
#include "PlugIns/PlugInManager.h"
#include "Registry/RegistryStore.h"
#include "Win/TextCodec.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 6000, kHeight = 4000;

struct Setup {
    CPlugInManager manager;
    fs::path jpeg;
    std::vector<uint8_t> bytes;

    Setup() {
        char folder[] = "/tmp/lumvue-docbench-XXXXXX";
        if (::mkdtemp(folder)) ::setenv("LUMVUE_REGISTRY_DIR", folder, 1);
        InitDIBManager();
        PlugInHostInfo host;
        host.maker = L"Vyk Systems";
        host.product = L"Lumvue Bench";
        host.defaultFolders = false;
        host.journalFolder = std::string(folder) + "/journal";
        manager.Init(host, 1);
        // Decoding in this process, so that its processor time is measured.
        manager.SetHandleExceptions(false);
        manager.AddPlugInFolder(win::Utf8ToWide(LUMVUE_CODEC_PLUGINS).c_str());
        manager.LoadPlugIns();
        SetImagePlugInManager(&manager);
        fs::create_directories(LUMVUE_BENCH_DATA);
        jpeg = fs::path(LUMVUE_BENCH_DATA) / "document-24mp.jpg";
        if (!fs::exists(jpeg)) Write();
        std::ifstream in(jpeg, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        VIPS_INIT("DocumentBench");
    }

    // A photograph-like picture (gradients and texture) through the plug-in's own encoder.
    void Write() {
        CDIBPtr dib = GetDIBManager()->CreateDIB(kWidth, -kHeight, 24);
        for (int y = 0; y < kHeight; ++y) {
            uint8_t* row = dib->GetScanLine(y);
            for (int x = 0; x < kWidth; ++x) {
                const int noise = (x * 7919 + y * 104729) % 23;
                row[3 * x] = uint8_t(x * 255 / kWidth + noise);
                row[3 * x + 1] = uint8_t(y * 255 / kHeight + noise);
                row[3 * x + 2] = uint8_t(((x / 64 + y / 64) & 1) * 120 + noise * 3);
            }
        }
        IE_PlugIn* encoder = manager.FindEncoderByFormat(PI_FORMAT_ID('J', 'P', 'G', 0));
        const std::wstring name = win::Utf8ToWide(jpeg.string());
        IEP_TargetW target{0, PI_FORMAT_ID('J', 'P', 'G', 0), name.c_str()};
        IEP_EncodeInfo info{0, 1};
        IEP_PageW page{};
        page.header = dib->GetBitmapInfo();
        page.bits = dib->GetBits();
        page.reserved28 = -1;
        if (!encoder || encoder->ImageEncodeW(&target, nullptr, &info, &page, nullptr) != 0) std::abort();
    }
};

Setup& S() {
    static Setup setup;
    return setup;
}

void BM_ImageFullDecode(benchmark::State& state) {
    const std::wstring path = win::Utf8ToWide(S().jpeg.string());
    for (auto _ : state) {
        Image image(path.c_str());
        if (!image.Decode(ImageLoadOptions())) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(image.GetPageDIB()->GetBits());
    }
}

void BM_TurboJpegFullDecode(benchmark::State& state) {
    const std::vector<uint8_t>& bytes = S().bytes;
    tjhandle tj = tjInitDecompress();
    for (auto _ : state) {
        int w = 0, h = 0, sub = 0, space = 0;
        tjDecompressHeader3(tj, bytes.data(), bytes.size(), &w, &h, &sub, &space);
        const size_t stride = size_t((w * 3 + 3) & ~3);
        auto* out = static_cast<uint8_t*>(std::calloc(stride * size_t(h), 1));
        if (tjDecompress2(tj, bytes.data(), bytes.size(), out, w, int(stride), h, TJPF_BGR, 0) != 0)
            state.SkipWithError("tjDecompress2 failed");
        benchmark::DoNotOptimize(out);
        std::free(out);
    }
    tjDestroy(tj);
}

// Memory of one full decode: the process's peak resident set during the decode (the kernel's
// peak counter reset just before it) above what was resident before it, beside the picture's
// own size. Through `Image` the file is mapped (its pages become resident as libjpeg reads
// them); tjDecompress2 reads the bytes the setup already holds, so its extra is the picture
// and libjpeg's buffers alone.
int64_t StatusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t n = std::strlen(field);
    while (std::getline(status, line))
        if (line.compare(0, n, field) == 0) return std::atoll(line.c_str() + n);
    return -1;
}

template <class Decode>
void PeakOfOneDecode(benchmark::State& state, Decode decode) {
    S();
    double extra = 0;
    for (auto _ : state) {
        std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from now
        const int64_t before = StatusKb("VmRSS:");
        decode();
        extra = double(StatusKb("VmHWM:") - before) / 1024.0;
    }
    const double picture = double(size_t((kWidth * 3 + 3) & ~3) * kHeight) / (1024.0 * 1024.0);
    state.counters["extra_MB"] = extra;
    state.counters["picture_MB"] = picture;
    state.counters["extra_per_picture"] = extra / picture;
}

void BM_ImageFullDecodePeak(benchmark::State& state) {
    const std::wstring path = win::Utf8ToWide(S().jpeg.string());
    PeakOfOneDecode(state, [&] {
        Image image(path.c_str());
        if (!image.Decode(ImageLoadOptions())) std::abort();
        benchmark::DoNotOptimize(image.GetPageDIB()->GetBits());
    });
}

void BM_TurboJpegFullDecodePeak(benchmark::State& state) {
    const std::vector<uint8_t>& bytes = S().bytes;
    PeakOfOneDecode(state, [&] {
        tjhandle tj = tjInitDecompress();
        int w = 0, h = 0, sub = 0, space = 0;
        tjDecompressHeader3(tj, bytes.data(), bytes.size(), &w, &h, &sub, &space);
        const size_t stride = size_t((w * 3 + 3) & ~3);
        auto* out = static_cast<uint8_t*>(std::calloc(stride * size_t(h), 1));
        if (!out || tjDecompress2(tj, bytes.data(), bytes.size(), out, w, int(stride), h, TJPF_BGR, 0) != 0) std::abort();
        benchmark::DoNotOptimize(out);
        std::free(out);
        tjDestroy(tj);
    });
}

void BM_ImageThumbnail160(benchmark::State& state) {
    const std::wstring path = win::Utf8ToWide(S().jpeg.string());
    for (auto _ : state) {
        Image image(path.c_str());
        ImageLoadOptions options;
        options.width = options.height = 160;
        if (!image.Decode(options)) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(image.GetPageDIB()->GetBits());
    }
}

void BM_VipsThumbnail160(benchmark::State& state) {
    const std::string path = S().jpeg.string();
    // One thread, and no cache: every round decodes the file again.
    vips_concurrency_set(1);
    vips_cache_set_max(0);
    for (auto _ : state) {
        VipsImage* thumb = nullptr;
        if (vips_thumbnail(path.c_str(), &thumb, 160, "height", 160, nullptr) != 0) {
            state.SkipWithError("vips_thumbnail failed");
            break;
        }
        size_t size = 0;
        void* pixels = vips_image_write_to_memory(thumb, &size);
        benchmark::DoNotOptimize(pixels);
        g_free(pixels);
        g_object_unref(thumb);
    }
}

// A screen-sized box, as a view asks for.
ImageLoadOptions FitOptions() {
    ImageLoadOptions options;
    options.width = 1920;
    options.height = 1080;
    return options;
}

void BM_OneShotFit(benchmark::State& state) {
    const std::wstring path = win::Utf8ToWide(S().jpeg.string());
    for (auto _ : state) {
        Image image(path.c_str());
        if (!image.Decode(FitOptions())) state.SkipWithError("decode failed");
    }
}

// The loader thread's decode: the first band (the first ContinueDecode that placed rows after
// the start) and the whole page.
void BM_ProgressiveFitOnLoader(benchmark::State& state) {
    const std::wstring path = win::Utf8ToWide(S().jpeg.string());
    double firstBand = 0;
    for (auto _ : state) {
        std::thread loader([&] {
            Image image(path.c_str());
            const auto start = std::chrono::steady_clock::now();
            if (!image.BeginDecode(FitOptions())) return;
            bool first = true;
            while (!image.IsDecodeComplete() && image.ContinueDecode(32, nullptr, nullptr)) {
                if (first) {
                    firstBand += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
                    first = false;
                }
            }
            image.FinishDecode(0);
        });
        loader.join();
    }
    state.counters["first_band_ms"] = benchmark::Counter(firstBand / double(state.iterations()));
}

// The view's loader on the whole picture: timed slices (100 ms first, 20 ms later, calls of about
// 10 ms), reporting through a sink that only notes the time of the first band and the end.
class TimingSink : public ILoaderSink {
public:
    using Clock = std::chrono::steady_clock;
    explicit TimingSink(Clock::time_point start) : start_(start) {}
    void DecodedRects(const RECT*, int) override {
        if (firstBandMs_ < 0)
            firstBandMs_ = std::chrono::duration<double, std::milli>(Clock::now() - start_).count();
    }
    void DecodeStep() override {}
    void DecodeEnded(bool completed) override {
        std::lock_guard<std::mutex> lock(mutex_);
        ended_ = true;
        completed_ = completed;
        done_.notify_all();
    }
    bool Wait() {
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [this] { return ended_; });
        return completed_;
    }
    double FirstBandMs() const { return firstBandMs_; }

private:
    Clock::time_point start_;
    std::atomic<double> firstBandMs_{-1};
    std::mutex mutex_;
    std::condition_variable done_;
    bool ended_ = false, completed_ = false;
};

void BM_ProgressiveFullOnViewLoader(benchmark::State& state) {
    const std::wstring path = win::Utf8ToWide(S().jpeg.string());
    double firstBand = 0;
    for (auto _ : state) {
        Image image(path.c_str());
        TimingSink sink(TimingSink::Clock::now());
        if (!image.BeginDecode(ImageLoadOptions())) {
            state.SkipWithError("decode failed");
            break;
        }
        ImageProgressiveDecode decode(&image);
        DecodeLoader loader;
        loader.SetPacing(DecodePacing{int(state.range(0)), 20, 10});
        loader.Start(decode, sink, kTimedSteps);
        if (!sink.Wait())
            state.SkipWithError("decode did not complete");
        loader.Stop();
        firstBand += sink.FirstBandMs();
    }
    state.counters["first_band_ms"] = benchmark::Counter(firstBand / double(state.iterations()));
}

}  // namespace

BENCHMARK(BM_ImageFullDecode)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Repetitions(3)->ReportAggregatesOnly();
BENCHMARK(BM_TurboJpegFullDecode)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Repetitions(3)->ReportAggregatesOnly();
BENCHMARK(BM_ImageFullDecodePeak)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_TurboJpegFullDecodePeak)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_ImageThumbnail160)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Repetitions(3)->ReportAggregatesOnly();
BENCHMARK(BM_VipsThumbnail160)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Repetitions(3)->ReportAggregatesOnly();
BENCHMARK(BM_OneShotFit)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Repetitions(3)->ReportAggregatesOnly();
// The view's first slice of 100 ms, and one of 10 ms.
BENCHMARK(BM_ProgressiveFullOnViewLoader)->Arg(100)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3)->ReportAggregatesOnly();
BENCHMARK(BM_ProgressiveFitOnLoader)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Repetitions(3)->ReportAggregatesOnly();
