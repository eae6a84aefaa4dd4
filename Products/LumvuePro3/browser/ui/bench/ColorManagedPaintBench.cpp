// Colour-managed paint of a 24-megapixel picture at fit zoom into a 1920 x 1080 screen, beside
// the same paint without colour management (goal: at most 1.25 times its time); and the display
// transform built for a new source profile, beside cmsCreateTransform alone for the same
// profiles, with the count of transforms a second image of the same profile builds (goal: 0).
// Run under xvfb-run; the argument is the number of threads.
#include <benchmark/benchmark.h>
#include <omp.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>

#include <lcms2.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>

#include "BenchToolkit.h"
#include "Browser/ColorManager.h"
#include "ImageLib/DIBManager.h"
#include "ImageLibUI/DrawDIB.h"
#include "Options/DisplayOptions.h"
#include "Options/Options.h"

namespace fs = std::filesystem;

namespace {

// The picture is 3:2, so at the screen's full height of 1080 it is 1080 * 6000 / 4000 = 1620 wide,
// which fits into 1920.
constexpr RECT kFitDest{0, 0, 1620, 1080}, kFitSource{0, 0, 6000, 4000};

// The static initialiser runs once, on the first call, and also points the registry and cache
// variables at this folder. Call it before building anything that reads them; the colour-managed
// cases do so through WideProfile.
const fs::path& Folder() {
    static const fs::path folder = [] {
        fs::path f = fs::temp_directory_path() / ("colour-paint-bench-" + std::to_string(::getpid()));
        fs::create_directories(f);
        ::setenv("LUMVUE_REGISTRY_DIR", f.c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (f / "cache").c_str(), 1);
        return f;
    }();
    return folder;
}

// The gamma is part of the file name, so 2.2 and 1.8 give two files, while a second call with the
// same gamma writes the same path again.
fs::path WideProfile(double gamma) {
    const fs::path path = Folder() / ("wide-" + std::to_string(gamma) + ".icc");
    const cmsCIExyY white{0.3127, 0.3290, 1.0};
    const cmsCIExyYTRIPLE primaries{{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}};
    cmsToneCurve* curve = cmsBuildGamma(nullptr, gamma);
    cmsToneCurve* curves[3] = {curve, curve, curve};
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsSaveProfileToFile(profile, path.c_str());
    cmsCloseProfile(profile);
    // All three channels point at this one curve, so it is freed once, after the profile has been
    // saved and closed.
    cmsFreeToneCurve(curve);
    return path;
}

const CDIBPtr& Picture() {
    static const CDIBPtr picture = [] {
        InitDIBManager();
        CDIBPtr p = GetDIBManager()->CreateDIB(6000, 4000, 24);
        // The fixed seed gives the same noise in every run, so timings of different runs compare
        // the same pixels.
        std::mt19937 random(7);
        for (int y = 0; y < 4000; ++y) {
            uint8_t* row = p->GetScanLine(y);
            // A row is 6000 pixels of 3 bytes, 18000 bytes in all.
            for (int x = 0; x < 6000 * 3; ++x) row[x] = uint8_t(random());
        }
        return p;
    }();
    return picture;
}

// The manager is handed a pointer to the options, so they are declared first: members are
// destroyed in reverse order, and the options outlive it.
struct Colours {
    COptions options{L"Software\\Lumvue\\ColourPaintBench"};
    CLumvueColorManager manager;
    Colours(const fs::path& input) {
        {
            // The inner block destroys the lock and then the group before Init gets the options.
            auto group = options.GetColorMgtOptions();
            auto lock = group.Lock();
            lock->m_enabled = 1;
            lock->m_inputProfile = input.wstring();
        }
        manager.Init(&options);
        manager.SetPurgeFlag(false);
    }
};

// Toolkit, picture and bitmap are ready before the loop, so only the paint is timed. Each
// registration must give an Arg, which is read here as the thread count.
template <typename Paint>
void Frame(benchmark::State& state, Paint paint) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    const CDIBPtr& picture = Picture();
    const int saved = omp_get_max_threads();
    omp_set_num_threads(int(state.range(0)));
    wxBitmap screen(1920, 1080, 24);
    wxMemoryDC dc(screen);
    for (auto _ : state)
        if (!paint(picture, dc)) state.SkipWithError("nothing drawn");
    // The OpenMP setting outlasts this function, so the old count is put back for the benchmarks
    // that run after it.
    omp_set_num_threads(saved);
}

