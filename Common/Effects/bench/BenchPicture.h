// What the effect benchmarks share: the 24-megapixel picture (ours and ImageMagick's copy of the
// same pixels), the megapixel rate, and a run of one of our filters at a thread count.
#pragma once

#include "ImageLib/DIBManager.h"
#include "ImageLib/ImageFilter.h"
#include "MagickPeer.h"

#include <benchmark/benchmark.h>
#include <omp.h>

constexpr int kBenchWidth = 6000, kBenchHeight = 4000;

// Smooth ramps with a little noise; made once.
CDIBPtr BenchPicture();
// The same pixels in ImageMagick, packed without row padding; made once.
MagickPeerImage* PeerPicture();

inline void Rate(benchmark::State& state) {
    state.counters["MP/s"] = benchmark::Counter(kBenchWidth * double(kBenchHeight) / 1e6 * double(state.iterations()),
                                                benchmark::Counter::kIsRate);
}

// Our filter on the picture with argument `threadArg` as the thread count (band runner and
// OpenMP loops alike).
template <class Filter, class Params>
void RunOurs(benchmark::State& state, const Params& params, int threadArg = 1) {
    const int threads = int(state.range(threadArg));
    omp_set_num_threads(threads);
    Filter filter;
    filter.SetMaxThreads(threads);
    const CDIBPtr source = BenchPicture();
    for (auto _ : state) {
        CDIBPtr out = filter.Run(source, params);
        if (out.IsNull())
            state.SkipWithError("filter failed");
        benchmark::DoNotOptimize(out.Get());
    }
    omp_set_num_threads(omp_get_num_procs());
    Rate(state);
}

// Runs an ImageMagick operation on the picture at a thread count.
template <class Op>
void RunPeer(benchmark::State& state, int threads, Op op) {
    MagickPeerThreads(threads);
    for (auto _ : state)
        if (!op(PeerPicture()))
            state.SkipWithError("ImageMagick failed");
    Rate(state);
}
