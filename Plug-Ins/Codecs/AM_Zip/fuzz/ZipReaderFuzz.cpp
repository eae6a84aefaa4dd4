// libFuzzer target for the ZIP reader: open, list and decode every small member.
#include "PlugInABI/ArchivePlugIn.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

// Gives the same password for every request, so members encrypted with it get as far as being
// decoded.
int32_t Password(void*, uint32_t, const char*, uint32_t size, char* buffer) {
    std::snprintf(buffer, size, "pw");
    return AMP_OK;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool initialised = AMP_Init(nullptr) == AMP_OK;
    (void)initialised;
    // The reader takes a path, so the input goes into a memory file that is reached through /proc.
    // The descriptor must stay open until the archive is closed, because the path names it.
    const int fd = memfd_create("fuzz.zip", MFD_CLOEXEC);
    if (fd < 0) return 0;
    if (write(fd, data, size) != static_cast<ssize_t>(size)) {
        close(fd);
        return 0;
    }
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    AMP_OpenInfo open{AMP_OPEN_PASSWORD_CALLBACK, path.c_str(), Password, nullptr};
    int32_t archive = 0;
    if (AMP_OpenArchive(&open, &archive) == AMP_OK) {
        AMP_ArchiveInfo info{};
        if (AMP_GetArchiveInfo(archive, &info) == AMP_OK) {
            const std::vector<AMP_FileInfo> members(info.members, info.members + info.count);
            // Looks at the first 16 members at most and skips those over 1 MiB, which still count
            // towards the 16. This bounds the memory and time of one input.
            for (size_t i = 0; i < members.size() && i < 16; ++i) {
                if (members[i].size > (1u << 20)) continue;
                std::vector<uint8_t> buffer(members[i].size);
                AMP_DecodeInfo decode{0, nullptr, buffer.data(), nullptr, nullptr};
                // The result is ignored, as a decoding error is an ordinary outcome for such
                // input.
                AMP_FileDecode(archive, &members[i], &decode);
            }
        }
        AMP_CloseArchive(archive, nullptr);
    }
    close(fd);
    return 0;
}