void BM_PaintFitPlain(benchmark::State& state) {
    Frame(state, [](const CDIBPtr& p, wxDC& dc) { return DrawDIBPartBy(PaintPath::Reduce, p, dc, kFitDest, kFitSource); });
}

void BM_PaintFitColourManaged(benchmark::State& state) {
    Colours colours(WideProfile(2.2));
    // Built once outside the timed loop. The shared pointer stays in scope until Frame returns,
    // because the paint gets only the raw pointer.
    const std::shared_ptr<const DisplayTransform> transform = colours.manager.ApplyToDC(true);
    if (!transform) return state.SkipWithError("no transform");
    Frame(state, [&](const CDIBPtr& p, wxDC& dc) {
        return DrawDIBPartBy(PaintPath::Reduce, p, dc, kFitDest, kFitSource, {}, nullptr, nullptr, transform.get());
    });
}

// Two source profiles taken in turn: every setup meets a profile the manager has no transform for.
void BM_BuildTransformForNewProfile(benchmark::State& state) {
    const fs::path profiles[2] = {WideProfile(2.2), WideProfile(1.8)};
    Colours colours(profiles[0]);
    int turn = 0;
    for (auto _ : state) {
        {
            auto group = colours.options.GetColorMgtOptions();
            auto lock = group.Lock();
            // Colours started with profiles[0], so the first turn (1 & 1 = 1) picks the 1.8 file,
            // the second (2 & 1 = 0) the 2.2 one, and each setup differs from the one before.
            lock->m_inputProfile = profiles[++turn & 1].wstring();
        }
        colours.manager.SetupSourceColorSpace(static_cast<Image*>(nullptr));
        benchmark::DoNotOptimize(colours.manager.ApplyToDC(true));
    }
    // A second image with the same profile builds no transform.
    const size_t before = colours.manager.GetTransformBuilds();
    // The options still name the last turn's profile, and the timed loop is over, so the
    // difference in builds belongs to this setup alone.
    colours.manager.SetupSourceColorSpace(static_cast<Image*>(nullptr));
    benchmark::DoNotOptimize(colours.manager.ApplyToDC(true));
    state.counters["second_image_builds"] = double(colours.manager.GetTransformBuilds() - before);
}

void BM_BuildTransform_cmsCreateTransform(benchmark::State& state) {
    const fs::path input = WideProfile(2.2);
    cmsHPROFILE source = cmsOpenProfileFromFile(input.c_str(), "r");
    cmsHPROFILE monitor = cmsCreate_sRGBProfile();
    for (auto _ : state) {
        // Both profiles are opened before the loop, so reading them is not timed; deleting the
        // transform is, and it keeps handles from piling up over the iterations.
        cmsHTRANSFORM t = cmsCreateTransform(source, TYPE_BGR_8, monitor, TYPE_BGR_8, INTENT_PERCEPTUAL, cmsFLAGS_NOCACHE);
        benchmark::DoNotOptimize(t);
        cmsDeleteTransform(t);
    }
    cmsCloseProfile(source);
    cmsCloseProfile(monitor);
}

}  // namespace

// Wall-clock time is used because the paint may spread over several threads, whose work the main
// thread's CPU time would not show.
BENCHMARK(BM_PaintFitPlain)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PaintFitColourManaged)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BuildTransformForNewProfile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildTransform_cmsCreateTransform)->Unit(benchmark::kMicrosecond);
