// Stepping through a camera's folder (30 photographs of 4000 x 3000) and starting on one of them,
// Glimvex beside the plain libjpeg-turbo viewer (PeerJpegViewer), feh and eog, in one run on an X
// server of the rig's own (1920 x 1080 x 24), every program in full screen on the same files.
// Every figure is taken from the screen by the same rule: the key goes in through XTest, and the
// step ends at the first XDamage report on the program's windows after which the 64 x 64 block at
// the screen's centre differs from the block before the key and is what it shows once the program
// is still (a cleared background or a band of the picture on the way does not end a step). A start
// ends at the first look of that block that shows the picture it then keeps. Goals: warm stepping (read-ahead on, the previous step's
// read-ahead done) at most 50 ms median and ahead of feh and eog; cold stepping (Glimvex with
// GLIMVEX_NO_READ_AHEAD=1) at most 1.1 times PeerJpegViewer and ahead of feh; the start at most
// 1.2 times feh's. The file cache is warm for all: each file is read once before.
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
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
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "GlimvexApp/StartDecision.h"
#include "ProgramTesting/ScreenTiming.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

constexpr int kScreenWidth = 1920, kScreenHeight = 1080, kBlock = 64;

using screen_timing::EndGroup;
using screen_timing::ShowsAPicture;
using screen_timing::Spawn;

// The rig's X server, its hermetic folders and the photographs, made once per run.
struct Rig {
    Rig() {
        root = fs::temp_directory_path() / ("glimvex-next-" + std::to_string(::getpid()));
        screen_timing::UseHermeticFolders(root);
        fs::create_directories(root / "photos");
        StartServer();
        if (!display) return;
        // The viewer as a user keeps it for looking at photographs: full screen, no file-type question.
        SetDword(glimvex::kApplicationKey, L"VerifyFileAssocs", 0);
        SetBinary(glimvex::kViewerKey, L"FullScreen", 1);
        registry::CloseHives();
        photos = root / "photos";
        const std::string make = std::string(GLIMVEX_PHOTO_FOLDER) + " '" + photos.string() + "' 4000 3000";
        if (std::system(make.c_str()) != 0) return;
        for (const auto& entry : fs::directory_iterator(photos))
            if (entry.path().filename().string().rfind("100_", 0) == 0) files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        // A warm file cache for every program.
        for (const auto& file : files) {
            std::ifstream in(file, std::ios::binary);
            std::vector<char> buffer(1 << 20);
            while (in.read(buffer.data(), std::streamsize(buffer.size()))) {
            }
        }
    }
    ~Rig() {
        if (display) XCloseDisplay(display);
        EndGroup(server);
        fs::remove_all(root);
    }
    void StartServer() {
        display = screen_timing::StartOwnServer(kScreenWidth, kScreenHeight, {}, &server);
        // A program's window may go between its listing and a request about it.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        int error = 0;
        if (display && !XDamageQueryExtension(display, &damageEvent, &error)) display = nullptr;
    }
    static void SetDword(const wchar_t* path, const wchar_t* name, DWORD value) {
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
            return;
        RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
        RegCloseKey(key);
    }
    static void SetBinary(const wchar_t* path, const wchar_t* name, int32_t value) {
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
            return;
        RegSetValueExW(key, name, 0, REG_BINARY, reinterpret_cast<const BYTE*>(&value), sizeof value);
        RegCloseKey(key);
    }

    fs::path root, photos;
    std::vector<fs::path> files;
    pid_t server = -1;
    Display* display = nullptr;
    int damageEvent = 0;
};

Rig& TheRig() {
    static Rig rig;
    return rig;
}

// The 64 x 64 block at the screen's centre, as the screen shows it.
std::vector<uint32_t> CentreBlock(Display* display) {
    return screen_timing::ScreenBlock(display, kScreenWidth / 2, kScreenHeight / 2, kBlock);
}

std::string ClassOf(Display* display, Window window) {
    XClassHint hint{};
    if (!XGetClassHint(display, window, &hint)) return {};
    std::string name = hint.res_class ? hint.res_class : "";
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
    std::transform(name.begin(), name.end(), name.begin(), ::tolower);
    return name;
}

// The program's viewable top-level window (no window manager: they are the root's children).
Window FindTopLevel(Display* display, const std::string& wantedClass) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable &&
            attributes.width > 100 && ClassOf(display, children[i]) == wantedClass)
            found = children[i];
    }
    if (children) XFree(children);
    return found;
}

struct Program {
    std::string name;       // as the benchmarks name it
    std::string className;  // its windows' WM_CLASS, in lower case
    std::vector<std::string> command;  // the picture follows
    std::map<std::string, std::string> environment;
};

