// The show's start as a user meets it, from outside the started programs, over one folder of 12
// JPEGs of 4000 x 3000 (quality 90, made once in the build tree by ImageMagick):
//   - the program: in the manage mode with the folder selected, Tools › Slide Shows open, the key
//     of Start Slide Show (injected through XTest) to the test event log's "slideshow started"
//     (the first slide painted on the GL engine), a program started for each show;
//   - lumvue-slideshow on the same folder: its spawn to the same line;
//   - the plain peer (PlainShow: the first JPEG decoded by libjpeg-turbo at the nearest DCT scale
//     that covers the screen, scaled to it, painted in a full-screen wxFrame): its spawn to its
//     "image painted". Goal: the program at most 1.3 x the plain peer.
// And the next slide on a key, warm, over the same folder with a display time of 30 s: from Right
// pressed (once the change before has ended) to the first presented frame of the transition it
// starts ("slide transition frame"), in the program and in lumvue-slideshow, beside the plain
// peer's Right to its next picture painted. Goal: at most 50 ms, as the viewer's next picture.
// Run under an X server:
//   xvfb-run -a -s '-screen 0 1920x1080x24' build/bin/SlideShowRunUI_bench --benchmark_filter='Start|Next'
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ProgramLog.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"
#include "RunningProgram.h"

