// The scheduled work items of folder synchronisation jobs, as systemd user units: a job's item
// "Vyk_" + job name is a pair of units in the user's unit folder, a .service that runs the
// synchronisation program with its two arguments and a .timer with one OnCalendar line per
// trigger. The unit files are written whole through the atomic writer; systemctl --user loads,
// enables, stops and disables them, through a runner that tests replace. Every operation answers
// an HRESULT (-1 for a missing work item). The units run as the user who wrote them, so no
// account or password is ever stored.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Win/WinTypes.h"

namespace synctask {

inline constexpr HRESULT kMissing = -1;
// The answer of a schedule that no user service manager can take.
inline constexpr HRESULT kNoServiceManager = HRESULT(0x80070426u);  // service not started
inline constexpr const wchar_t* kCreator = L"Vyk Task";
inline constexpr const wchar_t* kDefaultTrigger = L"*-*-* 00:00:00";  // daily at midnight

// The commands of systemctl --user and what they answered.
struct CommandResult {
    int exitCode = -1;
    std::string output;
};
using CommandRunner = std::function<CommandResult(const std::vector<std::string>& arguments)>;
// Replaces the runner (empty: the real systemctl, started without a shell).
void SetCommandRunner(CommandRunner runner);

// The folder of the user's units: systemd/user in the config home.
std::filesystem::path UnitFolder();
// The unit name of a job's work item without its suffix: "Vyk_" + the name, escaped the way
// systemd-escape does.
std::string UnitBaseName(const std::wstring& jobName);
// The same escape for any text.
std::string EscapeUnitName(const std::string& utf8);

// Schedule and settings of a work item, as its dialog edits them.
struct TaskSchedule {
    std::vector<std::wstring> triggers;  // OnCalendar values
    int priority = 0;                    // Nice
    uint32_t maxRunSeconds = 72 * 3600;  // the longest a run may take
    std::wstring comment;                // Description
};
// Shows the schedule and settings of a job's item; false when the user cancels. Installed by the
// program's windows; without one, what the item holds is taken as it stands.
using ScheduleEditor = std::function<bool(const std::wstring& jobName, TaskSchedule& schedule)>;
void SetScheduleEditor(ScheduleEditor editor);

class TaskBase {
public:
    TaskBase();
    virtual ~TaskBase() = default;
    HRESULT Status() const { return status_; }

protected:
    HRESULT status_ = S_OK;
    std::filesystem::path folder_;
};

// One job's work item, for one operation. Modes: 1 open the existing item, 2 create it with the
// default trigger, 4 create it without a trigger (creating over an existing item opens it).
class TaskObj : public TaskBase {
public:
    enum Mode { Open = 1, Create = 2, CreateWithoutTrigger = 4 };
    TaskObj(const std::wstring& jobName, int mode);
    ~TaskObj() override = default;

    bool Exists() const { return status_ == S_OK; }
    const std::wstring& FullName() const { return fullName_; }

    // Writes both units and loads them (daemon-reload, then enable --now of the timer).
    HRESULT Save();
    HRESULT SetApplicationName(const std::filesystem::path& program);
    HRESULT SetParameters(const std::vector<std::wstring>& arguments);
    HRESULT SetWorkingDirectory(const std::filesystem::path& folder);
    HRESULT SetComment(const std::wstring& comment);
    HRESULT SetPriority(int nice);
    HRESULT SetMaxRunTime(uint32_t seconds);
    HRESULT SetSchedule(const TaskSchedule& schedule);
    HRESULT GetApplicationName(std::filesystem::path& program) const;
    HRESULT GetParameters(std::vector<std::wstring>& arguments) const;
    HRESULT GetWorkingDirectory(std::filesystem::path& folder) const;
    HRESULT GetSchedule(TaskSchedule& schedule) const;
    const std::wstring& Creator() const { return creator_; }
    // The triggers: CreateTrigger adds an empty one and answers its index.
    int CreateTrigger();
    HRESULT GetTrigger(int index, std::wstring& trigger) const;
    HRESULT SetTrigger(int index, const std::wstring& trigger);
    // Stops the job's service when it runs now.
    HRESULT StopIfRunning();
    bool IsRunning() const;
    HRESULT Run();
    // The units run as the user who writes them.
    bool RunsAsCurrentUser() const { return Exists(); }
    // The user's edit of schedule and settings; -1 when cancelled.
    HRESULT EditScheduleAndSettings();
    // Stops, disables and removes both units.
    HRESULT Delete();

    // The unit files' text as Save writes it.
    std::string ServiceText() const;
    std::string TimerText() const;

private:
    bool Load();
    std::filesystem::path ServicePath() const;
    std::filesystem::path TimerPath() const;

    std::wstring jobName_, fullName_, creator_ = kCreator;
    std::filesystem::path program_, workingDirectory_;
    std::vector<std::wstring> arguments_;
    TaskSchedule schedule_;
};

// Whether a user service manager answers (state 4 running, else 1 stopped); 0, or the reason it
// does not in `reason`.
HRESULT EnsureTaskSchedulerRunning(bool start, int& state, std::wstring* reason = nullptr);

// Creates or opens the job's item, points it at the program and lets the user edit it; an item
// this call created is removed again when the edit is cancelled. Without a user service manager
// nothing is written and the answer is kNoServiceManager, with the reason.
HRESULT EditSyncTask(const std::wstring& jobName, const std::filesystem::path& program,
                     const std::vector<std::wstring>& arguments, std::wstring* reason = nullptr);
// Moves a job's item to a new name with its program, folder, priority, run time, comment and
// triggers; the new pair is written before the old is removed. -1 when the old is missing.
HRESULT RenameSyncTask(const std::wstring& oldName, const std::wstring& newName);
HRESULT DeleteSyncTask(const std::wstring& jobName);

// USERDOMAIN, a backslash and USERNAME; USERNAME alone when USERDOMAIN is empty (else the login
// name).
std::wstring GetCurrentUserAccountName();

}  // namespace synctask
