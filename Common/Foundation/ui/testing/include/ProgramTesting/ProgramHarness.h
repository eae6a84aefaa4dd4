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
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <wx/image.h>

#include "Registry/RegistryStore.h"
#include "WinTesting/NoHome.h"

extern char** environ;

namespace testing_program {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Asks `done` every `step` until it answers true or `within` has passed (a loaded machine takes
// its time: tests wait for states, never for a fixed time alone); its last answer.
inline bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds within,
                      std::chrono::milliseconds step = std::chrono::milliseconds(100)) {
    for (auto waited = std::chrono::milliseconds(0); waited < within; waited += step) {
        if (done()) return true;
        std::this_thread::sleep_for(step);
    }
    return done();
}

// What a command prints on its standard output.
inline std::string Output(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[512];
        while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

inline std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Both strings of an X window's WM_CLASS (instance, class) as xprop prints them, "" without it.
inline std::pair<std::string, std::string> WindowClass(const std::string& window) {
    const std::string text = Output("xprop -id " + window + " WM_CLASS");
    std::vector<std::string> quoted;
    for (size_t open = text.find('"'); open != std::string::npos; open = text.find('"', open + 1)) {
        const size_t close = text.find('"', open + 1);
        if (close == std::string::npos) break;
        quoted.push_back(text.substr(open + 1, close - open - 1));
        open = close;
    }
    return quoted.size() == 2 ? std::pair(quoted[0], quoted[1]) : std::pair<std::string, std::string>{};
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

// Whether the X window is mapped and can be seen now.
inline bool IsViewable(const std::string& window) {
    return Output("xwininfo -id " + window + " 2>/dev/null").find("IsViewable") != std::string::npos;
}

// Answers the GTK file chooser `chooser` with `path`: pasted whole into its location line (typed,
// the line's completion list opens half-way and takes the keys that follow), then Return. An open
// chooser's line opens by Ctrl+L; a save chooser's name line at `nameLine` is clicked. A loaded
// machine can lose the paste or the Return: both are given again, to the chooser only, until
// `done` answers true (by default: the chooser has gone). `done`'s last answer.
inline bool AnswerFileChooser(const std::string& chooser, const fs::path& path, std::function<bool()> done = {},
                              std::optional<wxPoint> nameLine = std::nullopt) {
    if (!done) done = [chooser] { return !IsViewable(chooser); };
    const auto paste = [&] {
        Output("printf '%s' '" + path.string() + "' | xclip -selection clipboard -i >/dev/null 2>&1");
        if (nameLine)
            Output("xdotool windowfocus --sync " + chooser + " mousemove --window " + chooser + " " +
                   std::to_string(nameLine->x) + " " + std::to_string(nameLine->y) + " click 1");
        else
            Output("xdotool windowfocus --sync " + chooser + " key --clearmodifiers ctrl+l");
        std::this_thread::sleep_for(300ms);
        Output("xdotool windowfocus --sync " + chooser + " key --clearmodifiers ctrl+a ctrl+v");
        std::this_thread::sleep_for(300ms);
    };
    paste();
    for (int attempt = 0; attempt < 5 && IsViewable(chooser); ++attempt) {
        if (attempt == 2 || attempt == 4) paste();
        Output("xdotool windowfocus --sync " + chooser + " key --clearmodifiers Return");
        if (WaitUntil(done, 6s)) return true;
    }
    return WaitUntil(done, 6s);
}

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
        ::unsetenv("LUMVUE_EXIT_AT_IDLE");
    }
    void TearDown() override {
        for (pid_t pid : running_) {
            if (pid <= 0) continue;  // never -1: that would signal every process
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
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

    // Presses a frame's menu key ("alt+f") and waits until its menu is on screen, as the test
    // event log tells: a loaded machine gives keys sent earlier to the frame instead. A program
    // that writes no log gets 300 ms.
    void PressMenuKey(const std::string& window, const std::string& altKey) {
        PressAndWaitFor("timeout 5 xdotool windowfocus --sync " + window + " key " + altKey, "menu opened");
    }
    // Presses the key of a sub-menu of the open menu ("w") and waits until the sub-menu is on
    // screen: keys given sooner go to the menu that holds it.
    void PressSubmenuKey(const std::string& key) { PressAndWaitFor("timeout 5 xdotool key " + key, "submenu opened"); }

    // Runs the `xdotool` command line and waits until the test event log has one `event` more.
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
        if (!WaitUntil([&] { return count() > before; }, 5s, 50ms)) std::this_thread::sleep_for(300ms);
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
        pid_t pid = -1;
        const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
        EXPECT_EQ(spawned, 0) << path << ": " << std::strerror(spawned);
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
    // The exit code, -1 when the program did not end within 15 s (it is killed) or died of a signal.
    int Wait(pid_t pid) {
        if (pid <= 0) return -1;  // a failed start: waitpid and kill would take any process
        int status = 0;
        pid_t ended = 0;
        for (int i = 0; i < 300 && (ended = ::waitpid(pid, &status, WNOHANG)) == 0; ++i)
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
    // person would find it; empty after 10 s without one.
    std::string FindWindow(pid_t pid, const std::string& title) {
        // `--sync` alone would wait for ever for a window that never comes (a program that died).
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < deadline) {
            std::string id = Output("timeout 1 xdotool search --all --sync --onlyvisible --pid " + std::to_string(pid) +
                                    " --name '" + title + "' 2>/dev/null | head -1");
            if (!id.empty()) return id.substr(0, id.find('\n'));
            std::this_thread::sleep_for(50ms);
        }
        return {};
    }

    // Asks `window` to close as its close button does (WM_DELETE_WINDOW); false when the display
    // or the window cannot be reached.
    static bool CloseWindow(const std::string& window) { return SendCloseRequest(window); }

    // Differing pixels between a screenshot of `window` and a reference picture (10 % fuzz); -1
    // when either could not be read.
    double Differing(const std::string& window, const std::string& reference) {
        const fs::path shot = root_ / "shot.png";
        Output("import -window " + window + " " + shot.string());
        const std::string differing =
            Output("compare -metric AE -fuzz 10% " + shot.string() + " " + reference + " null: 2>&1");
        if (differing.empty() || !std::isdigit(static_cast<unsigned char>(differing[0]))) return -1;
        return std::atof(differing.c_str());
    }
    // Waits up to 10 s for the window to look like the reference. LUMVUE_UPDATE_REFERENCES=1
    // instead waits 5 s for the window to settle and makes its look the reference.
    double WaitForLook(const std::string& window, const std::string& reference, double tolerated) {
        if (const char* update = std::getenv("LUMVUE_UPDATE_REFERENCES"); update && std::string(update) == "1") {
            std::this_thread::sleep_for(5s);
            Output("import -window " + window + " " + reference);
        }
        double differing = -1;
        for (int i = 0; i < 50; ++i) {
            differing = Differing(window, reference);
            if (differing >= 0 && differing < tolerated) return differing;
            std::this_thread::sleep_for(200ms);
        }
        // The look that did not match, beside the reference, for whoever reads the failure.
        std::error_code ignored;
        const fs::path kept = fs::current_path(ignored) / ("unmatched-" + fs::path(reference).filename().string());
        fs::copy_file(root_ / "shot.png", kept, fs::copy_options::overwrite_existing, ignored);
        std::fprintf(stderr, "the window's look is kept in %s\n", kept.c_str());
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
        if (const char* update = std::getenv("LUMVUE_UPDATE_REFERENCES"); update && std::string(update) == "1") {
            std::this_thread::sleep_for(5s);
            Output("import -window " + window + " " + reference);
            return 0;
        }
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
        const wxImage wanted(reference, wxBITMAP_TYPE_PNG);
        double differing = -1;
        wxRect where;  // the bounds of the differing pixels, told when the look never comes
        for (int i = 0; i < 50; ++i) {
            const wxImage shot = Shot(window);
            if (!wanted.IsOk() || !shot.IsOk() || shot.GetSize() != wanted.GetSize()) return -1;
            differing = 0;
            where = wxRect();
            for (int y = 0; y < shot.GetHeight(); ++y)
                for (int x = 0; x < shot.GetWidth(); ++x) {
                    if (std::any_of(ignored.begin(), ignored.end(), [&](const wxRect& r) { return r.Contains(x, y); }))
                        continue;
                    const int d = std::max({std::abs(shot.GetRed(x, y) - wanted.GetRed(x, y)),
                                            std::abs(shot.GetGreen(x, y) - wanted.GetGreen(x, y)),
                                            std::abs(shot.GetBlue(x, y) - wanted.GetBlue(x, y))});
                    if (d > 25) {
                        ++differing;
                        where = where.IsEmpty() ? wxRect(x, y, 1, 1) : where.Union(wxRect(x, y, 1, 1));
                    }
                }
            if (differing < tolerated) return differing;
            std::this_thread::sleep_for(200ms);
        }
        std::fprintf(stderr, "%s: %g pixels differ within x %d..%d, y %d..%d\n", fs::path(reference).filename().c_str(),
                     differing, where.x, where.GetRight(), where.y, where.GetBottom());
        std::error_code kept;
        Shot(window).SaveFile((fs::current_path(kept) / ("unmatched-" + fs::path(reference).filename().string())).string(),
                              wxBITMAP_TYPE_PNG);
        return differing;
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
    // The window as it is on the screen now.
    wxImage Shot(const std::string& window, const std::string& name = "looks.png") {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
        const fs::path shot = root_ / name;
        Output("import -window " + window + " " + shot.string());
        return wxImage(shot.string(), wxBITMAP_TYPE_PNG);
    }

    std::string program_;
    std::string prefix_;
    fs::path root_;
    std::vector<pid_t> running_;
    bool picturesDated_ = false;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace testing_program
