// A program of the suite started as a person starts it, in hermetic registry, XDG and runtime
// folders: spawn and wait, its windows found with xdotool by title, screenshots compared with a
// reference. Each window test has an X server of its own (scripts/own-display), so no other
// test's window lies over ours in a screenshot; the programs and the X tools use it through DISPLAY.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <wx/image.h>

#include "ProgramTesting/Commands.h"
#include "ProgramTesting/TestEventLog.h"
#include "ProgramTesting/TestProcesses.h"
#include "ProgramTesting/TextContrast.h"
#include "Registry/RegistryStore.h"
#include "WinTesting/NoHome.h"

extern char** environ;

namespace testing_program {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The quoted strings of an X window's text property `property` as xprop prints them.
inline std::vector<std::string> WindowStrings(const std::string& window, const std::string& property) {
    const std::string text = Output("xprop -id " + window + " " + property);
    std::vector<std::string> quoted;
    for (size_t open = text.find('"'); open != std::string::npos; open = text.find('"', open + 1)) {
        const size_t close = text.find('"', open + 1);
        if (close == std::string::npos) break;
        quoted.push_back(text.substr(open + 1, close - open - 1));
        open = close;
    }
    return quoted;
}

// Both strings of an X window's WM_CLASS (instance, class), "" without it.
inline std::pair<std::string, std::string> WindowClass(const std::string& window) {
    const std::vector<std::string> quoted = WindowStrings(window, "WM_CLASS");
    return quoted.size() == 2 ? std::pair(quoted[0], quoted[1]) : std::pair<std::string, std::string>{};
}

// An X window's role (WM_WINDOW_ROLE): what kind of window it is, "" without one.
inline std::string WindowRole(const std::string& window) {
    const std::vector<std::string> quoted = WindowStrings(window, "WM_WINDOW_ROLE");
    return quoted.size() == 1 ? quoted[0] : std::string();
}

// The value of `key` in the [Desktop Entry] group of a desktop entry file, "" when missing.
inline std::string DesktopEntryValue(const fs::path& entry, const std::string& key) {
    std::ifstream in(entry);
    bool inEntry = false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] == '[') inEntry = line == "[Desktop Entry]";
        else if (inEntry && line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
    }
    return {};
}

// WM_DELETE_WINDOW to an X window given by its id in decimal (src/CloseRequest.cpp).
bool SendCloseRequest(const std::string& window);
// Takes the display's selections, and drops them (src/CloseRequest.cpp): a clipboard owner a test
// started (xclip serves pastes from the background until another client takes the selection)
// ends as such owners do.
void TakeSelections();

// Whether the X window is a dialog (a question, a settings window) rather than a menu or a
// tooltip, which come and go with the pointer and the keys.
inline bool IsDialog(const std::string& window) {
    return Output("xprop -id " + window + " _NET_WM_WINDOW_TYPE 2>/dev/null").find("_NET_WM_WINDOW_TYPE_DIALOG") !=
           std::string::npos;
}

// Whether the primary selection becomes `text` within `within`: a text field whose whole text is
// selected gives it there, so a test reads back what a field holds.
inline bool PrimarySelectionBecomes(const std::string& text, std::chrono::milliseconds within = 3s) {
    return WaitUntil([&] { return Output("xclip -selection primary -o 2>/dev/null") == text; }, within, 100ms);
}

// Answers the question `window` with `key` (its default button's Return, say), given again while
// the window stays: a dialog just mapped on a busy machine can have no focused button yet and take
// the first key as nothing. A key is sent only while the question still shows, so none reaches the
// window that answering it opens. True once the question has gone; false for no window.
inline bool AnswerQuestion(const std::string& window, const std::string& key = "Return") {
    if (window.empty()) return false;  // the question never came
    WaitUntilViewable(window);
    for (int attempt = 0; attempt < 5 && IsWindowViewable(window); ++attempt) {
        Output("xdotool windowfocus --sync " + window + " key --clearmodifiers " + key);
        if (WaitUntil([&] { return !IsWindowViewable(window); }, 6s)) return true;
    }
    return WaitUntil([&] { return !IsWindowViewable(window); }, kHangBound);
}

