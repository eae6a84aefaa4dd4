// The processes a test started, found by the mark they inherit: LUMVUE_TEST_RUN in their
// environment (scripts/own-display marks a test program's run, the program harness each of its
// tests below it, "<run>/<test>"). A process that leaves its parent and its group (a session of
// its own, a single-instance start) keeps the environment it was started with, so the mark finds
// it where a walk of the process tree or a signal to the group would not.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "ProgramTesting/Commands.h"

namespace testing_program {

inline constexpr const char* kRunMark = "LUMVUE_TEST_RUN";

// A text file of /proc/<pid>, its NULs as blanks and without the last line end; empty once gone.
inline std::string ProcessText(pid_t pid, const char* file) {
    std::string text = ReadFile("/proc/" + std::to_string(pid) + "/" + file);
    std::replace(text.begin(), text.end(), '\0', ' ');
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n')) text.pop_back();
    return text;
}

// The running processes but this one whose environment holds `mark`, or a mark nested below it.
inline std::vector<pid_t> MarkedProcesses(const std::string& mark) {
    const std::string entry = std::string(kRunMark) + "=" + mark;
    std::vector<pid_t> found;
    std::error_code error;
    for (const fs::directory_entry& process : fs::directory_iterator("/proc", error)) {
        const std::string name = process.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const pid_t pid = pid_t(std::stol(name));
        if (pid == ::getpid()) continue;
        // A zombie's environment reads empty.
        std::ifstream environment(process.path() / "environ", std::ios::binary);
        for (std::string variable; std::getline(environment, variable, '\0');)
            if (variable == entry || variable.starts_with(entry + "/")) {
                found.push_back(pid);
                break;
            }
    }
    return found;
}

// "<name> pid <n> (<command line>)", for a failure that names a process.
inline std::string DescribeProcess(pid_t pid) {
    return ProcessText(pid, "comm") + " pid " + std::to_string(pid) + " (" + ProcessText(pid, "cmdline") + ")";
}

// SIGTERM to the group `pid` leads, and SIGKILL when its leader has not ended within `grace`;
// the leader, our child, is reaped.
inline void EndGroup(pid_t pid, std::chrono::milliseconds grace = std::chrono::milliseconds(2000)) {
    using namespace std::chrono_literals;
    if (pid <= 0) return;
    ::kill(-pid, SIGTERM);
    for (auto waited = 0ms; waited < grace; waited += 20ms) {
        if (::waitpid(pid, nullptr, WNOHANG) == pid) return;
        std::this_thread::sleep_for(20ms);
    }
    ::kill(-pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

// Asks each of `pids` to end (TERM), kills those still running with `mark` after `grace` (a number
// that has ended may belong to another process by then), and reaps the ones that are our children
// (a process whose parent ended is reaped by the one that took it over).
inline void EndMarkedProcesses(const std::string& mark, std::vector<pid_t> pids,
                               std::chrono::milliseconds grace = std::chrono::seconds(2)) {
    const auto allEnded = [&] {
        for (const pid_t pid : pids) ::waitpid(pid, nullptr, WNOHANG);
        const std::vector<pid_t> marked = MarkedProcesses(mark);
        std::erase_if(pids, [&](pid_t pid) { return std::find(marked.begin(), marked.end(), pid) == marked.end(); });
        return pids.empty();
    };
    const std::vector<pid_t> all = pids;
    for (const int signal : {SIGTERM, SIGKILL}) {
        for (const pid_t pid : pids)
            if (pid > 0) ::kill(pid, signal);
        if (WaitUntil(allEnded, grace, std::chrono::milliseconds(50))) break;
    }
    for (const pid_t pid : all) ::waitpid(pid, nullptr, WNOHANG);  // a zombie no longer marked
}

// Ends what is still running with `mark` and tells it, one "left running: <process>" a line. A
// process that ends by itself within `grace` (a helper that sees its program's pipe close) was not
// left. Empty when none was.
inline std::vector<std::string> EndLeftRunning(const std::string& mark,
                                               std::chrono::milliseconds grace = std::chrono::seconds(2)) {
    std::vector<pid_t> left;
    if (WaitUntil([&] { return (left = MarkedProcesses(mark)).empty(); }, grace, std::chrono::milliseconds(50))) return {};
    std::vector<std::string> told;
    // A process ended may have started another meanwhile.
    for (int round = 0; round < 3 && !left.empty(); ++round, left = MarkedProcesses(mark)) {
        for (const pid_t pid : left) told.push_back("left running: " + DescribeProcess(pid));
        EndMarkedProcesses(mark, left);
    }
    return told;
}

}  // namespace testing_program
