// Replacing a file only when its new contents are complete: the contents go to a
// temporary file in the same folder, which is made durable and then renamed over
// the target. On any failure the target is left as it was.
#pragma once

#include <filesystem>
#include <functional>
#include <string_view>
#include <sys/types.h>
#include <system_error>

// `fill` writes the contents to the open descriptor and returns false (errno
// set) on failure. `mode` gives the new file's permission bits.
bool ReplaceFileWith(const std::filesystem::path& target, mode_t mode, const std::function<bool(int fd)>& fill,
                     std::error_code& error);

bool WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes, std::error_code& error);

// Writes every byte, retrying short writes; false with errno set (EIO when the
// device takes nothing).
bool WriteAllBytes(int fd, const void* data, size_t size);
