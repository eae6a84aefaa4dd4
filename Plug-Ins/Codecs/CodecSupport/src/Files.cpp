#include "CodecSupport/Files.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "PlugInABI/PlugInCommon.h"
#include "Win/AtomicFile.h"

namespace codec {

int32_t ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? PI_E_MISSING_FILE : PI_E_IO;
    const int32_t r = ReadWholeFile(fd, bytes);
    ::close(fd);
    return r;
}

int32_t ReadWholeFile(int fd, std::vector<uint8_t>& bytes) {
    bytes.clear();
    uint8_t buf[65536];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(fd, buf, sizeof buf, at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return PI_E_IO;
        if (n == 0) return PI_OK;
        bytes.insert(bytes.end(), buf, buf + n);
        at += n;
    }
}

int32_t RewriteWholeFile(int fd, const std::vector<uint8_t>& bytes) {
    const bool ok = ::ftruncate(fd, 0) == 0 && ::lseek(fd, 0, SEEK_SET) == 0 &&
                    WriteAllBytes(fd, bytes.data(), bytes.size());
    return ok ? PI_OK : PI_E_IO;
}

int DuplicateDescriptor(int fd) { return ::fcntl(fd, F_DUPFD_CLOEXEC, 0); }

FILE* OpenStream(int fd) {
    const int copy = DuplicateDescriptor(fd);
    if (copy < 0) return nullptr;
    FILE* f = ::fdopen(copy, "wb");
    if (!f) ::close(copy);
    return f;
}

int32_t OpenReplacement(AtomicFile& file, const std::string& target) {
    std::error_code ec;
    return file.Open(target, ec) ? PI_OK : PI_E_IO;
}

int32_t CommitReplacement(AtomicFile& file) {
    std::error_code ec;
    return file.Commit(ec) ? PI_OK : PI_E_IO;
}

int32_t ReplaceFile(const std::string& target, const std::vector<uint8_t>& bytes) {
    std::error_code ec;
    const std::string_view data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return WriteFileAtomically(target, data, ec) ? PI_OK : PI_E_IO;
}

}  // namespace codec
