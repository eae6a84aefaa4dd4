// What the catalog benchmarks share: a scratch folder with its own settings and state,
// and dropping a folder's files from the page cache for cold measurements.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Catalog/tables/CatalogStrings.h"
#include "Foundation/ResourceModule.h"

namespace benchutil {

// A new folder under the temporary folder, named from `stem`, whose settings and state
// the benchmark's catalogs use; the catalog strings are loaded.
inline std::filesystem::path ScratchFolder(const char* stem) {
    static ResourceModule strings = [] {
        ResourceModule m;
        AddCatalogStrings(m);
        return m;
    }();
    SetDefaultResourceModule(&strings);
    std::string t = (std::filesystem::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
    std::filesystem::path dir = ::mkdtemp(t.data());
    ::setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
    ::setenv("LUMVUE_REGISTRY_DIR", (dir / "reg").c_str(), 1);
    return dir;
}

// Writes out and drops the pages of every file below the folder (no root needed).
inline void DropPages(const std::filesystem::path& folder) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        int fd = ::open(entry.path().c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        ::fdatasync(fd);
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
    }
}

// The bytes of every file below the folder.
inline uintmax_t FolderBytes(const std::filesystem::path& folder) {
    uintmax_t total = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) total += entry.file_size();
    return total;
}

}  // namespace benchutil
