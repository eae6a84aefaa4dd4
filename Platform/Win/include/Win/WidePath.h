// Wide paths and the file system's own: std::filesystem converts wide text through the C locale,
// which throws on any non-ASCII name, so these conversions go through UTF-8.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "Win/TextCodec.h"

namespace win {

inline std::filesystem::path PathOfWide(std::wstring_view path) { return std::filesystem::path(WideToUtf8(path)); }
inline std::wstring WideOfPath(const std::filesystem::path& path) { return Utf8ToWide(path.string()); }

}  // namespace win
