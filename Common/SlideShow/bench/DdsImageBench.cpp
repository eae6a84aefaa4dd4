// The venetian-blinds mask the build made (4 MiB) read by DdsImage::Read beside a plain open,
// read into a fresh buffer and close of the same file, in turn in one run: the reader should cost
// at most 1.2× the plain read.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>

#include "SlideShow/DdsImage.h"

namespace {

using Clock = std::chrono::steady_clock;

bool PlainRead(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    bool whole = ::fstat(fd, &info) == 0;
    const size_t size = size_t(info.st_size);
    auto bytes = std::make_unique_for_overwrite<uint8_t[]>(size);
    for (size_t at = 0; whole && at < size;) {
        const ssize_t got = ::read(fd, bytes.get() + at, size - at);
        whole = got > 0;
        if (whole) at += size_t(got);
    }
    benchmark::DoNotOptimize(bytes.get());
    ::close(fd);
    return whole;
}

void DdsReadBesidePlainRead(benchmark::State& state) {
    double readerSeconds = 0, plainSeconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        DdsImage mask;
        const DdsStatus status = DdsImage::Read(LUMVUE_BLINDS_MASK, mask);
        benchmark::DoNotOptimize(mask.bgra.get());
        const auto middle = Clock::now();
        const bool plain = PlainRead(LUMVUE_BLINDS_MASK);
        const auto end = Clock::now();
        if (status != DdsStatus::Ok || !plain) {
            state.SkipWithError("no mask");
            return;
        }
        const double reader = std::chrono::duration<double>(middle - start).count();
        readerSeconds += reader;
        plainSeconds += std::chrono::duration<double>(end - middle).count();
        state.SetIterationTime(reader);
    }
    state.counters["reader_ms"] = readerSeconds * 1000 / double(state.iterations());
    state.counters["plain_read_ms"] = plainSeconds * 1000 / double(state.iterations());
    state.counters["reader_vs_plain_read"] = readerSeconds / plainSeconds;
}
BENCHMARK(DdsReadBesidePlainRead)->Unit(benchmark::kMillisecond)->Iterations(400)->UseManualTime();

}  // namespace
