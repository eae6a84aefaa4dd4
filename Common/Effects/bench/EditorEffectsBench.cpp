// The editor's one-click effects on a 2,000 x 1,500 picture (the size of an effect page's
// preview work), one thread each, beside ImageMagick in the same run: flop for mirror, the motion
// blur for linear blur, the edge filter for coloured edges and contours, and the Gaussian blur of
// the same radius as the floor of the effects that blur (outline 20, rain 3, contours 10).
#include "BenchPicture.h"
#include "Effects/DisplacementEffects.h"
#include "Effects/EdgeEffects.h"
#include "Effects/EffectsFilters.h"
#include "Effects/RecolourEffects.h"
#include "Effects/RegisterArtisticFilters.h"
#include "Effects/RegisterBlurFilters.h"
#include "Effects/StreakEffects.h"
#include "Effects/TextureEffects.h"
#include "Win/CrtRandom.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 2000, kHeight = 1500;

// The bench picture's top-left corner, as ours and as ImageMagick's.
CDIBPtr Picture() {
    // Built on the first call and kept, so all the effects here run on the same pixels.
    static CDIBPtr image;
    if (image.IsNull()) {
        const CDIBPtr big = BenchPicture();
        image = GetDIBManager()->CreateDIB(kWidth, kHeight, 24, 0, nullptr, nullptr, false);
        // Copied row by row because the two pictures differ in width and so in row length; 3 *
        // 2,000 = 6,000 bytes of each wider row are taken.
        for (int y = 0; y < kHeight; ++y)
            std::copy_n(big->GetScanLine(y), 3 * kWidth, image->GetScanLine(y));
    }
    return image;
}

MagickPeerImage* Peer() {
    static MagickPeerImage* image = nullptr;
    if (!image) {
        const CDIBPtr source = Picture();
        std::vector<uint8_t> packed(size_t(kWidth) * kHeight * 3);
        for (int y = 0; y < kHeight; ++y)
            std::copy_n(source->GetScanLine(kHeight - 1 - y), 3 * kWidth, packed.begin() + std::ptrdiff_t(size_t(y) * kWidth * 3));
        // The loaded image holds its own copy of the pixels, so the packed buffer may go out of
        // scope here. The pointer is kept for the life of the process.
        image = MagickPeerLoad(packed.data(), kWidth, kHeight);
    }
    return image;
}

void PictureRate(benchmark::State& state) {
    // One iteration counts as 2,000 * 1,500 / 1e6 = 3 megapixels, and kIsRate divides the total by
    // the measured time: 30 iterations in 2 seconds show as 45 MP/s.
    state.counters["MP/s"] =
        benchmark::Counter(kWidth * double(kHeight) / 1e6 * double(state.iterations()), benchmark::Counter::kIsRate);
}

template <class Filter, class Params>
void Ours(benchmark::State& state) {
    // This limit outlasts the function, which is why it is raised again after the loop.
    omp_set_num_threads(1);
    Filter filter;
    filter.SetMaxThreads(1);
    const CDIBPtr source = Picture();
    // The effect runs with the values its record has when default-constructed, so a changed
    // default changes what is measured.
    const Params params;
    for (auto _ : state) {
        // Reseeding inside the loop gives an effect that draws from this generator the same
        // sequence in every iteration, so the iterations stay comparable.
        win::CrtSrand(1);
        CDIBPtr out = filter.Run(source, params);
        if (out.IsNull())
            state.SkipWithError("filter failed");
        benchmark::DoNotOptimize(out.Get());
    }
    // Goes back to the processor count, not to whatever limit was set before the run.
    omp_set_num_threads(omp_get_num_procs());
    PictureRate(state);
}

// The op gets the one cached image and returns whether it worked. Iterations can share that image
// because each peer operation changes a clone.
template <class Op>
void Theirs(benchmark::State& state, Op op) {
    MagickPeerThreads(1);
    for (auto _ : state)
        if (!op(Peer()))
            state.SkipWithError("ImageMagick failed");
    PictureRate(state);
}

// Gaussian sigma of our radius (the radius covers about three sigmas).
double Sigma(int radius) { return radius / 3.0; }

// The initialiser of this constant runs before main, so filters and benchmarks are both registered
// by the time the runner looks for them. The value true only gives the lambda something to
// initialise.
const bool g_registered = [] {
    RegisterEffectsFilters();
    RegisterBlurFilters();
    RegisterArtisticFilters();
    benchmark::RegisterBenchmark("BM_EditorEffect/CColorSwap", &Ours<CColorSwap, CColorSwapParams>);
    benchmark::RegisterBenchmark("BM_EditorEffect/CMirror", &Ours<CMirror, CMirrorParams>);
    benchmark::RegisterBenchmark("BM_EditorEffect/CSunspot", &Ours<CSunspot, CSunspotParams>);
    benchmark::RegisterBenchmark("BM_EditorEffect/CBathroomWindow", &Ours<CBathroomWindow, CBathroomWindowParams>);
    benchmark::RegisterBenchmark("BM_EditorEffect/CWater", &Ours<CWater, CWaterParams>);
    benchmark::RegisterBenchmark("BM_EditorEffect/CPixelExplosion", &Ours<CPixelExplosion, CPixelExplosionParams>);
    benchmark::RegisterBenchmark("BM_EditorEffect/COutline", &Ours<COutline, COutlineParams>);
    benchmark::RegisterBenchmark("BM_EditorEffect/CGranite", &Ours<CGranite, CGraniteParams>);
    benchmark::RegisterBenchmark("BM_EditorEffect/CSheetMetal", &Ours<CSheetMetal, CSheetMetalParams>);
    benchmark::RegisterBenchmark("BM_EditorEffect/CContours", &Ours<CContours, CContoursParams>);
    benchmark::RegisterBenchmark("BM_EditorEffect/CColoredEdges", &Ours<CColoredEdges, CColoredEdgesParams>);
    benchmark::RegisterBenchmark("BM_EditorEffect/CLinearBlur", &Ours<CLinearBlur, CLinearBlurParams>);
    benchmark::RegisterBenchmark("BM_EditorEffect/CRain", &Ours<CRain, CRainParams>);
    benchmark::RegisterBenchmark("BM_EditorEffect/CWind", &Ours<CWind, CWindParams>);
    benchmark::RegisterBenchmark("BM_EditorPeer/Flop", [](benchmark::State& s) { Theirs(s, [](auto* i) { return MagickPeerFlop(i); }); });
    // The 50 in the name is a radius; it becomes sigma 50 / 3, about 16.7, by the same rule as
    // Sigma().
    benchmark::RegisterBenchmark("BM_EditorPeer/MotionBlur50", [](benchmark::State& s) {
        Theirs(s, [](auto* i) { return MagickPeerMotion(i, 50.0 / 3.0, 0.0); });
    });
    benchmark::RegisterBenchmark("BM_EditorPeer/Edge1", [](benchmark::State& s) { Theirs(s, [](auto* i) { return MagickPeerEdge(i, 1.0); }); });
    // Gives sigmas 1, 3.33 and 6.67. The radius is captured by value because the lambdas run long
    // after this loop has ended.
    for (int radius : {3, 10, 20})
        benchmark::RegisterBenchmark(("BM_EditorPeer/GaussianBlur" + std::to_string(radius)).c_str(),
                                     [radius](benchmark::State& s) {
                                         Theirs(s, [radius](auto* i) { return MagickPeerGaussian(i, Sigma(radius)); });
                                     });
    return true;
}();

}  // namespace