// Answers the GTK file chooser `chooser` with `path`: pasted whole into its location line (typed,
// the line's completion list opens half-way and takes the keys that follow), then Return. An open
// chooser's line opens by Ctrl+L; a save chooser's name line at `nameLine` is clicked. Return is
// pressed only once the line holds the path: selected after the paste, the line's text is the
// primary selection, which is read back (a loaded machine can give the click or the paste to
// another part of the chooser, and Return would then answer with its default name). The paste
// and the Return are given again, to the chooser only, until `done` answers true (by default:
// the chooser has gone); once it has gone, `done` gets the long bound (a save on a busy machine
// takes its time). `done`'s last answer.
inline bool AnswerFileChooser(const std::string& chooser, const fs::path& path, std::function<bool()> done = {},
                              std::optional<wxPoint> nameLine = std::nullopt) {
    if (!done) done = [chooser] { return !IsWindowViewable(chooser); };
    WaitUntilViewable(chooser);
    const auto lineHoldsThePath = [&] { return PrimarySelectionBecomes(path.string()); };
    const auto paste = [&] {
        for (int attempt = 0; attempt < 3; ++attempt) {
            Output("printf '%s' '" + path.string() + "' | xclip -selection clipboard -i >/dev/null 2>&1");
            if (nameLine)
                Output("xdotool windowfocus --sync " + chooser + " mousemove --window " + chooser + " " +
                       std::to_string(nameLine->x) + " " + std::to_string(nameLine->y) + " click 1");
            else
                Output("xdotool windowfocus --sync " + chooser + " key --clearmodifiers ctrl+l");
            std::this_thread::sleep_for(300ms);
            Output("xdotool windowfocus --sync " + chooser + " key --clearmodifiers ctrl+a ctrl+v ctrl+a");
            // An open chooser lists the folder of a path pasted into its line, and takes a Return
            // that comes before that listing as nothing.
            std::this_thread::sleep_for(300ms);
            if (lineHoldsThePath()) return;
        }
    };
    paste();
    for (int attempt = 0; attempt < 5 && IsWindowViewable(chooser); ++attempt) {
        if (attempt == 2 || attempt == 4) paste();
        Output("xdotool windowfocus --sync " + chooser + " key --clearmodifiers Return");
        if (WaitUntil([&] { return done() || !IsWindowViewable(chooser); }, 6s)) break;
    }
    return WaitUntil(done, kHangBound);
}

// A part of a window's look that differs from run to run (a date, a clock, the caret, the test's
// own folder): left out of a comparison (kMasked), or allowed a count of differing pixels of its
// own, and `why`, for whoever reads the test.
inline constexpr double kMasked = -1;
struct VaryingArea {
    wxRect area;
    double allowed = kMasked;
    std::string why;
};

class ProgramHarness : public ::testing::Test {
protected:
    explicit ProgramHarness(std::string program, std::string prefix = "program-test")
        : program_(std::move(program)), prefix_(std::move(prefix)) {}

