// The viewer's next step and its opening from outside the started program, as a user meets them: a
// folder of 20 JPEGs of 6000 x 4000 (quality 90, made once in the build tree by cjpeg), the window
// 1920 x 1080, fit mode 3. Each iteration injects Right and times the injection to the test event
// log's "image painted" line of the next picture (the paint that completed it).
//   - Warm, read-ahead on (goal: at most 50 ms): the step waits until the program is idle, so the
//     next picture has been decoded ahead.
//   - Cold, read-ahead off (ViewerSSReadAhead and ViewerSSCacheBehind 0; the files in the page
//     cache, nothing decoded ahead): beside the plain peer (PlainViewer: tjDecompress2 at the
//     nearest DCT scale, wxImage to wxBitmap, paint; goal at most 1.1 x) and the full-decode peer
//     (PlainViewer --full: full-size decode, bilinear scale to the window, paint; goal below 1.0 x).
//   - Opening: in the manage mode on the same folder, the double-click on the first thumbnail to
//     its "image painted", warm (second and later openings of the run: the file in the page cache,
//     the viewer frame made; the first opening is the counter first_open_ms), beside the plain
//     peer started with the same file, spawn to its "image painted" (goal: at most 1.5 x the peer
//     and at most 300 ms).
// Run under an X server of at least 1920 x 1080:
//   xvfb-run -a -s '-screen 0 1920x1200x24' build/bin/LumvueAppUI_bench --benchmark_filter=Viewer
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FoundationUI/WindowPlacement.h"
#include "Options/Options.h"
#include "ProgramLog.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"
#include "RunningProgram.h"

namespace {

namespace fs = std::filesystem;
using running::Clock;
using namespace std::chrono_literals;

constexpr int kPictures = 20, kWidth = 6000, kHeight = 4000, kFrameWidth = 1920, kFrameHeight = 1080;
const fs::path kFolder = fs::path(LUMVUE_BUILD_DIR) / "bench-data/viewer-steps-20";

std::string Name(int position) {
    char name[16];
    std::snprintf(name, sizeof name, "IMG_%02d.jpg", position);
    return name;
}

// Twenty distinct photograph-like pictures (gradients and texture, shifted per picture), each
// compressed by cjpeg at quality 90.
bool MakeFolder() {
    if (fs::exists(kFolder / Name(kPictures - 1))) return true;
    fs::remove_all(kFolder);
    fs::create_directories(kFolder);
    const fs::path ppm = kFolder.parent_path() / "viewer-steps.ppm";
    for (int i = 0; i < kPictures; ++i) {
        {
            std::ofstream out(ppm, std::ios::binary);
            out << "P6\n" << kWidth << " " << kHeight << "\n255\n";
            std::vector<uint8_t> row(size_t(kWidth) * 3);
            for (int y = 0; y < kHeight; ++y) {
                for (int x = 0; x < kWidth; ++x) {
                    const int noise = (x * 7919 + y * 104729 + i * 31) % 23;
                    row[3 * size_t(x)] = uint8_t((x + i * 300) * 255 / kWidth + noise);
                    row[3 * size_t(x) + 1] = uint8_t(y * 255 / kHeight + noise + i * 9);
                    row[3 * size_t(x) + 2] = uint8_t((((x + i * 17) / 64 + y / 64) & 1) * 120 + noise * 3);
                }
                out.write(reinterpret_cast<const char*>(row.data()), std::streamsize(row.size()));
            }
        }
        const fs::path jpeg = kFolder / Name(i);
        const std::string command = "cjpeg -quality 90 -outfile '" + jpeg.string() + ".part' '" + ppm.string() +
                                    "' && mv '" + jpeg.string() + ".part' '" + jpeg.string() + "'";
        if (std::system(command.c_str()) != 0) return false;
    }
    fs::remove(ppm);
    return fs::exists(kFolder / Name(kPictures - 1));
}

void StoreDword(const wchar_t* name, DWORD value) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kLumvueRegistryKeyPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return;
    RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
}

