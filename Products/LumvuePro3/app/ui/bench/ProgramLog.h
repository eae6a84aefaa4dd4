// What the started program prints for the start-up benchmarks: the monotonic clock, in
// nanoseconds, after a marker of its log; a timed start that reads it, and a home made new.
#pragma once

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

#include "Options/Options.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"

extern char** environ;

// The number after `marker` in the last line of the log that holds `marker` (and `also`, when
// given); 0 when the program did not print it.
inline long long ClockAfter(const std::filesystem::path& log, const std::string& marker, const std::string& also = {}) {
    std::ifstream in(log);
    long long clock = 0;
    for (std::string line; std::getline(in, line);) {
        const size_t at = line.rfind(marker);
        if (at != std::string::npos && (also.empty() || line.find(also) != std::string::npos))
            clock = std::atoll(line.c_str() + at + marker.size());
    }
    return clock;
}

// The time stamp of the last line of the test event log `events` that tells `event`; 0 without one.
inline long long EventClock(const std::filesystem::path& events, const std::string& event) {
    return ClockAfter(events, "{\"t\":", "\"event\":\"" + event + "\"");
}

// Spawns `args` (the program first) with stderr into `log` and waits for it to end; spawn to the
// clock it printed after " shown at " in seconds (with `events`, the time stamp of its last
// "first screen painted" event there); negative when it failed, printed nothing or took over 5
// minutes.
inline double SecondsUntilShown(std::vector<std::string> args, const std::filesystem::path& log,
                                const std::filesystem::path& events = {}) {
    if (!events.empty()) std::filesystem::remove(events);
    using Clock = std::chrono::steady_clock;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const auto spawned = Clock::now();
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (Clock::now() - spawned > std::chrono::minutes(5)) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const long long shownAt = events.empty() ? ClockAfter(log, " shown at ") : EventClock(events, "first screen painted");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || shownAt == 0) return -1;
    return std::chrono::duration<double>(Clock::time_point(std::chrono::nanoseconds(shownAt)) - spawned).count();
}

// Makes the started programs' home hermetic under `root`: runtime, configuration, cache, data and
// registry folders of its own, and a user-dirs.dirs naming `pictures` the Pictures folder.
inline void UseBenchHome(const std::filesystem::path& root, const std::filesystem::path& pictures) {
    for (const char* sub : {"run", "config"}) std::filesystem::create_directories(root / sub);
    std::filesystem::permissions(root / "run", std::filesystem::perms::owner_all);
    std::ofstream(root / "config/user-dirs.dirs") << "XDG_PICTURES_DIR=\"" << pictures.string() << "\"\n";
    ::setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    ::setenv("LUMVUE_REGISTRY_DIR", (root / "reg").c_str(), 1);
}

// The started programs' home folder and event log under `root`, and none of the early exits that
// the start benchmarks ask for: a benchmark that drives the running program takes it as it is.
inline void UseDrivenProgramEnvironment(const std::filesystem::path& root) {
    std::filesystem::create_directories(root / "home");
    ::setenv("HOME", (root / "home").c_str(), 1);
    ::setenv("LUMVUE_TEST_EVENTS", (root / "events.jsonl").c_str(), 1);
    for (const char* exit : {"LUMVUE_EXIT_AFTER_FIRST_SCREEN", "LUMVUE_EXIT_AT_THUMBNAILS", "LUMVUE_EXIT_AT_IDLE"})
        ::unsetenv(exit);
}

// What a first start shows a person and waits for: the picture-type question beside the frame and
// the start-up wizard over it. Both off.
inline void SkipFirstStartQuestions() {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kLumvueRegistryKeyPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) == ERROR_SUCCESS) {
        const DWORD off = 0;
        RegSetValueExW(key, L"VerifyFileAssocs", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&off), sizeof off);
        RegSetValueExW(key, L"ShowStartupWizard", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&off), sizeof off);
        RegCloseKey(key);
    }
    registry::CloseHives();
}

// Forgets the catalog, its thumbnails and the settings of the home at `root`: the next start is a
// first one, without its questions.

inline void ForgetFirstStart(const std::filesystem::path& root) {
    registry::CloseHives();
    for (const char* sub : {"data", "cache", "reg"}) std::filesystem::remove_all(root / sub);
    std::filesystem::create_directories(root / "reg");
    SkipFirstStartQuestions();
}
