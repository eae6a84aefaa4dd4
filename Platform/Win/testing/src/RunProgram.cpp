/*
 * Forks a child whose output and errors share one pipe, and reads that to its end before waiting,
 * so that long output cannot fill the pipe and block the program.
 */
#include "WinTesting/RunProgram.h"

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

namespace wintest {

ProgramRun RunProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& environment) {
    ProgramRun run;
    int fds[2];
    if (arguments.empty() || ::pipe(fds) != 0) return run;
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(fds[1], 1);
        ::dup2(fds[1], 2);
        ::close(fds[0]);
        // putenv keeps the pointer, not a copy; the caller's strings outlive the execv that
        // follows.
        for (const std::string& e : environment) ::putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> argv;
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        // execv finds the end of the arguments by this null.
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) run.output.append(buffer, size_t(n));
    ::close(fds[0]);
    int status = 0;
    // A program that could not be started gives 127, one ended by a signal leaves -1.
    if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    return run;
}

}  // namespace wintest
