#include "WinTesting/NoHome.h"

#include <cstdlib>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace wintest {

int RunWithoutHome(const std::function<int()>& work, bool& unknownUser) {
    // A user id the password database does not list.
    uid_t stranger = 0;
    for (uid_t id = 47000; id < 48000 && !stranger; ++id)
        if (!::getpwuid(id)) stranger = id;
    unknownUser = ::geteuid() == 0 && stranger != 0;
    const pid_t child = ::fork();
    if (child == 0) {
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
            ::unsetenv(name);
        if (unknownUser && (::setgid(stranger) != 0 || ::setuid(stranger) != 0)) ::_exit(255);
        ::_exit(work() & 0xFF);
    }
    if (child < 0) return -1;
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

}  // namespace wintest
