// What the benchmarks that time programs on the screen share: starting a program in a process
// group of its own and ending that group, an X server of the run's own, and telling a picture
// from a flat colour in a block of the screen. Header only: the benchmarks link X11 themselves.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ProgramTesting/TestProcesses.h"

extern char** environ;

namespace screen_timing {

// The program with its output dropped and its errors appended to `log`, leading a process group.
inline pid_t Spawn(const std::vector<std::string>& args, const std::filesystem::path& log) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);  // the whole group is ended
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ) != 0) pid = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Every program started afterwards keeps its registry, runtime, cache, configuration, data and
// home in folders below `root`, made here, and its settings in memory.
inline void UseHermeticFolders(const std::filesystem::path& root) {
    const std::pair<const char*, const char*> vars[] = {
        {"LUMVUE_REGISTRY_DIR", "reg"}, {"XDG_RUNTIME_DIR", "run"}, {"XDG_CACHE_HOME", "cache"},
        {"XDG_CONFIG_HOME", "config"}, {"XDG_DATA_HOME", "data"}, {"HOME", "home"}};
    for (const auto& [name, sub] : vars) {
        std::filesystem::create_directories(root / sub);
        ::setenv(name, (root / sub).c_str(), 1);
    }
    std::filesystem::permissions(root / "run", std::filesystem::perms::owner_all);
    ::setenv("GSETTINGS_BACKEND", "memory", 1);
    ::setenv("NO_AT_BRIDGE", "1", 1);
}

using testing_program::EndGroup;

// Starts Xvfb with one screen of `width` x `height` x 24 and `extra` arguments, in its own group
// (`*server`), and sets DISPLAY to it; the display opened, or null when it did not come up.
inline Display* StartOwnServer(int width, int height, const std::vector<std::string>& extra, pid_t* server) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return nullptr;
    const std::string size = std::to_string(width) + "x" + std::to_string(height) + "x24";
    std::vector<std::string> args{"Xvfb", "-displayfd", "3"};
    args.insert(args.end(), extra.begin(), extra.end());
    args.insert(args.end(), {"-screen", "0", size, "-nolisten", "tcp"});
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 3);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnp(server, "Xvfb", &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    std::string number;
    char c = 0;
    pollfd readable{pipeFds[0], POLLIN, 0};
    while (::poll(&readable, 1, 30000) > 0 && ::read(pipeFds[0], &c, 1) == 1 && std::isdigit(c)) number += c;
    ::close(pipeFds[0]);
    if (number.empty()) return nullptr;
    ::setenv("DISPLAY", (":" + number).c_str(), 1);
    return XOpenDisplay(nullptr);
}

// The `size` x `size` block of the screen centred on (`x`, `y`), as RGB values.
inline std::vector<uint32_t> ScreenBlock(Display* display, int x, int y, int size) {
    std::vector<uint32_t> pixels;
    XImage* image = XGetImage(display, DefaultRootWindow(display), x - size / 2, y - size / 2, unsigned(size),
                              unsigned(size), AllPlanes, ZPixmap);
    if (!image) return pixels;
    pixels.reserve(size_t(size) * size_t(size));
    for (int row = 0; row < size; ++row)
        for (int column = 0; column < size; ++column) pixels.push_back(uint32_t(XGetPixel(image, column, row)) & 0xFFFFFF);
    XDestroyImage(image);
    return pixels;
}

// A picture, not one flat colour: some channel spans more than 12 levels in the block.
inline bool ShowsAPicture(const std::vector<uint32_t>& block) {
    for (int shift : {0, 8, 16}) {
        int low = 255, high = 0;
        for (uint32_t p : block) {
            const int v = int((p >> shift) & 0xFF);
            low = std::min(low, v);
            high = std::max(high, v);
        }
        if (high - low > 12) return true;
    }
    return false;
}

}  // namespace screen_timing
