/*
 * Writes a file under a temporary name in the target's folder and renames it into place. Create
 * opens it, Write appends and Commit publishes; fd_ and path_ record what is still to be closed
 * and removed, and Discard, which the destructor also runs, clears both.
 */
#include "TempFile.h"

#include "PlugInABI/ArchivePlugIn.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace amzip {

TempFile::~TempFile() { Discard(); }

int32_t TempFile::Create(const std::string& target) {
    Discard();
    const size_t slash = target.rfind('/');
    // The temporary file must share the target's folder, because rename cannot cross file systems.
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    if (base.empty()) return AMP_E_BAD_ARGUMENT;
    // A long name leaves no room for the suffix within the file system's name limit.
    std::string pattern = folder + "." + (base.size() > 200 ? std::string("amzip") : base) + ".XXXXXX";
    int fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? AMP_E_MISSING_FILE : AMP_E_IO;
    // mkostemp makes 0600: a replaced file keeps its mode, a new one is an ordinary file.
    struct stat st {};
    // lstat does not follow a link, so a symbolic link at the target counts as a new file and gets
    // 0644.
    const bool replacing = ::lstat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    fchmod(fd, replacing ? (st.st_mode & 07777) : 0644);
    fd_ = fd;
    path_ = std::move(pattern);
    target_ = target;
    return AMP_OK;
}

int32_t TempFile::Write(const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        // write may take only part of the data, so the loop goes on from where it stopped.
        ssize_t n = ::write(fd_, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno == ENOMEM ? AMP_E_OUT_OF_MEMORY : AMP_E_IO;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return AMP_OK;
}

int32_t TempFile::Commit() {
    if (fd_ < 0) return AMP_E_BAD_ARGUMENT;
    // The data is flushed before the rename, so that the target's name does not come to point at
    // contents not yet on disk.
    bool ok = ::fsync(fd_) == 0;
    ok = ::close(fd_) == 0 && ok;
    fd_ = -1;
    if (!ok || ::rename(path_.c_str(), target_.c_str()) != 0) {
        ::unlink(path_.c_str());
        path_.clear();
        return AMP_E_IO;
    }
    // With path_ empty, a later Discard has nothing to unlink.
    path_.clear();
    return AMP_OK;
}

void TempFile::Discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!path_.empty()) ::unlink(path_.c_str());
    path_.clear();
}

}  // namespace amzip
