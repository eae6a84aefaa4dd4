// The read-ahead through the viewer's decode worker, beside libjpeg-turbo's tjDecompress2 of the
// same file in the same run: at fit size into 1920 x 1080 (the peer at the same DCT scaling
// factor) and at full size; and how long stopping a full-size read-ahead takes, beside one step
// of 8 units of the same decode and beside finishing a decode job (what a stopped run does before
// it ends); the one-shot decode of the fit size shows what the steps cost. The 6000 x 4000 JPEG is written by cjpeg in the setup. Decodes
// run isolated in the codec plug-ins' worker processes, as in the program.
#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ImageDocument/Image.h"
#include "ImageLib/DIBManager.h"
#include "PlugIns/PlugInManager.h"
#include "Viewer/DecodeWorker.h"
#include "Viewer/ViewerDocument.h"
#include "Win/TextCodec.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 6000, kHeight = 4000, kAreaWidth = 1920, kAreaHeight = 1080;

struct Setup {
    CPlugInManager manager;
    fs::path jpeg;
    std::vector<uint8_t> bytes;

    Setup() {
        char folder[] = "/tmp/lumvue-viewerbench-XXXXXX";
        if (::mkdtemp(folder)) ::setenv("LUMVUE_REGISTRY_DIR", folder, 1);
        InitDIBManager();
        PlugInHostInfo host;
        host.maker = L"Vyk Systems";
        host.product = L"Lumvue Bench";
        host.defaultFolders = false;
        host.journalFolder = std::string(folder) + "/journal";
        manager.Init(host, 1);
        manager.SetQuietMode();
        manager.AddPlugInFolder(win::Utf8ToWide(LUMVUE_CODEC_PLUGINS).c_str());
        manager.LoadPlugIns();
        SetImagePlugInManager(&manager);
        fs::create_directories(LUMVUE_BENCH_DATA);
        jpeg = fs::path(LUMVUE_BENCH_DATA) / "viewer-readahead-24mp.jpg";
        if (!fs::exists(jpeg)) Write();
        std::ifstream in(jpeg, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // A photograph-like picture (gradients and texture) as a PPM, compressed by cjpeg.
    void Write() {
        const fs::path ppm = fs::path(jpeg).replace_extension(".ppm");
        {
            std::ofstream out(ppm, std::ios::binary);
            out << "P6\n" << kWidth << " " << kHeight << "\n255\n";
            std::vector<uint8_t> row(size_t(kWidth) * 3);
            for (int y = 0; y < kHeight; ++y) {
                for (int x = 0; x < kWidth; ++x) {
                    const int noise = (x * 7919 + y * 104729) % 23;
                    row[3 * size_t(x)] = uint8_t(x * 255 / kWidth + noise);
                    row[3 * size_t(x) + 1] = uint8_t(y * 255 / kHeight + noise);
                    row[3 * size_t(x) + 2] = uint8_t(((x / 64 + y / 64) & 1) * 120 + noise * 3);
                }
                out.write(reinterpret_cast<const char*>(row.data()), std::streamsize(row.size()));
            }
        }
        const std::string command = "cjpeg -quality 90 -outfile '" + jpeg.string() + "' '" + ppm.string() + "'";
        const int rc = std::system(command.c_str());
        fs::remove(ppm);
        if (rc != 0) std::abort();
    }
};

Setup& S() {
    static Setup setup;
    return setup;
}

// Runs the worker on a fresh document of the file and waits for its report.
class WorkerRun {
public:
    WorkerRun() : m_worker([this](uint64_t, int result) {
        std::lock_guard lock(m_lock);
        m_result = result;
        m_done.notify_all();
    }) {}
    DecodeWorker& Worker() { return m_worker; }
    int Wait() {
        std::unique_lock lock(m_lock);
        m_done.wait(lock, [&] { return m_result >= 0; });
        const int result = m_result;
        m_result = -1;
        return result;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_done;
    int m_result = -1;
    DecodeWorker m_worker;
};

std::unique_ptr<ImageViewerDocument> OpenDocument() {
    const std::wstring path = win::Utf8ToWide(S().jpeg.string());
    return std::make_unique<ImageViewerDocument>(std::make_unique<Image>(path.c_str()));
}

ImageLoadOptions ReadAheadRequest(int fitMode) {
    BackgroundDecodeFacts facts;
    facts.fitMode = fitMode;
    facts.areaWidth = kAreaWidth;
    facts.areaHeight = kAreaHeight;
    facts.imageWidth = kWidth;
    facts.imageHeight = kHeight;
    facts.screenDepth = 24;
    return BuildBackgroundDecodeRequest(facts);
}

void ReadAhead(benchmark::State& state, int fitMode) {
    S();
    WorkerRun run;
    run.Worker().m_displayInfo = ReadAheadRequest(fitMode);
    for (auto _ : state) {
        auto document = OpenDocument();
        run.Worker().Start(document.get());
        if (run.Wait() != 1) state.SkipWithError("the read-ahead did not complete");
        run.Worker().Stop();
        benchmark::DoNotOptimize(document->GetWidth());
    }
}

void BM_WorkerReadAheadFitSize(benchmark::State& state) { ReadAhead(state, 3); }
void BM_WorkerReadAheadFullSize(benchmark::State& state) { ReadAhead(state, 0); }

// The same request decoded at once on this thread, without the worker and its steps.
void BM_ImageDecodeFitSize(benchmark::State& state) {
    S();
    const std::wstring path = win::Utf8ToWide(S().jpeg.string());
    for (auto _ : state) {
        Image image(path.c_str());
        if (!image.Decode(ReadAheadRequest(3))) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(image.GetWidth());
    }
}

// The peer: tjDecompress2 into a fresh buffer, at the smallest DCT scaling factor whose picture
// still covers the fit size (the factor the plug-in takes), or at full size.
void TurboJpeg(benchmark::State& state, bool fit) {
    const std::vector<uint8_t>& bytes = S().bytes;
    tjhandle tj = tjInitDecompress();
    const ImageSize box = FitSizeInBox(kAreaWidth, kAreaHeight, kWidth, kHeight);
    int num = 8;
    if (fit)
        for (num = 1; num < 8; ++num)
            if ((kWidth * num + 7) / 8 >= box.width && (kHeight * num + 7) / 8 >= box.height) break;
    const int w = (kWidth * num + 7) / 8, h = (kHeight * num + 7) / 8;
    for (auto _ : state) {
        const size_t stride = size_t((w * 3 + 3) & ~3);
        auto* out = static_cast<uint8_t*>(std::calloc(stride * size_t(h), 1));
        if (tjDecompress2(tj, bytes.data(), bytes.size(), out, w, int(stride), h, TJPF_BGR, 0) != 0)
            state.SkipWithError("tjDecompress2 failed");
        benchmark::DoNotOptimize(out);
        std::free(out);
    }
    state.SetLabel(std::to_string(w) + " x " + std::to_string(h));
    tjDestroy(tj);
}

void BM_TurboJpegFitSize(benchmark::State& state) { TurboJpeg(state, true); }
void BM_TurboJpegFullSize(benchmark::State& state) { TurboJpeg(state, false); }

// The time StopBackgroundDecode's join takes during a full-size read-ahead.
void BM_WorkerStopDuringFullDecode(benchmark::State& state) {
    S();
    WorkerRun run;
    run.Worker().m_displayInfo = ReadAheadRequest(0);
    for (auto _ : state) {
        auto document = OpenDocument();
        run.Worker().Start(document.get());
        while (run.Worker().StepsTaken() < 4) std::this_thread::yield();
        const auto start = std::chrono::steady_clock::now();
        run.Worker().Stop();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        run.Wait();
    }
}

// One step of 8 units of the same decode, on this thread.
void BM_OneStepOfEightUnits(benchmark::State& state) {
    S();
    auto document = OpenDocument();
    document->BeginDecode(ReadAheadRequest(0));
    for (int i = 0; i < 4; ++i) document->ContinueDecode(kDecodeStepUnits);
    for (auto _ : state) {
        if (document->IsDecodeComplete()) {
            state.PauseTiming();
            document->FinishDecode(1);
            document->Reset();
            document->BeginDecode(ReadAheadRequest(0));
            state.ResumeTiming();
        }
        const auto start = std::chrono::steady_clock::now();
        document->ContinueDecode(kDecodeStepUnits);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    document->FinishDecode(1);
}

// Finishing a full-size decode after a few steps (what a stopped run does before it ends).
void BM_FinishAfterFourSteps(benchmark::State& state) {
    S();
    for (auto _ : state) {
        state.PauseTiming();
        auto document = OpenDocument();
        document->BeginDecode(ReadAheadRequest(0));
        for (int i = 0; i < 4; ++i) document->ContinueDecode(kDecodeStepUnits);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        document->FinishDecode(1);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

BENCHMARK(BM_WorkerReadAheadFitSize)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ImageDecodeFitSize)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_TurboJpegFitSize)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_WorkerReadAheadFullSize)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_TurboJpegFullSize)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_WorkerStopDuringFullDecode)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(20);
BENCHMARK(BM_FinishAfterFourSteps)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(20);
BENCHMARK(BM_OneStepOfEightUnits)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(200);

}  // namespace
