/*
 * Turns a job name into a pair of unit file paths, reads the pair into a TaskObj, and writes the
 * edited object back. The free functions at the end build whole operations from it: construct, set
 * the fields, let the user edit, then Save or Delete. The setters change memory alone, so an edit
 * reaches disk and the service manager through Save. Writing and reading rely on matching escape
 * functions, which must change together. The runner and the editor are shared by the process and
 * guarded by one lock.
 */
#include "TaskScheduler/SyncTask.h"

#include <glib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <fstream>
#include <mutex>
#include <sstream>

#include "Shell/Folders.h"
#include "Win/AtomicFile.h"
#include "Win/TextCodec.h"
#include "Win/WinError.h"

namespace fs = std::filesystem;

namespace synctask {

namespace {

// Guards g_runner and g_editor. Callers copy the function out under the lock and call it after
// release, so a long dialog or command blocks no other thread.
std::mutex g_lock;
CommandRunner g_runner;
ScheduleEditor g_editor;

// Blocks until the program ends. An exit code of -1 means that it could not be started or did not
// exit by itself; in the first case the output holds the reason.
CommandResult RunSystemctl(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    // The pointers refer into `arguments`, which outlives the synchronous call, and the array
    // needs its closing null.
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    gchar* out = nullptr;
    gchar* err = nullptr;
    gint status = 0;
    GError* error = nullptr;
    CommandResult result;
    if (!g_spawn_sync(nullptr, argv.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, &out, &err, &status, &error)) {
        result.output = error ? error->message : "systemctl could not be started";
        if (error) g_error_free(error);
        return result;
    }
    // The status is a wait status, not an exit code: on Linux an exit with 3 arrives as 768 and
    // has to be unpacked.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Both streams are kept because EnsureTaskSchedulerRunning shows this text as the reason, and
    // error messages come on the second.
    result.output = std::string(out ? out : "") + (err ? err : "");
    g_free(out);
    g_free(err);
    return result;
}

// Puts the program and --user in front, so a replaced runner sees the full argument vector with
// the verb at index 2.
CommandResult Systemctl(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"systemctl", "--user"});
    CommandRunner runner;
    {
        std::lock_guard hold(g_lock);
        runner = g_runner;
    }
    return runner ? runner(arguments) : RunSystemctl(arguments);
}

std::string Utf8(const std::wstring& text) { return win::WideToUtf8(text); }
std::wstring Wide(const std::string& text) { return win::Utf8ToWide(text); }

// A value systemd reads as it stands: its specifiers doubled, control characters (which would end
// the line) made blanks.
std::string PlainValue(const std::string& text) {
    // The cast in the loop matters: UTF-8 bytes from 0x80 up would be negative as signed chars and
    // be taken for control characters. "100%", a line break and "now" become "100%% now".
    std::string value;
    for (char c : text) {
        if (c == '%') value += "%%";
        else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) value += ' ';
        else value += c;
    }
    return value;
}

// Undoes the doubling: "100%%" gives "100%". Control characters that PlainValue made blanks stay
// blanks, so such a text does not read back exactly.
std::string UnPlainValue(const std::string& text) {
    std::string value;
    for (size_t i = 0; i < text.size(); ++i) {
        value += text[i];
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == '%') ++i;
    }
    return value;
}

// One word of a command line: quoted, with C escapes, specifiers and variables doubled, so that
// no blank, quote or line break in a name splits it or reaches another word.
std::string QuotedWord(const std::string& word) {
    std::string quoted = "\"";
    for (char c : word) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') quoted += std::string("\\") + c;
        else if (c == '%') quoted += "%%";
        else if (c == '$') quoted += "$$";
        else if (u < 0x20 || u == 0x7f) {
            // Four characters and the closing null: a line break becomes \x0a. The cast to
            // unsigned keeps the value at two digits.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", u);
            quoted += hex;
        } else quoted += c;
    }
    return quoted + "\"";
}

