// Put/get throughput of the record queue, alone and shared by several threads.
#include "Foundation/DataRecordQueue.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

std::unique_ptr<DataRecordQueue> g_queue;

void OpenQueue(const benchmark::State&) {
    g_queue = std::make_unique<DataRecordQueue>();
    g_queue->Open();
}

void CloseQueue(const benchmark::State&) { g_queue.reset(); }

// Every thread puts one record and then takes one, so a Get never waits for
// good: the queue holds at least the record its own thread put.
void BM_RecordQueuePutGet(benchmark::State& state) {
    DataRecord prototype(2);
    prototype.SetInt(0, 1);
    for (auto _ : state) {
        g_queue->Put(new DataRecord(prototype));
        delete g_queue->Get();
    }
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_RecordQueuePutGet)->ThreadRange(1, 8)->UseRealTime()->MinTime(0.1)->Setup(OpenQueue)->Teardown(CloseQueue);
