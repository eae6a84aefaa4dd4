// Framoria's start, from its spawn to its first frame on the screen showing its first picture,
// beside PeerLayeredFrame (a bare RGBA top-level window painting the same picture of libjpeg-turbo's
// scaled decode at the same place and size), on an X server of the run's own (1920 x 1080 x 24)
// with xcompmgr. The start ends at the first look of the 32 x 32 block at the frame's centre that
// shows the picture it then keeps for a second, as Glimvex's start-up is timed. Goal: at most 1.3
// times the peer.
#include <benchmark/benchmark.h>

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
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

constexpr int kScreenWidth = 1920, kScreenHeight = 1080, kBlock = 32;
// A first frame (320 x 240) stands 35 pixels in from the first display's top and right edges.
constexpr int kFrameCentreX = kScreenWidth - 35 - 160, kFrameCentreY = 35 + 120;

pid_t Spawn(const std::vector<std::string>& args, const fs::path& log) {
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

void EndGroup(pid_t pid) {
    if (pid <= 0) return;
    ::kill(-pid, SIGTERM);
    for (int i = 0; i < 150; ++i) {
        if (::waitpid(pid, nullptr, WNOHANG) == pid) return;
        std::this_thread::sleep_for(20ms);
    }
    ::kill(-pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

// The run's X server with its compositor, hermetic folders and the photograph, made once.
struct Rig {
    Rig() {
        root = fs::temp_directory_path() / ("framoria-first-frame-" + std::to_string(::getpid()));
        for (const char* sub : {"reg", "run", "cache", "config", "data", "home", "photos"}) fs::create_directories(root / sub);
        fs::permissions(root / "run", fs::perms::owner_all);
        const std::pair<const char*, const char*> vars[] = {
            {"LUMVUE_REGISTRY_DIR", "reg"}, {"XDG_RUNTIME_DIR", "run"}, {"XDG_CACHE_HOME", "cache"},
            {"XDG_CONFIG_HOME", "config"}, {"XDG_DATA_HOME", "data"}, {"HOME", "home"}};
        for (const auto& [name, sub] : vars) ::setenv(name, (root / sub).c_str(), 1);
        ::setenv("GSETTINGS_BACKEND", "memory", 1);
        ::setenv("NO_AT_BRIDGE", "1", 1);
        // The frame shows the user's picture folder: one photograph-sized picture.
        std::ofstream(root / "config/user-dirs.dirs") << "XDG_PICTURES_DIR=\"" << (root / "photos").string() << "\"\n";
        picture = root / "photos/photo.jpg";
        const std::string make = "convert -size 3000x2000 plasma:fractal -seed 7 -quality 90 '" + picture.string() + "'";
        if (std::system(make.c_str()) != 0) return;
        StartServer();
        if (!display) return;
        compositor = Spawn({"xcompmgr"}, root / "xcompmgr.log");
        const auto deadline = Clock::now() + 10s;
        const Atom selection = XInternAtom(display, "_NET_WM_CM_S0", False);
        while (XGetSelectionOwner(display, selection) == None && Clock::now() < deadline) std::this_thread::sleep_for(20ms);
        composited = XGetSelectionOwner(display, selection) != None;
    }
    ~Rig() {
        EndGroup(compositor);
        if (display) XCloseDisplay(display);
        EndGroup(server);
        fs::remove_all(root);
    }
    void StartServer() {
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) return;
        const std::string size = std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 3);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        // A flat root, so that only a picture shows detail.
        const char* argv[] = {"Xvfb", "-displayfd", "3", "-br", "-screen", "0", size.c_str(), "-nolisten", "tcp", nullptr};
        posix_spawnp(&server, "Xvfb", &actions, &attributes, const_cast<char**>(argv), environ);
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeFds[1]);
        std::string number;
        char c = 0;
        pollfd readable{pipeFds[0], POLLIN, 0};
        while (::poll(&readable, 1, 30000) > 0 && ::read(pipeFds[0], &c, 1) == 1 && std::isdigit(c)) number += c;
        ::close(pipeFds[0]);
        if (number.empty()) return;
        ::setenv("DISPLAY", (":" + number).c_str(), 1);
        display = XOpenDisplay(nullptr);
    }

    fs::path root, picture;
    pid_t server = -1, compositor = -1;
    Display* display = nullptr;
    bool composited = false;
};

Rig& TheRig() {
    static Rig rig;
    return rig;
}

std::vector<uint32_t> FrameBlock(Display* display) {
    std::vector<uint32_t> pixels;
    XImage* image = XGetImage(display, DefaultRootWindow(display), kFrameCentreX - kBlock / 2,
                              kFrameCentreY - kBlock / 2, kBlock, kBlock, AllPlanes, ZPixmap);
    if (!image) return pixels;
    pixels.reserve(kBlock * kBlock);
    for (int y = 0; y < kBlock; ++y)
        for (int x = 0; x < kBlock; ++x) pixels.push_back(uint32_t(XGetPixel(image, x, y)) & 0xFFFFFF);
    XDestroyImage(image);
    return pixels;
}

// A picture, not one flat colour: some channel spans more than 12 levels in the block.
bool ShowsAPicture(const std::vector<uint32_t>& block) {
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

void StartUp(benchmark::State& state, const std::vector<std::string>& command, const std::string& name) {
    Rig& rig = TheRig();
    if (!rig.display || !rig.composited || !fs::exists(rig.picture))
        return state.SkipWithError("no X server, compositor (xcompmgr) or picture of the run's own");
    for (auto _ : state) {
        if (ShowsAPicture(FrameBlock(rig.display))) return state.SkipWithError("the screen shows a picture before the start");
        const auto spawned = Clock::now();
        const pid_t pid = Spawn(command, rig.root / (name + ".log"));
        // The block polled until it has shown a picture unchanged for a second; the start ends at
        // the first poll that showed that picture.
        std::vector<std::pair<Clock::time_point, std::vector<uint32_t>>> seen;
        std::optional<double> took;
        while (Clock::now() - spawned < 20s) {
            auto block = FrameBlock(rig.display);
            const auto now = Clock::now();
            if (seen.empty() || block != seen.back().second) seen.emplace_back(now, std::move(block));
            else if (ShowsAPicture(seen.back().second) && now - seen.back().first > 1s) {
                took = std::chrono::duration<double>(seen.back().first - spawned).count();
                break;
            }
            std::this_thread::sleep_for(2ms);
        }
        EndGroup(pid);
        if (!took) return state.SkipWithError("no picture within 20 s");
        state.SetIterationTime(*took);
        // The screen empty again before the next start.
        const auto gone = Clock::now();
        while (ShowsAPicture(FrameBlock(rig.display)) && Clock::now() - gone < 5s) std::this_thread::sleep_for(20ms);
        std::this_thread::sleep_for(300ms);
    }
}

double Min(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
double Max(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

void Register(const std::string& name, std::vector<std::string> command) {
    benchmark::RegisterBenchmark(("BM_FirstFrameOnScreen/" + name).c_str(),
                                 [command, name](benchmark::State& state) {
                                     auto withPicture = command;
                                     if (name != "Framoria") withPicture.push_back(TheRig().picture.string());
                                     StartUp(state, withPicture, name);
                                 })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(20)
        ->ComputeStatistics("min", Min)
        ->ComputeStatistics("max", Max)
        ->ReportAggregatesOnly(true)
        ->UseManualTime();
}

const bool registered = [] {
    Register("Framoria", {LUMVUE_FRAMORIA});
    Register("PeerLayeredFrame", {FRAMORIA_PEER_FRAME});
    return true;
}();

}  // namespace
