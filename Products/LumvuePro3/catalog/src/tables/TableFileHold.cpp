/*
 * Takes a write lock on two bytes far above the data and ties it to one open descriptor, so that
 * closing the descriptor ends the hold.
 */
#include "TableFileHold.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace {
constexpr off_t kShareOpenByte = 0x100000000LL;
}

bool CTableFileHold::Acquire(const std::string& path) {
    Release();
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = kShareOpenByte;
    lock.l_len = 2;
    if (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
        int err = errno;
        ::close(fd);
        // Both codes mean a conflicting lock, so callers test only EBUSY; close may overwrite
        // errno.
        errno = (err == EAGAIN || err == EACCES) ? EBUSY : err;
        return false;
    }
    m_fd = fd;
    m_path = path;
    copied = false;
    return true;
}

void CTableFileHold::Release() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    m_path.clear();
}
