// A later start of Framoria, from its spawn to its exit, the first instance's handler having seen
// code 21 (the reply comes only after that); beside it a later start of Glimvex handing a file to
// a running Glimvex over the same channel, spawn to exit. Neither later start opens the toolkit.
// Goal: at most 1.2 times the peer and 100 ms. Needs a display for the first instances: run under
// xvfb-run.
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
#include <vector>

#include "Instance/Instance.h"
#include "Registry/RegistryStore.h"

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

size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Hermetic folders and a picture, once per run.
struct Folders {
    Folders() {
        root = fs::temp_directory_path() / ("framoria-bench-" + std::to_string(::getpid()));
        for (const char* sub : {"reg", "run", "cache", "config", "data"}) fs::create_directories(root / sub);
        fs::permissions(root / "run", fs::perms::owner_all);
        ::setenv("LUMVUE_REGISTRY_DIR", (root / "reg").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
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

pid_t Spawn(const char* program, const std::vector<std::string>& arguments, const fs::path& log) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    std::vector<std::string> args = arguments;
    std::vector<char*> argv{const_cast<char*>(program)};
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, program, &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// A first instance that runs for the whole benchmark, serving once its socket is there.
struct First {
    First(const char* program, const std::vector<std::string>& arguments, const char* instanceName, const char* name) {
        log = Shared().root / (std::string(name) + "-first.log");
        pid = Spawn(program, arguments, log);
        const std::string socket = instance::RuntimeFolder() + "/" + instanceName + ".sock";
        for (int i = 0; i < 1000 && !fs::exists(socket); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ready = fs::exists(socket);
    }
    ~First() {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
    }
    fs::path log;
    pid_t pid = -1;
    bool ready = false;
};

void BM_FramoriaSecondStart(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) return state.SkipWithError("no display: run under xvfb-run");
    static First first(LUMVUE_FRAMORIA.c_str(), {}, instance::kPhotoFrameInstance, "framoria");
    // Up once it says so: the hidden owner's loop runs.
    for (int i = 0; i < 1000 && Read(first.log).find("Framoria: started") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!first.ready) return state.SkipWithError("the first Framoria did not start");
    const fs::path log = Shared().root / "framoria-second.log";
    for (auto _ : state) {
        const size_t before = Count(Read(first.log), "hand-over 21");
        const auto spawned = Clock::now();
        int status = 0;
        ::waitpid(Spawn(LUMVUE_FRAMORIA.c_str(), {}, log), &status, 0);
        const auto ended = Clock::now();
        if (Count(Read(first.log), "hand-over 21") != before + 1) state.SkipWithError("the first did not see code 21");
        state.SetIterationTime(std::chrono::duration<double>(ended - spawned).count());
    }
}
BENCHMARK(BM_FramoriaSecondStart)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(20)
    ->ReportAggregatesOnly(true)->UseManualTime();

void BM_GlimvexSecondStart(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) return state.SkipWithError("no display: run under xvfb-run");
    static First first(LUMVUE_GLIMVEX.c_str(), {Shared().picture}, "Snapvu_of_LumvuePro30", "glimvex");
    if (!first.ready) return state.SkipWithError("the first Glimvex did not start");
    const fs::path log = Shared().root / "glimvex-second.log";
    for (auto _ : state) {
        const auto spawned = Clock::now();
        ::waitpid(Spawn(LUMVUE_GLIMVEX.c_str(), {Shared().picture}, log), nullptr, 0);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - spawned).count());
    }
}
BENCHMARK(BM_GlimvexSecondStart)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(20)
    ->ReportAggregatesOnly(true)->UseManualTime();

}  // namespace
