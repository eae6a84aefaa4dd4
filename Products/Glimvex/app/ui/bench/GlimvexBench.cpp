// Start-up of Glimvex with a picture, from spawn to the first completed paint of its frame (goal:
// at most 1.3 times the bare wxWidgets program that opens one frame and exits after its first
// paint, run beside it); and a hand-over, from the second start's spawn to the event in the first
// viewer (goal: at most 100 ms), beside a bare connect to the viewer's channel. Needs a display:
// run under xvfb-run. The plug-in scan's cache is warm after the first repetition.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "Instance/Instance.h"

extern char** environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

std::string Read(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Hermetic folders and a picture, once per run.
struct Folders {
    Folders() {
        root = fs::temp_directory_path() / ("glimvex-bench-" + std::to_string(::getpid()));
        for (const char* sub : {"reg", "run", "cache", "config", "data"}) fs::create_directories(root / sub);
        fs::permissions(root / "run", fs::perms::owner_all);
        ::setenv("LUMVUE_REGISTRY_DIR", (root / "reg").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        picture = (root / "picture.jpg").string();
        std::ofstream(picture) << "a picture";  // the viewer does not open it yet
    }
    ~Folders() { fs::remove_all(root); }
    fs::path root;
    std::string picture;
};

Folders& Shared() {
    static Folders folders;
    return folders;
}

pid_t Spawn(const char* program, const std::string& argument, const fs::path& log) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    std::string arg = argument;
    char* argv[] = {const_cast<char*>(program), arg.empty() ? nullptr : arg.data(), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, program, &actions, nullptr, argv, environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

void RunToFirstPaint(benchmark::State& state, const char* program, const std::string& argument) {
    if (!std::getenv("DISPLAY")) return state.SkipWithError("no display: run under xvfb-run");
    Folders& f = Shared();
    ::setenv("LUMVUE_EXIT_AT_IDLE", "1", 1);
    const fs::path log = f.root / "startup.log";
    for (auto _ : state) {
        fs::remove(log);
        const auto spawned = Clock::now();
        const pid_t pid = Spawn(program, argument, log);
        int status = 0;
        if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
            state.SkipWithError("the program failed");
            break;
        }
        const std::string text = Read(log);
        const size_t at = text.rfind("painted at ");
        if (at == std::string::npos) {
            state.SkipWithError("no paint");
            break;
        }
        const auto painted = Clock::time_point(std::chrono::nanoseconds(std::atoll(text.c_str() + at + 11)));
        state.SetIterationTime(std::chrono::duration<double>(painted - spawned).count());
    }
    ::unsetenv("LUMVUE_EXIT_AT_IDLE");
}

void BM_GlimvexToFirstPaint(benchmark::State& state) { RunToFirstPaint(state, LUMVUE_GLIMVEX, Shared().picture); }
BENCHMARK(BM_GlimvexToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(10)
    ->ReportAggregatesOnly(true)->UseManualTime();

void BM_BareWxFrameToFirstPaint(benchmark::State& state) { RunToFirstPaint(state, LUMVUE_BARE_PROGRAM, ""); }
BENCHMARK(BM_BareWxFrameToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(10)
    ->ReportAggregatesOnly(true)->UseManualTime();

// A first viewer that runs for the whole benchmark.
struct FirstViewer {
    FirstViewer() {
        Folders& f = Shared();
        log = f.root / "first.log";
        pid = Spawn(LUMVUE_GLIMVEX, f.picture, log);
        // Serving once its channel accepts.
        const std::string socket = instance::RuntimeFolder() + "/Snapvu_of_LumvuePro30.sock";
        for (int i = 0; i < 500 && !fs::exists(socket); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ~FirstViewer() {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
    }
    fs::path log;
    pid_t pid;
};

FirstViewer& First() {
    static FirstViewer first;
    return first;
}

void BM_SecondStartToFirstViewer(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) return state.SkipWithError("no display: run under xvfb-run");
    FirstViewer& first = First();
    const fs::path log = Shared().root / "second.log";
    static long n = 0;  // a new file each time, across repetitions
    for (auto _ : state) {
        const std::string file = (Shared().root / ("handed-" + std::to_string(++n) + ".jpg")).string();
        const std::string expected = " " + file + "\n";
        const auto spawned = Clock::now();
        const pid_t pid = Spawn(LUMVUE_GLIMVEX, file, log);
        // The event has reached the first viewer's frame when it logs the file.
        while (Read(first.log).find(expected) == std::string::npos) {
            if (Clock::now() - spawned > std::chrono::seconds(10)) {
                state.SkipWithError("the first viewer did not hear of the file");
                break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        const auto arrived = Clock::now();
        ::waitpid(pid, nullptr, 0);
        state.SetIterationTime(std::chrono::duration<double>(arrived - spawned).count());
    }
}
BENCHMARK(BM_SecondStartToFirstViewer)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(10)
    ->ReportAggregatesOnly(true)->UseManualTime();

// The channel's floor: a connect to the first viewer's socket, closed unsent.
void BM_BareConnectToViewerChannel(benchmark::State& state) {
    First();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = instance::RuntimeFolder() + "/Snapvu_of_LumvuePro30.sock";
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    for (auto _ : state) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) state.SkipWithError("connect");
        ::close(fd);
    }
}
BENCHMARK(BM_BareConnectToViewerChannel)->Unit(benchmark::kMicrosecond);

}  // namespace
