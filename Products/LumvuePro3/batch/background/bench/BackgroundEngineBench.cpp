// 10,000 no-op proxy tasks (kind 0, so one after another) through the engine, beside a bare loop
// that gives each no-op a std::thread of its own: the engine's bookkeeping must not dominate
// short renders.
#include <benchmark/benchmark.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "BatchBackground/BackgroundEngine.h"
#include "Foundation/ThreadLib.h"

namespace {

constexpr int kTasks = 10000;

class NoOpTask : public CBackgroundTask {
public:
    explicit NoOpTask(CBackgroundEngineBase* engine) : CBackgroundTask(engine, {}, kProxyTaskType, 0) {}
    uint32_t StartThread() override { return CreateWorker(L"No-op Task Thread"); }
    std::wstring GetDetailText() const override { return {}; }
    bool IsPersistent() const override { return false; }
    bool SaveSettings(HKEY) override { return true; }
    bool LoadSettings(HKEY) override { return false; }

protected:
    bool Work() override {
        benchmark::DoNotOptimize(this);
        return true;
    }
};

// Counts the ends the engine announces.
class EndCounter : public IBackgroundMessageTarget {
public:
    void Post(BackgroundMessage message) override {
        if (message.message != WM_BGE_CHANGED || message.lParam != kTaskStatusFinished) return;
        std::lock_guard lock(m_lock);
        if (++m_ended == kTasks) m_done.notify_all();
    }
    void Wait() {
        std::unique_lock lock(m_lock);
        m_done.wait(lock, [&] { return m_ended == kTasks; });
    }

private:
    std::mutex m_lock;
    std::condition_variable m_done;
    int m_ended = 0;
};

void BM_EngineNoOpTasks(benchmark::State& state) {
    ThreadLib::Init(0);
    for (auto _ : state) {
        EndCounter ends;
        CBackgroundEngine engine;
        engine.AddListener(&ends);
        for (int i = 0; i < kTasks; ++i) engine.AddTask(std::make_shared<NoOpTask>(&engine));
        ends.Wait();
        engine.RemoveListener(&ends);
    }
    ThreadLib::Shutdown();
    state.SetItemsProcessed(state.iterations() * kTasks);
}
BENCHMARK(BM_EngineNoOpTasks)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ThreadPerNoOp(benchmark::State& state) {
    for (auto _ : state) {
        for (int i = 0; i < kTasks; ++i) {
            std::thread worker([&] { benchmark::DoNotOptimize(&state); });
            worker.join();
        }
    }
    state.SetItemsProcessed(state.iterations() * kTasks);
}
BENCHMARK(BM_ThreadPerNoOp)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
