// What the catalog's fuzz targets over whole files share: a failed property ends the run as a
// crash (libFuzzer keeps the input), and one in-memory file stands for a file on disc.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/mman.h>

inline void FuzzCheck(const char* target, bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "%s: %s\n", target, what);
    std::abort();
}

// The path of one in-memory file for the whole run, opened by path like a file on disc; its
// descriptor is the number after "/proc/self/fd/".
inline const std::string& MemoryFilePath(const char* target) {
    static const std::string path = [target] {
        const int fd = ::memfd_create(target, MFD_CLOEXEC);
        FuzzCheck(target, fd >= 0, "memfd_create");
        return "/proc/self/fd/" + std::to_string(fd);
    }();
    return path;
}
