// Folders and files of the source and build trees, found when a test, benchmark or fuzz program
// runs rather than compiled into it. The build hands such programs their paths as definitions
// (LUMVUE_TEST_DATA and the like); cmake/Lumvue.cmake turns each one that lies in either tree
// into a call of SourcePath or BuildPath and includes this header before the target's sources.
// So no object holds the absolute path of the clone it was built in, and a clone in another
// folder (CI's) is served the compiler cache's objects of this one.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace lumvue_tree {

// The build tree: the nearest folder above the running program that holds CMakeCache.txt.
inline const std::string& BuildRoot() {
    static const std::string root = [] {
        std::error_code error;
        const std::filesystem::path program = std::filesystem::canonical("/proc/self/exe", error);
        for (std::filesystem::path at = program.parent_path(); !error && !at.empty(); at = at.parent_path()) {
            if (std::filesystem::exists(at / "CMakeCache.txt")) return at.string();
            if (at == at.root_path()) break;
        }
        std::fprintf(stderr, "%s is not in a build tree: no CMakeCache.txt above it\n", program.c_str());
        std::abort();
    }();
    return root;
}

// The source tree the build tree was configured from.
inline const std::string& SourceRoot() {
    static const std::string root = [] {
        std::ifstream cache(BuildRoot() + "/CMakeCache.txt");
        constexpr std::string_view key = "CMAKE_HOME_DIRECTORY:INTERNAL=";
        for (std::string line; std::getline(cache, line);)
            if (line.starts_with(key)) return line.substr(key.size());
        std::fprintf(stderr, "%s/CMakeCache.txt names no source tree\n", BuildRoot().c_str());
        std::abort();
    }();
    return root;
}

inline std::string InTree(const std::string& root, std::string_view relative) {
    return relative.empty() ? root : root + "/" + std::string(relative);
}

inline std::string SourcePath(std::string_view relative) { return InTree(SourceRoot(), relative); }
inline std::string BuildPath(std::string_view relative) { return InTree(BuildRoot(), relative); }

}  // namespace lumvue_tree