// A hermetic home whose Pictures folder is the made folder; every start begins from a new
// registry hive holding the window's place, the fit mode and the read-ahead switch.
struct ViewerHome {
    fs::path root;
    bool ready = false;
    ViewerHome() {
        root = fs::temp_directory_path() / ("viewer-steps-bench-" + std::to_string(::getpid()));
        ready = MakeFolder();
        UseBenchHome(root, kFolder);
        ::setenv("LUMVUE_TEST_EVENTS", Events().c_str(), 1);
        for (const char* exit : {"LUMVUE_EXIT_AFTER_FIRST_SCREEN", "LUMVUE_EXIT_AT_THUMBNAILS", "LUMVUE_EXIT_AT_IDLE"})
            ::unsetenv(exit);
        // Every picture in the page cache.
        if (ready) running::Output("cat '" + kFolder.string() + "'/*.jpg > /dev/null");
    }
    ~ViewerHome() { fs::remove_all(root); }
    fs::path Events() const { return root / "events.jsonl"; }
    fs::path Log() const { return root / "stderr.log"; }
    // A first start's home with the window at the screen's corner, 1920 x 1080, fitting the
    // picture to it (mode 3), the read-ahead and the kept picture behind on or off.
    void Prepare(bool readAhead) const {
        ForgetFirstStart(root);
        fs::remove(Events());
        StoreDword(L"ViewerZoomMode", 3);
        StoreDword(L"ViewerSSReadAhead", readAhead ? 1 : 0);
        StoreDword(L"ViewerSSCacheBehind", readAhead ? 1 : 0);
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, kLumvueRegistryKeyPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                            nullptr) == ERROR_SUCCESS) {
            WINDOWPLACEMENT placement;
            placement.showCmd = SW_SHOWNORMAL;
            placement.rcNormalPosition = {0, 0, kFrameWidth, kFrameHeight};
            const auto bytes = PlacementToBytes(placement);
            RegSetValueExW(key, L"ModeWndPos", 0, REG_BINARY, bytes.data(), DWORD(bytes.size()));
            RegCloseKey(key);
        }
        registry::CloseHives();
    }
};

ViewerHome& Home() {
    static ViewerHome home;
    return home;
}

// False (with the benchmark skipped) when the run cannot measure what it should.
bool CanRun(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display: run under xvfb-run -s '-screen 0 1920x1200x24'");
        return false;
    }
    const auto [width, height] = running::ScreenSize();
    if (width < kFrameWidth || height < kFrameHeight) {
        state.SkipWithError("the screen is smaller than 1920 x 1080: xvfb-run -s '-screen 0 1920x1200x24'");
        return false;
    }
    if (!Home().ready) {
        state.SkipWithError("the pictures could not be made (cjpeg)");
        return false;
    }
    if (!running::SharedInput().Ok()) {
        state.SkipWithError("no X connection for the test extension");
        return false;
    }
    return true;
}

std::string At(int position) { return "\"position\":" + std::to_string(position) + ","; }

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The program or a peer shows the first picture; then each iteration steps Right once the whole
// process is idle (for ours with read-ahead: the next picture decoded ahead), timed to the next
// picture's "image painted". At the last picture it walks back to the first, untimed.
void Steps(benchmark::State& state, std::vector<std::string> args, const std::string& titleEnd, bool readAhead) {
    if (!CanRun(state)) return;
    running::Input& input = running::SharedInput();
    ViewerHome& home = Home();
    home.Prepare(readAhead);
    args.push_back((kFolder / Name(0)).string());
    running::Program program(args, home.Log());
    running::EventLog events(home.Events());
    if (events.WaitFor("image painted", {At(0)}, 120s).empty()) {
        state.SkipWithError(("the first picture was never painted: " + running::ReadLog(home.Log())).c_str());
        return;
    }
    const std::string window = running::FindWindow(program.Pid(), "^IMG_00\\.jpg - " + titleEnd + "$");
    if (window.empty()) {
        state.SkipWithError("no window titled with the first picture");
        return;
    }
    running::Input::Focus(window);
    int position = 0, servedAhead = 0, steps = 0;
    std::string size;
    for (auto _ : state) {
        if (position == kPictures - 1) {
            for (; position > 0; --position) {
                events.Mark();
                input.Key(XK_Left);
                events.WaitFor("image painted", {At(position - 1)}, 30s);
            }
        }
        running::RunUntilQuiet(program.Pid(), 300ms, 30s);
        events.Mark();
        const auto injected = Clock::now();
        input.Key(XK_Right);
        const std::string painted = events.WaitFor("image painted", {At(position + 1)}, 30s);
        if (painted.empty()) {
            state.SkipWithError("the next picture was never painted");
            break;
        }
        state.SetIterationTime(Seconds(running::LineClock(painted) - injected));
        ++position, ++steps;
        if (painted.find("\"readAhead\":true") != std::string::npos) ++servedAhead;
        const size_t width = painted.find("\"width\":");
        if (width != std::string::npos) size = painted.substr(width, painted.find(",\"readAhead\"") - width);
    }
    state.counters["read_ahead"] = steps ? double(servedAhead) / steps : 0;
    state.SetLabel(size);
}

