// No process outlives the window test that started it: the program harness's TearDown and the
// launcher (scripts/own-display) end what a test left running and fail it by the process's name.
// The harness is checked in a child run of this program, so that the failure it reports is read
// here instead of failing this test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ProgramTesting/ProgramHarness.h"
#include "ProgramTesting/TestProcesses.h"

namespace LeftRunningTest_cpp {
namespace {

namespace fs = std::filesystem;
using testing_program::kRunMark;
using testing_program::MarkedProcesses;
using testing_program::Output;

constexpr const char* kChildCommand = "LUMVUE_LEFT_RUNNING_CHILD";
constexpr const char* kChildWaits = "LUMVUE_LEFT_RUNNING_WAITS";

// The harness around a shell that runs one command line.
class LeftRunningChild : public testing_program::ProgramHarness {
protected:
    LeftRunningChild() : ProgramHarness("/bin/sh", "left-running") {}
};

// Run by the tests below in a child process: starts the shell with the command line it was given,
// waits for the shell to end when asked, and leaves the rest to TearDown.
TEST_F(LeftRunningChild, RunsTheGivenCommand) {
    const char* command = std::getenv(kChildCommand);
    if (!command) GTEST_SKIP() << "run by HarnessTearDown.EndsAndNamesWhatATestLeftRunning";
    const pid_t shell = Start({"-c", command}, root_ / "shell.log");
    ASSERT_GT(shell, 0);
    if (std::getenv(kChildWaits)) {
        EXPECT_EQ(Wait(shell), 0);
    }
}

// The outer tests' mark, below the run's, for what they start; the old value back at the end.
class MarkedScope {
public:
    MarkedScope() {
        const char* run = std::getenv(kRunMark);
        if (run) outer_ = run;
        mark_ = (run ? std::string(run) + "/" : std::string()) + "outer-" + std::to_string(::getpid());
        ::setenv(kRunMark, mark_.c_str(), 1);
    }
    ~MarkedScope() {
        if (outer_) ::setenv(kRunMark, outer_->c_str(), 1);
        else ::unsetenv(kRunMark);
    }
    const std::string& Mark() const { return mark_; }

private:
    std::optional<std::string> outer_;
    std::string mark_;
};

// What `command` (run by sh) printed on both outputs, then "exit=<its status>".
std::string OutputAndStatus(const std::string& command) { return Output(command + " 2>&1; echo exit=$?"); }

struct Leaving {
    const char* what;
    const char* command;
    bool waits;      // the test waits for its shell, which ends at once
    bool leaves;     // a process outlives the test
};

TEST(HarnessTearDown, EndsAndNamesWhatATestLeftRunning) {
    const fs::path self = fs::read_symlink("/proc/self/exe");
    const Leaving cases[] = {
        {"a program the test leaves to the harness", "exec sleep 61", false, false},
        {"a program ended with its own child", "sleep 61 & wait", false, false},
        // It ends once the harness takes the selection from it.
        {"a clipboard owner the test started", "printf kept | xclip -selection clipboard -i >/dev/null 2>&1", true, false},
        {"a child its program left in its group", "sleep 61 >/dev/null 2>&1 & exit 0", true, true},
        {"a program that left its group and session", "setsid sleep 61 </dev/null >/dev/null 2>&1 & exit 0", true, true},
    };
    for (const Leaving& c : cases) {
        SCOPED_TRACE(c.what);
        const MarkedScope scope;
        ::setenv(kChildCommand, c.command, 1);
        if (c.waits) ::setenv(kChildWaits, "1", 1);
        const std::string out = OutputAndStatus("'" + self.string() + "' --gtest_filter=LeftRunningChild.RunsTheGivenCommand");
        ::unsetenv(kChildCommand);
        ::unsetenv(kChildWaits);
        if (c.leaves) {
            EXPECT_NE(out.find("left running: sleep pid "), std::string::npos) << out;
            EXPECT_NE(out.find("exit=1"), std::string::npos) << out;
        } else {
            EXPECT_EQ(out.find("left running"), std::string::npos) << out;
            EXPECT_NE(out.find("exit=0"), std::string::npos) << out;
        }
        EXPECT_TRUE(MarkedProcesses(scope.Mark()).empty()) << "the child's TearDown ended every process it started";
    }
}

struct Launched {
    const char* what;
    const char* command;
    int status;      // the launcher's
    bool leaves;
};

TEST(OwnDisplay, EndsAndNamesWhatTheProgramLeftRunning) {
    const Launched cases[] = {
        {"a program that ends alone", "exit 0", 0, false},
        {"a program that fails alone", "exit 3", 3, false},
        {"a program that leaves a clipboard owner", "printf kept | xclip -selection clipboard -i >/dev/null 2>&1", 0, false},
        {"a program that leaves a child", "sleep 62 >/dev/null 2>&1 & exit 0", 1, true},
        {"a program whose child left its session", "setsid sleep 62 </dev/null >/dev/null 2>&1 & exit 0", 1, true},
        {"a failing program that leaves a child", "sleep 62 >/dev/null 2>&1 & exit 4", 4, true},
        // A run that left a process did find its display: it is not run again as one that did not.
        {"a program without a display that leaves a child", "sleep 62 >/dev/null 2>&1 & exit 75", 1, true},
    };
    for (const Launched& c : cases) {
        SCOPED_TRACE(c.what);
        const MarkedScope scope;
        const std::string out =
            OutputAndStatus(std::string(LUMVUE_OWN_DISPLAY) + " 75 /bin/sh -c '" + c.command + "'");
        EXPECT_NE(out.find("exit=" + std::to_string(c.status) + "\n"), std::string::npos) << out;
        EXPECT_EQ(out.find("own-display: left running: sleep pid ") != std::string::npos, c.leaves) << out;
        EXPECT_TRUE(MarkedProcesses(scope.Mark()).empty()) << "the launcher ended every process its program started";
    }
}

}  // namespace
}  // namespace LeftRunningTest_cpp
