// A program the benchmarks start and drive from outside while it runs, as a user does: its windows
// found with xdotool, keys and clicks injected through XTest (the request xdotool sends, made from
// the benchmark's own connection so that the time taken at the injection is the injection's and
// not xdotool's start), its test event log read for what the user now sees, and its process tree's
// CPU time and resident memory read from /proc.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace running {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// What a shell command prints on its standard output.
inline std::string Output(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[512];
        while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

// The last `tail` characters of a log file, for a failure's message.
inline std::string ReadLog(const fs::path& log, size_t tail = 600) {
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    return all.size() > tail ? all.substr(all.size() - tail) : all;
}

// Whether the X window (an xdotool id) is mapped and can be seen now.
inline bool WindowMapped(const std::string& window) {
    return Output("xwininfo -id " + window + " 2>/dev/null").find("IsViewable") != std::string::npos;
}

// Asks `done` every `step` until it answers true or `within` has passed; its last answer.
inline bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds within,
                      std::chrono::milliseconds step = std::chrono::milliseconds(2)) {
    const auto end = Clock::now() + within;
    while (Clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(step);
    }
    return done();
}

// The width and height of the X screen, as xwininfo reads the root window.
inline std::pair<int, int> ScreenSize() {
    std::istringstream info(Output("xwininfo -root"));
    int width = 0, height = 0;
    for (std::string line; std::getline(info, line);) {
        if (line.find("Width:") != std::string::npos) width = std::atoi(line.c_str() + line.find(':') + 1);
        if (line.find("Height:") != std::string::npos) height = std::atoi(line.c_str() + line.find(':') + 1);
    }
    return {width, height};
}

// The monotonic clock of a test event log line ({"t":<ns>,...}) as a time point.
inline Clock::time_point LineClock(const std::string& line) {
    const size_t at = line.find("{\"t\":");
    return Clock::time_point(std::chrono::nanoseconds(at == std::string::npos ? 0 : std::atoll(line.c_str() + at + 5)));
}

// The started program's test event log: waits look only at lines written after the last Mark.
class EventLog {
public:
    explicit EventLog(fs::path file) : file_(std::move(file)) {}
    const fs::path& File() const { return file_; }
    void Mark() { mark_ = Size(); }
    // Runs `command` and waits for the `event` it brings (half a minute at most).
    bool Brings(const std::string& command, const std::string& event) {
        Mark();
        Output(command);
        return !WaitFor(event, {}, std::chrono::seconds(30)).empty();
    }
    // The first line after the mark telling `event` and holding every one of `parts`; empty when
    // none came within `within`.
    std::string WaitFor(const std::string& event, const std::vector<std::string>& parts = {},
                        std::chrono::milliseconds within = std::chrono::seconds(60)) const {
        std::string found;
        WaitUntil(
            [&] {
                std::ifstream in(file_);
                in.seekg(std::streamoff(mark_));
                for (std::string line; found.empty() && std::getline(in, line);) {
                    bool all = line.find("\"event\":\"" + event + "\"") != std::string::npos;
                    for (const std::string& part : parts) all = all && line.find(part) != std::string::npos;
                    if (all) found = line;
                }
                return !found.empty();
            },
            within);
        return found;
    }

private:
    size_t Size() const {
        std::error_code error;
        const auto size = fs::file_size(file_, error);
        return error ? 0 : size_t(size);
    }
    fs::path file_;
    size_t mark_ = 0;
};

// A program started with its stderr into `log` and ended with the object (TERM, then KILL).
class Program {
public:
    Program(std::vector<std::string> args, const fs::path& log) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        spawned_ = Clock::now();
        if (posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    ~Program() { Stop(); }

    pid_t Pid() const { return pid_; }
    Clock::time_point Spawned() const { return spawned_; }
    bool Running() {
        if (pid_ <= 0 || exited_) return false;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) exited_ = true, status_ = status;
        return !exited_;
    }
    // Waits up to `within` for the program to end; its exit code, or -1.
    int Wait(std::chrono::milliseconds within) {
        WaitUntil([&] { return !Running(); }, within, std::chrono::milliseconds(10));
        return exited_ && WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
    }
    void Stop() {
        if (!Running()) return;
        ::kill(pid_, SIGTERM);
        if (Wait(std::chrono::seconds(5)) == -1 && Running()) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            exited_ = true;
        }
    }

private:
    pid_t pid_ = -1;
    Clock::time_point spawned_;
    bool exited_ = false;
    int status_ = 0;
};

// The visible window of `pid` whose title matches the regular expression `title`; empty when none
// showed within `within`.
inline std::string FindWindow(pid_t pid, const std::string& title,
                              std::chrono::milliseconds within = std::chrono::seconds(30)) {
    std::string id;
    WaitUntil(
        [&] {
            id = Output("xdotool search --onlyvisible --pid " + std::to_string(pid) + " --name '" + title + "' 2>/dev/null");
            id = id.substr(0, id.find('\n'));
            return !id.empty();
        },
        within, std::chrono::milliseconds(50));
    return id;
}

// The visible window of `pid` whose own title begins with `prefix`, empty when none. xdotool's
// search by name also gives windows whose title only holds the text (the frame names the folder
// the dialog is about), so each found window's title is read.
inline std::string WindowTitledFrom(pid_t pid, const std::string& prefix) {
    std::istringstream found(Output("xdotool search --onlyvisible --pid " + std::to_string(pid) + " --name '^" + prefix +
                                    "' 2>/dev/null"));
    for (std::string id; std::getline(found, id);)
        if (Output("xdotool getwindowname " + id).rfind(prefix, 0) == 0) return id;
    return {};
}

