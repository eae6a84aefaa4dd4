// Stopping 64 cooperative workers (closing a window waits on it: at most 40 ms), beside
// starting and joining as many plain threads.
#include "Foundation/ThreadLib.h"
#include "Foundation/ThreadStore.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int kWorkers = 64;

uint32_t PollingWorker(void* data) {
    // Takes over the heap copy of the handle made for this thread and frees it on return.
    std::unique_ptr<CThreadStore::QuitPtr> record(static_cast<CThreadStore::QuitPtr*>(data));
    while (!(*record)->IsQuitRequested()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    (*record)->Detach();
    return 0;
}

void BM_StopAllThreads(benchmark::State& state) {
    ThreadLib::Init(0);
    for (auto _ : state) {
        // Creating the workers is kept out of the measurement; only stopping them counts.
        state.PauseTiming();
        CThreadStore store;
        for (int i = 0; i < kWorkers; ++i) {
            CThreadStore::QuitPtr record(new CThreadStore::CQuitThread);
            // Created suspended so that the store knows the thread before it can run, see a quit
            // request or detach. The worker gets its own handle, as the local one ends with this
            // loop pass.
            uint32_t tid = ThreadLib::CreateSuspendedThread(PollingWorker, new CThreadStore::QuitPtr(record));
            store.AddThread(record, tid);
            ThreadLib::StartThread(tid);
        }
        state.ResumeTiming();
        store.StopAllThreads(1);
    }
    ThreadLib::Shutdown();
}

// The baseline: the threads do nothing, so the time is purely that of starting and joining them.
void BM_StartAndJoinThreads(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<std::thread> threads;
        for (int i = 0; i < kWorkers; ++i) threads.emplace_back([] {});
        for (auto& thread : threads) thread.join();
    }
}

}  // namespace

BENCHMARK(BM_StopAllThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StartAndJoinThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
