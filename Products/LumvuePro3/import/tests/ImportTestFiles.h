// The files a test's copy or import left below a folder.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace importtest {

// The regular files below `folder`, by their path relative to it, sorted; none when it is missing.
inline std::vector<std::string> Files(const std::filesystem::path& folder) {
    std::vector<std::string> out;
    if (!std::filesystem::exists(folder)) return out;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) out.push_back(std::filesystem::relative(entry.path(), folder).string());
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace importtest
