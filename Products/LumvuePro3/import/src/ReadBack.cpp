/*
 * Compares two files byte by byte, a block at a time, once their sizes are known to match. A
 * failed open or read, a difference and a cancel all return false, so the caller cannot tell them
 * apart.
 */
#include "Import/ReadBack.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "Win/TextCodec.h"

namespace {

constexpr size_t kVerifyBlock = 1 << 20;

struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

bool FilesReadBackEqual(const std::wstring& a, const std::wstring& b, const std::function<bool()>& cancelled) {
    const Fd first{::open(win::WideToUtf8(a).c_str(), O_RDONLY | O_CLOEXEC)},
        second{::open(win::WideToUtf8(b).c_str(), O_RDONLY | O_CLOEXEC)};
    struct stat sa {}, sb {};
    if (first.fd < 0 || second.fd < 0 || ::fstat(first.fd, &sa) != 0 || ::fstat(second.fd, &sb) != 0 ||
        sa.st_size != sb.st_size)
        return false;
    const auto blocks = std::make_unique<char[]>(2 * kVerifyBlock);
    char* const x = blocks.get();
    char* const y = x + kVerifyBlock;
    // A read may return fewer bytes than asked, so fill repeats until the block is full or the
    // file ends. Otherwise n and m could differ for equal files.
    const auto fill = [](int fd, char* buffer, size_t want) -> ssize_t {
        size_t got = 0;
        while (got < want) {
            const ssize_t n = ::read(fd, buffer + got, want - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return -1;
            if (n == 0) break;
            got += size_t(n);
        }
        return ssize_t(got);
    };
    for (;;) {
        if (cancelled && cancelled()) return false;
        const ssize_t n = fill(first.fd, x, kVerifyBlock), m = fill(second.fd, y, kVerifyBlock);
        if (n < 0 || n != m) return false;
        // n equals m here, so both files ended together.
        if (n == 0) return true;
        if (std::memcmp(x, y, size_t(n)) != 0) return false;
    }
}
