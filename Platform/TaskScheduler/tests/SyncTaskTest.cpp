// The work items of synchronisation jobs as unit files in a unit folder of the test's own, with a
// runner that records the systemctl commands in place of the user's service manager.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TaskScheduler/SyncTask.h"
#include "Win/TextCodec.h"
#include "WinTesting/RunProgram.h"

namespace SyncTaskTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace synctask;

namespace {

std::string Output(const std::vector<std::string>& arguments, int* exitCode = nullptr) {
    const wintest::ProgramRun run = wintest::RunProgram(arguments);
    if (exitCode) *exitCode = run.exitCode;
    return run.output;
}

// A folder that does not exist gives an empty set through the error code instead of an exception,
// so a test can ask before anything was written.
std::set<std::string> Files(const fs::path& folder) {
    std::set<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        names.insert(it->path().filename().string());
    return names;
}

// Points the config home at a scratch folder and replaces the runner, so the tests write real unit
// files but start no systemctl. The two flags choose what the recorded commands are answered.
class SyncTask : public testing::Test {
protected:
    void SetUp() override {
        std::string t = (fs::current_path() / "sync-task-XXXXXX").string();
        // mkdtemp replaces the X characters in the string itself, so the path is taken from it
        // afterwards.
        ASSERT_TRUE(::mkdtemp(t.data()));
        root_ = t;
        setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
        // The lambda holds `this`, so TearDown has to take it out before the fixture is destroyed.
        SetCommandRunner([this](const std::vector<std::string>& arguments) {
            commands_.push_back(arguments);
            CommandResult result;
            result.exitCode = managerAnswers_ ? 0 : 1;
            if (!managerAnswers_) result.output = "Failed to connect to bus: No medium found\n";
            // Index 2 is the verb after "systemctl" and "--user". This answer depends on running_
            // alone; 3 is what systemctl gives for an inactive unit.
            if (arguments.size() > 2 && arguments[2] == "is-active") result.exitCode = running_ ? 0 : 3;
            return result;
        });
    }
    void TearDown() override {
        SetCommandRunner({});
        SetScheduleEditor({});
        unsetenv("XDG_CONFIG_HOME");
        fs::remove_all(root_);
    }

    // Compares whole argument vectors, so one missing or extra argument is no match. The order of
    // the commands is not checked.
    bool Saw(const std::vector<std::string>& command) const {
        return std::find(commands_.begin(), commands_.end(), command) != commands_.end();
    }

    fs::path root_;
    std::vector<std::vector<std::string>> commands_;
    // False makes the commands other than is-active exit with 1 and a bus error.
    bool managerAnswers_ = true;
    bool running_ = false;
    const fs::path program_ = "/usr/bin/true";
    const std::vector<std::wstring> arguments_ = {L"jfmstp", L"Job 1.ini"};
};

}  // namespace

// Unit names are escaped as systemd-escape escapes them.
TEST_F(SyncTask, UnitNamesAreEscapedAsSystemdDoes) {
#ifndef SYSTEMD_ESCAPE
    GTEST_SKIP() << "systemd-escape is not installed";
#else
    // The names cover a blank, a hyphen, dots, multi-byte letters, a backslash, a tab, a percent
    // and a dollar sign. The dot of ".hidden" follows the prefix, so it is not at the start and
    // stays a dot.
    for (const char* name : {"Job 1", "a-b", ".hidden", "ünïcode", "x\\y", "tab\there", "100%", "dots...", "$HOME"}) {
        // The tool prints a line break after the name, which is trimmed before the comparison.
        std::string expected = Output({SYSTEMD_ESCAPE, std::string("Vyk_") + name});
        while (!expected.empty() && expected.back() == '\n') expected.pop_back();
        EXPECT_EQ(UnitBaseName(win::Utf8ToWide(name)), expected) << name;
    }
#endif
}

