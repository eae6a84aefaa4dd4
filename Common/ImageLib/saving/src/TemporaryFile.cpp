#include "TemporaryFile.h"

#include <cerrno>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Win/AtomicFile.h"
#include "Win/TextCodec.h"

namespace saving {
namespace {

// Copies `from` into `to` from the start; false with errno set.
bool CopyContents(int from, int to) {
    for (;;) {
        const ssize_t n = ::copy_file_range(from, nullptr, to, nullptr, size_t(1) << 30, 0);
        if (n > 0) continue;
        if (n == 0) return true;
        if (errno == EINTR) continue;
        if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP) return false;
        break;
    }
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(from, buffer, sizeof buffer);
        if (n == 0) return true;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 || !WriteAllBytes(to, buffer, size_t(n))) return false;
    }
}

}  // namespace

std::wstring MakeTemporaryBeside(const std::wstring& target, bool withExtension) {
    const size_t slash = target.rfind(L'/');
    const size_t nameStart = slash == std::wstring::npos ? 0 : slash + 1;
    std::string pattern = win::WideToUtf8(target.substr(0, nameStart)) + "VykXXXXXX";
    std::string extension;
    const size_t dot = target.rfind(L'.');
    if (withExtension && dot != std::wstring::npos && dot > nameStart) extension = win::WideToUtf8(target.substr(dot));
    pattern += extension;
    const int fd = ::mkostemps(pattern.data(), int(extension.size()), O_CLOEXEC);
    if (fd < 0) return {};
    ::close(fd);
    return win::Utf8ToWide(pattern);
}

std::wstring CopyToTemporaryBeside(const std::wstring& path) {
    const std::wstring temporary = MakeTemporaryBeside(path, true);
    if (temporary.empty()) return {};
    const int from = ::open(win::WideToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC);
    const int to = ::open(win::WideToUtf8(temporary).c_str(), O_WRONLY | O_CLOEXEC);
    bool copied = from >= 0 && to >= 0 && CopyContents(from, to);
    if (from >= 0) ::close(from);
    if (to >= 0 && ::close(to) != 0) copied = false;
    if (copied) return temporary;
    ::unlink(win::WideToUtf8(temporary).c_str());
    return {};
}

namespace {

// The temporary file becomes the target: the old target's permission bits (and, with `keepTime`,
// its times), made durable, renamed over the target, the folder made durable.
bool MoveOver(const std::string& to, const std::string& from, const struct stat& old, bool keepTime) {
    const int fd = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const timespec times[2] = {old.st_atim, old.st_mtim};
    bool done = ::fchmod(fd, old.st_mode & 07777) == 0 && (!keepTime || ::futimens(fd, times) == 0) &&
                ::fsync(fd) == 0;
    if (::close(fd) != 0) done = false;
    if (!done || ::rename(from.c_str(), to.c_str()) != 0) return false;
    const std::filesystem::path folder = std::filesystem::path(to).parent_path();
    SyncFolder(folder.empty() ? std::filesystem::path(".") : folder);
    return true;
}

}  // namespace

bool ReplaceWithTemporary(const std::wstring& target, const std::wstring& temporary, bool keepTime) {
    const std::string to = win::WideToUtf8(target), from = win::WideToUtf8(temporary);
    struct stat old;
    // Over an existing file the complete temporary file (same folder) is renamed into place: no
    // second copy of a large picture.
    if (::stat(to.c_str(), &old) == 0 && S_ISREG(old.st_mode)) return MoveOver(to, from, old, keepTime);
    // A new target gets the usual permissions (0666 less the umask), which the writer's own file
    // has and the owner-only temporary file has not.
    const int source = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (source < 0) return false;
    std::error_code error;
    const bool done = ReplaceFileWith(to, [&](int fd) { return CopyContents(source, fd); }, error);
    ::close(source);
    if (done) ::unlink(from.c_str());
    return done;
}

}  // namespace saving