    void SetUp() override {
        // Hives an earlier test opened live in another folder.
        registry::CloseHives();
        root_ = fs::temp_directory_path() / (prefix_ + "-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        for (const char* sub : {"reg", "run", "cache", "config", "data", "tmp", "elsewhere", "pictures", "home"})
            fs::create_directories(root_ / sub);
        // Programs that list the pictures folder at start find one of the test's own.
        std::ofstream(root_ / "config/user-dirs.dirs") << "XDG_PICTURES_DIR=\"" << (root_ / "pictures").string() << "\"\n";
        fs::permissions(root_ / "run", fs::perms::owner_all);
        const std::pair<const char*, const char*> vars[] = {
            {"LUMVUE_REGISTRY_DIR", "reg"}, {"XDG_RUNTIME_DIR", "run"}, {"XDG_CACHE_HOME", "cache"},
            {"XDG_CONFIG_HOME", "config"}, {"XDG_DATA_HOME", "data"},  {"TMPDIR", "tmp"},
            // The folder tree stands on the home folder: the tester's own is not shown.
            {"HOME", "home"}};
        for (const auto& [name, sub] : vars) SetEnvironment(name, (root_ / sub).string());
        // The programs tell what they show (a test that reads the log names its own file).
        SetEnvironment("LUMVUE_TEST_EVENTS", (root_ / "events.jsonl").string());
        events_ = TestEventLog(root_ / "events.jsonl");
        // Every process the test starts, and each one those start, carries the test's own mark,
        // below the run's (TestProcesses.h): what still runs at the test's end is found by it.
        static int tests = 0;
        const char* run = std::getenv(kRunMark);
        mark_ = (run && *run ? std::string(run) + "/" : std::string()) + "test-" + std::to_string(::getpid()) + "-" +
                std::to_string(++tests);
        SetEnvironment(kRunMark, mark_);
        ::unsetenv("LUMVUE_EXIT_AT_IDLE");
    }
    // The programs the test left running are ended with their groups (TERM, then KILL), as the
    // test asked for nothing else of them. Any other process of the test still running (a program
    // one of them started and that left its group, a helper the test started itself) was left:
    // it is ended, and fails the test by its name.
    void TearDown() override {
        // Only a child still running: one the test reaped itself may have left its number to another.
        for (const pid_t pid : running_)
            if (pid > 0 && ::waitpid(pid, nullptr, WNOHANG) == 0) EndGroup(pid);
        running_.clear();
        if (!MarkedProcesses(mark_).empty()) TakeSelections();
        for (const std::string& left : EndLeftRunning(mark_)) ADD_FAILURE() << left;
        registry::CloseHives();
        fs::remove_all(root_);
        for (const auto& [name, value] : saved_) {
            if (value) ::setenv(name.c_str(), value->c_str(), 1);
            else ::unsetenv(name.c_str());
        }
        ::unsetenv("LUMVUE_EXIT_AT_IDLE");
    }
    // Sets a variable for the programs the test starts; TearDown puts the old value back.
    void SetEnvironment(const char* name, const std::string& value) {
        if (std::none_of(saved_.begin(), saved_.end(), [&](const auto& s) { return s.first == name; })) {
            const char* old = std::getenv(name);
            saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        }
        ::setenv(name, value.c_str(), 1);
    }

    // The log of what the started programs show (LUMVUE_TEST_EVENTS, docs/testing.md).
    TestEventLog& Events() { return events_; }
    // While this file exists the program's workers wait at their hold point `name`
    // (test_events::HoldWhileAsked): made before the step, removed to let the job go on.
    fs::path HoldFile(const std::string& name) const { return root_ / ("events.jsonl.hold-" + name); }
    // The first line of the event `name` after the log's mark that holds each of `parts`,
    // waiting up to `within`; empty when none came.
    std::string WaitForEvent(const std::string& name, const std::vector<std::string>& parts = {},
                             std::chrono::milliseconds within = kHangBound) {
        return events_.WaitFor(name, parts, within);
    }

    // Keys given to `window` as xdotool names them ("ctrl+a Return"), once it is mapped and has
    // the focus (both waited for: the focus of a window not mapped yet is refused).
    static void PressKeys(const std::string& window, const std::string& keys) {
        WaitUntilViewable(window);
        Output("xdotool windowfocus --sync " + window + " key " + keys);
    }
    // Text typed into `window`'s focused control, one key every `delay` milliseconds, once the
    // window is mapped and has the focus.
    static void TypeText(const std::string& window, const std::string& text, int delay = 20) {
        WaitUntilViewable(window);
        Output("xdotool windowfocus --sync " + window + " type --delay " + std::to_string(delay) + " '" + text + "'");
    }
    // A click of `button` (1 left, 3 right) at `at` in `window`'s coordinates, `count` times, once
    // the window is mapped (the pointer is placed by where the server has the window).
    static void ClickAt(const std::string& window, const wxPoint& at, int button = 1, int count = 1) {
        WaitUntilViewable(window);
        Output("xdotool mousemove --window " + window + " " + std::to_string(at.x) + " " + std::to_string(at.y) +
               " click --repeat " + std::to_string(count) + " " + std::to_string(button));
    }

    // Presses a frame's menu key ("alt+f") once the frame is mapped and has the focus, and waits
    // until its menu is on screen, as the test event log tells: a loaded machine gives keys sent
    // earlier to the frame instead.
    void PressMenuKey(const std::string& window, const std::string& altKey) {
        WaitUntilViewable(window);
        PressAndWaitFor("xdotool windowfocus --sync " + window + " key " + altKey, "menu opened");
    }
    // Presses the key of a sub-menu of the open menu ("w") and waits until the sub-menu is on
    // screen: keys given sooner go to the menu that holds it.
    void PressSubmenuKey(const std::string& key) { PressAndWaitFor("xdotool key " + key, "submenu opened"); }

    // Runs the `xdotool` command line and waits (at most kHangBound) until the test event log has
    // one `event` more. Without a log (a test that unset it) there is nothing to wait for: 300 ms.
    void PressAndWaitFor(const std::string& command, const std::string& event) {
        const char* log = std::getenv("LUMVUE_TEST_EVENTS");
        const std::string needle = "\"event\":\"" + event + "\"";
        const auto count = [&] {
            int found = 0;
            std::ifstream in(log ? log : "");
            for (std::string line; std::getline(in, line);) found += line.find(needle) != std::string::npos;
            return found;
        };
        const int before = count();
        Output(command);
        if (!log || !*log) std::this_thread::sleep_for(300ms);
        else WaitUntil([&] { return count() > before; }, kHangBound, 50ms);
    }

    // Spawns `program` (the harness's own when empty) with `args`, its stderr appended to `log`,
    // in `folder` when given.
    pid_t Start(std::vector<std::string> args, const fs::path& log, const fs::path& folder = {},
                const std::string& program = {}) {
        if (!picturesDated_) DatePicturesMadeByTheTest();
        const std::string path = program.empty() ? program_ : program;
        std::vector<char*> argv{const_cast<char*>(path.c_str())};
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
        // Leading a process group of its own, which TearDown ends with it.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        pid_t pid = -1;
        const int spawned = posix_spawn(&pid, path.c_str(), &actions, &attributes, argv.data(), environ);
        EXPECT_EQ(spawned, 0) << path << ": " << std::strerror(spawned);
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) return -1;
        running_.push_back(pid);
        return pid;
    }
    // Pictures and folders the test has just made (in the pictures folder and in the home folder,
    // hidden ones left alone) carry one fixed date (1 May 2024, 10:00 local time) before the first
    // start, so that the dates the program shows under them read the same on every day; a date the
    // test chose itself (an older one) stays.
    void DatePicturesMadeByTheTest() {
        picturesDated_ = true;
        std::tm fixed{};
        fixed.tm_year = 2024 - 1900;
        fixed.tm_mon = 4;
        fixed.tm_mday = 1;
        fixed.tm_hour = 10;
        fixed.tm_isdst = -1;
        const timespec times[2] = {{std::mktime(&fixed), 0}, {std::mktime(&fixed), 0}};
        const auto recent = fs::file_time_type::clock::now() - std::chrono::hours(24);
        std::error_code error;
        for (const char* top : {"pictures", "home"}) {
            for (fs::recursive_directory_iterator it(root_ / top, error), end; !error && it != end; it.increment(error)) {
                const fs::path& path = it->path();
                if (path.filename().native().starts_with('.')) {
                    if (it->is_directory(error)) it.disable_recursion_pending();
                    continue;
                }
                if ((it->is_regular_file(error) || it->is_directory(error)) && it->last_write_time(error) > recent)
                    ::utimensat(AT_FDCWD, it->path().c_str(), times, AT_SYMLINK_NOFOLLOW);
            }
            error.clear();
        }
    }
    // The exit code, -1 when the program did not end within kHangBound (it is killed) or died of
    // a signal. Under AddressSanitizer a program's end includes the leak checker's scan of its
    // whole heap, which on a loaded machine takes minutes: it gets twice as long.
    int Wait(pid_t pid) {
        if (pid <= 0) return -1;  // a failed start: waitpid and kill would take any process
#if defined(LUMVUE_ADDRESS_SANITIZER)
        constexpr int kPolls = 2 * kHangBound / 50ms;
#else
        constexpr int kPolls = kHangBound / 50ms;
#endif
        int status = 0;
        pid_t ended = 0;
        for (int i = 0; i < kPolls && (ended = ::waitpid(pid, &status, WNOHANG)) == 0; ++i)
            std::this_thread::sleep_for(50ms);
        if (ended == 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            status = -1;
        }
        std::erase(running_, pid);
        return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    int Run(std::vector<std::string> args, const fs::path& folder = {}, const std::string& program = {}) {
        return Wait(Start(std::move(args), root_ / "second.log", folder, program));
    }
    // Starts `program` (the harness's own when empty) as a user without a home folder, a password
    // entry or $XDG_CONFIG_HOME, and expects it to say that the settings have no folder and to end
    // with 1. False, with nothing run, where no such user can be made (the tests do not run as root).
    bool ExpectNoStartWithoutASettingsFolder(const std::string& program = {}) {
        if (::geteuid() != 0) return false;
        const fs::path log = root_ / "no-home.log";
        bool unknownUser = false;
        EXPECT_EQ(wintest::RunProgramWithoutHome(program.empty() ? program_ : program, log.string(), unknownUser), 1)
            << ReadFile(log);
        EXPECT_TRUE(unknownUser);
        EXPECT_NE(ReadFile(log).find("The settings cannot be kept"), std::string::npos) << ReadFile(log);
        return true;
    }
    // A visible window of `pid` whose title matches `title` (a regular expression), found as a
    // person would find it; empty after `within` without one (a test that checks that none comes
    // names the time the window would have taken).
    std::string FindWindow(pid_t pid, const std::string& title, std::chrono::milliseconds within = kHangBound) {
        // `--sync` alone would wait for ever for a window that never comes (a program that died).
        const auto deadline = std::chrono::steady_clock::now() + within;
        while (std::chrono::steady_clock::now() < deadline) {
            std::string id = Output("timeout 1 xdotool search --all --sync --onlyvisible --pid " + std::to_string(pid) +
                                    " --name '" + title + "' 2>/dev/null | head -1");
            if (!id.empty()) return id.substr(0, id.find('\n'));
            std::this_thread::sleep_for(50ms);
        }
        return {};
    }
    // Whether no visible window of `pid` is titled `title` (a regular expression) any more, waiting
    // up to `within`: the window a step closed has gone. FindWindow answers empty only once its
    // wait for one to come has run out.
    static bool WaitForWindowGone(pid_t pid, const std::string& title, std::chrono::milliseconds within = kHangBound) {
        return WaitUntil([&] { return OtherWindow(pid, title, {}).empty(); }, within);
    }

    // The visible windows of `pid` whose role is `role`, as they are now.
    static std::vector<std::string> WindowsOfRole(pid_t pid, const std::string& role) {
        std::vector<std::string> found = Windows(pid);
        std::erase_if(found, [&](const std::string& id) { return WindowRole(id) != role; });
        return found;
    }
    // A visible window of `pid` whose role is `role`: a frame found by what it is, whatever its
    // title says of what it shows; empty after kHangBound without one.
    static std::string FindWindowOfRole(pid_t pid, const std::string& role) {
        std::vector<std::string> found;
        WaitUntil([&] { return !(found = WindowsOfRole(pid, role)).empty(); }, kHangBound);
        return found.empty() ? std::string() : found.front();
    }

    // Asks `window` to close as its close button does (WM_DELETE_WINDOW); false when the display
    // or the window cannot be reached.
    static bool CloseWindow(const std::string& window) { return SendCloseRequest(window); }
    // Closes `window` as its close button does and expects its program `pid` to end with 0 (its
    // stderr in `log` told when not).
    void ExpectClosesAndEnds(const std::string& window, pid_t pid, const fs::path& log) {
        ASSERT_TRUE(CloseWindow(window));
        EXPECT_EQ(Wait(pid), 0) << ReadFile(log);
    }
    // The visible window of `pid` titled `title` (a regular expression) other than `except` (the
    // frame that a search by the same title finds too), as it is now; empty without one.
    static std::string OtherWindow(pid_t pid, const std::string& title, const std::string& except) {
        std::istringstream ids(Output("xdotool search --all --onlyvisible --pid " + std::to_string(pid) + " --name '" +
                                      title + "' 2>/dev/null"));
        for (std::string id; std::getline(ids, id);)
            if (!id.empty() && id != except) return id;
        return {};
    }
    // The visible windows of `pid` now.
    static std::vector<std::string> Windows(pid_t pid) {
        std::vector<std::string> ids;
        std::istringstream found(Output("xdotool search --all --onlyvisible --pid " + std::to_string(pid) + " 2>/dev/null"));
        for (std::string id; std::getline(found, id);)
            if (!id.empty()) ids.push_back(id);
        return ids;
    }
    // A visible window of `pid` that is not among `known` (taken before a step that opens one, a
    // message or a dialog whose title the test does not name), waiting up to `within`; empty
    // when none came.
    static std::string NewWindow(pid_t pid, const std::vector<std::string>& known,
                                 std::chrono::milliseconds within = kHangBound) {
        std::string found;
        WaitUntil(
            [&] {
                for (const std::string& id : Windows(pid))
                    if (std::find(known.begin(), known.end(), id) == known.end()) found = id;
                return !found.empty();
            },
            within, 50ms);
        return found;
    }
    // A shot of `window` kept in the current folder as `name`, for whoever reads the run.
    void KeepShot(const std::string& window, const std::string& name) {
        Shot(window, name);
        std::error_code ignored;
        fs::copy_file(root_ / name, fs::current_path(ignored) / name, fs::copy_options::overwrite_existing, ignored);
    }
    // A shot left for a person to look at in the folder LUMVUE_SHOT_DIR names, as `name` (nothing
    // without it). The folder is made when missing: a failed save would log an error whose message
    // box waits for a click after the tests end.
    static void KeepForReader(const wxImage& shot, const std::string& name) {
        const char* dir = std::getenv("LUMVUE_SHOT_DIR");
        if (!dir || !*dir) return;
        std::error_code error;
        fs::create_directories(dir, error);
        if (!error) shot.SaveFile((fs::path(dir) / name).string(), wxBITMAP_TYPE_PNG);
    }
    // The window as it is on the screen now, kept for the reader as `name`.
    wxImage ShotForReader(const std::string& window, const std::string& name) {
        wxImage shot = Shot(window);
        KeepForReader(shot, name);
        return shot;
    }
    // A picture of one colour made by ImageMagick at `file`, its type from the name.
    static void MakePicture(const fs::path& file, const std::string& colour, const std::string& size = "480x360") {
        Output("convert -size " + size + " xc:'" + colour + "' '" + file.string() + "'");
    }
    // JPEGs of one colour each, `name`.jpg in `folder` (the pictures folder when empty).
    void MakePictures(std::initializer_list<std::pair<const char*, const char*>> namedColours, const fs::path& folder = {},
                      const std::string& size = "480x360") {
        for (const auto& [name, colour] : namedColours)
            MakePicture((folder.empty() ? root_ / "pictures" : folder) / (std::string(name) + ".jpg"), colour, size);
    }

    // Differing pixels between a screenshot of `window` and a reference picture (10 % fuzz); -1
    // when either could not be read.
    double Differing(const std::string& window, const std::string& reference) {
        const fs::path shot = root_ / "shot.png";
        // Bounded: given a window that has gone, import waits for a window to be clicked.
        Output("timeout 10 import -window " + window + " " + shot.string());
        const std::string differing =
            Output("compare -metric AE -fuzz 10% " + shot.string() + " " + reference + " null: 2>&1");
        if (differing.empty() || !std::isdigit(static_cast<unsigned char>(differing[0]))) return -1;
        return std::atof(differing.c_str());
    }
    // Waits up to 10 s for the window to look like the reference. LUMVUE_UPDATE_REFERENCES=1
    // instead waits 5 s for the window to settle and makes its look the reference. The look that
    // matched (or was recorded) must show its text readably (ExpectReadableText).
    double WaitForLook(const std::string& window, const std::string& reference, double tolerated,
                       const std::vector<wxRect>& faintText = {}) {
        if (UpdatingReferences()) {
            std::this_thread::sleep_for(5s);
            Output("import -window " + window + " " + reference);
        }
        double differing = -1;
        for (int i = 0; i < 50; ++i) {
            differing = Differing(window, reference);
            if (differing >= 0 && differing < tolerated) {
                ExpectReadableText(reference, faintText);
                return differing;
            }
            std::this_thread::sleep_for(200ms);
        }
        KeepUnmatched(LoadShot(root_ / "shot.png"), reference);
        return differing;
    }
    // WaitForLook for a window part of which shows the moment of the run (a file's dates): pixels
    // inside `ignored` do not count, and a channel differing by more than 10 % makes a pixel differ.
    double WaitForLookOutside(const std::string& window, const std::string& reference, double tolerated,
                              const wxRect& ignored) {
        return WaitForLookOutside(window, reference, tolerated, std::vector<wxRect>{ignored});
    }
    // The same with several parts that show the run's own moment or place.
    double WaitForLookOutside(const std::string& window, const std::string& reference, double tolerated,
                              const std::vector<wxRect>& ignored) {
        std::vector<VaryingArea> varying;
        for (const wxRect& area : ignored) varying.push_back({area, kMasked, "varies from run to run"});
        return WaitForLookWith(window, reference, tolerated, varying);
    }
    // WaitForLook for a window whose look varies in known parts: each of `varying` is left out
    // (kMasked) or allowed its own count of differing pixels, and fewer than `tolerated` may
    // differ in the rest (a channel differing by more than 10 % makes a pixel differ). The
    // differing pixels outside what the areas allow, -1 when the pictures cannot be compared.
    double WaitForLookWith(const std::string& window, const std::string& reference, double tolerated,
                           const std::vector<VaryingArea>& varying, const std::vector<wxRect>& faintText = {}) {
        if (UpdatingReferences()) {
            std::this_thread::sleep_for(5s);
            Output("import -window " + window + " " + reference);
            ExpectReadableText(reference, faintText);
            return 0;
        }
        const wxImage wanted = LoadShot(reference);
        double differing = -1;
        wxRect where;  // the bounds of the differing pixels, told when the look never comes
        wxImage shot;
        for (int i = 0; i < 50; ++i) {
            shot = Shot(window);
            differing = DifferingOutside(shot, wanted, varying, where);
            if (differing < 0) return -1;
            if (differing < tolerated) {
                ExpectReadableText(reference, faintText);
                return differing;
            }
            std::this_thread::sleep_for(200ms);
        }
        std::fprintf(stderr, "%s: %g pixels differ within x %d..%d, y %d..%d\n", fs::path(reference).filename().c_str(),
                     differing, where.x, where.GetRight(), where.y, where.GetBottom());
        KeepUnmatched(shot, reference);
        return differing;
    }
    // Expects the window to come to look like the reference (WaitForLookWith): fewer than
    // `tolerated` pixels differing outside what `varying` leaves out or allows.
    void ExpectLook(const std::string& window, const std::string& reference, double tolerated,
                    const std::vector<VaryingArea>& varying = {}, const std::vector<wxRect>& faintText = {}) {
        const double differing = WaitForLookWith(window, reference, tolerated, varying, faintText);
        EXPECT_GE(differing, 0) << fs::path(reference).filename().string() << " could not be compared";
        EXPECT_LT(differing, tolerated) << fs::path(reference).filename().string();
    }
    // Differing pixels of `shot` against `wanted` (a channel off by more than 10 %): none inside a
    // masked area, and inside another varying area only those beyond its allowance. `where` takes
    // the bounds of the pixels that count; -1 when the pictures cannot be compared.
    static double DifferingOutside(const wxImage& shot, const wxImage& wanted, const std::vector<VaryingArea>& varying,
                                   wxRect& where) {
        if (!wanted.IsOk() || !shot.IsOk() || shot.GetSize() != wanted.GetSize()) return -1;
        std::vector<double> inside(varying.size(), 0);
        double differing = 0;
        where = wxRect();
        for (int y = 0; y < shot.GetHeight(); ++y)
            for (int x = 0; x < shot.GetWidth(); ++x) {
                const int d = std::max({std::abs(shot.GetRed(x, y) - wanted.GetRed(x, y)),
                                        std::abs(shot.GetGreen(x, y) - wanted.GetGreen(x, y)),
                                        std::abs(shot.GetBlue(x, y) - wanted.GetBlue(x, y))});
                if (d <= 25) continue;
                const auto in = std::find_if(varying.begin(), varying.end(),
                                             [&](const VaryingArea& v) { return v.area.Contains(x, y); });
                if (in != varying.end() && (in->allowed == kMasked || ++inside[size_t(in - varying.begin())] <= in->allowed))
                    continue;
                ++differing;
                where = where.IsEmpty() ? wxRect(x, y, 1, 1) : where.Union(wxRect(x, y, 1, 1));
            }
        return differing;
    }
    // The text of the look a comparison accepted stands out from what it is drawn on (WCAG
    // 4.5:1), but inside `faintText`, which a test names where text is meant to be faint, and
    // the areas listed for the reference (ReferenceTextIsReadable).
    static void ExpectReadableText(const std::string& reference, const std::vector<wxRect>& faintText) {
        EXPECT_TRUE(looks::ReferenceTextIsReadable(reference, faintText));
    }
    static bool UpdatingReferences() {
        const char* update = std::getenv("LUMVUE_UPDATE_REFERENCES");
        return update && std::string(update) == "1";
    }
    static wxImage LoadShot(const fs::path& file) {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
        return wxImage(file.string(), wxBITMAP_TYPE_PNG);
    }
    // The look that did not match, beside the reference, for whoever reads the failure.
    static void KeepUnmatched(const wxImage& shot, const std::string& reference) {
        std::error_code ignored;
        const fs::path kept = fs::current_path(ignored) / ("unmatched-" + fs::path(reference).filename().string());
        if (shot.IsOk()) shot.SaveFile(kept.string(), wxBITMAP_TYPE_PNG);
        std::fprintf(stderr, "the window's look is kept in %s\n", kept.c_str());
    }
    // The window once two shots in a row agree (at most `within`): what it shows has settled, so a
    // colour read from it is not one of a paint half done.
    wxImage SettledShot(const std::string& window, std::chrono::milliseconds within = 10s) {
        wxImage last = Shot(window);
        WaitUntil(
            [&] {
                const wxImage shot = Shot(window);
                const bool same = shot.IsOk() && last.IsOk() && shot.GetSize() == last.GetSize() &&
                                  std::equal(shot.GetData(), shot.GetData() + shot.GetWidth() * shot.GetHeight() * 3,
                                             last.GetData());
                last = shot;
                return same;
            },
            within, 100ms);
        return last;
    }
    // Pixels of two shots of one window that differ at all; -1 when their sizes differ.
    static long DifferingPixels(const wxImage& a, const wxImage& b) {
        if (!a.IsOk() || !b.IsOk() || a.GetSize() != b.GetSize()) return -1;
        long differing = 0;
        const unsigned char *p = a.GetData(), *q = b.GetData();
        for (long i = 0, n = long(a.GetWidth()) * a.GetHeight(); i < n; ++i, p += 3, q += 3)
            differing += p[0] != q[0] || p[1] != q[1] || p[2] != q[2];
        return differing;
    }
    // Does `act` (a click, keys) on `window` and waits until the window shows what it brought: its
    // look differs from the one before by more than a caret's few pixels (or it has gone, or its
    // size changed), then two shots in a row agree (a paint half done is not what the test then
    // reads or clicks on). The settled look; an invalid picture when nothing changed within
    // `within` or the window has gone (a step that changes a caret's pixels only, a typed letter,
    // ends there: tests pace such steps with it, so its bound stays short).
    wxImage ActAndSettle(const std::string& window, const std::function<void()>& act,
                         std::chrono::milliseconds within = 10s) {
        constexpr long kCaret = 40;
        // A window that has gone is not shot: import would wait for a window to be clicked.
        const auto shot = [&] { return IsWindowViewable(window) ? Shot(window) : wxImage(); };
        const wxImage before = shot();
        act();
        wxImage last;
        if (!WaitUntil(
                [&] {
                    last = shot();
                    const long differing = DifferingPixels(last, before);
                    return differing < 0 || differing > kCaret;
                },
                within, 50ms))
            return wxImage();
        WaitUntil(
            [&] {
                const wxImage now = shot();
                const long differing = DifferingPixels(now, last);
                last = now;
                return !now.IsOk() || (differing >= 0 && differing <= kCaret);
            },
            within, 100ms);
        return last;
    }
    // The override-redirect windows on the screen now (menus, tips and lists that drop down): the
    // root's children, each line of which starts with its id.
    static std::vector<std::string> Popups() {
        std::vector<std::string> popups;
        std::istringstream ids(Output("timeout 5 xwininfo -root -children | sed -n 's/^ *\\(0x[0-9a-f]*\\) .*/\\1/p'"));
        for (std::string id; ids >> id;) {
            const std::string info = Output("timeout 5 xwininfo -id " + id + " -all 2>/dev/null");
            if (info.find("Override Redirect State: yes") != std::string::npos && info.find("IsViewable") != std::string::npos)
                popups.push_back(id);
        }
        return popups;
    }
    // Does `act` and waits until a new menu or drop-down list is on the screen, which then takes
    // the keys (given sooner, they reach the window under it); false when none came within `within`.
    static bool ActAndWaitForPopup(const std::function<void()>& act, std::chrono::milliseconds within = kHangBound) {
        const std::vector<std::string> before = Popups();
        act();
        return WaitUntil(
            [&] {
                const std::vector<std::string> now = Popups();
                return std::any_of(now.begin(), now.end(),
                                   [&](const std::string& id) { return std::find(before.begin(), before.end(), id) == before.end(); });
            },
            within, 50ms);
    }
    // The window as it is on the screen now.
    wxImage Shot(const std::string& window, const std::string& name = "looks.png") {
        const fs::path shot = root_ / name;
        // Without a window, or given one that has gone, import waits for a window to be clicked.
        if (window.empty()) return wxImage();
        std::error_code ignored;
        fs::remove(shot, ignored);
        Output("timeout 10 import -window " + window + " " + shot.string());
        return fs::exists(shot, ignored) ? LoadShot(shot) : wxImage();
    }
    // The window's place as the screen shows it now, with the pop-ups over it (the colour
    // readout beside the pointer, a tooltip, a status message): a shot of the window alone leaves
    // them black, as the server gives no window the pixels of another drawn over it.
    wxImage ScreenShot(const std::string& window, const std::string& name = "screen.png") {
        if (window.empty()) return wxImage();
        const std::string geometry = Output("xdotool getwindowgeometry " + window);
        int x = 0, y = 0, width = 0, height = 0;
        const size_t at = geometry.find("Position: "), size = geometry.find("Geometry: ");
        if (at == std::string::npos || size == std::string::npos ||
            std::sscanf(geometry.c_str() + at, "Position: %d,%d", &x, &y) != 2 ||
            std::sscanf(geometry.c_str() + size, "Geometry: %dx%d", &width, &height) != 2 || width <= 0 || height <= 0)
            return wxImage();
        const fs::path shot = root_ / name;
        std::error_code ignored;
        fs::remove(shot, ignored);
        Output("timeout 10 import -window root -crop " + std::to_string(width) + "x" + std::to_string(height) + "+" +
               std::to_string(x) + "+" + std::to_string(y) + " +repage " + shot.string());
        return fs::exists(shot, ignored) ? LoadShot(shot) : wxImage();
    }
    // Shots of `window` until `done` answers true for one (at most `rounds` of 200 ms): a look
    // the test reads from the screen, waited for as any other state.
    bool WaitForShot(const std::string& window, const std::function<bool(const wxImage&)>& done, int rounds = 50) {
        for (int i = 0; i < rounds; ++i) {
            const wxImage shot = Shot(window);
            if (shot.IsOk() && done(shot)) return true;
            std::this_thread::sleep_for(200ms);
        }
        return false;
    }

    std::string program_;
    std::string prefix_;
    fs::path root_;
    TestEventLog events_{fs::path()};
    std::vector<pid_t> running_;
    std::string mark_;  // the test's LUMVUE_TEST_RUN
    bool picturesDated_ = false;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace testing_program