// Keys and clicks as the X server's test extension makes them, to the window with the focus.
class Input {
public:
    Input() : display_(XOpenDisplay(nullptr)) {}
    ~Input() {
        if (display_) XCloseDisplay(display_);
    }
    bool Ok() const { return display_ != nullptr; }
    // Gives `window` (an xdotool id) the focus and waits until it has it.
    static void Focus(const std::string& window) { Output("timeout 5 xdotool windowfocus --sync " + window); }
    void Key(KeySym symbol) {
        const KeyCode code = XKeysymToKeycode(display_, symbol);
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
        XFlush(display_);
    }
    // Moves the pointer to (x, y) of the screen, untimed.
    void MoveTo(int x, int y) {
        XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
        XSync(display_, False);
    }
    // A double-click of the first button where the pointer is, the second click 80 ms after the
    // first, as a person's double-click; the time of the second press.
    Clock::time_point DoubleClick() {
        Click();
        std::this_thread::sleep_for(std::chrono::milliseconds(80));
        const auto second = Clock::now();
        Click();
        return second;
    }
    // One click of the first button where the pointer is.
    void Click() {
        XTestFakeButtonEvent(display_, 1, True, CurrentTime);
        XTestFakeButtonEvent(display_, 1, False, CurrentTime);
        XFlush(display_);
    }

private:
    Display* display_;
};

// The benchmark's one connection for its input, opened at the first use and kept for the run.
inline Input& SharedInput() {
    static Input input;
    return input;
}

// The process `root` and every process below it, from /proc.
inline std::vector<pid_t> ProcessTree(pid_t root) {
    std::map<pid_t, std::vector<pid_t>> children;
    if (DIR* dir = ::opendir("/proc")) {
        while (const dirent* e = ::readdir(dir)) {
            const pid_t pid = std::atoi(e->d_name);
            if (pid <= 0) continue;
            std::ifstream in("/proc/" + std::string(e->d_name) + "/stat");
            std::string stat;
            std::getline(in, stat);
            const size_t close = stat.rfind(')');
            if (close == std::string::npos) continue;
            char state = 0;
            int parent = 0;
            if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &parent) == 2) children[parent].push_back(pid);
        }
        ::closedir(dir);
    }
    std::vector<pid_t> tree{root};
    for (size_t i = 0; i < tree.size(); ++i)
        for (pid_t child : children[tree[i]]) tree.push_back(child);
    return tree;
}

// The CPU time of a process in clock ticks: its own and its waited-for children's, user and system.
inline long long CpuTicks(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    std::getline(in, stat);
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(stat.substr(close + 2));
    std::vector<std::string> f{std::istream_iterator<std::string>(fields), {}};
    // After the name: state is field 3, utime 14, stime 15, cutime 16, cstime 17.
    if (f.size() < 15) return 0;
    return std::atoll(f[11].c_str()) + std::atoll(f[12].c_str()) + std::atoll(f[13].c_str()) + std::atoll(f[14].c_str());
}

// A number of kilobytes after `field` in /proc/<pid>/status (VmRSS, VmHWM); 0 without it.
inline long long StatusKb(pid_t pid, const std::string& field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(field + ":", 0) == 0) return std::atoll(line.c_str() + field.size() + 1);
    return 0;
}

inline long long TreeCpuTicks(pid_t root) {
    long long ticks = 0;
    for (pid_t pid : ProcessTree(root)) ticks += CpuTicks(pid);
    return ticks;
}

// Samples the tree of `root` every 50 ms until it has been quiet for `quiet` (used at most
// `allowedTicks` clock ticks of CPU over that time), or `limit` passed: when the quiet time began
// and the largest resident memory seen (the sum of the tree's VmRSS, or the root's own peak VmHWM
// when that is larger). The allowance is for a program whose shown frame keeps a periodic timer.
struct QuietEnd {
    Clock::time_point lastBusy;
    long long peakKb = 0;
    long long cpuTicks = 0;  // the tree's CPU (its waited-for children's included) at the end
    bool quiet = false;
};
inline QuietEnd RunUntilQuiet(pid_t root, std::chrono::milliseconds quiet, std::chrono::seconds limit,
                              long long allowedTicks = 0) {
    QuietEnd end;
    const auto start = Clock::now();
    end.lastBusy = start;
    std::vector<std::pair<Clock::time_point, long long>> samples;
    while (Clock::now() - start < limit) {
        const std::vector<pid_t> tree = ProcessTree(root);
        long long ticks = 0, kb = 0;
        for (pid_t pid : tree) ticks += CpuTicks(pid), kb += StatusKb(pid, "VmRSS");
        end.peakKb = std::max({end.peakKb, kb, StatusKb(root, "VmHWM")});
        end.cpuTicks = std::max(end.cpuTicks, ticks);
        const auto now = Clock::now();
        samples.emplace_back(now, ticks);
        // The oldest sample still inside the quiet window decides.
        size_t first = 0;
        while (first + 1 < samples.size() && now - samples[first + 1].first >= quiet) ++first;
        samples.erase(samples.begin(), samples.begin() + long(first));
        if (now - samples.front().first >= quiet && ticks - samples.front().second <= allowedTicks) {
            end.lastBusy = samples.front().first;
            end.quiet = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return end;
}

// The frame of `program` once its list's first screen shows `first` (two minutes at most); empty
// when it did not come or no input can reach it.
inline std::string FrameShowing(const Program& program, const EventLog& log, const std::string& first) {
    if (log.WaitFor("first screen painted", {"\"first\":\"" + first + "\""}, std::chrono::seconds(120)).empty())
        return {};
    const std::string frame = FindWindow(program.Pid(), "Lumvue Pro");
    return SharedInput().Ok() ? frame : std::string();
}

}  // namespace running
