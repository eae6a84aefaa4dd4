/*
 * Starts a program in a session of its own and leaves it running, returning 0 or the error number
 * from posix_spawn.
 */
#include "Shell/StartProgram.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>

#include "Win/TextCodec.h"

extern char** environ;

namespace shell {

int StartDetachedProgram(const std::filesystem::path& program, const std::vector<std::wstring>& arguments,
                         const std::filesystem::path& folder) {
    std::vector<std::string> args{program.string()};
    for (const std::wstring& a : arguments) args.push_back(win::WideToUtf8(a));
    std::vector<char*> argv;
    // The pointers are taken only once args is complete, because a growing vector moves its
    // strings and would leave them dangling.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t pid = -1;
    const int error = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error == 0)
        std::thread([pid] {
            // Collects the exit status so that the ended child does not stay a zombie; an
            // interrupting signal only restarts the wait.
            while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {}
        }).detach();
    return error;
}

}  // namespace shell
