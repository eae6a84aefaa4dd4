// libFuzzer target for the ELF export reader of plug-in discovery.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "PlugIns/PlugInManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int fd = memfd_create("fuzz.apl", MFD_CLOEXEC);
    if (fd < 0) return 0;
    if (write(fd, data, size) == static_cast<ssize_t>(size)) {
        uint32_t kinds = 0;
        ReadPlugInExports("/proc/self/fd/" + std::to_string(fd), kinds);
    }
    close(fd);
    return 0;
}