void BM_ViewerNextWarmReadAhead(benchmark::State& state) { Steps(state, {LUMVUE_PROGRAM}, "Lumvue Pro", true); }
void BM_ViewerNextColdNoReadAhead(benchmark::State& state) { Steps(state, {LUMVUE_PROGRAM}, "Lumvue Pro", false); }
void BM_PlainViewerPeerNext(benchmark::State& state) { Steps(state, {LUMVUE_PLAIN_VIEWER}, "Plain viewer", false); }
void BM_FullDecodeViewerPeerNext(benchmark::State& state) {
    Steps(state, {LUMVUE_PLAIN_VIEWER, "--full"}, "Plain viewer", false);
}
BENCHMARK(BM_ViewerNextWarmReadAhead)->Unit(benchmark::kMillisecond)->Iterations(38)->UseManualTime();
BENCHMARK(BM_ViewerNextColdNoReadAhead)->Unit(benchmark::kMillisecond)->Iterations(38)->UseManualTime();
BENCHMARK(BM_PlainViewerPeerNext)->Unit(benchmark::kMillisecond)->Iterations(38)->UseManualTime();
BENCHMARK(BM_FullDecodeViewerPeerNext)->Unit(benchmark::kMillisecond)->Iterations(38)->UseManualTime();

// The middle of the manage mode's first thumbnail on the screen (the frame at the screen's corner).
constexpr int kFirstThumbX = 243 + 50, kFirstThumbY = 142 + 37;

// The manage mode on the folder; each iteration goes back from the viewer with Escape (untimed)
// and double-clicks the first thumbnail, timed from the second click to "image painted".
void BM_ViewerOpenByDoubleClickWarm(benchmark::State& state) {
    if (!CanRun(state)) return;
    running::Input& input = running::SharedInput();
    ViewerHome& home = Home();
    home.Prepare(true);
    running::Program program({LUMVUE_PROGRAM}, home.Log());
    running::EventLog events(home.Events());
    if (events.WaitFor("first screen painted", {}, 300s).empty()) {
        state.SkipWithError(("the thumbnails never showed: " + running::ReadLog(home.Log())).c_str());
        return;
    }
    // The frame on its folder, no viewer yet.
    const std::string browser = running::FindWindow(program.Pid(), "Lumvue Pro$");
    // Opens the first picture; the double-click to its paint, or a negative time.
    const auto open = [&]() -> double {
        running::RunUntilQuiet(program.Pid(), 300ms, 60s, 2);  // the browser's 200 ms timer may take a tick
        input.MoveTo(kFirstThumbX, kFirstThumbY);
        events.Mark();
        const auto clicked = input.DoubleClick();
        const std::string painted = events.WaitFor("image painted", {At(0)}, 30s);
        return painted.empty() ? -1 : Seconds(running::LineClock(painted) - clicked);
    };
    const auto back = [&] {
        const std::string viewer = running::FindWindow(program.Pid(), "^IMG_00\\.jpg - Lumvue Pro$");
        running::Input::Focus(viewer);
        events.Mark();
        input.Key(XK_Escape);
        return !events.WaitFor("mode switched", {"\"to\":\"manage\""}, 30s).empty() &&
               running::WaitUntil([&] { return running::WindowMapped(browser); }, 10s, 20ms);
    };
    running::Input::Focus(browser);
    const double first = open();
    if (first < 0 || !back()) {
        state.SkipWithError("the double-click opened no viewer, or Escape did not return");
        return;
    }
    for (auto _ : state) {
        const double seconds = open();
        if (seconds < 0) {
            state.SkipWithError("the double-click opened no viewer");
            break;
        }
        state.SetIterationTime(seconds);
        if (!back()) {
            state.SkipWithError("Escape did not return to the manage mode");
            break;
        }
    }
    state.counters["first_open_ms"] = first * 1000;
}
BENCHMARK(BM_ViewerOpenByDoubleClickWarm)->Unit(benchmark::kMillisecond)->Iterations(8)->UseManualTime();

// The plain peer started with the same picture: spawn to its "image painted".
void BM_PlainViewerPeerOpen(benchmark::State& state) {
    if (!CanRun(state)) return;
    ViewerHome& home = Home();
    for (auto _ : state) {
        fs::remove(home.Events());
        running::EventLog events(home.Events());
        running::Program peer({LUMVUE_PLAIN_VIEWER, (kFolder / Name(0)).string()}, home.Log());
        const std::string painted = events.WaitFor("image painted", {At(0)}, 60s);
        if (painted.empty()) {
            state.SkipWithError("the peer never painted its picture");
            break;
        }
        state.SetIterationTime(Seconds(running::LineClock(painted) - peer.Spawned()));
    }
}
BENCHMARK(BM_PlainViewerPeerOpen)->Unit(benchmark::kMillisecond)->Iterations(8)->UseManualTime();

}  // namespace
