// Hot paths of the foundation library: Base64 of protocol fields and the
// integer-keyed hash map.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Foundation/Base64.h"
#include "Foundation/IntHashMap.h"

namespace {

void BM_Base64Encode(benchmark::State& state) {
    std::vector<BYTE> in(size_t(state.range(0)));
    // As 31 is odd, the bytes run through all 256 values before repeating.
    for (size_t i = 0; i < in.size(); ++i) in[i] = BYTE(i * 31);
    std::string out(Base64EncodedLength(in.size()), 0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(Base64Encode(out.data(), out.size(), in.data(), in.size()));
        // Makes the compiler treat the output as read, so the writes cannot be dropped.
        benchmark::ClobberMemory();
    }
    // Counts the raw bytes, not the longer text; decoding does the same, which makes the two rates
    // comparable.
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Base64Encode)->Arg(64)->Arg(64 << 10);

void BM_Base64Decode(benchmark::State& state) {
    std::vector<BYTE> in(size_t(state.range(0)));
    for (size_t i = 0; i < in.size(); ++i) in[i] = BYTE(i * 31);
    std::string text(Base64EncodedLength(in.size()), 0);
    // The text is prepared once outside the loop, so only decoding is timed.
    Base64Encode(text.data(), text.size(), in.data(), in.size());
    std::vector<BYTE> out(in.size() + 3);
    for (auto _ : state) {
        DWORD count = 0;
        benchmark::DoNotOptimize(Base64Decode(out.data(), out.size(), &count, text.data(), text.size()));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Base64Decode)->Arg(64)->Arg(64 << 10);

void BM_IntHashMapAddLookup(benchmark::State& state) {
    const int n = int(state.range(0));
    for (auto _ : state) {
        // A new map for each iteration, so its construction, growth and destruction are timed too.
        IntHashMap map(3);
        // The largest key, 99999 * 7919 = 791892081, still fits an int.
        for (int k = 0; k < n; ++k) map.Add(k * 7919, nullptr);
        bool found = false;
        for (int k = 0; k < n; ++k) benchmark::DoNotOptimize(map.Lookup(k * 7919, found));
    }
    // One item is an Add and a Lookup of the same key.
    state.SetItemsProcessed(int64_t(state.iterations()) * n);
}
BENCHMARK(BM_IntHashMapAddLookup)->Arg(1000)->Arg(100000);

}  // namespace
