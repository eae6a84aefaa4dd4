#include "GlimvexApp/MainProgramLink.h"

#include <sys/stat.h>

#include <cerrno>

#include "Foundation/RegistryKey.h"
#include "GlimvexApp/StartDecision.h"
#include "Instance/Instance.h"
#include "Shell/StartProgram.h"
#include "Win/TextCodec.h"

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

    // Its own session: it outlives us and no signal of our terminal reaches it.
    const int error = shell::StartDetachedProgram(program, arguments, program.parent_path());
    return CodeOf(error);
}

int HandOverToMainProgram(const std::vector<std::wstring>& arguments) {
    const int result = MainProgramLink().StartMainProgram(arguments);
    return result > 32 ? 0 : result;
}

}  // namespace glimvex
