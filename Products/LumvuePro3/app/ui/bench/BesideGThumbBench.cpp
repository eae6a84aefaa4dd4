// The manage mode's start on a Pictures folder of 2,000 JPEGs (640 x 480, each with its EXIF
// thumbnail, made once in the build tree) beside gThumb (Debian's image browser, installed by
// scripts/bootstrap for this benchmark only) started on the same folder with its thumbnail cache
// (the XDG one, $XDG_CACHE_HOME/thumbnails) emptied first. Each start runs until its process tree
// has used no CPU for 2 s (beyond a periodic timer's ticks, below); reported are the time from the spawn to the tree's last CPU use (every
// thumbnail made: for gThumb the counter thumbnails counts the PNGs it cached), and the tree's peak
// resident memory from /proc (peak_rss_MB). Goals: time and memory of our first start at most
// 1.0 x gThumb's; our second start on the same folder (the catalog holds every thumbnail) at most
// 0.2 x our first. BM_CameraJpegsAlternatingWithGThumb does the same on 300 and 2,000 camera-like
// JPEGs (24 MP, sensor noise, a 160 x 120 EXIF thumbnail), the two programs taking turns, and
// adds each tree's CPU. Needs a display: run under xvfb-run.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "BenchPictures.h"
#include "ProgramLog.h"
#include "RunningProgram.h"

