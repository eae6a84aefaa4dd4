#include "CodecSupport/Files.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

#include "PlugInABI/PlugInCommon.h"
#include "Win/AtomicFile.h"

namespace codec {

std::string TempPathBeside(const std::string& target) {
    // Created like any new file (mode 0666 less the umask), under a name nobody else holds.
    std::filesystem::path p(target);
    const std::string dir = p.has_parent_path() ? p.parent_path().string() : std::string(".");
    static std::atomic<uint32_t> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const uint32_t n = uint32_t(getpid()) * 7919u + counter++ * 104729u + uint32_t(attempt);
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".%08x", n);
        const std::string candidate = dir + "/.vyk" + p.filename().string() + suffix;
        const int fd = open(candidate.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
        if (fd >= 0) {
            close(fd);
            return candidate;
        }
        if (errno != EEXIST) return {};
    }
    return {};
}

int32_t ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return errno == ENOENT ? PI_E_MISSING_FILE : PI_E_IO;
    bytes.clear();
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    const bool bad = std::ferror(f);
    std::fclose(f);
    return bad ? PI_E_IO : PI_OK;
}

int32_t WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return PI_E_IO;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    const bool flushed = std::fflush(f) == 0 && fsync(fileno(f)) == 0;
    const bool closed = std::fclose(f) == 0;
    return ok && flushed && closed ? PI_OK : PI_E_IO;
}

int32_t CommitFile(const std::string& temp, const std::string& target) {
    std::error_code ec;
    const auto status = std::filesystem::status(target, ec);
    if (!ec && std::filesystem::exists(status))
        std::filesystem::permissions(temp, status.permissions(), ec);
    if (std::rename(temp.c_str(), target.c_str()) != 0) {
        std::remove(temp.c_str());
        return PI_E_IO;
    }
    return PI_OK;
}

int32_t ReplaceFile(const std::string& target, const std::vector<uint8_t>& bytes) {
    std::error_code ec;
    const std::string_view data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return WriteFileAtomically(target, data, ec) ? PI_OK : PI_E_IO;
}

}  // namespace codec
