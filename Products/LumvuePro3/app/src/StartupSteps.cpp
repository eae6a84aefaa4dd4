#include "LumvueApp/StartupSteps.h"

#include <execinfo.h>
#include <fcntl.h>
#include <malloc.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <system_error>

#include "Foundation/FilesAndFolders.h"
#include "Win/TempFolder.h"
#include "Win/TextCodec.h"
#include "Win/WidePath.h"

namespace startup {
namespace fs = std::filesystem;

bool RaiseDescriptorLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return false;
    if (limit.rlim_cur == limit.rlim_max) return true;
    limit.rlim_cur = limit.rlim_max;
    return ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

bool LimitMallocArenas() { return ::mallopt(M_ARENA_MAX, kMallocArenas) == 1; }

namespace {

std::string ModeText(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", unsigned(mode & 07777));
    return text;
}

}  // namespace

bool MakeCatalogFolder(const std::wstring& path) {
    // Only an absolute path below the root: the catalog never takes over "/" or the current folder.
    const fs::path normal = win::PathOfWide(path).lexically_normal();
    if (!normal.is_absolute() || normal == normal.root_path()) return false;
    const bool made = CreateDirectoryChain(path.c_str(), 0700);
    const std::string folder = win::WideToUtf8(path);
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    // Only a folder made here is closed to others (0700 whatever the umask left): an existing one
    // was chosen as it is, perhaps shared with a group on purpose, and keeps its mode.
    if (made) return (st.st_mode & 0777) == 0700 || ::chmod(folder.c_str(), 0700) == 0;
    if (st.st_mode & (S_IRGRP | S_IROTH))
        LogLine(L"the catalog folder " + path + L" can be read by other users (mode " +
                win::Utf8ToWide(ModeText(st.st_mode)) + L")");
    return true;
}

fs::path UserTempFolder() { return win::UserTempFolder(); }

bool BeginRun(const fs::path& folder) {
    const fs::path marker = folder / "LumvuePro3.unclean";
    std::error_code ec;
    const bool unclean = fs::exists(marker, ec);
    const int fd = ::open(marker.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) ::close(fd);
    return unclean;
}

void EndRun(const fs::path& folder) {
    std::error_code ec;
    fs::remove(folder / "LumvuePro3.unclean", ec);
}

size_t EmptyUserTempFolder() {
    const fs::path folder = UserTempFolder();
    if (folder.empty()) return 0;
    size_t removed = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        std::error_code removeError;
        // remove_all never follows a link: a link is removed, not what it points at.
        if (fs::remove_all(entry.path(), removeError) > 0) ++removed;
    }
    return removed;
}

void LogLine(const std::wstring& line) {
    std::fprintf(stderr, "LumvuePro3: %s\n", win::WideToUtf8(line).c_str());
    std::fflush(stderr);
}

namespace {

void OnFatalSignal(int signal) {
    static const char kLine[] = "LumvuePro3: fatal signal; the next start cleans up after this run\n";
    [[maybe_unused]] ssize_t n = ::write(STDERR_FILENO, kLine, sizeof kLine - 1);
    // Where it happened, for the report: the signal's number and the frames as addresses in their
    // files (`addr2line` reads them), written without allocating.
    char number[] = "LumvuePro3: signal 00, at:\n";
    number[19] = char('0' + signal / 10 % 10);
    number[20] = char('0' + signal % 10);
    n = ::write(STDERR_FILENO, number, sizeof number - 1);
    void* frames[48];
    ::backtrace_symbols_fd(frames, ::backtrace(frames, 48), STDERR_FILENO);
    // The marker stays (it is removed only by a clean exit); the default action ends the process.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

}  // namespace

void UseExceptionFilter(bool on) {
    // The first backtrace loads the unwinder, which a signal handler must not have to do.
    void* frame = nullptr;
    if (on) ::backtrace(&frame, 1);
    struct sigaction action {};
    action.sa_handler = on ? OnFatalSignal : SIG_DFL;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) ::sigaction(signal, &action, nullptr);
}

}  // namespace startup
