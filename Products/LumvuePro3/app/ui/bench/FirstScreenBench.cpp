// A start of LumvuePro3 on a Pictures folder of 10,000 JPEGs (640 x 480, each with a 160 x 120 EXIF
// thumbnail) until the list shows the first screen's thumbnails, beside the plain folder browser
// (PlainThumbnailList: readdir, statx, the EXIF thumbnails decoded with libjpeg-turbo on every
// core, a plain frame) showing as many. Warm is the second start on the same folder: the catalog
// holds the thumbnails and the page cache the files (goal: at most 1.0 x the peer and at most 1 s);
// the first start decodes and catalogues (goal: at most 2 x the peer). Both write the test event
// log's "first screen painted" when the paint that completes the last visible thumbnail ends, and
// end then (LUMVUE_EXIT_AFTER_FIRST_SCREEN); the time reported is spawn to that line's time stamp.
// Scrolling, warm: in a start on the catalogued folder each Page Down is timed from its injection
// to the "first screen painted" of the new screen (every newly visible thumbnail painted), beside
// the peer scrolling its grid by a screen the same way (goal: no slower than the peer).
// Needs a display: run under xvfb-run. The folder is made once in the build tree.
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
#include <string>
#include <thread>
#include <vector>

#include "BenchPictures.h"
#include "Options/Options.h"
#include "ProgramLog.h"
#include "RunningProgram.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kPictures = 10000;
// The cells the program's list shows whole on its first screen (four columns of four rows in the
// frame's first size, beside its panes); the peer stops at the same count.
constexpr int kFirstScreen = 16;

const fs::path kFolder = fs::path(LUMVUE_BUILD_DIR) / "bench-data/first-screen-10000";

// The folder, made once: one picture with its EXIF thumbnail (ImageMagick, cjpeg and one exiftool
// run), copied under each name.
bool MakeFolder() {
    const fs::path last = kFolder / "IMG_9999.jpg";
    if (fs::exists(last)) return true;
    fs::remove_all(kFolder);
    fs::create_directories(kFolder);
    return MakeCopiedPictures(kFolder, kPictures, "'#3060c0'-'#e0a040'", kFolder.parent_path() / "first-screen-thumb.jpg") &&
           fs::exists(last);
}

// A hermetic home whose Pictures folder is the made folder.
struct BenchHome {
    fs::path root;
    bool ready = false;
    BenchHome() {
        root = fs::temp_directory_path() / ("first-screen-bench-" + std::to_string(::getpid()));
        ready = MakeFolder();
        UseBenchHome(root, kFolder);
        // Both end after the first whole screen and tell it in the test event log.
        ::setenv("LUMVUE_EXIT_AFTER_FIRST_SCREEN", "1", 1);
        ::setenv("LUMVUE_TEST_EVENTS", (root / "events.jsonl").c_str(), 1);
        ::unsetenv("LUMVUE_EXIT_AT_THUMBNAILS");
        ::unsetenv("LUMVUE_EXIT_AT_IDLE");
    }
    ~BenchHome() { fs::remove_all(root); }
    void Forget() const { ForgetFirstStart(root); }
};

BenchHome& Home() {
    static BenchHome home;
    return home;
}

// Spawn to the last of the first screen's thumbnails in seconds; negative on failure.
double StartUntilFirstScreen(std::vector<std::string> args, const fs::path& log) {
    return SecondsUntilShown(std::move(args), log, Home().root / "events.jsonl");
}

enum class Start { ProgramFirst, ProgramWarm, Peer };

