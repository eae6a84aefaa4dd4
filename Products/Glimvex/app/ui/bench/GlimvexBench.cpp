// Start-up of Glimvex with a picture, from spawn to the first completed paint of its frame (goal:
// at most 1.3 times the bare wxWidgets program that opens one frame and exits after its first
// paint, run beside it); and a hand-over, from the second start's spawn to the file shown in the
// first viewer's frame (its caption names it; goal: at most 100 ms), beside a bare connect and send
// of the same message on the viewer's channel. Needs a display: run under xvfb-run. The plug-in
// scan's cache is warm after the first repetition.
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

#include "GlimvexApp/StartDecision.h"
#include "Instance/Instance.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"

extern char** environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

std::string Output(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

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
        // No file-type question over the frames: the check is off (read with the viewer key).
        const DWORD off = 0;
        const int32_t shown = 1;
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, glimvex::kApplicationKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                            nullptr) == ERROR_SUCCESS) {
            RegSetValueExW(key, L"VerifyFileAssocs", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&off), sizeof off);
            RegCloseKey(key);
        }
        if (RegCreateKeyExW(HKEY_CURRENT_USER, glimvex::kViewerKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                            nullptr) == ERROR_SUCCESS) {
            RegSetValueExW(key, L"ShowToolbar", 0, REG_BINARY, reinterpret_cast<const BYTE*>(&shown), sizeof shown);
            RegCloseKey(key);
        }
        registry::CloseHives();
        picture = (root / "picture.jpg").string();
        std::system(("convert -size 64x48 xc:'#d02020' '" + picture + "'").c_str());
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

void BM_GlimvexToFirstPaint(benchmark::State& state) { RunToFirstPaint(state, LUMVUE_GLIMVEX.c_str(), Shared().picture); }
BENCHMARK(BM_GlimvexToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(10)
    ->ReportAggregatesOnly(true)->UseManualTime();

void BM_BareWxFrameToFirstPaint(benchmark::State& state) { RunToFirstPaint(state, LUMVUE_BARE_PROGRAM.c_str(), ""); }
BENCHMARK(BM_BareWxFrameToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(10)
    ->ReportAggregatesOnly(true)->UseManualTime();

// A first viewer that runs for the whole benchmark.
struct FirstViewer {
    FirstViewer() {
        Folders& f = Shared();
        log = f.root / "first.log";
        pid = Spawn(LUMVUE_GLIMVEX.c_str(), f.picture, log);
        // Serving once its channel accepts.
        const std::string socket = instance::RuntimeFolder() + "/Snapvu_of_LumvuePro30.sock";
        for (int i = 0; i < 500 && !fs::exists(socket); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Its frame, whose caption names the file shown.
        for (int i = 0; i < 500 && window.empty(); ++i) {
            window = Output("xdotool search --onlyvisible --pid " + std::to_string(pid) + " --name ' - Glimvex$' 2>/dev/null");
            window = window.substr(0, window.find('\n'));
            if (window.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    std::string Caption() const { return Output("xdotool getwindowname " + window + " 2>/dev/null"); }
    ~FirstViewer() {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
    }
    fs::path log;
    pid_t pid;
    std::string window;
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
        const std::string name = "handed-" + std::to_string(++n) + ".jpg";
        const std::string file = (Shared().root / name).string();
        fs::copy_file(Shared().picture, file, fs::copy_options::overwrite_existing);
        const std::string expected = name + " - Glimvex";
        const auto spawned = Clock::now();
        const pid_t pid = Spawn(LUMVUE_GLIMVEX.c_str(), file, log);
        // The file is shown when the first viewer's caption names it (polled through xdotool, a
        // few milliseconds a look).
        while (first.Caption().find(expected) == std::string::npos) {
            if (Clock::now() - spawned > std::chrono::seconds(10)) {
                state.SkipWithError("the first viewer did not show the file");
                break;
            }
        }
        const auto arrived = Clock::now();
        ::waitpid(pid, nullptr, 0);
        state.SetIterationTime(std::chrono::duration<double>(arrived - spawned).count());
    }
}
BENCHMARK(BM_SecondStartToFirstViewer)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(10)
    ->ReportAggregatesOnly(true)->UseManualTime();

// The channel's floor beside it: a connect and send of the same hand-over, answered by the first
// viewer's channel thread.
void BM_BareSendOnViewerChannel(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) return state.SkipWithError("no display: run under xvfb-run");
    First();
    instance::Message message;
    message.message = instance::kFastViewerHandOver;
    message.payload = Shared().picture;
    for (auto _ : state)
        if (instance::SendHandOver("Snapvu_of_LumvuePro30", message) != instance::SendResult::Taken)
            state.SkipWithError("not taken");
}
BENCHMARK(BM_BareSendOnViewerChannel)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5)
    ->ReportAggregatesOnly(true);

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
