// Develop mode's geometry of a 2 degree straighten with a crop on a 6000 x 4000 (24 MP) picture:
// through the geometry job on its thread and collected by timer 17, beside its peer in the same
// run, the develop processor's ApplyGeometry called directly on the calling thread. Goals: the
// job within 1.1 times the peer's time, and a stop of a running job joined in under 50 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "Develop/DevelopSettingsDocument.h"
#include "DevelopProcessor/DevelopProcessor.h"
#include "EditManagerFakes.h"
#include "ImageLib/DIBManager.h"
#include "ImageLibTesting/TestImages.h"

namespace {

constexpr int kWidth = 6000, kHeight = 4000;

CDevelopParams StraightenWithCrop() {
    CDevelopParams params;
    params.rotationActive = 1;
    params.straightenAngle = 2;
    params.cropActive = 1;
    params.cropLeft = params.cropTop = 0.05;
    params.cropRight = params.cropBottom = 0.95;
    return params;
}

const CDIBPtr& Picture() {
    static const CDIBPtr picture = (InitDIBManager(), testimg::Noise(kWidth, kHeight, 24, 3));
    return picture;
}

struct GeometryBench : ManagerOverFakes {
    GeometryBench() {
        std::wstring settings;
        WriteDevelopSettingsXmlAll(StraightenWithCrop(), settings);
        manager.DevelopModePrepareForNewImage(settings, false);
        manager.SetWorkingImage(Picture());
    }
};

void BM_GeometryThroughTheJob(benchmark::State& state) {
    GeometryBench bench;
    for (auto _ : state) {
        bench.manager.StartGeometryThread(Picture(), 0);
        while (bench.manager.GetGeometryJob() && !bench.manager.GetGeometryJob()->IsFinished())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        bench.manager.FilterImage(CEditMgr::kTimerGeometry);
        if (bench.manager.GetGeometryJob()) state.SkipWithError("the run was not collected");
        benchmark::DoNotOptimize(bench.manager.GetWorkingImage().Get());
    }
}
BENCHMARK(BM_GeometryThroughTheJob)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_ApplyGeometryDirectly(benchmark::State& state) {
    const CDevelopParams params = StraightenWithCrop();
    for (auto _ : state) {
        CDevelopProcessor processor;
        processor.SetRunState(CDevelopRunState());
        const CDIBPtr result = processor.ApplyGeometry(Picture(), params);
        if (result.IsNull()) state.SkipWithError("no result");
        benchmark::DoNotOptimize(result.Get());
    }
}
BENCHMARK(BM_ApplyGeometryDirectly)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// From the stop of a job in the middle of its transform until its thread has ended.
void BM_StopToJoined(benchmark::State& state) {
    GeometryBench bench;
    for (auto _ : state) {
        bench.manager.StartGeometryThread(Picture(), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const auto start = std::chrono::steady_clock::now();
        bench.manager.StopGeometryThread();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}
BENCHMARK(BM_StopToJoined)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();

}  // namespace
