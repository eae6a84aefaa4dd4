// The slider-drag path of the develop history: 10,000 records of one group, which merge into one
// step, beside a plain vector that keeps a copy of every record (the least a history can do that
// holds whole states).
#include <benchmark/benchmark.h>

#include <vector>

#include "DevelopMode/DevelopUndoManager.h"

namespace {

constexpr int kRecords = 10000;

std::vector<CDevelopParams> DragRecords() {
    std::vector<CDevelopParams> records(kRecords);
    for (int i = 0; i < kRecords; ++i) records[size_t(i)].exposure = 0.0001 * (i + 1);
    return records;
}

void BM_RecordMergedChange(benchmark::State& state) {
    const std::vector<CDevelopParams> records = DragRecords();
    CDevelopUndoManager undo;
    undo.SetTextSource([](unsigned, const wchar_t* fallback) { return std::wstring(fallback); });
    for (auto _ : state) {
        undo.Reset(CDevelopParams());
        for (const CDevelopParams& p : records) undo.RecordChange(p, L"Exposure");
        benchmark::DoNotOptimize(undo.GetCount());
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_RecordMergedChange)->Unit(benchmark::kMillisecond);

void BM_VectorPushOfTheSameRecords(benchmark::State& state) {
    const std::vector<CDevelopParams> records = DragRecords();
    std::vector<CDevelopParams> kept;
    for (auto _ : state) {
        kept.clear();
        kept.shrink_to_fit();
        for (const CDevelopParams& p : records) kept.push_back(p);
        benchmark::DoNotOptimize(kept.data());
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_VectorPushOfTheSameRecords)->Unit(benchmark::kMillisecond);

}  // namespace
