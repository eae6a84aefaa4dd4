// What every window test of the library stands on: waiting for a state, and the output of the
// X tools and readers a test runs.
#pragma once

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

namespace testing_program {

namespace fs = std::filesystem;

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

// The one bound of a wait for a state that is to come, which only a hang or a step the program
// never took reaches: beside a load of three times the processors (`make test-gui-loaded`) an OK
// that filters a whole picture took over 10 s where it takes one alone, and a shorter bound
// failed a program that worked.
inline constexpr std::chrono::milliseconds kHangBound = std::chrono::seconds(60);

// What a command prints on its standard output. An xdotool step that waits for the display
// (`--sync`) waits for ever when the state never comes: it is cut off after a minute, so that the
// test fails at that step with what it saw instead of hanging until ctest's limit.
inline std::string Output(const std::string& command) {
    std::string out;
    const std::string run = command.rfind("xdotool ", 0) == 0 ? "timeout 60 " + command : command;
    if (FILE* pipe = ::popen(run.c_str(), "r")) {
        char buffer[512];
        while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

// Whether the X window is mapped and can be seen now.
inline bool IsWindowViewable(const std::string& window) {
    return Output("xwininfo -id " + window + " 2>/dev/null").find("IsViewable") != std::string::npos;
}
// Waits until the X window is mapped (at most kHangBound): keys or a click sent to a window the
// server has not mapped yet are lost or land beside it. Its last answer.
inline bool WaitUntilViewable(const std::string& window) {
    return window.empty() || WaitUntil([&] { return IsWindowViewable(window); }, kHangBound, std::chrono::milliseconds(50));
}

inline std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace testing_program
