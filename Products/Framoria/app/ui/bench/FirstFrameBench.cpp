// Framoria's start, from its spawn to its first frame on the screen showing its first picture,
// beside PeerLayeredFrame (a bare RGBA top-level window painting the same picture of libjpeg-turbo's
// scaled decode at the same place and size), on an X server of the run's own (1920 x 1080 x 24)
// with xcompmgr. The start ends at the first look of the 32 x 32 block at the frame's centre that
// shows the picture it then keeps for a second, as Glimvex's start-up is timed. Goal: at most 1.3
// times the peer.
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ProgramTesting/ScreenTiming.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

constexpr int kScreenWidth = 1920, kScreenHeight = 1080, kBlock = 32;
// A first frame (320 x 240) stands 35 pixels in from the first display's top and right edges.
constexpr int kFrameCentreX = kScreenWidth - 35 - 160, kFrameCentreY = 35 + 120;

using screen_timing::EndGroup;
using screen_timing::ShowsAPicture;
using screen_timing::Spawn;

// The run's X server with its compositor, hermetic folders and the photograph, made once.
struct Rig {
    Rig() {
        root = fs::temp_directory_path() / ("framoria-first-frame-" + std::to_string(::getpid()));
        screen_timing::UseHermeticFolders(root);
        fs::create_directories(root / "photos");
        // The frame shows the user's picture folder: one photograph-sized picture.
        std::ofstream(root / "config/user-dirs.dirs") << "XDG_PICTURES_DIR=\"" << (root / "photos").string() << "\"\n";
        picture = root / "photos/photo.jpg";
        const std::string make = "convert -size 3000x2000 plasma:fractal -seed 7 -quality 90 '" + picture.string() + "'";
        if (std::system(make.c_str()) != 0) return;
        // A flat root, so that only a picture shows detail.
        display = screen_timing::StartOwnServer(kScreenWidth, kScreenHeight, {"-br"}, &server);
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
    return screen_timing::ScreenBlock(display, kFrameCentreX, kFrameCentreY, kBlock);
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
        EndGroup(pid, 3000ms);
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
