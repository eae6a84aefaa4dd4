// Start-up of LumvuePro3 from spawn to the first completed paint of its main window (goal: at
// most 300 ms warm, median of 10), beside a bare wxWidgets program that opens one frame and exits
// after its first paint (the toolkit's floor). Needs a display: run under xvfb-run. Each program
// prints the monotonic clock once its first paint has completed; the time reported is spawn to
// that moment, and `to_exit_ms` is spawn to the end of the process (its shut-down included).
// LumvuePro3 also prints its own split (toolkit, options, bundle, colour table, frame and chrome
// with art and perspective, paint) with LUMVUE_EXIT_AT_IDLE. A plain wxAuiManager frame with the
// same bars in default art runs in the same benchmark, and so does the program installed into a
// temporary prefix by scripts/install (goal: at most 1.05 x the build folder's start).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Options/Options.h"
#include "ProgramLog.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

void RunToFirstPaint(benchmark::State& state, const char* program) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    const auto root = std::filesystem::temp_directory_path() / ("startup-bench-" + std::to_string(::getpid()));
    for (const char* sub : {"reg", "run", "cache", "config", "data"}) std::filesystem::create_directories(root / sub);
    std::filesystem::permissions(root / "run", std::filesystem::perms::owner_all);
    ::setenv("LUMVUE_REGISTRY_DIR", (root / "reg").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    ::setenv("LUMVUE_EXIT_AT_IDLE", "1", 1);
    SkipFirstStartQuestions();
    const auto log = root / "stderr.log";
    double toExitMs = 0;
    for (auto _ : state) {
        std::filesystem::remove(log);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        char* argv[] = {const_cast<char*>(program), nullptr};
        pid_t pid = -1;
        const auto spawned = Clock::now();
        const int rc = posix_spawn(&pid, program, &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) {
            state.SkipWithError("spawn failed");
            break;
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        const auto ended = Clock::now();
        const long long paintedAt = ClockAfter(log, "painted at ");
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || paintedAt == 0) {
            state.SkipWithError("the program failed");
            break;
        }
        const auto painted = Clock::time_point(std::chrono::nanoseconds(paintedAt));
        state.SetIterationTime(std::chrono::duration<double>(painted - spawned).count());
        toExitMs += std::chrono::duration<double, std::milli>(ended - spawned).count();
    }
    state.counters["to_exit_ms"] = benchmark::Counter(toExitMs, benchmark::Counter::kAvgIterations);
    std::filesystem::remove_all(root);
}

void BM_LumvuePro3ToFirstPaint(benchmark::State& state) { RunToFirstPaint(state, LUMVUE_PROGRAM.c_str()); }
BENCHMARK(BM_LumvuePro3ToFirstPaint)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true)
    ->UseManualTime();

void BM_BareWxFrameToFirstPaint(benchmark::State& state) { RunToFirstPaint(state, LUMVUE_BARE_PROGRAM.c_str()); }
BENCHMARK(BM_BareWxFrameToFirstPaint)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true)
    ->UseManualTime();

// The same program installed into a temporary prefix, where it finds its plug-ins and bundles
// beside itself.
struct InstalledProgram {
    std::filesystem::path dest = std::filesystem::temp_directory_path() /
                                 ("startup-bench-install-" + std::to_string(::getpid()));
    std::filesystem::path program;
    InstalledProgram() {
        const std::string command = "DESTDIR='" + dest.string() + "' PREFIX=/opt/lumvue-bench bash '" + LUMVUE_SOURCE_DIR +
                                    "/scripts/install' '" + LUMVUE_BUILD_DIR + "' >/dev/null";
        if (std::system(command.c_str()) == 0) program = dest / "opt/lumvue-bench/bin/LumvuePro3";
    }
    ~InstalledProgram() { std::filesystem::remove_all(dest); }
};

void BM_InstalledLumvuePro3ToFirstPaint(benchmark::State& state) {
    static const InstalledProgram installed;
    if (installed.program.empty()) {
        state.SkipWithError("scripts/install failed");
        return;
    }
    RunToFirstPaint(state, installed.program.c_str());
}
BENCHMARK(BM_InstalledLumvuePro3ToFirstPaint)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true)
    ->UseManualTime();

// A plain wxAuiManager frame with the same bars in the toolkit's default art.
void BM_PlainAuiFrameToFirstPaint(benchmark::State& state) { RunToFirstPaint(state, LUMVUE_AUI_PROGRAM.c_str()); }
BENCHMARK(BM_PlainAuiFrameToFirstPaint)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true)
    ->UseManualTime();

}  // namespace
