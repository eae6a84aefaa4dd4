#pragma once

#include <string>

struct zip_error;
struct zip_source;

namespace amzip {

// The archive file as a libzip source for changing it. libzip reads the old archive through a
// descriptor opened here, and writes the new one through the atomic writer (Win/AtomicFile.h)
// instead of its own temporary file: the new archive is synced, renamed over the old one only
// when complete, and the folder synced, with the permissions of the file it replaces. Null on
// failure, with `error` set.
zip_source* NewArchiveFileSource(const std::string& path, zip_error* error);

}  // namespace amzip
