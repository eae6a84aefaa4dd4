#include "GlimvexApp/MainProgramLink.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>

#include "Foundation/RegistryKey.h"
#include "GlimvexApp/StartDecision.h"
#include "Instance/Instance.h"
#include "Win/TextCodec.h"

extern char** environ;

namespace fs = std::filesystem;

namespace glimvex {

namespace {

constexpr const char* kMainProgramFile = "LumvuePro3";

int CodeOf(int error) {
    switch (error) {
    case 0: return kStarted;
    case ENOENT:
    case ENOTDIR: return kNotFound;
    case ENOEXEC:
    case ELIBBAD: return kNotAProgram;
    default: return kRefused;  // EACCES, EPERM and every other refusal of the system
    }
}

}  // namespace

bool MainProgramLink::IsMainProgramAbsent() const { return instance::IsMainProgramAbsent(); }

fs::path MainProgramLink::OwnProgram() {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : self;
}

fs::path MainProgramLink::MainProgramPath(const fs::path& ownProgram) {
    RegistryKey key;
    std::wstring installDir;
    if (key.OpenReadKey(HKEY_LOCAL_MACHINE, kApplicationKey) == ERROR_SUCCESS &&
        key.QueryStringValue(L"InstallDir", installDir) == ERROR_SUCCESS) {
        while (!installDir.empty() && installDir.back() == L'\0') installDir.pop_back();
        // Joined as a path: a value without a trailing separator still names the folder.
        if (!installDir.empty()) return fs::path(win::WideToUtf8(installDir)) / kMainProgramFile;
    }
    if (ownProgram.empty() || !ownProgram.has_parent_path()) return {};
    return ownProgram.parent_path() / kMainProgramFile;
}

int MainProgramLink::StartMainProgram(const std::vector<std::wstring>& arguments) const {
    const fs::path program = MainProgramPath(OwnProgram());
    if (program.empty()) return kNoFolder;
    // A folder that is not there would only surface as the spawn's failure to change into it.
    struct stat st {};
    if (::stat(program.c_str(), &st) != 0) return CodeOf(errno);
    if (!S_ISREG(st.st_mode)) return kRefused;

    std::vector<std::string> args{program.string()};
    for (const auto& a : arguments) args.push_back(win::WideToUtf8(a));
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, program.parent_path().c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Its own session: it outlives us and no signal of our terminal reaches it.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t pid = -1;
    const int error = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // Reaped in the background, so that a viewer that goes on running leaves no zombie behind.
    if (error == 0) std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
    return CodeOf(error);
}

int HandOverToMainProgram(const std::vector<std::wstring>& arguments) {
    const int result = MainProgramLink().StartMainProgram(arguments);
    return result > 32 ? 0 : result;
}

}  // namespace glimvex
