// Megapixels per second of the artistic and distortion effects on a 24-megapixel picture at 1
// and 15 threads (the last argument), each beside its ImageMagick counterpart on the same pixels
// and thread count in the same run; stained glass and the vignette (styles 0 and 2) as smoke
// runs beside the Gaussian blur that style 2 takes.
#include "BenchPicture.h"
#include "Effects/CellEffects.h"
#include "Effects/Distortions.h"
#include "Effects/GaussianBlur.h"
#include "Effects/OilPaint.h"
#include "Effects/PointEffects.h"
#include "Effects/RegisterArtisticFilters.h"
#include "Effects/RegisterBlurFilters.h"
#include "Effects/StainedGlass.h"
#include "Effects/SwirlRipple.h"
#include "Effects/Vignette.h"

#include <cmath>

namespace {

// The band runner builds its workers by type id.
const bool g_registered = (RegisterBlurFilters(), RegisterArtisticFilters(), true);

void BM_OilPaint(benchmark::State& state) {
    COilPaintParams p;
    p.radius = int(state.range(0));
    RunOurs<COilPaint>(state, p);
}
void BM_MagickPaint(benchmark::State& state) {
    RunPeer(state, int(state.range(1)), [&](MagickPeerImage* i) { return MagickPeerOilPaint(i, double(state.range(0))); });
}

// The default swirl turns a quarter turn at the centre; ImageMagick's -swirl 90 likewise.
void BM_Swirl(benchmark::State& state) { RunOurs<CSwirl>(state, CSwirlParams{}, 0); }
void BM_MagickSwirl(benchmark::State& state) {
    RunPeer(state, int(state.range(0)), [](MagickPeerImage* i) { return MagickPeerSwirl(i, 90); });
}

// The default ripple (amplitude 8, wavelength 20) beside -wave 8x20.
void BM_Ripple(benchmark::State& state) { RunOurs<CRipple>(state, CRippleParams{}, 0); }
void BM_MagickWave(benchmark::State& state) {
    RunPeer(state, int(state.range(0)), [](MagickPeerImage* i) { return MagickPeerWave(i, 8, 20); });
}

// The default bulge (strength 40) beside -implode -0.4, which bulges as much.
void BM_Bulge(benchmark::State& state) { RunOurs<CBulge>(state, CBulgeParams{}, 0); }
void BM_MagickImplode(benchmark::State& state) {
    RunPeer(state, int(state.range(0)), [](MagickPeerImage* i) { return MagickPeerImplode(i, -0.4); });
}

// The default spread moves pixels by up to 0.015 D either way, -spread of the same radius.
void BM_Spread(benchmark::State& state) { RunOurs<CSpread>(state, CSpreadParams{}, 0); }
void BM_MagickSpread(benchmark::State& state) {
    const double radius = 0.015 * std::hypot(kBenchWidth, kBenchHeight);
    RunPeer(state, int(state.range(0)), [&](MagickPeerImage* i) { return MagickPeerSpread(i, radius); });
}

void BM_AddNoise(benchmark::State& state) { RunOurs<CAddNoise>(state, CAddNoiseParams{}, 0); }
void BM_MagickUniformNoise(benchmark::State& state) {
    RunPeer(state, int(state.range(0)), [](MagickPeerImage* i) { return MagickPeerUniformNoise(i); });
}

void BM_StainedGlass(benchmark::State& state) { RunOurs<CStainedGlass>(state, CStainedGlassParams{}, 0); }

void BM_Vignette(benchmark::State& state) {
    CVignetteParams p;
    p.value8 = int(state.range(0));
    RunOurs<CVignette>(state, p);
}

void BM_GaussianBlur(benchmark::State& state) {
    CGaussianBlurParams p;
    p.radius = 200;
    RunOurs<CGaussianBlur>(state, p, 0);
}

}  // namespace

BENCHMARK(BM_OilPaint)->ArgsProduct({{2, 8}, {1, 15}})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_MagickPaint)->ArgsProduct({{2, 8}, {1, 15}})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_Swirl)->Arg(1)->Arg(15)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MagickSwirl)->Arg(1)->Arg(15)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_Ripple)->Arg(1)->Arg(15)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MagickWave)->Arg(1)->Arg(15)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_Bulge)->Arg(1)->Arg(15)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MagickImplode)->Arg(1)->Arg(15)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_Spread)->Arg(1)->Arg(15)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MagickSpread)->Arg(1)->Arg(15)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_AddNoise)->Arg(1)->Arg(15)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MagickUniformNoise)->Arg(1)->Arg(15)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_StainedGlass)->Arg(1)->Arg(15)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_Vignette)->ArgsProduct({{0, 2}, {1, 15}})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_GaussianBlur)->Arg(1)->Arg(15)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
