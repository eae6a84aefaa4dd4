// What the engine's and the output writer's tests share: scratch folders, the outside tools'
// answers and folder listings.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ProfileSetFixture.h"
#include "Win/TextCodec.h"

namespace enginetest {

inline std::wstring W(const std::filesystem::path& path) { return win::Utf8ToWide(path.string()); }

// What the command printed, without its last line feed.
inline std::string Shell(const std::string& command) {
    std::string output;
    profiletest::RunTool(command, output);
    while (!output.empty() && (output.back() == '\n' || output.back() == ' ')) output.pop_back();
    return output;
}

// The decoded pixels as ImageMagick sees them.
inline std::string Pixels(const std::filesystem::path& path) {
    return Shell("convert " + profiletest::Quote(path) + " rgb:- | md5sum");
}

// The names in a folder, sorted; none for a folder that is not there.
inline std::vector<std::string> Names(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A scratch folder of its own, removed with everything in it (also what a test made read-only).
class Folder {
public:
    explicit Folder(const std::string& name) {
        std::string pattern = (std::filesystem::temp_directory_path() / ("lumvue-" + name + "-XXXXXX")).string();
        path = ::mkdtemp(pattern.data());
    }
    ~Folder() {
        std::error_code error;
        std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, error);
        std::filesystem::remove_all(path, error);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    std::filesystem::path path;
};

}  // namespace enginetest
