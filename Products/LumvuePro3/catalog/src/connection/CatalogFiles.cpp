#include "CatalogFiles.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

#include "Win/AtomicFile.h"

namespace fs = std::filesystem;

namespace catalogfiles {

namespace {

bool SyncFile(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
    return synced;
}

}  // namespace

int ExchangeFolders(const fs::path& a, const fs::path& b) {
    return ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0 ? 0 : errno;
}

bool CopyDurably(const fs::path& from, const fs::path& to, std::error_code& ec) {
    fs::copy(from, to, fs::copy_options::recursive, ec);
    if (ec) return false;
    for (auto it = fs::recursive_directory_iterator(to, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (it->is_directory()) {
            SyncFolder(it->path());
            continue;
        }
        if (!SyncFile(it->path())) {
            ec.assign(errno ? errno : EIO, std::generic_category());
            return false;
        }
    }
    SyncFolder(to);
    return !ec;
}

int MoveStagedFiles(const fs::path& staging, const fs::path& target) {
    // One flush of the file system makes every staged file durable before any is moved.
    const int dir = ::open(staging.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = dir >= 0 && ::syncfs(dir) == 0;
    const int error = synced ? 0 : (errno ? errno : EIO);
    if (dir >= 0) ::close(dir);
    if (!synced) return error;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(staging, ec))
        if (::rename(entry.path().c_str(), (target / entry.path().filename()).c_str()) != 0) return errno;
    if (ec) return ec.value();
    SyncFolder(target);
    fs::remove_all(staging, ec);
    return 0;
}

}  // namespace catalogfiles
