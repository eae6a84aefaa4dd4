// Building a 200-slide movie of 100 KB JPEGs, beside its peer: a plain copy of the same JPEG
// bytes into one file. The builder's own cost is the tags and the header around the bytes.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "JpegFixture.h"
#include "ScratchFolder.h"
#include "Swf/FlashSlideShow.h"
#include "Win/AtomicFile.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSlides = 200;

struct Slides {
    ScratchFolder folder;
    std::vector<FlashImageInfo> records;
    uint64_t bytes = 0;

    Slides() {
        // 100 KB of grainy 640 × 480 picture.
        const std::string jpeg = swffixture::MakeJpeg(640, 480, 75, 40);
        for (int i = 0; i < kSlides; ++i) {
            records.push_back(swffixture::WriteJpeg(folder.path() / ("slide" + std::to_string(i) + ".jpg"), jpeg, 640, 480));
            bytes += jpeg.size();
        }
    }
};

Slides& TheSlides() {
    static Slides slides;
    return slides;
}

// As the gallery wizard builds: 3 s a slide and a 1 s cross-fade at 30 frames a second.
void BuildSlideShow(benchmark::State& state) {
    Slides& slides = TheSlides();
    const fs::path out = slides.folder.path() / "show.swf";
    for (auto _ : state) {
        FlashSlideShow show(480, 640);
        show.playControls = true;
        show.SetBackgroundColor(0);
        for (const FlashImageInfo& record : slides.records) {
            auto* fade = new FlashImageAlphaTrans;
            fade->SetDurations(1000, 3000);
            FlashImage image(record);
            show.AddSlide(image, fade);
        }
        if (!show.Build(out.wstring().c_str())) state.SkipWithError("build failed");
    }
    state.counters["jpeg_bytes"] = double(slides.bytes);
    state.counters["movie_bytes"] = double(fs::file_size(out));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(slides.bytes));
}

// The same bytes, file after file, into one file made durable: through a truncated file of its
// own (Arg 0), or replaced as every file the programs write whole is, as the movie is (Arg 1).
void PlainCopyOfTheJpegs(benchmark::State& state) {
    Slides& slides = TheSlides();
    const fs::path out = slides.folder.path() / "copy.bin";
    std::vector<char> chunk(size_t{1} << 20);
    const auto copy = [&](int fd) {
        for (const FlashImageInfo& record : slides.records) {
            const int in = ::open(record.fileName.c_str(), O_RDONLY | O_CLOEXEC);
            ssize_t got;
            while ((got = ::read(in, chunk.data(), chunk.size())) > 0)
                if (!WriteAllBytes(fd, chunk.data(), size_t(got))) return false;
            ::close(in);
        }
        return true;
    };
    for (auto _ : state) {
        bool done = false;
        if (state.range(0) == 0) {
            const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            done = copy(fd) && ::fsync(fd) == 0;
            ::close(fd);
        } else {
            std::error_code error;
            done = ReplaceFileWith(out, copy, error);
        }
        if (!done) state.SkipWithError("copy failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(slides.bytes));
}

}  // namespace

BENCHMARK(BuildSlideShow)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainCopyOfTheJpegs)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
