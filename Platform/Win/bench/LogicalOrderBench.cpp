// Sorting a folder's file names in the logical order, beside glibc's strverscmp over the same
// names in UTF-8 (the discovery sorts every folder it lists).
#include <benchmark/benchmark.h>

#include <string.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "Win/LogicalOrder.h"

namespace {

constexpr int kNames = 10000;

// The fixed seed gives both benchmarks the same names in the same shuffled order, so their times
// compare. Numbers carry no leading zeros and vary in length, as in "scan7.tif" and
// "scan12345.tif"; duplicates can occur.
std::vector<std::wstring> Names() {
    std::vector<std::wstring> names;
    const wchar_t* stems[] = {L"IMG_", L"img_", L"DSC", L"Holiday 2023 - ", L"scan", L"P"};
    const wchar_t* extensions[] = {L".JPG", L".jpg", L".png", L".CR2", L".tif"};
    std::mt19937 random(10000);
    for (int i = 0; i < kNames; ++i)
        names.push_back(stems[random() % 6] + std::to_wstring(random() % 20000) + extensions[random() % 5]);
    return names;
}

void BM_SortStrCmpLogicalW(benchmark::State& state) {
    const std::vector<std::wstring> names = Names();
    for (auto _ : state) {
        // Refilled in each iteration, because a second sort of the same vector would meet sorted
        // input. The refill is therefore part of the measured time. Only pointers move; `names`
        // owns the text and must stay unchanged meanwhile.
        std::vector<const wchar_t*> order;
        for (const auto& n : names) order.push_back(n.c_str());
        // Equal names compare as 0, so "< 0" is false both ways, as std::sort requires.
        std::sort(order.begin(), order.end(), [](const wchar_t* a, const wchar_t* b) { return StrCmpLogicalW(a, b) < 0; });
        benchmark::DoNotOptimize(order.data());
    }
}
BENCHMARK(BM_SortStrCmpLogicalW)->Unit(benchmark::kMicrosecond);

void BM_SortStrverscmp(benchmark::State& state) {
    std::vector<std::string> names;
    // Narrowing unit by unit, done before timing starts, holds only while every stem and extension
    // in Names() is ASCII.
    for (const auto& n : Names()) names.emplace_back(n.begin(), n.end());  // ASCII names
    for (auto _ : state) {
        std::vector<const char*> order;
        for (const auto& n : names) order.push_back(n.c_str());
        // Case counts here: "IMG_5.jpg" sorts before "img_5.jpg".
        std::sort(order.begin(), order.end(), [](const char* a, const char* b) { return ::strverscmp(a, b) < 0; });
        benchmark::DoNotOptimize(order.data());
    }
}
BENCHMARK(BM_SortStrverscmp)->Unit(benchmark::kMicrosecond);

}  // namespace