// The inverse of QuotedWord. It reads quoted words alone and stops at the first word without an
// opening quote, so a hand-written unquoted command line yields an empty list.
std::vector<std::string> SplitQuotedWords(const std::string& line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ') ++i;
        if (i >= line.size() || line[i] != '"') break;
        std::string word;
        for (++i; i < line.size() && line[i] != '"'; ++i) {
            if (line[i] == '\\' && i + 1 < line.size()) {
                // An escaped backslash is consumed as a pair, so a name that really contains \x41
                // is written \\x41 and comes back as those four characters, not as "A". The bound
                // makes sure that both hex digits are there.
                if (line[i + 1] == 'x' && i + 3 < line.size()) {
                    word += char(std::strtol(line.substr(i + 2, 2).c_str(), nullptr, 16));
                    i += 3;
                } else {
                    word += line[++i];
                }
            } else if ((line[i] == '%' || line[i] == '$') && i + 1 < line.size() && line[i + 1] == line[i]) {
                // Takes the first of the two signs; the loop's own step then passes the second, so
                // "$$HOME" gives "$HOME".
                word += line[i++];
            } else {
                word += line[i];
            }
        }
        // Steps over the closing quote; the blanks before the next word are skipped at the top of
        // the loop.
        ++i;
        words.push_back(word);
    }
    return words;
}

// The "key=value" lines of a unit file, in order.
std::vector<std::pair<std::string, std::string>> ReadUnit(const fs::path& path) {
    std::vector<std::pair<std::string, std::string>> entries;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        const size_t equals = line.find('=');
        if (line.empty() || line[0] == '[' || line[0] == '#' || equals == std::string::npos) continue;
        // Splits at the first equals sign, so further ones stay in the value.
        entries.emplace_back(line.substr(0, equals), line.substr(equals + 1));
    }
    return entries;
}

bool WriteUnit(const fs::path& path, const std::string& text) {
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    return WriteFileAtomically(path, text, error);
}

}  // namespace

void SetCommandRunner(CommandRunner runner) {
    std::lock_guard hold(g_lock);
    g_runner = std::move(runner);
}

void SetScheduleEditor(ScheduleEditor editor) {
    std::lock_guard hold(g_lock);
    g_editor = std::move(editor);
}

// Empty when there is no config home, which TaskBase turns into a failed status instead of using a
// relative path.
fs::path UnitFolder() {
    const std::wstring config = shell::ConfigHome();
    return config.empty() ? fs::path() : fs::path(config) / "systemd" / "user";
}

// Works on bytes, so "ü" becomes \xc3\xbc, and "Timed 2" becomes Timed\x202. A hyphen is escaped
// as well, because a plain hyphen stands for a slash.
std::string EscapeUnitName(const std::string& utf8) {
    std::string escaped;
    for (size_t i = 0; i < utf8.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c == '/') escaped += '-';
        else if (std::isalnum(c) && c < 0x80) escaped += char(c);
        else if (c == ':' || c == '_' || (c == '.' && i > 0)) escaped += char(c);
        else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            escaped += hex;
        }
    }
    return escaped;
}

std::string UnitBaseName(const std::wstring& jobName) { return EscapeUnitName(Utf8(L"Vyk_" + jobName)); }

TaskBase::TaskBase() : folder_(UnitFolder()) {
    if (folder_.empty()) status_ = E_FAIL;
}

// The base constructor has already set the folder and status; without a folder the object keeps
// E_FAIL. After a create mode Exists() is true although no file is written yet: it means that the
// object can be used, not that units are on disk.
TaskObj::TaskObj(const std::wstring& jobName, int mode) : jobName_(jobName), fullName_(L"Vyk_" + jobName) {
    if (status_ != S_OK) return;
    const bool exists = Load();
    if (mode == Open) {
        status_ = exists ? S_OK : kMissing;
        return;
    }
    // Creating over an existing item opens it.
    status_ = S_OK;
    // An existing item keeps its own triggers, even an empty list; the default is for new items.
    if (!exists && mode == Create) schedule_.triggers = {kDefaultTrigger};
}

fs::path TaskObj::ServicePath() const { return folder_ / (UnitBaseName(jobName_) + ".service"); }
fs::path TaskObj::TimerPath() const { return folder_ / (UnitBaseName(jobName_) + ".timer"); }