namespace {

namespace fs = std::filesystem;
using running::Clock;
using namespace std::chrono_literals;

constexpr int kPictures = 2000;
// Outside /tmp: gThumb's folder tree lists every folder on the way, and /tmp holds thousands.
const fs::path kFolder = fs::path(LUMVUE_BUILD_DIR) / "bench-data/beside-gthumb-2000";

// A folder of `pictures` copies: 640 x 480, or camera-like (24 MP with sensor noise and a 160 x
// 120 EXIF thumbnail, hard links of one file).
bool MakeFolder(const fs::path& folder, int pictures, bool camera) {
    char last[32];
    std::snprintf(last, sizeof last, "IMG_%04d.jpg", pictures - 1);
    if (fs::exists(folder / last)) return true;
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path thumb = folder.parent_path() / (folder.filename().string() + "-thumb.jpg");
    const bool made = camera ? MakeCopiedPictures(folder, pictures, "'#3060c0'-'#e0a040'", thumb, "6000x4000", true, true)
                             : MakeCopiedPictures(folder, pictures, "'#3060c0'-'#e0a040'", thumb);
    return made && fs::exists(folder / last);
}
bool MakeFolder() { return MakeFolder(kFolder, kPictures, false); }

fs::path CameraFolder(int pictures) {
    return fs::path(LUMVUE_BUILD_DIR) / ("bench-data/beside-gthumb-camera-" + std::to_string(pictures));
}

// A hermetic home shared by both programs: Pictures is the made folder.
struct GThumbHome {
    fs::path root;
    bool ready = false;
    GThumbHome() {
        root = fs::temp_directory_path() / ("beside-gthumb-bench-" + std::to_string(::getpid()));
        ready = MakeFolder();
        UseBenchHome(root, kFolder);
        fs::create_directories(root / "home");
        ::setenv("HOME", (root / "home").c_str(), 1);
        // No accessibility bus and no portals: gThumb's session bus starts nothing beside it.
        ::setenv("NO_AT_BRIDGE", "1", 1);
        ::setenv("GTK_USE_PORTAL", "0", 1);
        for (const char* exit : {"LUMVUE_EXIT_AFTER_FIRST_SCREEN", "LUMVUE_EXIT_AT_THUMBNAILS", "LUMVUE_EXIT_AT_IDLE",
                                 "LUMVUE_TEST_EVENTS"})
            ::unsetenv(exit);
        if (ready) running::Output("cat '" + kFolder.string() + "'/*.jpg > /dev/null");  // the page cache holds them
    }
    ~GThumbHome() {
        EndLeftovers();
        fs::remove_all(root);
    }
    fs::path Log() const { return root / "stderr.log"; }
    fs::path Thumbnails() const { return root / "cache/thumbnails"; }
    // Processes a session bus started for gThumb outlive it; each of ours has this home's runtime
    // folder in its environment, which no other process has.
    void EndLeftovers() const {
        const std::string mark = "XDG_RUNTIME_DIR=" + (root / "run").string();
        for (const auto& entry : fs::directory_iterator("/proc")) {
            const pid_t pid = std::atoi(entry.path().filename().c_str());
            if (pid <= 0 || pid == ::getpid()) continue;
            std::ifstream in(entry.path() / "environ", std::ios::binary);
            for (std::string var; std::getline(in, var, '\0');)
                if (var == mark) {
                    ::kill(pid, SIGTERM);
                    break;
                }
        }
    }
};

GThumbHome& Home() {
    static GThumbHome home;
    return home;
}

// "No CPU for 2 s" allows 5 clock ticks (50 ms) in the 2 s: the program's shown browser keeps a
// 200 ms timer (the task pane state and the update of its commands) that takes about one tick a
// second; gThumb is held to the same rule.
constexpr long long kQuietTicks = 5;

struct Start {
    double seconds = -1;
    double peakMb = 0;
    double cpuSeconds = 0;
};

// Spawns `args`, follows the tree of the process named `process` in it until it has been idle for
// 2 s, then ends it: by `quit` when given (the program's own exit, so that it keeps its catalog),
// else by TERM.
Start RunUntilIdle(std::vector<std::string> args, const std::string& process, const std::function<void(pid_t)>& quit = {}) {
    Start start;
    running::Program program(std::move(args), Home().Log());
    pid_t target = -1;
    running::WaitUntil(
        [&] {
            for (pid_t pid : running::ProcessTree(program.Pid())) {
                std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
                std::string name;
                std::getline(in, name);
                if (name == process) target = pid;
            }
            return target > 0 || !program.Running();
        },
        30s, 10ms);
    if (target <= 0) return start;
    const running::QuietEnd end = running::RunUntilQuiet(target, 2s, std::chrono::seconds(600), kQuietTicks);
    if (!end.quiet) return start;
    start.seconds = std::chrono::duration<double>(end.lastBusy - program.Spawned()).count();
    start.peakMb = double(end.peakKb) / 1024;
    start.cpuSeconds = double(end.cpuTicks) / double(::sysconf(_SC_CLK_TCK));
    if (quit) {
        quit(target);
        if (program.Wait(60s) != 0) start.seconds = -1;
    } else {
        ::kill(target, SIGTERM);
        program.Wait(30s);
    }
    Home().EndLeftovers();
    return start;
}

// CPU seconds of the ended children this process has waited for (and theirs): the difference
// across a run is the run's process tree, every process of it that ended, counted by the kernel.
double ChildrenCpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Our first start until the program's own word that every thumbnail is made and shown
// (LUMVUE_EXIT_AT_THUMBNAILS: the scan, its refinement pass included, has finished with the
// list holding `pictures` items and a whole screen painted), after which it exits. The time is
// from the spawn to the exit; the peak is sampled every 20 ms.
Start RunUntilThumbnails(int pictures) {
    Start start;
    ::setenv("LUMVUE_EXIT_AT_THUMBNAILS", std::to_string(pictures).c_str(), 1);
    const double cpuBefore = ChildrenCpuSeconds();
    {
        running::Program program({LUMVUE_PROGRAM}, Home().Log());
        long long peakKb = 0;
        const auto limit = program.Spawned() + std::chrono::seconds(600);
        while (program.Running() && Clock::now() < limit) {
            long long kb = 0;
            for (pid_t pid : running::ProcessTree(program.Pid())) kb += running::StatusKb(pid, "VmRSS");
            peakKb = std::max({peakKb, kb, running::StatusKb(program.Pid(), "VmHWM")});
            std::this_thread::sleep_for(20ms);
        }
        const auto ended = Clock::now();
        if (program.Wait(1s) == 0) {
            start.seconds = std::chrono::duration<double>(ended - program.Spawned()).count();
            start.peakMb = double(peakKb) / 1024;
            start.cpuSeconds = ChildrenCpuSeconds() - cpuBefore;
        }
    }
    ::unsetenv("LUMVUE_EXIT_AT_THUMBNAILS");
    return start;
}

size_t CachedThumbnails() {
    size_t count = 0;
    std::error_code error;
    for (fs::recursive_directory_iterator it(Home().Thumbnails(), error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file() && it->path().extension() == ".png") ++count;
    return count;
}

bool CanRun(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display: run under xvfb-run");
        return false;
    }
    if (!Home().ready) {
        state.SkipWithError("the pictures could not be made (ImageMagick, cjpeg, exiftool)");
        return false;
    }
    return true;
}

// Reports the mean of the starts' peaks and thumbnails beside the timed iterations.
void Report(benchmark::State& state, double peakMb, double thumbnails, int starts) {
    state.counters["peak_rss_MB"] = starts ? peakMb / starts : 0;
    if (thumbnails >= 0) state.counters["thumbnails"] = starts ? thumbnails / starts : 0;
    state.counters["pictures"] = kPictures;
}

void BM_GThumbFirstStartUntilIdle(benchmark::State& state) {
    if (!CanRun(state)) return;
    if (running::Output("command -v gthumb").empty()) {
        state.SkipWithError("gthumb is not installed (scripts/bootstrap)");
        return;
    }
    double peak = 0, thumbnails = 0;
    int starts = 0;
    for (auto _ : state) {
        fs::remove_all(Home().Thumbnails());
        fs::remove_all(Home().root / "config/gthumb");
        const Start start = RunUntilIdle({"dbus-run-session", "--", "gthumb", kFolder.string()}, "gthumb");
        if (start.seconds < 0) {
            state.SkipWithError(("gThumb never went idle: " + running::ReadLog(Home().Log())).c_str());
            break;
        }
        state.SetIterationTime(start.seconds);
        peak += start.peakMb, thumbnails += double(CachedThumbnails()), ++starts;
    }
    Report(state, peak, thumbnails, starts);
}

// Ctrl+Q in the browser frame: File > Exit, which keeps the catalog.
void QuitProgram(pid_t pid) {
    const std::string frame = running::FindWindow(pid, "Lumvue Pro$");  // the only window: the frame on its folder
    running::Output("timeout 5 xdotool windowfocus --sync " + frame + " key ctrl+q");
}

void RunOurs(benchmark::State& state, bool second) {
    if (!CanRun(state)) return;
    const std::vector<std::string> program{LUMVUE_PROGRAM};
    if (second) {
        ForgetFirstStart(Home().root);
        if (RunUntilIdle(program, "LumvuePro3", QuitProgram).seconds < 0) {
            state.SkipWithError("the cataloguing start failed");
            return;
        }
    }
    double peak = 0;
    int starts = 0;
    for (auto _ : state) {
        if (!second) ForgetFirstStart(Home().root);
        const Start start = RunUntilIdle(program, "LumvuePro3", QuitProgram);
        if (start.seconds < 0) {
            state.SkipWithError(("the program never went idle or did not exit: " + running::ReadLog(Home().Log())).c_str());
            break;
        }
        state.SetIterationTime(start.seconds);
        peak += start.peakMb, ++starts;
    }
    Report(state, peak, -1, starts);
}
// Camera JPEGs (state.range(0) of them): gThumb with its thumbnail cache emptied and our first
// start on a fresh catalog, one after the other in each iteration, so that both meet the same
// load. The iteration's time is ours; the counters give each side's best time, the CPU of its
// process tree (children included) and the cores that makes, the peak resident memory, and the
// ratios (gThumb's over ours: above 1 we lead; CPU ours over gThumb's: below 1 we use less).
// Goals: time ratio >= 1.25, CPU ratio <= 1.0, memory ratio (gThumb's over ours) >= 1.0.
// Seven rounds of each, unless LUMVUE_BESIDE_GTHUMB_ROUNDS asks for another number.
int Rounds() {
    const char* rounds = std::getenv("LUMVUE_BESIDE_GTHUMB_ROUNDS");
    return rounds && std::atoi(rounds) > 0 ? std::atoi(rounds) : 7;
}

void BM_CameraJpegsAlternatingWithGThumb(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    if (running::Output("command -v gthumb").empty()) {
        state.SkipWithError("gthumb is not installed (scripts/bootstrap)");
        return;
    }
    const int pictures = int(state.range(0));
    const fs::path folder = CameraFolder(pictures);
    if (!MakeFolder(folder, pictures, true)) {
        state.SkipWithError("the pictures could not be made (ImageMagick, cjpeg, exiftool)");
        return;
    }
    Home();
    UseBenchHome(Home().root, folder);
    running::Output("cat '" + folder.string() + "'/*.jpg > /dev/null");
    Start bestOurs, bestTheirs;
    double thumbnails = 0;
    int rounds = 0;
    auto keepBest = [](Start& best, const Start& start) {
        if (best.seconds < 0 || start.seconds < best.seconds) best = start;
    };
    for (auto _ : state) {
        fs::remove_all(Home().Thumbnails());
        fs::remove_all(Home().root / "config/gthumb");
        const double cpuBefore = ChildrenCpuSeconds();
        Start theirs = RunUntilIdle({"dbus-run-session", "--", "gthumb", folder.string()}, "gthumb");
        theirs.cpuSeconds = std::max(theirs.cpuSeconds, ChildrenCpuSeconds() - cpuBefore);
        if (theirs.seconds < 0) {
            state.SkipWithError(("gThumb never went idle: " + running::ReadLog(Home().Log())).c_str());
            break;
        }
        thumbnails += double(CachedThumbnails());
        ForgetFirstStart(Home().root);
        const Start ours = RunUntilThumbnails(pictures);
        if (ours.seconds < 0) {
            state.SkipWithError(("the program did not make every thumbnail: " + running::ReadLog(Home().Log())).c_str());
            break;
        }
        state.SetIterationTime(ours.seconds);
        keepBest(bestOurs, ours), keepBest(bestTheirs, theirs), ++rounds;
    }
    if (!rounds) return;
    state.counters["ours_s"] = bestOurs.seconds;
    state.counters["gthumb_s"] = bestTheirs.seconds;
    state.counters["ratio"] = bestTheirs.seconds / bestOurs.seconds;
    state.counters["ours_cpu_s"] = bestOurs.cpuSeconds;
    state.counters["gthumb_cpu_s"] = bestTheirs.cpuSeconds;
    state.counters["cpu_ratio"] = bestTheirs.cpuSeconds > 0 ? bestOurs.cpuSeconds / bestTheirs.cpuSeconds : 0;
    state.counters["ours_cores"] = bestOurs.cpuSeconds / bestOurs.seconds;
    state.counters["gthumb_cores"] = bestTheirs.cpuSeconds / bestTheirs.seconds;
    state.counters["ours_peak_MB"] = bestOurs.peakMb;
    state.counters["gthumb_peak_MB"] = bestTheirs.peakMb;
    state.counters["memory_ratio"] = bestOurs.peakMb > 0 ? bestTheirs.peakMb / bestOurs.peakMb : 0;
    state.counters["gthumb_thumbnails"] = thumbnails / rounds;
    state.counters["pictures"] = pictures;
    UseBenchHome(Home().root, kFolder);
}

void BM_FirstStartUntilIdleBesideGThumb(benchmark::State& state) { RunOurs(state, false); }
void BM_SecondStartUntilIdleBesideGThumb(benchmark::State& state) { RunOurs(state, true); }

BENCHMARK(BM_GThumbFirstStartUntilIdle)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_FirstStartUntilIdleBesideGThumb)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_SecondStartUntilIdleBesideGThumb)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_CameraJpegsAlternatingWithGThumb)
    ->Arg(300)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(Rounds())
    ->UseManualTime();

}  // namespace
