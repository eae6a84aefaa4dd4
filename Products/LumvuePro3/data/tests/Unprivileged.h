// Runs a check in a child process as the unprivileged user "nobody" (tests run as root in CI,
// and root passes every permission test). `beforeDrop` runs first with the caller's rights
// (a mount, say); its non-zero answer ends the child with that code.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>

inline constexpr uid_t kNobody = 65534;

// The child's exit code; 10 when the rights could not be dropped, 11 when the check threw, -1
// when it did not exit.
inline int RunAsNobody(const std::function<int()>& check, const std::function<int()>& beforeDrop = {}) {
    const pid_t child = fork();
    if (child == 0) {
        // Nothing may leave the child but its exit code: the test runner must not go on in it.
        try {
            if (beforeDrop)
                if (const int code = beforeDrop()) _exit(code);
            if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(10);
            _exit(check());
        } catch (...) {
            _exit(11);
        }
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