// The service file alone decides whether the item exists; a missing timer means no triggers.
// Triggers are appended, so this expects the empty schedule of a new object.
bool TaskObj::Load() {
    std::error_code error;
    if (!fs::is_regular_file(ServicePath(), error)) return false;
    for (const auto& [key, value] : ReadUnit(ServicePath())) {
        if (key == "Description") schedule_.comment = Wide(UnPlainValue(value));
        else if (key == "X-Vyk-Creator") creator_ = Wide(UnPlainValue(value));
        else if (key == "WorkingDirectory") workingDirectory_ = UnPlainValue(value);
        else if (key == "Nice") schedule_.priority = std::atoi(value.c_str());
        else if (key == "TimeoutStartSec") schedule_.maxRunSeconds = uint32_t(std::strtoul(value.c_str(), nullptr, 10));
        else if (key == "ExecStart") {
            std::vector<std::string> words = SplitQuotedWords(value);
            // A command line without a readable word leaves the program empty, and Save then
            // refuses the item until a program is set.
            if (words.empty()) continue;
            program_ = words.front();
            arguments_.clear();
            for (size_t i = 1; i < words.size(); ++i) arguments_.push_back(Wide(words[i]));
        }
    }
    for (const auto& [key, value] : ReadUnit(TimerPath()))
        if (key == "OnCalendar") schedule_.triggers.push_back(Wide(UnPlainValue(value)));
    return true;
}

std::string TaskObj::ServiceText() const {
    const std::string description =
        PlainValue(Utf8(schedule_.comment.empty() ? L"Lumvue synchronisation job " + jobName_ : schedule_.comment));
    std::string exec = QuotedWord(program_.string());
    for (const std::wstring& a : arguments_) exec += " " + QuotedWord(Utf8(a));
    std::ostringstream text;
    // systemd ignores keys that begin with X-, so the creator can be kept in the unit itself.
    text << "[Unit]\nDescription=" << description << "\nX-Vyk-Creator=" << PlainValue(Utf8(creator_)) << "\n\n"
         << "[Service]\nType=oneshot\nExecStart=" << exec << "\n";
    if (!workingDirectory_.empty()) text << "WorkingDirectory=" << PlainValue(workingDirectory_.string()) << "\n";
    // Nice accepts -20 to 19, so a priority of 30 is written as 19. For a oneshot service the
    // start lasts until the program ends, so the start timeout limits the whole run: the default
    // is 72 * 3600 = 259200 seconds.
    text << "Nice=" << std::clamp(schedule_.priority, -20, 19) << "\nTimeoutStartSec=" << schedule_.maxRunSeconds << "\n";
    return text.str();
}

std::string TaskObj::TimerText() const {
    std::ostringstream text;
    text << "[Unit]\nDescription="
         << PlainValue(Utf8(schedule_.comment.empty() ? L"Lumvue synchronisation job " + jobName_ : schedule_.comment))
         << "\nX-Vyk-Creator=" << PlainValue(Utf8(creator_)) << "\n\n[Timer]\n";
    for (const std::wstring& trigger : schedule_.triggers) text << "OnCalendar=" << PlainValue(Utf8(trigger)) << "\n";
    // The target that enable links the timer to, so that it starts again with the user's next
    // service manager.
    text << "\n[Install]\nWantedBy=timers.target\n";
    return text.str();
}

// Writes the service first, so that a timer is not written when its service could not be. The
// program must be an absolute path. E_FAIL can also come after the files are written, when the
// reload or the enable fails.
HRESULT TaskObj::Save() {
    if (!Exists()) return kMissing;
    if (program_.empty() || !program_.is_absolute()) return E_INVALIDARG;
    const std::string timer = UnitBaseName(jobName_) + ".timer";
    if (!WriteUnit(ServicePath(), ServiceText())) return E_FAIL;
    std::error_code error;
    if (schedule_.triggers.empty()) {
        // A timer without a trigger is refused by systemd: an item without triggers is its service.
        if (fs::exists(TimerPath(), error)) {
            // Must come before the file is removed: systemctl finds the links to take away through
            // the unit's install section.
            Systemctl({"disable", "--now", timer});
            fs::remove(TimerPath(), error);
        }
        Systemctl({"daemon-reload"});
        return S_OK;
    }
    if (!WriteUnit(TimerPath(), TimerText())) return E_FAIL;
    // The manager has to read the new files before it can enable the timer with its current
    // triggers.
    if (Systemctl({"daemon-reload"}).exitCode != 0) return E_FAIL;
    return Systemctl({"enable", "--now", timer}).exitCode == 0 ? S_OK : E_FAIL;
}

HRESULT TaskObj::SetApplicationName(const fs::path& program) {
    if (!Exists()) return kMissing;
    program_ = program;
    return S_OK;
}

HRESULT TaskObj::SetParameters(const std::vector<std::wstring>& arguments) {
    if (!Exists()) return kMissing;
    arguments_ = arguments;
    return S_OK;
}

