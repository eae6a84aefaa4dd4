#include "CodecSupport/Files.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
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
    // Read straight into a buffer of the file's size (a large picture is not regrown chunk by
    // chunk); a file that grows meanwhile is read on in chunks until its end.
    struct stat st;
    bytes.resize(::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? size_t(st.st_size) : 0);
    size_t have = 0;
    uint8_t chunk[65536];
    for (;;) {
        const bool intoBytes = have < bytes.size();
        uint8_t* to = intoBytes ? bytes.data() + have : chunk;
        const size_t room = intoBytes ? bytes.size() - have : sizeof chunk;
        const ssize_t n = ::pread(fd, to, room, off_t(have));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            bytes.clear();
            return PI_E_IO;
        }
        if (n == 0) break;
        if (!intoBytes) bytes.insert(bytes.end(), chunk, chunk + n);
        have += size_t(n);
    }
    bytes.resize(have);
    return PI_OK;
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

int32_t ReplaceFile(const std::string& target, std::span<const uint8_t> head, std::span<const uint8_t> tail) {
    std::error_code ec;
    const auto fill = [&](int fd) {
        return WriteAllBytes(fd, head.data(), head.size()) && WriteAllBytes(fd, tail.data(), tail.size());
    };
    return ReplaceFileWith(target, fill, ec) ? PI_OK : PI_E_IO;
}

}  // namespace codec