std::vector<std::string> WithPicture(const Program& program, const fs::path& picture) {
    auto command = program.command;
    command.push_back(picture.string());
    // feh lists only the files it is given: its folder follows, the picture first.
    if (program.command.back() == "--start-at") command.push_back(picture.parent_path().string());
    return command;
}

const Program& ProgramNamed(const std::string& name) {
    static const std::vector<Program> programs = {
        {"Glimvex", "glimvex", {LUMVUE_GLIMVEX}, {}},
        {"GlimvexNoReadAhead", "glimvex", {LUMVUE_GLIMVEX}, {{"GLIMVEX_NO_READ_AHEAD", "1"}}},
        {"PeerJpegViewer", "peerjpegviewer", {GLIMVEX_PEER_VIEWER, "--fullscreen"}, {}},
        {"feh", "feh", {"feh", "--fullscreen", "--auto-zoom", "--no-menus", "--sort", "filename", "--start-at"}, {}},
        {"eog", "eog", {"dbus-run-session", "--", "eog", "--fullscreen"}, {}},
    };
    return *std::find_if(programs.begin(), programs.end(), [&](const Program& p) { return p.name == name; });
}

// One program running on the rig's display, its windows watched for damage.
class Running {
public:
    Running(const Program& program, const fs::path& picture) : display_(TheRig().display) {
        std::vector<std::pair<std::string, std::optional<std::string>>> saved;
        for (const auto& [name, value] : program.environment) {
            const char* old = std::getenv(name.c_str());
            saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            ::setenv(name.c_str(), value.c_str(), 1);
        }
        pid_ = Spawn(WithPicture(program, picture), TheRig().root / (program.name + ".log"));
        for (const auto& [name, value] : saved)
            value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
        const auto deadline = Clock::now() + 20s;
        while (!window_ && Clock::now() < deadline) {
            window_ = FindTopLevel(display_, program.className);
            if (!window_) std::this_thread::sleep_for(10ms);
        }
    }
    ~Running() {
        for (Damage damage : damages_) XDamageDestroy(display_, damage);
        XSync(display_, False);
        EndGroup(pid_);
    }
    Window window() const { return window_; }
    // Waits until the centre shows a picture and nothing has changed there for a second.
    bool Settle() {
        const auto deadline = Clock::now() + 30s;
        std::vector<uint32_t> last;
        auto stableSince = Clock::now();
        while (Clock::now() < deadline) {
            auto block = CentreBlock(display_);
            if (block != last) stableSince = Clock::now();
            else if (ShowsAPicture(block) && Clock::now() - stableSince > 1s) break;
            last = std::move(block);
            std::this_thread::sleep_for(50ms);
        }
        // Focus and pointer on the program, so that keys reach it.
        XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
        XTestFakeMotionEvent(display_, -1, kScreenWidth / 2, kScreenHeight / 2, 0);
        WatchDamage(window_);
        XSync(display_, False);
        return ShowsAPicture(last);
    }
    // Seconds from the key to the first damage after which the centre shows what it shows once
    // the program is still (no damage for 500 ms): a paint of the background or of a part of the
    // picture on the way is not the picture. nullopt when the centre had not changed after 10 s.
    std::optional<double> Step(KeySym key) {
        const std::vector<uint32_t> before = CentreBlock(display_);
        for (Damage damage : damages_) XDamageSubtract(display_, damage, None, None);
        XSync(display_, False);
        while (XPending(display_)) {
            XEvent ignored;
            XNextEvent(display_, &ignored);
        }
        const KeyCode code = XKeysymToKeycode(display_, key);
        const auto sent = Clock::now();
        XTestFakeKeyEvent(display_, code, True, 0);
        XTestFakeKeyEvent(display_, code, False, 0);
        XFlush(display_);
        std::vector<std::pair<Clock::time_point, std::vector<uint32_t>>> seen;  // after each damage
        auto lastDamage = sent;
        while (Clock::now() - sent < 10s) {
            if (!XPending(display_)) {
                const bool changed = !seen.empty() && seen.back().second != before;
                if (changed && Clock::now() - lastDamage > 500ms) break;
                pollfd readable{ConnectionNumber(display_), POLLIN, 0};
                ::poll(&readable, 1, 20);
                continue;
            }
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type != TheRig().damageEvent + XDamageNotify) continue;
            lastDamage = Clock::now();
            XDamageSubtract(display_, reinterpret_cast<XDamageNotifyEvent&>(event).damage, None, None);
            seen.emplace_back(lastDamage, CentreBlock(display_));
        }
        if (seen.empty() || seen.back().second == before) return std::nullopt;
        const auto first = std::find_if(seen.begin(), seen.end(), [&](const auto& s) { return s.second == seen.back().second; });
        return std::chrono::duration<double>(first->first - sent).count();
    }