HRESULT TaskObj::SetWorkingDirectory(const fs::path& folder) {
    if (!Exists()) return kMissing;
    workingDirectory_ = folder;
    return S_OK;
}

HRESULT TaskObj::SetComment(const std::wstring& comment) {
    if (!Exists()) return kMissing;
    schedule_.comment = comment;
    return S_OK;
}

HRESULT TaskObj::SetPriority(int nice) {
    if (!Exists()) return kMissing;
    schedule_.priority = nice;
    return S_OK;
}

HRESULT TaskObj::SetMaxRunTime(uint32_t seconds) {
    if (!Exists()) return kMissing;
    schedule_.maxRunSeconds = seconds;
    return S_OK;
}

HRESULT TaskObj::SetSchedule(const TaskSchedule& schedule) {
    if (!Exists()) return kMissing;
    schedule_ = schedule;
    return S_OK;
}

HRESULT TaskObj::GetApplicationName(fs::path& program) const {
    if (!Exists()) return kMissing;
    program = program_;
    return S_OK;
}

HRESULT TaskObj::GetParameters(std::vector<std::wstring>& arguments) const {
    if (!Exists()) return kMissing;
    arguments = arguments_;
    return S_OK;
}

HRESULT TaskObj::GetWorkingDirectory(fs::path& folder) const {
    if (!Exists()) return kMissing;
    folder = workingDirectory_;
    return S_OK;
}

HRESULT TaskObj::GetSchedule(TaskSchedule& schedule) const {
    if (!Exists()) return kMissing;
    schedule = schedule_;
    return S_OK;
}

// The new entry stays empty until SetTrigger fills it. With only the default trigger present the
// answer is 1.
int TaskObj::CreateTrigger() {
    if (!Exists()) return -1;
    schedule_.triggers.emplace_back();
    return int(schedule_.triggers.size()) - 1;
}

HRESULT TaskObj::GetTrigger(int index, std::wstring& trigger) const {
    if (!Exists()) return kMissing;
    if (index < 0 || size_t(index) >= schedule_.triggers.size()) return E_INVALIDARG;
    trigger = schedule_.triggers[size_t(index)];
    return S_OK;
}

HRESULT TaskObj::SetTrigger(int index, const std::wstring& trigger) {
    if (!Exists()) return kMissing;
    if (index < 0 || size_t(index) >= schedule_.triggers.size()) return E_INVALIDARG;
    schedule_.triggers[size_t(index)] = trigger;
    return S_OK;
}

bool TaskObj::IsRunning() const {
    return Exists() && Systemctl({"is-active", "--quiet", UnitBaseName(jobName_) + ".service"}).exitCode == 0;
}

HRESULT TaskObj::StopIfRunning() {
    if (!Exists()) return kMissing;
    if (!IsRunning()) return S_FALSE;
    return Systemctl({"stop", UnitBaseName(jobName_) + ".service"}).exitCode == 0 ? S_OK : E_FAIL;
}

HRESULT TaskObj::Run() {
    if (!Exists()) return kMissing;
    // Without --no-block the call would wait for the end of the whole synchronisation, since a
    // oneshot service counts as started when its program has ended. S_OK therefore means that the
    // start was queued.
    return Systemctl({"start", "--no-block", UnitBaseName(jobName_) + ".service"}).exitCode == 0 ? S_OK : E_FAIL;
}

// Changes the schedule in memory; the caller still has to call Save. With no editor installed the
// schedule is accepted unchanged.
HRESULT TaskObj::EditScheduleAndSettings() {
    if (!Exists()) return kMissing;
    ScheduleEditor editor;
    {
        std::lock_guard hold(g_lock);
        editor = g_editor;
    }
    if (!editor) return S_OK;
    // The editor works on a copy, so whatever it changed before a cancel is dropped.
    TaskSchedule edited = schedule_;
    if (!editor(jobName_, edited)) return kMissing;
    schedule_ = std::move(edited);
    return S_OK;
}

// The timer is disabled while its file still exists, and the reload comes last so that the manager
// forgets both units. The answer depends on the service file: if it was not there to remove, the
// answer is E_FAIL.
HRESULT TaskObj::Delete() {
    if (!Exists()) return kMissing;
    std::error_code error;
    if (fs::exists(TimerPath(), error)) Systemctl({"disable", "--now", UnitBaseName(jobName_) + ".timer"});
    StopIfRunning();
    fs::remove(TimerPath(), error);
    const bool removed = fs::remove(ServicePath(), error);
    Systemctl({"daemon-reload"});
    // From here on the object refuses every operation that checks Exists().
    status_ = kMissing;
    return removed ? S_OK : E_FAIL;
}

