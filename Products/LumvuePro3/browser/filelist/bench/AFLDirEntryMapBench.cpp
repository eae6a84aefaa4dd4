// The row map rebuilt for 10,000 items in 50 groups (every tenth item in two groups), beside a
// plain hash map filled with the same (ID, row) pairs: the rebuild must stay within twice that.
#include <benchmark/benchmark.h>

#include <unordered_map>
#include <utility>
#include <vector>

#include "FileList/AFLDirEntryMap.h"

namespace {

// The rows of a grouped listing: the groups one after the other, every item once in its own
// group, and every tenth item once more in the next group.
std::vector<std::pair<int32_t, int32_t>> Rows() {
    constexpr int kItems = 10000, kGroups = 50, kPerGroup = kItems / kGroups;
    std::vector<std::vector<int32_t>> groups(kGroups);
    for (int id = 0; id < kItems; ++id) {
        groups[size_t(id / kPerGroup)].push_back(id);
        if (id % 10 == 0) groups[size_t((id / kPerGroup + 1) % kGroups)].push_back(id);
    }
    std::vector<std::pair<int32_t, int32_t>> rows;
    int32_t row = 0;
    for (const auto& group : groups) {
        ++row;  // the group's header row
        for (int32_t id : group) rows.emplace_back(id, row++);
    }
    return rows;
}

void BM_RebuildRowMap(benchmark::State& state) {
    const auto rows = Rows();
    CAFLDirEntryMap map;
    for (auto _ : state) {
        map.RemoveAll();
        for (const auto& [id, row] : rows) map.AddRow(id, row);
        benchmark::DoNotOptimize(map.GetCount());
    }
}
BENCHMARK(BM_RebuildRowMap);

void BM_FillUnorderedMap(benchmark::State& state) {
    const auto rows = Rows();
    std::unordered_map<int, int> map;
    for (auto _ : state) {
        map.clear();
        for (const auto& [id, row] : rows) map.emplace(id, row);
        benchmark::DoNotOptimize(map.size());
    }
}
BENCHMARK(BM_FillUnorderedMap);

}  // namespace
