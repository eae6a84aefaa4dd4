// What durability costs a save: the atomic writer (the file synced before the rename, the folder
// after it) beside a save that syncs nothing (a temporary file created, closed, opened again by
// name, written and renamed). That unsynced save lives only here, as the peer.
// Files go beside this program, in bench-data/, so that they are on a real disk.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "Win/AtomicFile.h"

namespace {

namespace fs = std::filesystem;

fs::path DataFolder() {
    char self[4096] = {};
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    fs::path folder = fs::path(std::string(self, n > 0 ? size_t(n) : 0)).parent_path() / "bench-data";
    fs::create_directories(folder);
    return folder;
}

std::string Contents(size_t size) {
    std::string bytes(size, 0);
    uint32_t seed = 7;
    for (char& c : bytes) c = char((seed = seed * 1664525u + 1013904223u) >> 24);
    return bytes;
}

// The peer: the encoders' former save path.
bool SaveUnsynced(const fs::path& target, const std::string& bytes) {
    static std::atomic<uint32_t> counter{0};
    const std::string temp = (target.parent_path() / (".vyk" + target.filename().string() + "." +
                                                      std::to_string(counter++))).string();
    const int fd = ::open(temp.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    ::close(fd);
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (std::fclose(f) != 0 || !ok || std::rename(temp.c_str(), target.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

void BM_SaveUnsynced(benchmark::State& state) {
    const std::string bytes = Contents(size_t(state.range(0)));
    const fs::path target = DataFolder() / "unsynced.bin";
    for (auto _ : state)
        if (!SaveUnsynced(target, bytes)) state.SkipWithError("save failed");
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void BM_SaveAtomic(benchmark::State& state) {
    const std::string bytes = Contents(size_t(state.range(0)));
    const fs::path target = DataFolder() / "atomic.bin";
    for (auto _ : state) {
        std::error_code ec;
        if (!WriteFileAtomically(target, bytes, ec)) state.SkipWithError(ec.message().c_str());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

// A small JPEG, and a 24-megapixel one.
BENCHMARK(BM_SaveUnsynced)->Arg(256 << 10)->Arg(8 << 20)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveAtomic)->Arg(256 << 10)->Arg(8 << 20)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