HRESULT EnsureTaskSchedulerRunning(bool /*start*/, int& state, std::wstring* reason) {
    // A user manager is started by the log-in, not by us: the flag has nothing to start.
    state = 1;
    // A harmless query that needs a connection to the user manager, so its exit code tells whether
    // one answers.
    const CommandResult answer = Systemctl({"show", "--property=Version"});
    if (answer.exitCode == 0) {
        state = 4;
        return S_OK;
    }
    if (reason) {
        // The message usually ends with a line break, which would spoil it in a dialog. `reason`
        // is left alone on success.
        std::string text = answer.output;
        while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
        *reason = Wide(text.empty() ? "systemctl --user exited with " + std::to_string(answer.exitCode) : text);
    }
    return kNoServiceManager;
}

HRESULT EditSyncTask(const std::wstring& jobName, const fs::path& program, const std::vector<std::wstring>& arguments,
                     std::wstring* reason) {
    int state = 1;
    if (HRESULT answer = EnsureTaskSchedulerRunning(false, state, reason); answer != S_OK) return answer;
    // A probe object that reads the item and is gone at once; the mode for the real one follows
    // from it.
    const bool existed = TaskObj(jobName, TaskObj::Open).Exists();
    TaskObj task(jobName, existed ? TaskObj::Open : TaskObj::Create);
    if (!task.Exists()) return task.Status();
    // Program, arguments and folder are replaced at each call, while the triggers and settings of
    // an existing item go to the editor as they were stored. For /usr/bin/true the working folder
    // is /usr/bin.
    task.SetApplicationName(program);
    task.SetParameters(arguments);
    task.SetWorkingDirectory(program.parent_path());
    // Nothing is written before the user confirms, so a cancel leaves no new item behind.
    if (HRESULT edited = task.EditScheduleAndSettings(); edited != S_OK) return edited;
    return task.Save();
}

HRESULT RenameSyncTask(const std::wstring& oldName, const std::wstring& newName) {
    TaskObj old(oldName, TaskObj::Open);
    if (!old.Exists()) return kMissing;
    // The schedule is copied whole below, so the default midnight trigger is not wanted: an item
    // without triggers must stay without.
    TaskObj renamed(newName, TaskObj::CreateWithoutTrigger);
    if (!renamed.Exists()) return renamed.Status();
    fs::path program, folder;
    std::vector<std::wstring> arguments;
    TaskSchedule schedule;
    old.GetApplicationName(program);
    old.GetParameters(arguments);
    old.GetWorkingDirectory(folder);
    old.GetSchedule(schedule);
    renamed.SetApplicationName(program);
    renamed.SetParameters(arguments);
    renamed.SetWorkingDirectory(folder);
    renamed.SetSchedule(schedule);
    // The old pair is still untouched here, so a failed save returns with the old item in place.
    const HRESULT saved = renamed.Save();
    if (saved != S_OK) {
        renamed.Delete();
        return saved;
    }
    // A run in progress goes on under the new name.
    if (old.IsRunning()) {
        old.StopIfRunning();
        renamed.Run();
    }
    return old.Delete();
}

HRESULT DeleteSyncTask(const std::wstring& jobName) {
    TaskObj task(jobName, TaskObj::Open);
    return task.Exists() ? task.Delete() : kMissing;
}

std::wstring GetCurrentUserAccountName() {
    // An unset variable and an empty one both read as empty text; longer values are cut to 511
    // characters.
    const auto read = [](const char* name) {
        const char* value = std::getenv(name);
        std::wstring text = Wide(value ? value : "");
        if (text.size() > 511) text.resize(511);
        return text;
    };
    std::wstring user = read("USERNAME");
    if (user.empty()) user = read("USER");
    if (user.empty()) {
        // Asked last, when neither variable names a user. It may return null, for example without
        // a terminal, and the name is then empty.
        const char* login = ::getlogin();
        user = Wide(login ? login : "");
    }
    const std::wstring domain = read("USERDOMAIN");
    return domain.empty() ? user : domain + L"\\" + user;
}

}  // namespace synctask
