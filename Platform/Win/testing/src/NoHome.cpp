/*
 * Forks a child that sheds the home variables and, under root, its user id before the work runs;
 * the answer returns as the exit status. RunProgramWithoutHome passes it work that replaces the
 * child with the program.
 */
#include "WinTesting/NoHome.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>

#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace wintest {

int RunWithoutHome(const std::function<int()>& work, bool& unknownUser) {
    // A user id the password database does not list.
    uid_t stranger = 0;
    // 0 means that none of the ids was free; the user then stays as it is.
    for (uid_t id = 47000; id < 48000 && !stranger; ++id)
        if (!::getpwuid(id)) stranger = id;
    unknownUser = ::geteuid() == 0 && stranger != 0;
    const pid_t child = ::fork();
    if (child == 0) {
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
            ::unsetenv(name);
        // The group goes first: after setuid the process may no longer change it.
        if (unknownUser && (::setgid(stranger) != 0 || ::setuid(stranger) != 0)) ::_exit(255);
        ::_exit(work() & 0xFF);
    }
    if (child < 0) return -1;
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

int RunProgramWithoutHome(const std::string& program, const std::string& log, bool& unknownUser) {
    const int made = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    // The umask cuts the mode given to open, 0666 to 0644 under 022, so it is set again here.
    if (made < 0 || ::fchmod(made, 0666) != 0) return -1;
    ::close(made);
    return RunWithoutHome(
        [&] {
            ::unsetenv("LUMVUE_REGISTRY_DIR");
            // Opened anew under the child's changed user id, which needs the mode set above.
            const int fd = ::open(log.c_str(), O_WRONLY | O_APPEND);
            if (fd < 0 || ::dup2(fd, 2) != 2) return 126;
            char* const argv[] = {const_cast<char*>(program.c_str()), nullptr};
            ::execv(program.c_str(), argv);
            // Reached only when execv failed.
            return 127;
        },
        unknownUser);
}

}  // namespace wintest