// Scheduling writes a service and a timer that systemd accepts, and loads them through the
// runner as argument vectors.
TEST_F(SyncTask, ScheduledUnitsPassSystemdAndAreEnabled) {
    // Appends rather than assigns, so the default trigger that a new item starts with must still
    // be there as the first of two.
    SetScheduleEditor([](const std::wstring&, TaskSchedule& schedule) {
        schedule.triggers.push_back(L"Mon..Fri *-*-* 18:30:00");
        schedule.priority = 10;
        return true;
    });
    // Blank, quotes, percent and dollar in one name: each would change the command line if it were
    // written unescaped.
    const std::wstring name = L"Job 1 \"%h\" $HOME";
    ASSERT_EQ(EditSyncTask(name, program_, {L"jfmstp", name + L".ini"}), S_OK);
    const std::string base = UnitBaseName(name);
    const fs::path folder = root_ / "config" / "systemd" / "user";
    // The exact set also shows that writing leaves no temporary file in the unit folder.
    EXPECT_EQ(Files(folder), (std::set<std::string>{base + ".service", base + ".timer"}));
    EXPECT_TRUE(Saw({"systemctl", "--user", "daemon-reload"}));
    EXPECT_TRUE(Saw({"systemctl", "--user", "enable", "--now", base + ".timer"}));

    // What was written reads back.
    TaskObj task(name, TaskObj::Open);
    ASSERT_TRUE(task.Exists());
    std::vector<std::wstring> arguments;
    task.GetParameters(arguments);
    EXPECT_EQ(arguments, (std::vector<std::wstring>{L"jfmstp", name + L".ini"}));
    TaskSchedule schedule;
    task.GetSchedule(schedule);
    // The triggers come back in the order of their OnCalendar lines.
    EXPECT_EQ(schedule.triggers, (std::vector<std::wstring>{kDefaultTrigger, L"Mon..Fri *-*-* 18:30:00"}));
    EXPECT_EQ(schedule.priority, 10);
    EXPECT_EQ(task.Creator(), L"Vyk Task");

#ifdef SYSTEMD_ANALYZE
    int exitCode = -1;
    const std::string verify = Output({SYSTEMD_ANALYZE, "verify", "--man=no", (folder / (base + ".timer")).string(),
                                       (folder / (base + ".service")).string()},
                                      &exitCode);
    EXPECT_EQ(exitCode, 0) << verify;
    // A warning can be printed with exit code 0, so the output must not mention the unit either.
    EXPECT_EQ(verify.find(base), std::string::npos) << verify;
    for (const std::wstring& trigger : schedule.triggers) {
        Output({SYSTEMD_ANALYZE, "calendar", win::WideToUtf8(trigger)}, &exitCode);
        EXPECT_EQ(exitCode, 0) << win::WideToUtf8(trigger);
    }
    // The command line systemd reads gives the name's arguments back unchanged.
    std::ifstream service(folder / (base + ".service"));
    std::stringstream text;
    text << service.rdbuf();
    // In the file \"%%h\" stands for "%h" in quotes and $$HOME for $HOME, so neither is expanded;
    // the outer quotes keep the blanks inside one argument.
    EXPECT_NE(text.str().find("ExecStart=\"/usr/bin/true\" \"jfmstp\" \"Job 1 \\\"%%h\\\" $$HOME.ini\""),
              std::string::npos)
        << text.str();
#endif
}

// A second schedule of a job edits its pair; a cancelled first schedule writes nothing.
TEST_F(SyncTask, SchedulingAgainEditsTheExistingPair) {
    // An editor that answers false is the user's cancel, reported as kMissing before Save is
    // reached.
    SetScheduleEditor([](const std::wstring&, TaskSchedule&) { return false; });
    EXPECT_EQ(EditSyncTask(L"Job", program_, arguments_), kMissing);
    const fs::path folder = root_ / "config" / "systemd" / "user";
    EXPECT_TRUE(Files(folder).empty());

    // With no editor the default schedule is accepted as it stands, which creates the pair that
    // the next steps edit.
    SetScheduleEditor({});
    ASSERT_EQ(EditSyncTask(L"Job", program_, arguments_), S_OK);
    SetScheduleEditor([](const std::wstring&, TaskSchedule& schedule) {
        schedule.triggers = {L"weekly"};
        return true;
    });
    // Another program and a replaced trigger list: still two files, now with the new values, shows
    // that the pair was rewritten and no second one added.
    ASSERT_EQ(EditSyncTask(L"Job", "/usr/bin/env", arguments_), S_OK);
    EXPECT_EQ(Files(folder).size(), 2u);
    TaskObj task(L"Job", TaskObj::Open);
    TaskSchedule schedule;
    fs::path program;
    task.GetSchedule(schedule);
    task.GetApplicationName(program);
    EXPECT_EQ(schedule.triggers, std::vector<std::wstring>{L"weekly"});
    EXPECT_EQ(program, "/usr/bin/env");
    // A cancel of an existing item's edit leaves it as it was.
    SetScheduleEditor([](const std::wstring&, TaskSchedule&) { return false; });
    EXPECT_EQ(EditSyncTask(L"Job", program_, arguments_), kMissing);
    EXPECT_EQ(Files(folder).size(), 2u);
}

