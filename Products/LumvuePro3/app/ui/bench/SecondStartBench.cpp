// A start of LumvuePro3 on a Pictures folder of 2,000 JPEGs until the frame's list shows every
// thumbnail: the first start (an empty catalog: every picture is decoded and catalogued) beside the
// second (the catalog holds every thumbnail; goal: at most 0.2 x the first). Needs a display: run
// under xvfb-run. The program prints the monotonic clock when the last thumbnail is shown
// (LUMVUE_EXIT_AT_THUMBNAILS) and closes; the time reported is spawn to that moment.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "Options/Options.h"
#include "ProgramLog.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kPictures = 2000;

// A hermetic home whose Pictures folder holds kPictures JPEGs of 640 x 480 (one gradient, written
// by ImageMagick once and copied).
struct BenchHome {
    fs::path root;
    BenchHome() {
        root = fs::temp_directory_path() / ("second-start-bench-" + std::to_string(::getpid()));
        for (const char* sub : {"run", "config", "pictures"}) fs::create_directories(root / sub);
        fs::permissions(root / "run", fs::perms::owner_all);
        std::ofstream(root / "config/user-dirs.dirs") << "XDG_PICTURES_DIR=\"" << (root / "pictures").string() << "\"\n";
        const fs::path first = root / "pictures" / "IMG_0000.jpg";
        const std::string make = "convert -size 640x480 gradient:'#3060c0'-'#e0a040' -quality 90 '" + first.string() + "'";
        if (std::system(make.c_str()) != 0) return;
        for (int i = 1; i < kPictures; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "IMG_%04d.jpg", i);
            fs::copy_file(first, root / "pictures" / name);
        }
        ::setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        ::setenv("LUMVUE_REGISTRY_DIR", (root / "reg").c_str(), 1);
        ::setenv("LUMVUE_EXIT_AT_THUMBNAILS", std::to_string(kPictures).c_str(), 1);
        ::unsetenv("LUMVUE_EXIT_AT_IDLE");
    }
    ~BenchHome() { fs::remove_all(root); }
    bool Ready() const { return fs::exists(root / "pictures" / "IMG_1999.jpg"); }
    void Forget() const { ForgetFirstStart(root); }
};

BenchHome& Home() {
    static BenchHome home;
    return home;
}

// Spawn to the last thumbnail in seconds; negative when the program failed or took over 5 minutes.
double StartUntilThumbnails(const fs::path& log) { return SecondsUntilShown({LUMVUE_PROGRAM}, log); }

void RunStarts(benchmark::State& state, bool catalogued) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    BenchHome& home = Home();
    if (!home.Ready()) {
        state.SkipWithError("the pictures could not be made (ImageMagick's convert)");
        return;
    }
    const fs::path log = home.root / "stderr.log";
    if (catalogued) {
        home.Forget();
        if (StartUntilThumbnails(log) < 0) {  // the first start fills the catalog, untimed
            state.SkipWithError("the cataloguing start failed");
            return;
        }
    }
    for (auto _ : state) {
        if (!catalogued) home.Forget();
        const double seconds = StartUntilThumbnails(log);
        if (seconds < 0) {
            state.SkipWithError("the program failed or never showed every thumbnail");
            break;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["pictures"] = kPictures;
}

void BM_FirstStartUntilEveryThumbnail(benchmark::State& state) { RunStarts(state, false); }
BENCHMARK(BM_FirstStartUntilEveryThumbnail)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->UseManualTime();

void BM_SecondStartUntilEveryThumbnail(benchmark::State& state) { RunStarts(state, true); }
BENCHMARK(BM_SecondStartUntilEveryThumbnail)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->UseManualTime();

}  // namespace
