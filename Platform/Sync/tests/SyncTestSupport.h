// Small folder trees for the synchronisation tests: files with chosen contents, modes and times,
// and the programs that check the results, run without a shell.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "WinTesting/RunProgram.h"

namespace synctest {

namespace fs = std::filesystem;

inline std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A file with `bytes`, its modification time `seconds` after the epoch.
inline void Write(const fs::path& p, const std::string& bytes, time_t seconds = 1600000000, mode_t mode = 0644) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
    ::chmod(p.c_str(), mode);
    const struct timespec times[2] = {{seconds, 0}, {seconds, 500}};
    ::utimensat(AT_FDCWD, p.c_str(), times, 0);
}

using wintest::ProgramRun;
using wintest::RunProgram;

// A scratch folder in the build tree, removed at the end.
struct Scratch {
    Scratch() {
        std::string t = (fs::current_path() / "sync-test-XXXXXX").string();
        if (::mkdtemp(t.data())) root = t;
    }
    ~Scratch() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    fs::path root;
};

}  // namespace synctest
