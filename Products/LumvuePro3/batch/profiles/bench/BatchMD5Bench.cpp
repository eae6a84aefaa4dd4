// CBatchMD5 over a 64 MiB buffer beside coreutils' md5sum over the same bytes (written once to a
// file, so md5sum reads them from the page cache). The goal is at most 1.3 times md5sum's time.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BatchProfiles/BatchMD5.h"

namespace {

constexpr size_t kBytes = size_t(64) << 20;

struct Buffer {
    std::vector<uint64_t> words = std::vector<uint64_t>(kBytes / 8);
    std::string path = (std::filesystem::temp_directory_path() / "lumvue-batch-md5-bench.bin").string();
    Buffer() {
        std::mt19937_64 random(244);
        for (auto& w : words) w = random();
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(words.data()), std::streamsize(kBytes));
    }
    ~Buffer() { std::filesystem::remove(path); }
};

const Buffer& Bytes() {
    static const Buffer buffer;
    return buffer;
}

void BM_Md5_64MiB(benchmark::State& state) {
    const Buffer& buffer = Bytes();
    for (auto _ : state) {
        const std::wstring digest = CBatchMD5::DigestOfBuffer(buffer.words.data(), kBytes);
        if (digest.size() != 32) state.SkipWithError("no digest");
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}
BENCHMARK(BM_Md5_64MiB)->Unit(benchmark::kMillisecond)->Iterations(8)->UseRealTime();

// The peer, on the same bytes (its start-up is about a millisecond of ~100).
void BM_Md5sum_64MiB(benchmark::State& state) {
    const std::string command = "md5sum '" + Bytes().path + "'";
    for (auto _ : state) {
        std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
        char line[128];
        if (!pipe || !fgets(line, sizeof line, pipe.get())) state.SkipWithError("md5sum did not run");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}
BENCHMARK(BM_Md5sum_64MiB)->Unit(benchmark::kMillisecond)->Iterations(8)->UseRealTime();

}  // namespace
