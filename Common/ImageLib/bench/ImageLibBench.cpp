// Band-runner scaling, image-manager contention and median-cut quantisation.
#include "ImageLib/BasicFilters.h"
#include "ImageLib/Convolve.h"
#include "ImageLib/DIBManager.h"
#include "ImageLib/MedianCutQuantizer.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace {

struct Manager {
    Manager() { InitDIBManager(); }
} g_manager;

// A smooth picture with some texture, so that filters and the quantiser see real work.
CDIBPtr Picture(int width, int height, int bits) {
    CDIBPtr dib = GetDIBManager()->CreateDIB(width, height, bits);
    uint32_t seed = 12345;
    for (int y = 0; y < height; ++y) {
        uint8_t* row = dib->GetScanLine(y);
        const int channels = bits == 64 ? 4 : 3;
        for (int x = 0; x < width; ++x) {
            seed = seed * 214013 + 2531011;
            const int noise = int((seed >> 16) & 15);
            const int v[4] = {(x * 255 / width + noise) & 255, (y * 255 / height + noise) & 255,
                              ((x + y) * 127 / (width + height) + noise) & 255, 255};
            for (int c = 0; c < channels; ++c) {
                if (bits == 64) {
                    row[8 * x + 2 * c] = uint8_t(seed >> 8);
                    row[8 * x + 2 * c + 1] = uint8_t(v[c]);
                } else {
                    row[3 * x + c] = uint8_t(v[c]);
                }
            }
        }
    }
    return dib;
}

const CDIBPtr& Big(int bits) {
    static CDIBPtr rgb24 = Picture(6000, 4000, 24);
    static CDIBPtr rgb48 = Picture(6000, 4000, 64);
    return bits == 24 ? rgb24 : rgb48;
}

template <class F>
class Forced : public F {
public:
    explicit Forced(int threads) : m_threads(threads) {}
    int GetThreadCount() const override { return m_threads; }

private:
    int m_threads;
};

const int32_t kSharpen[9] = {0, -1, 0, -1, 9, -1, 0, -1, 0};

template <class F, class P>
void RunFilter(benchmark::State& state, P params) {
    const int threads = int(state.range(0));
    const CDIBPtr& source = Big(int(state.range(1)));
    omp_set_num_threads(threads);  // the one-piece path then uses no more than the bands would
    Forced<F> filter(threads);
    CDIBPtr out;
    for (auto _ : state) {
        out = filter.Run(source, params);  // the previous result is freed here, the last one after timing
        if (out.IsNull())
            state.SkipWithError("filter failed");
        benchmark::DoNotOptimize(out.Get());
    }
    omp_set_num_threads(omp_get_num_procs());
    state.counters["threads"] = threads;
}

void BM_Sobel(benchmark::State& state) { RunFilter<CSobel>(state, CSobelParams{}); }
void BM_HSL(benchmark::State& state) {
    CHSLParams p;
    p.hue = 20, p.saturation = 10, p.lightness = -5;
    RunFilter<CHSL>(state, p);
}
void BM_Convolve(benchmark::State& state) {
    CConvolveParams p;
    p.kernel = kSharpen;
    RunFilter<CConvolve>(state, p);
}

// A shared machine lends its processors unevenly from run to run: the best of several runs
// shows what the code can do. The CPU column is the process's, all threads together.
void BestOfFive(benchmark::internal::Benchmark* b) {
    b->Iterations(1)
        ->Repetitions(5)
        ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MeasureProcessCPUTime();
}

void ScalingArgs(benchmark::internal::Benchmark* b) {
    for (int bits : {24, 48})
        for (int threads : {1, 2, 4, 8, 15})
            b->Args({threads, bits});
    b->ArgNames({"threads", "bits"});
    BestOfFive(b);
}

BENCHMARK(BM_Sobel)->Apply(ScalingArgs);
BENCHMARK(BM_HSL)->Apply(ScalingArgs);
BENCHMARK(BM_Convolve)->Apply(ScalingArgs);

// What the machine itself gives: a fixed amount of arithmetic on registers only, split evenly
// over the threads. Its scaling is the ceiling for the filters' at the time of the run (a
// virtual machine's processors can be slowed by the host's other guests).
void BM_MachineCeiling(benchmark::State& state) {
    const int threads = int(state.range(0));
    constexpr uint64_t kSteps = 200000000;
    for (auto _ : state) {
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t)
            workers.emplace_back([n = kSteps / uint64_t(threads)] {
                uint64_t x[8] = {1, 2, 3, 4, 5, 6, 7, 8};
                for (uint64_t i = 0; i < n; ++i)
                    for (uint64_t& v : x)
                        v = v * 6364136223846793005u + 1442695040888963407u;
                benchmark::DoNotOptimize(x);
            });
        for (auto& w : workers)
            w.join();
    }
    state.counters["threads"] = threads;
}
BENCHMARK(BM_MachineCeiling)->Arg(1)->Arg(15)->ArgName("threads")->Apply(BestOfFive);

void BM_ManagerCreateRelease(benchmark::State& state) {
    CDIBManagerPtr manager = GetDIBManager();
    static CDIBPtr shared = manager->CreateDIB(512, 512, 24);
    for (auto _ : state) {
        CDIBPtr own = manager->CreateDIB(64 + state.thread_index(), 64, 24);
        CDIBPtr view = manager->CreateDIB(256, 256, 24, 0, nullptr, shared->GetBits());
        CDIBPtr copy = view;
        benchmark::DoNotOptimize(copy.Get());
    }
}
BENCHMARK(BM_ManagerCreateRelease)->Threads(1)->Threads(4)->Threads(15)->Iterations(20000)->UseRealTime();

void BM_MedianCut12MP(benchmark::State& state) {
    static CDIBPtr picture = Picture(4000, 3000, 24);
    std::vector<uint8_t> indices(4000);
    for (auto _ : state) {
        CMedianCutQuantizer q(256, true, 4000);
        for (int y = 0; y < 3000; ++y)
            q.PrescanRow(picture->GetScanLine(y));
        q.FinishPrescan();
        for (int y = 0; y < 3000; ++y)
            q.QuantizeRow(picture->GetScanLine(y), indices.data(), 4000);
        benchmark::DoNotOptimize(indices.data());
    }
}
BENCHMARK(BM_MedianCut12MP)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
