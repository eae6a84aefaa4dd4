#include "Foundation/ElevatedCopy.h"

#include <cerrno>
#include <cstdlib>
#include <cwchar>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    int release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        data += n;
        size -= size_t(n);
    }
    return true;
}

}  // namespace

bool CopyFileReplacing(const fs::path& source, const fs::path& destination, std::error_code& error) {
    error.clear();
    auto fail = [&error](int code = errno) {
        error = std::error_code(code ? code : EIO, std::generic_category());
        return false;
    };
    Fd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) return fail();
    struct stat st {};
    if (::fstat(in.get(), &st) != 0) return fail();
    if (!S_ISREG(st.st_mode)) return fail(EINVAL);

    fs::path folder = destination.parent_path().empty() ? fs::path(".") : destination.parent_path();
    std::string temp = (folder / ("." + destination.filename().string() + ".XXXXXX")).string();
    Fd out(::mkstemp(temp.data()));
    if (out.get() < 0) return fail();
    bool ok = true;
    char buffer[1 << 16];
    for (;;) {
        ssize_t n = ::read(in.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0) break;
        if (!WriteAll(out.get(), buffer, size_t(n))) {
            ok = false;
            break;
        }
    }
    int saved = errno;
    if (ok) ok = ::fchmod(out.get(), st.st_mode & 07777) == 0 && ::fsync(out.get()) == 0;
    if (!ok) saved = errno;
    if (::close(out.release()) != 0 && ok) ok = false, saved = errno;
    if (ok && ::rename(temp.c_str(), destination.c_str()) != 0) ok = false, saved = errno;
    if (!ok) {
        ::unlink(temp.c_str());
        return fail(saved);
    }
    return true;
}

bool ElevatedCopyFile(const void* window, const wchar_t* source, const wchar_t* destination) {
    (void)window;
    if (!source || !destination || !*source || !*destination) return false;
    if (std::wcslen(source) >= 260 || std::wcslen(destination) >= 260) return false;
    std::error_code error;
    return CopyFileReplacing(fs::path(source), fs::path(destination), error);
}

fs::path GetUserPlugInFolder() {
    fs::path base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home) base = fs::path(home) / ".local/share";
    else base = fs::temp_directory_path();
    return base / "lumvue" / "PlugIns";
}

fs::path InstallPlugInFile(const fs::path& source, const fs::path& programPlugInFolder, const std::wstring& fileName) {
    fs::path name = fs::path(fileName).filename();
    // Only a plain file name: nothing from outside may steer the copy elsewhere.
    if (name.empty() || name != fs::path(fileName) || name == "." || name == "..") return {};
    std::error_code error;
    if (!programPlugInFolder.empty() && ::access(programPlugInFolder.c_str(), W_OK) == 0) {
        if (CopyFileReplacing(source, programPlugInFolder / name, error)) return programPlugInFolder / name;
    }
    fs::path user = GetUserPlugInFolder();
    fs::create_directories(user, error);
    if (CopyFileReplacing(source, user / name, error)) return user / name;
    return {};
}
