#include "Foundation/AtomicFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

bool WriteAllBytes(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        p += n;
        size -= size_t(n);
    }
    return true;
}

bool ReplaceFileWith(const fs::path& target, mode_t mode, const std::function<bool(int fd)>& fill, std::error_code& error) {
    error.clear();
    fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    std::string temp = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        error = std::error_code(errno, std::generic_category());
        return false;
    }
    bool ok = fill(fd) && ::fchmod(fd, mode & 07777) == 0 && ::fsync(fd) == 0;
    int saved = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) ok = false, saved = errno;
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) ok = false, saved = errno;
    if (!ok) {
        ::unlink(temp.c_str());
        error = std::error_code(saved ? saved : EIO, std::generic_category());
        return false;
    }
    return true;
}

bool WriteFileAtomically(const fs::path& target, std::string_view bytes, std::error_code& error) {
    // A replaced file keeps its permissions; a new one gets the usual 0666 less the umask.
    struct stat st {};
    mode_t mode;
    if (::stat(target.c_str(), &st) == 0) {
        mode = st.st_mode;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    return ReplaceFileWith(target, mode, [&](int fd) { return WriteAllBytes(fd, bytes.data(), bytes.size()); }, error);
}
