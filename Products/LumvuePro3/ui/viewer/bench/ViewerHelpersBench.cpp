// The background decoder beside a plain synchronous decode of the same 24-megapixel JPEG, Cancel
// in the middle of that decode, and the folder watch's latency beside a bare listing of the folder.
#include <benchmark/benchmark.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>

#include "Data/DataManager.h"
#include "ViewerHelpers/BackgroundDecoder.h"
#include "ViewerHelpers/FolderWatcher.h"
#include "ViewerTestSupport.h"
#include "Win/TextCodec.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// 6000 x 4000, written once by cjpeg.
const fs::path& BigJpeg() {
    static const fs::path path = [] {
        viewertest::Codecs();
        const fs::path folder = viewertest::NewFolder("bench-jpeg");
        const fs::path ppm = folder / "big.ppm", jpeg = folder / "big.jpg";
        {
            std::ofstream out(ppm, std::ios::binary);
            out << "P6\n6000 4000\n255\n";
            std::vector<char> row(6000 * 3);
            for (int y = 0; y < 4000; ++y) {
                for (int x = 0; x < 6000; ++x) {
                    row[x * 3] = char(x / 24), row[x * 3 + 1] = char(y / 16), row[x * 3 + 2] = char((x ^ y) & 0xFF);
                }
                out.write(row.data(), std::streamsize(row.size()));
            }
        }
        viewertest::Shell("cjpeg -quality 90 -outfile " + viewertest::Quote(jpeg) + " " + viewertest::Quote(ppm));
        fs::remove(ppm);
        return jpeg;
    }();
    return path;
}

std::wstring BigPath() { return win::Utf8ToWide(BigJpeg().string()); }

// The user-interface loop: events wait in a queue until the loop takes them.
class LoopSink : public IBackgroundDecodeSink {
public:
    void OnDecodeFinished(uint64_t generation) override { Post(generation); }
    void OnReadAhead(uint64_t generation, std::unique_ptr<Image>) override { Post(generation); }
    uint64_t Next() {
        std::unique_lock lock(m_lock);
        m_ready.wait(lock, [&] { return !m_queue.empty(); });
        const uint64_t generation = m_queue.front();
        m_queue.erase(m_queue.begin());
        return generation;
    }

private:
    void Post(uint64_t generation) {
        std::lock_guard lock(m_lock);
        m_queue.push_back(generation);
        m_ready.notify_one();
    }
    std::mutex m_lock;
    std::condition_variable m_ready;
    std::vector<uint64_t> m_queue;
};

void SynchronousDecode(benchmark::State& state) {
    const std::wstring path = BigPath();
    for (auto _ : state) {
        Image image(path.c_str());
        ImageLoadOptions options;
        options.width = image.GetWidth(-1);
        options.height = image.GetHeight(-1);
        options.bitsPerPixel = 24;
        options.decodeMode = 1;
        if (!image.Decode(options)) state.SkipWithError("decode failed");
    }
}
// Both decodes run five times; the medians are what to compare on a shared machine.
BENCHMARK(SynchronousDecode)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

// The source image (its size read, nothing decoded), the loop and the decoder.
struct DecoderRig {
    std::wstring path = BigPath();
    Image source{path.c_str()};
    LoopSink loop;
    CBackgroundDecoder decoder;
    DecoderRig() { source.GetWidth(-1); }
};

void BackgroundDecode(benchmark::State& state) {
    DecoderRig rig;
    Image& source = rig.source;
    LoopSink& loop = rig.loop;
    CBackgroundDecoder& decoder = rig.decoder;
    for (auto _ : state) {
        decoder.Start(kDecode24Bits, &source, &loop, 0, 0);
        // The loop handles the event: current, and the image is taken over.
        if (!decoder.IsCurrent(loop.Next())) state.SkipWithError("stale event");
        while (decoder.IsBusy()) std::this_thread::yield();
        std::unique_ptr<Image> result = decoder.TakeImage();
        if (!result) state.SkipWithError("no image");
        decoder.ClearState();
    }
}
BENCHMARK(BackgroundDecode)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

// Only Cancel is timed, 40 ms into the decode.
void CancelMidDecode(benchmark::State& state) {
    DecoderRig rig;
    Image& source = rig.source;
    LoopSink& loop = rig.loop;
    CBackgroundDecoder& decoder = rig.decoder;
    for (auto _ : state) {
        decoder.Start(kDecode24Bits, &source, &loop, 0, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        const auto start = Clock::now();
        decoder.Cancel();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}
BENCHMARK(CancelMidDecode)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

// A folder of 1000 small images.
const fs::path& ThousandImages() {
    static const fs::path folder = [] {
        viewertest::Codecs();
        const fs::path made = viewertest::NewFolder("bench-thousand");
        for (int i = 0; i < 1000; ++i) std::ofstream(made / ("img" + std::to_string(i) + ".jpg")) << "x";
        return made;
    }();
    return folder;
}

// The peer: the folder's names and their status, nothing else.
void BareListing(benchmark::State& state) {
    const std::string folder = ThousandImages().string();
    for (auto _ : state) {
        DIR* dir = ::opendir(folder.c_str());
        int count = 0;
        while (dirent* entry = ::readdir(dir)) {
            struct statx info;
            if (::statx(::dirfd(dir), entry->d_name, AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &info) == 0) ++count;
        }
        ::closedir(dir);
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BareListing)->Unit(benchmark::kMillisecond);

class LatencySink : public IFolderListSink {
public:
    void OnFolderList(int, std::unique_ptr<CDirRefTable> list) override {
        std::lock_guard lock(m_lock);
        m_last = list->GetCount();
        m_at = Clock::now();
        m_ready.notify_one();
    }
    Clock::time_point WaitForCount(int count) {
        std::unique_lock lock(m_lock);
        m_ready.wait(lock, [&] { return m_last == count; });
        return m_at;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_ready;
    int m_last = -1;
    Clock::time_point m_at;
};

// From a file closed by another process to its list handled.
void FolderWatchLatency(benchmark::State& state) {
    const fs::path folder = ThousandImages();
    CDataManager manager;
    CDataFolderLister lister(&manager);
    LatencySink sink;
    CFolderWatcher watcher;
    watcher.m_pSink = &sink;
    watcher.m_szFolder = win::Utf8ToWide(folder.string());
    watcher.Start(&lister);
    int count = 1000;
    sink.WaitForCount(count);
    for (auto _ : state) {
        const fs::path file = folder / ("new" + std::to_string(count) + ".jpg");
        // Timed from before the shell starts: an upper bound of the time from the file's close.
        const auto closed = Clock::now();
        viewertest::Shell("printf x > " + viewertest::Quote(file));
        const auto handled = sink.WaitForCount(++count);
        state.SetIterationTime(std::chrono::duration<double>(handled - closed).count());
    }
    watcher.Stop();
    for (int i = 1000; i < count; ++i) fs::remove(folder / ("new" + std::to_string(i) + ".jpg"));
}
BENCHMARK(FolderWatchLatency)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

}  // namespace
