/*
 * Makes randomly named files in the target's folder, fills one from an existing file when asked,
 * and renames a finished one over the target. They lie beside the target because a rename works
 * only within one file system. CopyToTemporaryBeside removes its file when the copy fails, whereas
 * ReplaceWithTemporary leaves the temporary file to the caller on failure.
 */
#include "TemporaryFile.h"

#include <cerrno>
#include <filesystem>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Win/AtomicFile.h"
#include "Win/TextCodec.h"

namespace saving {
namespace {

// Copies `from` into `to` from the start; false with errno set.
bool CopyContents(int from, int to) {
    // Null offsets move both descriptors' own positions, so the read loop below continues where
    // the kernel copy stopped.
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
    const std::string folder = win::WideToUtf8(target.substr(0, nameStart));
    std::string extension;
    const size_t dot = target.rfind(L'.');
    // The dot has to lie inside the name and not begin it: "a/b.jpg" gives ".jpg", while
    // "a.b/file" (dot in the folder) and "a/.profile" (dot at the name's start) give no extension.
    if (withExtension && dot != std::wstring::npos && dot > nameStart) extension = win::WideToUtf8(target.substr(dot));
    // Made exclusively with 0666 less the umask, the permissions a new target gets (mkstemp's
    // files are owner-only), so the finished file can become a new target by a rename.
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // Only a name that is already taken leads to another attempt; other errors, such as a folder
    // that cannot be written, end the search at once.
    for (int attempt = 0; attempt < 100; ++attempt) {
        uint8_t random[6];
        if (::getrandom(random, sizeof random, 0) != ssize_t(sizeof random)) return {};
        std::string path = folder + "Vyk";
        // The array's size counts the closing NUL, so the remainder is taken by 62: a byte of 65
        // gives index 3, the letter D.
        for (uint8_t r : random) path += kLetters[r % (sizeof kLetters - 1)];
        path += extension;
        const int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0) {
            ::close(fd);
            return win::Utf8ToWide(path);
        }
        if (errno != EEXIST) return {};
    }
    return {};
}

std::wstring CopyToTemporaryBeside(const std::wstring& path) {
    const std::wstring temporary = MakeTemporaryBeside(path, true);
    if (temporary.empty()) return {};
    const int from = ::open(win::WideToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC);
    const int to = ::open(win::WideToUtf8(temporary).c_str(), O_WRONLY | O_CLOEXEC);
    bool copied = from >= 0 && to >= 0 && CopyContents(from, to);
    if (from >= 0) ::close(from);
    // A write error may be reported only at close, so a failed close of the copy counts as a
    // failed copy.
    if (to >= 0 && ::close(to) != 0) copied = false;
    if (copied) return temporary;
    ::unlink(win::WideToUtf8(temporary).c_str());
    return {};
}

bool ReplaceWithTemporary(const std::wstring& target, const std::wstring& temporary, bool keepTime) {
    const std::string to = win::WideToUtf8(target), from = win::WideToUtf8(temporary);
    struct stat old {};
    const bool haveOld = ::stat(to.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    // The complete temporary file (same folder, a new target's permissions) is renamed into
    // place: no second copy of a large picture.
    const int fd = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const timespec times[2] = {old.st_atim, old.st_mtim};
    // Mode and times are set before the fsync and the fsync comes before the rename, so that a
    // crash cannot leave the target's name on unfinished contents. The mask drops the file type:
    // 0100640 becomes 0640.
    bool done = (!haveOld || ::fchmod(fd, old.st_mode & 07777) == 0) &&
                (!haveOld || !keepTime || ::futimens(fd, times) == 0) && ::fsync(fd) == 0;
    if (::close(fd) != 0) done = false;
    if (!done || ::rename(from.c_str(), to.c_str()) != 0) return false;
    // A bare name such as "photo.jpg" has an empty parent path, which stands for the current
    // folder.
    const std::filesystem::path folder = std::filesystem::path(to).parent_path();
    SyncFolder(folder.empty() ? std::filesystem::path(".") : folder);
    return true;
}

}  // namespace saving
