// A FAT or exFAT image made by the test and mounted through FUSE (fusefat, exfat-fuse), the file
// systems of memory cards that lack hard links, RENAME_NOREPLACE, unnamed files and modes. It is
// mounted in a child process's own mount namespace, so that no other program sees it.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace wintest {

enum class FuseFileSystem { Fat, ExFat };

// The name of the file system and its FUSE program, for messages.
const char* FuseName(FuseFileSystem kind);

// Runs `work` in a child process on the root of a fresh image of `kind`: its answer, empty when
// every check passed, else what failed. When the image cannot be had here (no /dev/fuse, not
// root, the tools not installed, no loop device), `skipped` says why and the answer is empty.
std::string OnFuseImage(FuseFileSystem kind, const std::function<std::string(const std::filesystem::path& root)>& work,
                        std::string& skipped);

}  // namespace wintest