private:
    // The window and every window inside it: where a toolkit paints, the damage is reported.
    void WatchDamage(Window window) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display_, window, &attributes) || attributes.c_class == InputOnly) return;
        damages_.push_back(XDamageCreate(display_, window, XDamageReportNonEmpty));
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display_, window, &root, &parent, &children, &count)) return;
        for (unsigned i = 0; i < count; ++i) WatchDamage(children[i]);
        if (children) XFree(children);
    }

    Display* display_;
    pid_t pid_ = -1;
    Window window_ = 0;
    std::vector<Damage> damages_;
};

// The program of the benchmark now running, kept from one repetition to the next.
std::unique_ptr<Running>& Current(const std::string& name) {
    static std::string currentName;
    static std::unique_ptr<Running> current;
    if (name != currentName) {
        current.reset();
        currentName = name;
    }
    return current;
}

bool RigReady(benchmark::State& state) {
    Rig& rig = TheRig();
    if (!rig.display) return state.SkipWithError("no X server of the rig's own (Xvfb) or no XDamage"), false;
    if (rig.files.size() != 30) return state.SkipWithError("the photographs could not be made"), false;
    return true;
}

// One step per repetition; `settle` waits before each step until the previous one's work (its
// read-ahead) is done: the centre stayed the same for `settle`.
void Stepping(benchmark::State& state, const std::string& name, std::chrono::milliseconds settle) {
    if (!RigReady(state)) return;
    auto& running = Current(name);
    if (!running) {
        running = std::make_unique<Running>(ProgramNamed(name), TheRig().files.front());
        if (!running->window() || !running->Settle()) {
            running.reset();
            return state.SkipWithError("the program showed no picture");
        }
    }
    for (auto _ : state) {
        std::this_thread::sleep_for(settle);
        const auto took = running->Step(XK_Right);
        if (!took) return state.SkipWithError("the picture did not change within 10 s");
        state.SetIterationTime(*took);
    }
}

void StartUp(benchmark::State& state, const std::string& name) {
    if (!RigReady(state)) return;
    Current("");  // no other program on the display
    const Program& program = ProgramNamed(name);
    Display* display = TheRig().display;
    for (auto _ : state) {
        const auto spawned = Clock::now();
        Running running(program, TheRig().files.front());
        if (!running.window()) return state.SkipWithError("no window within 20 s");
        // The centre polled until it has shown a picture unchanged for a second; the start ends at
        // the first poll that showed that picture.
        std::vector<std::pair<Clock::time_point, std::vector<uint32_t>>> seen;
        std::optional<double> took;
        while (Clock::now() - spawned < 20s) {
            auto block = CentreBlock(display);
            const auto now = Clock::now();
            if (seen.empty() || block != seen.back().second) seen.emplace_back(now, std::move(block));
            else if (ShowsAPicture(seen.back().second) && now - seen.back().first > 1s) {
                took = std::chrono::duration<double>(seen.back().first - spawned).count();
                break;
            }
            std::this_thread::sleep_for(2ms);
        }
        if (!took) return state.SkipWithError("no picture within 20 s");
        state.SetIterationTime(*took);
        std::this_thread::sleep_for(300ms);
    }
}

double Min(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
double Max(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

void Register(const std::string& label, std::function<void(benchmark::State&)> run, int repetitions) {
    benchmark::RegisterBenchmark(label.c_str(), [run](benchmark::State& state) { run(state); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(repetitions)
        ->ComputeStatistics("min", Min)
        ->ComputeStatistics("max", Max)
        ->ReportAggregatesOnly(true)
        ->UseManualTime();
}

// The previous step's work has ended when the screen stayed still this long: 700 ms covers a
// 4000 x 3000 decode at the display's size on a loaded machine.
constexpr auto kWarm = 700ms;

// Glimvex warm (read-ahead on) and cold (off), and each peer's own stepping, in one run.
const bool registered = [] {
    for (const char* name : {"Glimvex", "GlimvexNoReadAhead", "PeerJpegViewer", "feh", "eog"})
        Register(std::string("BM_NextImage/") + name, [name](benchmark::State& s) { Stepping(s, name, kWarm); }, 24);
    for (const char* name : {"Glimvex", "feh", "eog"})
        Register(std::string("BM_StartUpToPicture/") + name, [name](benchmark::State& s) { StartUp(s, name); }, 20);
    return true;
}();

}  // namespace