namespace {

namespace fs = std::filesystem;
using running::Clock;
using namespace std::chrono_literals;

constexpr int kPictures = 12;
constexpr const char* kShowTitle = "^Vyk Slideshow$";
constexpr const char* kPlainTitle = "^Plain show$";
const fs::path kFolder = fs::path(LUMVUE_BUILD_DIR) / "bench-data/show-start-12";

std::string Name(int i) { return "IMG_" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".jpg"; }

// Twelve pictures of gradients and noise, a different hue each.
bool MakeFolder() {
    if (fs::exists(kFolder / Name(kPictures - 1))) return true;
    fs::remove_all(kFolder);
    fs::create_directories(kFolder);
    for (int i = 0; i < kPictures; ++i) {
        const fs::path jpeg = kFolder / Name(i);
        const std::string command = "convert -size 4000x3000 gradient:'hsl(" + std::to_string(i * 30) +
                                    ",80%,40%)'-'hsl(" + std::to_string(i * 30 + 90) +
                                    ",60%,70%)' -attenuate 0.3 +noise Uniform -quality 90 '" + jpeg.string() +
                                    ".part.jpg' && mv '" + jpeg.string() + ".part.jpg' '" + jpeg.string() + "'";
        if (std::system(command.c_str()) != 0) return false;
    }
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

// A hermetic home whose Pictures folder is the made folder, its files in the page cache.
struct ShowHome {
    fs::path root;
    bool ready = false;
    ShowHome() {
        root = fs::temp_directory_path() / ("show-start-bench-" + std::to_string(::getpid()));
        ready = MakeFolder();
        UseBenchHome(root, kFolder);
        ::setenv("LUMVUE_TEST_EVENTS", Events().c_str(), 1);
        for (const char* exit : {"LUMVUE_EXIT_AFTER_FIRST_SCREEN", "LUMVUE_EXIT_AT_THUMBNAILS", "LUMVUE_EXIT_AT_IDLE"})
            ::unsetenv(exit);
        if (ready) running::Output("cat '" + kFolder.string() + "'/*.jpg > /dev/null");
        ForgetFirstStart(root);
        StoreDword(L"ShowStartupWizard", 0);
        registry::CloseHives();
    }
    ~ShowHome() { fs::remove_all(root); }
    fs::path Events() const { return root / "events.jsonl"; }
    fs::path Log() const { return root / "stderr.log"; }
};

ShowHome& Home() {
    static ShowHome home;
    return home;
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

bool CanRun(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display: run under xvfb-run -s '-screen 0 1920x1080x24'");
        return false;
    }
    if (!Home().ready) {
        state.SkipWithError("the pictures could not be made (ImageMagick's convert)");
        return false;
    }
    if (!running::SharedInput().Ok()) {
        state.SkipWithError("no X connection for the input");
        return false;
    }
    return true;
}

// Starts the program's show over the folder from the browser's Tools › Slide Shows › Start Slide
// Show; the time of the key that started it and the "slideshow started" line, or empty (the state
// skipped) when it did not start.
std::string StartProgramShow(benchmark::State& state, running::Program& program, running::EventLog& events,
                             Clock::time_point& pressed) {
    ShowHome& home = Home();
    events.Mark();
    if (events.WaitFor("first screen painted", {}, 300s).empty()) {
        state.SkipWithError(("the thumbnails never showed: " + running::ReadLog(home.Log())).c_str());
        return {};
    }
    running::Input::Focus(running::FindWindow(program.Pid(), "Lumvue Pro$"));
    // Keys given before the menu is on the screen would go to the frame.
    events.Mark();
    running::Output("xdotool key ctrl+a alt+t");
    const bool menu = !events.WaitFor("menu opened", {}, 30s).empty();
    events.Mark();
    if (menu) running::Output("xdotool key i");
    if (!menu || events.WaitFor("submenu opened", {"\"id\":2042,\"enabled\":true"}, 30s).empty()) {
        state.SkipWithError(("Tools › Slide Shows did not open: " + running::ReadLog(home.Log())).c_str());
        return {};
    }
    events.Mark();
    pressed = Clock::now();
    running::SharedInput().Key(XK_s);
    const std::string started = events.WaitFor("slideshow started", {"\"engine\":\"GL\""}, 60s);
    if (started.empty()) state.SkipWithError(("no show started: " + running::ReadLog(home.Log())).c_str());
    return started;
}

void BM_ProgramShowStart(benchmark::State& state) {
    if (!CanRun(state)) return;
    ShowHome& home = Home();
    for (auto _ : state) {
        // A program of its own for each show, so that every start is the first of its program.
        running::Program program({LUMVUE_PROGRAM}, home.Log());
        running::EventLog events(home.Events());
        Clock::time_point pressed;
        const std::string started = StartProgramShow(state, program, events, pressed);
        if (started.empty()) return;
        state.SetIterationTime(Seconds(running::LineClock(started) - pressed));
        program.Stop();
    }
}
BENCHMARK(BM_ProgramShowStart)->Unit(benchmark::kMillisecond)->Iterations(8)->UseManualTime();

// The keys go to `title`'s window of `pid`: without a window manager a key goes where the X focus
// is, and the plain peer takes none.
void FocusWindowOf(pid_t pid, const std::string& title) { running::Input::Focus(running::FindWindow(pid, title)); }

// The shows take the focus themselves once mapped, a moment after they tell their start; true once
// the focused window is a show's.
bool WaitForShowFocus() {
    return running::WaitUntil(
        [] { return running::Output("xdotool getwindowfocus getwindowname 2>/dev/null") == "Vyk Slideshow\n"; }, 10s,
        std::chrono::milliseconds(20));
}

// A peer started per iteration over the folder, timed from its spawn to `event`; Escape given to
// its window `title` ends it.
void PeerStart(benchmark::State& state, std::vector<std::string> args, const char* event, const std::string& title) {
    if (!CanRun(state)) return;
    ShowHome& home = Home();
    running::Input& input = running::SharedInput();
    for (auto _ : state) {
        running::EventLog events(home.Events());
        events.Mark();
        running::Program peer(args, home.Log());
        const std::string painted = events.WaitFor(event, {}, 60s);
        if (painted.empty()) {
            state.SkipWithError(("the peer never painted: " + running::ReadLog(home.Log())).c_str());
            return;
        }
        state.SetIterationTime(Seconds(running::LineClock(painted) - peer.Spawned()));
        if (title == kPlainTitle) {
            FocusWindowOf(peer.Pid(), title);
        } else if (!WaitForShowFocus()) {
            state.SkipWithError("the show did not take the focus");
            return;
        }
        input.Key(XK_Escape);
        if (peer.Wait(10s) == -1) {
            state.SkipWithError("Escape did not end the peer");
            return;
        }
    }
}

void BM_StandAloneShowStart(benchmark::State& state) {
    PeerStart(state, {LUMVUE_SLIDESHOW_PROGRAM, "--engine", "gl", kFolder.string()}, "slideshow started", kShowTitle);
}
BENCHMARK(BM_StandAloneShowStart)->Unit(benchmark::kMillisecond)->Iterations(8)->UseManualTime();

void BM_PlainShowPeerStart(benchmark::State& state) {
    PeerStart(state, {LUMVUE_PLAIN_SHOW, kFolder.string()}, "image painted", kPlainTitle);
}
BENCHMARK(BM_PlainShowPeerStart)->Unit(benchmark::kMillisecond)->Iterations(8)->UseManualTime();

// Right pressed once `settled` told that the change before has ended, timed to `framed`; one
// change first, untimed, so that every timed one finds the show warm.
void TimeNextKeys(benchmark::State& state, running::EventLog& events, const char* framed, const char* settled) {
    running::Input& input = running::SharedInput();
    const auto change = [&](Clock::duration& took) {
        events.Mark();
        const auto pressed = Clock::now();
        input.Key(XK_Right);
        const std::string frame = events.WaitFor(framed, {}, 30s);
        if (frame.empty() || events.WaitFor(settled, {}, 30s).empty()) {
            state.SkipWithError(("Right did not move on (the focus on " +
                                 running::Output("xdotool getwindowfocus getwindowname") + "): " +
                                 running::Output("tail -n 5 '" + events.File().string() + "'") +
                                 running::ReadLog(Home().Log()))
                                    .c_str());
            return false;
        }
        took = running::LineClock(frame) - pressed;
        return true;
    };
    Clock::duration took{};
    if (!change(took)) return;
    for (auto _ : state) {
        if (!change(took)) return;
        state.SetIterationTime(Seconds(took));
    }
}

// The display time longest, so that only the keys move the shows on.
constexpr DWORD kLongDisplay = 30;

// After the start benchmarks, which keep the stored display time.
void BM_ProgramNextSlide(benchmark::State& state) {
    if (!CanRun(state)) return;
    ShowHome& home = Home();
    StoreDword(L"SlideShowDelay", kLongDisplay);
    registry::CloseHives();
    running::Program program({LUMVUE_PROGRAM}, home.Log());
    running::EventLog events(home.Events());
    Clock::time_point pressed;
    if (StartProgramShow(state, program, events, pressed).empty()) return;
    if (!WaitForShowFocus()) {
        state.SkipWithError("the show did not take the focus");
        return;
    }
    TimeNextKeys(state, events, "slide transition frame", "slide shown");
    program.Stop();
}
BENCHMARK(BM_ProgramNextSlide)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();

void BM_StandAloneNextSlide(benchmark::State& state) {
    if (!CanRun(state)) return;
    ShowHome& home = Home();
    running::EventLog events(home.Events());
    events.Mark();
    running::Program peer({LUMVUE_SLIDESHOW_PROGRAM, "--engine", "gl", "--delay", std::to_string(kLongDisplay),
                           kFolder.string()},
                          home.Log());
    if (events.WaitFor("slideshow started", {}, 60s).empty()) {
        state.SkipWithError(("the show never started: " + running::ReadLog(home.Log())).c_str());
        return;
    }
    if (!WaitForShowFocus()) {
        state.SkipWithError("the show did not take the focus");
        return;
    }
    TimeNextKeys(state, events, "slide transition frame", "slide shown");
    running::SharedInput().Key(XK_Escape);
    peer.Wait(10s);
}
BENCHMARK(BM_StandAloneNextSlide)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();

void BM_PlainShowPeerNextPicture(benchmark::State& state) {
    if (!CanRun(state)) return;
    ShowHome& home = Home();
    running::EventLog events(home.Events());
    events.Mark();
    running::Program peer({LUMVUE_PLAIN_SHOW, kFolder.string()}, home.Log());
    if (events.WaitFor("image painted", {}, 60s).empty()) {
        state.SkipWithError(("the peer never painted: " + running::ReadLog(home.Log())).c_str());
        return;
    }
    FocusWindowOf(peer.Pid(), kPlainTitle);
    TimeNextKeys(state, events, "image painted", "image painted");
    running::SharedInput().Key(XK_Escape);
    peer.Wait(10s);
}
BENCHMARK(BM_PlainShowPeerNextPicture)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();

}  // namespace
