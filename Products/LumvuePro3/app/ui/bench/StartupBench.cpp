// Start-up of LumvuePro3 from spawn to its first idle with the frame mapped (goal: at most
// 300 ms warm), beside a bare wxWidgets program that opens one frame and exits at its first idle
// (the toolkit's floor). Needs a display: run under xvfb-run. The program prints its own split
// (toolkit, options, bundle, frame) on stderr with LUMVUE_EXIT_AT_IDLE.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

extern char** environ;

namespace {

void RunToIdle(benchmark::State& state, const char* program) {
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
    for (auto _ : state) {
        char* argv[] = {const_cast<char*>(program), nullptr};
        pid_t pid = -1;
        if (posix_spawn(&pid, program, nullptr, nullptr, argv, environ) != 0) {
            state.SkipWithError("spawn failed");
            break;
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the program failed");
            break;
        }
    }
    std::filesystem::remove_all(root);
}

void BM_LumvuePro3ToFirstIdle(benchmark::State& state) { RunToIdle(state, LUMVUE_PROGRAM); }
BENCHMARK(BM_LumvuePro3ToFirstIdle)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_BareWxFrameToFirstIdle(benchmark::State& state) { RunToIdle(state, LUMVUE_BARE_PROGRAM); }
BENCHMARK(BM_BareWxFrameToFirstIdle)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
