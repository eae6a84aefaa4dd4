// Probes for the tests of code that replaces files: what a save makes durable, and what a crash
// in the middle of it leaves behind. Both run the work in a child process (fork), so nothing of
// it reaches the test program itself.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <sys/types.h>
#include <vector>

namespace wintest {

// One fsync or fdatasync the work made.
struct SyncCall {
    bool folder = false;  // on a folder (else on a regular file)
    ino_t synced = 0;     // the inode synced
    ino_t targetNow = 0;  // the inode the target path named at that moment (0: none)
};

struct SyncProbe {
    bool ran = false;  // false when the probe cannot run here (no seccomp, another architecture)
    int result = -1;   // what the work returned
    std::vector<SyncCall> calls;
    ino_t targetAfter = 0;  // the inode the target names after the work
    ino_t folder = 0;       // the target's folder

    // The new file was synced while the old target still stood, and the folder after the new file
    // had taken the target's name: a crash at any point leaves the old or the new file.
    bool DurablyReplaced() const;
};

// Runs `work` in a child process in which every fsync and fdatasync is trapped and recorded with
// the state of `target` at that moment. The call then answers 0, or fails with `failWith` (an errno
// value) when that is not 0, so that a test can see how a writer treats a sync that fails.
SyncProbe ProbeSyncs(const std::filesystem::path& target, const std::function<int()>& work, int failWith = 0);

// Starts `work` in a child process and kills it (SIGKILL) after `delay`. True when the work had
// finished by then.
bool KillDuring(const std::function<void()>& work, std::chrono::microseconds delay);

// Random kill points over [0, 1.25 * span): `count` of them, the same on every run.
std::vector<std::chrono::microseconds> KillPoints(std::chrono::microseconds span, int count);

// The names in a folder, for checking that nothing was left beside a file.
std::vector<std::string> FolderEntries(const std::filesystem::path& folder);

}  // namespace wintest