// A rename writes the new pair before the old goes; an item without triggers is a service alone;
// a running job goes on under its new name; a delete removes the pair.
TEST_F(SyncTask, RenameMovesThePairAndDeleteRemovesIt) {
    const fs::path folder = root_ / "config" / "systemd" / "user";
    {
        // Uses the object directly, without an editor. Having no trigger, Save writes the service
        // and no timer.
        TaskObj task(L"Old", TaskObj::CreateWithoutTrigger);
        task.SetApplicationName(program_);
        task.SetParameters({L"jfmstp", L"Old.ini"});
        task.SetPriority(5);
        ASSERT_EQ(task.Save(), S_OK);
    }
    EXPECT_EQ(Files(folder), std::set<std::string>{"Vyk_Old.service"});
    EXPECT_EQ(RenameSyncTask(L"Missing", L"New"), kMissing);
    // Makes is-active answer 0, so the rename sends a stop for the old unit and a start for the
    // new one.
    running_ = true;
    ASSERT_EQ(RenameSyncTask(L"Old", L"New"), S_OK);
    EXPECT_EQ(Files(folder), std::set<std::string>{"Vyk_New.service"});
    EXPECT_TRUE(Saw({"systemctl", "--user", "stop", "Vyk_Old.service"}));
    EXPECT_TRUE(Saw({"systemctl", "--user", "start", "--no-block", "Vyk_New.service"}));
    TaskObj renamed(L"New", TaskObj::Open);
    TaskSchedule schedule;
    renamed.GetSchedule(schedule);
    // The priority was set on the old item alone, so it shows that the settings were carried over.
    EXPECT_EQ(schedule.priority, 5);
    EXPECT_TRUE(schedule.triggers.empty());

    running_ = false;
    // This item gets the default trigger, so its rename has to handle a timer as well.
    ASSERT_EQ(EditSyncTask(L"Timed", program_, arguments_), S_OK);
    ASSERT_EQ(RenameSyncTask(L"Timed", L"Timed 2"), S_OK);
    // \x20 is the escaped blank and the 2 after it belongs to the name.
    EXPECT_EQ(Files(folder), (std::set<std::string>{"Vyk_New.service", "Vyk_Timed\\x202.service", "Vyk_Timed\\x202.timer"}));
    EXPECT_TRUE(Saw({"systemctl", "--user", "disable", "--now", "Vyk_Timed.timer"}));

    EXPECT_EQ(DeleteSyncTask(L"Timed 2"), S_OK);
    EXPECT_EQ(DeleteSyncTask(L"New"), S_OK);
    EXPECT_TRUE(Files(folder).empty());
    // The service file is gone, so a new object finds no item.
    EXPECT_EQ(DeleteSyncTask(L"New"), kMissing);
}

// Without a user service manager nothing is written, and the reason comes back.
TEST_F(SyncTask, NoServiceManagerWritesNoUnit) {
    managerAnswers_ = false;
    std::wstring reason;
    EXPECT_EQ(EditSyncTask(L"Job", program_, arguments_, &reason), kNoServiceManager);
    // The fake runner's message ends with a line break, which is missing here because the reason
    // is trimmed.
    EXPECT_EQ(reason, L"Failed to connect to bus: No medium found");
    EXPECT_FALSE(fs::exists(root_ / "config" / "systemd" / "user" / "Vyk_Job.service"));
    // Starts at a value that the function does not set, so the 1 below must come from the call.
    // The flag differs between the two calls and has no effect on the answer.
    int state = 0;
    EXPECT_EQ(EnsureTaskSchedulerRunning(true, state), kNoServiceManager);
    EXPECT_EQ(state, 1);
    managerAnswers_ = true;
    EXPECT_EQ(EnsureTaskSchedulerRunning(false, state), S_OK);
    EXPECT_EQ(state, 4);
}

// USERNAME is set throughout, so the fallbacks to USER and the login name are not reached. An
// empty domain must leave out the backslash too.
TEST_F(SyncTask, AccountNameWithAndWithoutDomain) {
    struct Case {
        const char* domain;
        const wchar_t* expected;
    } cases[] = {{"", L"anna"}, {"HOME", L"HOME\\anna"}};
    setenv("USERNAME", "anna", 1);
    for (const Case& c : cases) {
        setenv("USERDOMAIN", c.domain, 1);
        EXPECT_EQ(GetCurrentUserAccountName(), c.expected);
    }
    // The environment belongs to the whole test process, so the names must not stay behind for
    // later tests.
    unsetenv("USERDOMAIN");
    unsetenv("USERNAME");
}

}  // namespace
}  // namespace SyncTaskTest_cpp
