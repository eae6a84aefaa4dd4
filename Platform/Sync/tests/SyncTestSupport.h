// Small folder trees for the synchronisation tests: files with chosen contents, modes and times,
// and the programs that check the results run without a shell.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

struct ProgramRun {
    int exitCode = -1;
    std::string output;  // standard output and error together
};

// Runs `arguments[0]` with the rest as its arguments; `environment` entries ("NAME=value") are
// added to ours.
inline ProgramRun RunProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {}) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipeFds[1], 1);
        ::dup2(pipeFds[1], 2);
        ::close(pipeFds[0]);
        for (const std::string& e : environment) ::putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> argv;
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    ProgramRun run;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) run.output.append(buffer, size_t(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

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