void RunStarts(benchmark::State& state, Start start) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    BenchHome& home = Home();
    if (!home.ready) {
        state.SkipWithError("the pictures could not be made (ImageMagick, cjpeg, exiftool)");
        return;
    }
    const fs::path log = home.root / "stderr.log";
    const std::vector<std::string> program{LUMVUE_PROGRAM};
    const std::vector<std::string> peer{LUMVUE_PLAIN_THUMBNAIL_LIST, kFolder.string(), std::to_string(kFirstScreen)};
    if (start == Start::ProgramWarm) {
        home.Forget();
        if (StartUntilFirstScreen(program, log) < 0) {  // the first start fills the catalog, untimed
            state.SkipWithError("the cataloguing start failed");
            return;
        }
    }
    if (start == Start::Peer) StartUntilFirstScreen(peer, log);  // the page cache holds the files
    for (auto _ : state) {
        if (start == Start::ProgramFirst) home.Forget();
        const double seconds = StartUntilFirstScreen(start == Start::Peer ? peer : program, log);
        if (seconds < 0) {
            state.SkipWithError("the program failed or never showed the first screen");
            break;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["pictures"] = kPictures;
    state.counters["thumbnails"] = kFirstScreen;
}

void BM_FirstScreenPlainPeer(benchmark::State& state) { RunStarts(state, Start::Peer); }
void BM_FirstScreenFirstStart(benchmark::State& state) { RunStarts(state, Start::ProgramFirst); }
void BM_FirstScreenWarmStart(benchmark::State& state) { RunStarts(state, Start::ProgramWarm); }
BENCHMARK(BM_FirstScreenPlainPeer)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->UseManualTime();
BENCHMARK(BM_FirstScreenFirstStart)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseManualTime();
BENCHMARK(BM_FirstScreenWarmStart)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->UseManualTime();

// The number in a picture's name (IMG_0042.jpg: 42) of a "first screen painted" line's `field`.
int PictureNumber(const std::string& line, const std::string& field) {
    const size_t at = line.find("\"" + field + "\":\"IMG_");
    return at == std::string::npos ? -1 : std::atoi(line.c_str() + at + field.size() + 8);
}

constexpr int kPages = 12;

// Shows the first screen, then presses Page Down `pages` times, each once the process is idle,
// timing the key to the "first screen painted" of the screen it brought; the mean number of newly
// visible thumbnails per page in `newPerPage`. The program's list moves only its focus to the
// screen's last row at the first Page Down (`focusFirst`): that one is not timed. With `quit`, the
// program is left by Ctrl+Q (its catalog kept) instead of being stopped. {-1} when a step failed.
std::vector<double> ScrollPages(std::vector<std::string> args, int pages, bool focusFirst, bool quit,
                                double& newPerPage) {
    BenchHome& home = Home();
    const fs::path events = home.root / "events.jsonl";
    fs::remove(events);
    ::unsetenv("LUMVUE_EXIT_AFTER_FIRST_SCREEN");
    running::Program program(std::move(args), home.root / "stderr.log");
    ::setenv("LUMVUE_EXIT_AFTER_FIRST_SCREEN", "1", 1);
    running::EventLog log(events);
    std::string screen = log.WaitFor("first screen painted", {}, std::chrono::seconds(300));
    const std::string window =
        screen.empty() ? std::string() : running::FindWindow(program.Pid(), "Lumvue Pro$|^Plain thumbnail list$");
    running::Input& input = running::SharedInput();
    if (window.empty() || !input.Ok()) return {-1};
    running::Input::Focus(window);
    const auto idle = [&] {
        // The browser's 200 ms timer may take a tick meanwhile.
        running::RunUntilQuiet(program.Pid(), std::chrono::milliseconds(300), std::chrono::seconds(10), 2);
    };
    if (focusFirst) {
        idle();
        log.Mark();
        input.Key(XK_Page_Down);
        if (log.WaitFor("selection changed", {}, std::chrono::seconds(30)).empty()) return {-1};
    }
    std::vector<double> times;
    int added = 0;
    for (int page = 0; page < pages; ++page) {
        idle();
        log.Mark();
        const auto pressed = Clock::now();
        input.Key(XK_Page_Down);
        const std::string next = log.WaitFor("first screen painted", {}, std::chrono::seconds(30));
        const int last = PictureNumber(screen, "last");
        if (next.empty() || PictureNumber(next, "last") <= last) return {-1};
        times.push_back(std::chrono::duration<double>(running::LineClock(next) - pressed).count());
        added += PictureNumber(next, "last") - last;
        screen = next;
    }
    newPerPage = double(added) / pages;
    if (quit) {
        running::Output("timeout 5 xdotool windowfocus --sync " + window + " key ctrl+q");
        if (program.Wait(std::chrono::seconds(60)) != 0) return {-1};
    }
    return times;
}

void RunScroll(benchmark::State& state, bool ours) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    BenchHome& home = Home();
    if (!home.ready) {
        state.SkipWithError("the pictures could not be made (ImageMagick, cjpeg, exiftool)");
        return;
    }
    const std::vector<std::string> program{LUMVUE_PROGRAM};
    const std::vector<std::string> peer{LUMVUE_PLAIN_THUMBNAIL_LIST, kFolder.string(), std::to_string(kFirstScreen)};
    double perPage = 0;
    if (ours) {
        // A first start that scrolls the same pages fills the catalog with their thumbnails.
        home.Forget();
        if (ScrollPages(program, kPages, true, true, perPage).front() < 0) {
            state.SkipWithError("the cataloguing start did not scroll");
            return;
        }
    }
    const std::vector<double> times = ScrollPages(ours ? program : peer, kPages, ours, false, perPage);
    if (times.empty() || times.front() < 0) {
        state.SkipWithError("a page was never painted whole");
        return;
    }
    size_t step = 0;
    for (auto _ : state) state.SetIterationTime(times[step++ % times.size()]);
    state.counters["new_per_page"] = perPage;
}

void BM_ScrollPagePlainPeer(benchmark::State& state) { RunScroll(state, false); }
void BM_ScrollPageWarm(benchmark::State& state) { RunScroll(state, true); }
BENCHMARK(BM_ScrollPagePlainPeer)->Unit(benchmark::kMillisecond)->Iterations(kPages)->UseManualTime();
BENCHMARK(BM_ScrollPageWarm)->Unit(benchmark::kMillisecond)->Iterations(kPages)->UseManualTime();

}  // namespace
