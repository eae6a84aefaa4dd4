// MD5 of a large file beside md5sum on the same file, and keyed-table lookups beside
// std::unordered_map under one std::shared_mutex, with 1 and 15 reader threads.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <random>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "Foundation/KeyedHashTable.h"
#include "Foundation/MD5.h"

namespace {

constexpr int64_t kFileBytes = int64_t(256) << 20;

// One 256 MiB file of random bytes for the whole run, removed at exit.
const std::string& LargeFile() {
    // Built on the first call and destroyed at exit, so a run that filters out both MD5 benchmarks
    // never writes the file.
    static const struct File {
        std::string path = (std::filesystem::temp_directory_path() / "lumvue-md5-bench.bin").string();
        File() {
            std::ofstream out(path, std::ios::binary);
            // The fixed seed gives the same bytes in every run.
            std::mt19937_64 random(1);
            // 131072 words of 8 bytes make 1 MiB, so the loop writes 256 chunks.
            std::vector<uint64_t> chunk(1 << 17);
            for (int64_t written = 0; written < kFileBytes; written += int64_t(chunk.size() * 8)) {
                for (auto& v : chunk) v = random();
                out.write(reinterpret_cast<const char*>(chunk.data()), std::streamsize(chunk.size() * 8));
            }
        }
        ~File() { std::filesystem::remove(path); }
    } file;
    return file.path;
}

void BM_MD5FileHex(benchmark::State& state) {
    // Fetched before the loop, so that creating the file is not timed.
    const std::string& path = LargeFile();
    for (auto _ : state) {
        // The digest is an array the caller must free; null reports failure.
        std::unique_ptr<char[]> digest(MD5FileHex(path.c_str()));
        if (!digest) state.SkipWithError("MD5FileHex failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kFileBytes);
}
BENCHMARK(BM_MD5FileHex)->Unit(benchmark::kMillisecond)->Iterations(6)->UseRealTime();

// The peer: coreutils' md5sum on the same file (its start-up is a millisecond of ~400).
void BM_Md5sumTool(benchmark::State& state) {
    const std::string command = "md5sum '" + LargeFile() + "'";
    for (auto _ : state) {
        // Closing the pipe at the end of each iteration waits for md5sum to exit, so the whole
        // life of the process is measured.
        std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
        char line[128];
        if (!pipe || !fgets(line, sizeof line, pipe.get())) state.SkipWithError("md5sum did not run");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kFileBytes);
}
// Wall time is needed here: the hashing happens in a child process, whose CPU time is not charged
// to this one.
BENCHMARK(BM_Md5sumTool)->Unit(benchmark::kMillisecond)->Iterations(6)->UseRealTime();

// Catalog paths as the connection pool keys them.
const std::vector<std::string>& Keys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k;
        for (int i = 0; i < 1000; ++i) k.push_back("/home/user/Pictures/Catalogs/catalog " + std::to_string(i) + ".vcat");
        return k;
    }();
    return keys;
}

void BM_KeyedHashTableFind(benchmark::State& state) {
    // One table for all threads, built by whichever arrives first while the others wait for the
    // initialisation. It is never freed.
    static KeyedHashTable* table = [] {
        auto* t = new KeyedHashTable(1, 1021);
        for (const auto& key : Keys()) {
            HashKeyBytes bytes{key.data(), key.size()};
            // The record is the key string's own address, which stays valid because the vector
            // from Keys is static and never changes.
            t->InsertOrFind(const_cast<std::string*>(&key), &bytes, nullptr);
        }
        return t;
    }();
    const auto& keys = Keys();
    // Spreads the threads over the keys so they do not march in step: thread 14 starts at 1358,
    // which wraps to key 358.
    size_t i = size_t(state.thread_index()) * 97;
    for (auto _ : state) {
        const std::string& key = keys[i++ % keys.size()];
        benchmark::DoNotOptimize(table->Find(0, key.data(), key.size()));
    }
    // Each thread reports its own lookups and the library adds them up.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_KeyedHashTableFind)->Threads(1)->Threads(15)->UseRealTime();

// The peer: the standard map of the same keys behind one readers-writer lock.
void BM_UnorderedMapSharedMutexFind(benchmark::State& state) {
    struct Map {
        std::shared_mutex lock;
        std::unordered_map<std::string, const void*> records;
    };
    // Shared and never freed, like the table above, so both sides are measured under the same
    // conditions.
    static Map* map = [] {
        auto* m = new Map;
        for (const auto& key : Keys()) m->records.emplace(key, &key);
        return m;
    }();
    const auto& keys = Keys();
    size_t i = size_t(state.thread_index()) * 97;
    for (auto _ : state) {
        const std::string& key = keys[i++ % keys.size()];
        // Taken anew for each lookup and held until the record has been read, as a caller sharing
        // the map with writers would have to.
        std::shared_lock lock(map->lock);
        auto it = map->records.find(key);
        benchmark::DoNotOptimize(it == map->records.end() ? nullptr : it->second);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UnorderedMapSharedMutexFind)->Threads(1)->Threads(15)->UseRealTime();

}  // namespace
