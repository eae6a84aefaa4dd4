#include "Foundation/ElevatedCopy.h"

#include "Shell/Folders.h"
#include "Win/AtomicFile.h"

#include <cerrno>
#include <cwchar>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include "Win/WidePath.h"

namespace fs = std::filesystem;

namespace {

// Copies what is left of `in` to `out`; false with errno set on failure.
bool CopyAllBytes(int in, int out) {
    char buffer[1 << 16];
    for (;;) {
        ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        if (!WriteAllBytes(out, buffer, size_t(n))) return false;
    }
}

}  // namespace

bool CopyFileReplacing(const fs::path& source, const fs::path& destination, std::error_code& error) {
    error.clear();
    int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        error = std::error_code(errno, std::generic_category());
        return false;
    }
    struct stat st {};
    bool ok = ::fstat(in, &st) == 0 && S_ISREG(st.st_mode);
    if (!ok) {
        error = std::error_code(EINVAL, std::generic_category());
    } else {
        ok = ReplaceFileWith(destination, st.st_mode, [in](int out) { return CopyAllBytes(in, out); }, error);
    }
    ::close(in);
    return ok;
}

bool ElevatedCopyFile(const void* window, const wchar_t* source, const wchar_t* destination) {
    (void)window;
    if (!source || !destination || !*source || !*destination) return false;
    if (std::wcslen(source) >= 260 || std::wcslen(destination) >= 260) return false;
    std::error_code error;
    return CopyFileReplacing(win::PathOfWide(source), win::PathOfWide(destination), error);
}

fs::path GetUserPlugInFolder(std::error_code& error) {
    const fs::path base = shell::BaseFolderPath(shell::BaseFolder::Data, error);
    return base.empty() ? fs::path() : base / "lumvue" / "PlugIns";
}

namespace {

// `folder`'s `subfolder` (made when missing), or `folder` itself for none; empty when it is not
// a folder of its own (a link could lead the file back into the folder that is scanned).
fs::path InstallFolder(const fs::path& folder, const fs::path& subfolder, std::error_code& error) {
    if (subfolder.empty()) return folder;
    const fs::path target = folder / subfolder;
    fs::create_directory(target, error);
    return fs::is_directory(fs::symlink_status(target, error)) ? target : fs::path();
}

}  // namespace

fs::path InstallPlugInFileFrom(const fs::path& programPlugInFolder, const std::wstring& fileName, mode_t mode,
                               const std::function<bool(int fd)>& fill, const fs::path& subfolder) {
    fs::path name = win::PathOfWide(fileName).filename();
    // Only a plain file name: nothing from outside may steer the file elsewhere.
    if (name.empty() || name != win::PathOfWide(fileName) || name == "." || name == "..") return {};
    std::error_code error;
    AtomicFile file;
    fs::path folder;
    if (!programPlugInFolder.empty() && ::access(programPlugInFolder.c_str(), W_OK) == 0) {
        folder = InstallFolder(programPlugInFolder, subfolder, error);
        if (!folder.empty() && !file.OpenUnnamed(folder / name, mode, error)) folder.clear();
    }
    if (folder.empty()) {
        const fs::path user = GetUserPlugInFolder(error);
        if (user.empty()) return {};
        fs::create_directories(user, error);
        folder = InstallFolder(user, subfolder, error);
        if (folder.empty() || !file.OpenUnnamed(folder / name, mode, error)) return {};
    }
    // The file gets its name only when complete: until then whatever was installed stays.
    if (!fill(file.Descriptor()) || !file.Commit(error)) return {};
    return folder / name;
}

fs::path InstallPlugInFile(const fs::path& source, const fs::path& programPlugInFolder, const std::wstring& fileName) {
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return {};
    struct stat st {};
    fs::path installed;
    if (::fstat(in, &st) == 0 && S_ISREG(st.st_mode))
        installed = InstallPlugInFileFrom(programPlugInFolder, fileName, st.st_mode, [in](int out) {
            return ::lseek(in, 0, SEEK_SET) == 0 && CopyAllBytes(in, out);
        });
    ::close(in);
    return installed;
}
