/*
 * Runs the work in a forked child and reads the outcome in the parent. For the sync probe, a
 * seccomp filter turns each fsync and fdatasync of the child into a SIGSYS, whose handler notes a
 * SyncCall in memory shared with the parent. Once the child has ended, ProbeSyncs copies these
 * notes into a SyncProbe, and DurablyReplaced judges them by inode numbers and order. The kill
 * probe shares nothing with its child and goes by the exit status alone.
 */
#include "WinTesting/FileProbes.h"

#include <algorithm>
#include <csignal>
#include <cstddef>
#include <cerrno>
#include <cstring>
#include <new>
#include <poll.h>
#include <random>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#if defined(__x86_64__)
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <ucontext.h>
#define LUMVUE_SYNC_PROBE 1
#endif

namespace wintest {
namespace {

constexpr int kMaxCalls = 256;

// Shared between the child that records and the parent that reads.
struct Record {
    // Set after `result`, as the child's last step: it stays 0 when the trap could not be set or
    // the work died, and the parent then leaves `ran` false.
    int done;
    int result;
    int count;
    SyncCall calls[kMaxCalls];
};

Record* g_record = nullptr;   // the child's view
char g_target[4096];          // the target path, for the handler
int g_failWith = 0;

// lstat does not follow a symlink, so a link at the target counts as itself and its replacement by
// a file shows as a new inode.
ino_t InodeOf(const char* path) {
    struct stat st {};
    return ::lstat(path, &st) == 0 ? st.st_ino : 0;
}

#ifdef LUMVUE_SYNC_PROBE
// Runs in place of the trapped system call: only async-signal-safe calls here.
void OnSync(int, siginfo_t*, void* context) {
    auto* uc = static_cast<ucontext_t*>(context);
    // The first argument of an x86-64 system call, here the descriptor to sync, is in RDI.
    const int fd = int(uc->uc_mcontext.gregs[REG_RDI]);
    struct stat st {};
    // A call past the 256th, or on a bad descriptor, goes unrecorded but is still answered below.
    if (g_record->count < kMaxCalls && ::fstat(fd, &st) == 0) {
        SyncCall& call = g_record->calls[g_record->count++];
        call.folder = S_ISDIR(st.st_mode);
        call.synced = st.st_ino;
        call.targetNow = InodeOf(g_target);
    }
    // RAX holds what the trapped call returns, an errno negated as the kernel does it: with EIO
    // (5) it is -5, which libc turns into -1 and errno. The real sync is not made.
    uc->uc_mcontext.gregs[REG_RAX] = g_failWith ? -g_failWith : 0;
}

bool TrapSyncs() {
    // The two numbers of a jump say how many instructions to skip on a match and on a mismatch:
    // fsync skips 2 and fdatasync 1, both landing on the trap. System call numbers differ between
    // architectures, so the architecture is compared first.
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_fsync, 2, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_fdatasync, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRAP),
    };
    sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    struct sigaction action {};
    action.sa_sigaction = OnSync;
    action.sa_flags = SA_SIGINFO;
    // The handler must stand before the filter, since an unhandled SIGSYS ends the process.
    // Without privileges, the kernel takes a filter only after PR_SET_NO_NEW_PRIVS.
    return ::sigaction(SIGSYS, &action, nullptr) == 0 && ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}
#else
bool TrapSyncs() { return false; }
#endif

}  // namespace

bool SyncProbe::DurablyReplaced() const {
    if (!ran || targetAfter == 0) return false;
    // With old inode 10, new inode 11 and folder 5, the calls {synced 11, target 10} and then
    // {synced 5, target 11} pass; the folder synced before the rename does not. Without an old
    // file, targetNow is 0 and passes here too.
    auto fileSynced = std::find_if(calls.begin(), calls.end(), [&](const SyncCall& c) {
        return !c.folder && c.synced == targetAfter && c.targetNow != targetAfter;
    });
    return fileSynced != calls.end() && std::any_of(fileSynced, calls.end(), [&](const SyncCall& c) {
               return c.folder && c.synced == folder && c.targetNow == targetAfter;
           });
}

SyncProbe ProbeSyncs(const std::filesystem::path& target, const std::function<int()>& work, int failWith) {
    SyncProbe probe;
    void* shared = ::mmap(nullptr, sizeof(Record), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) return probe;
    // Mapped shared and filled before the fork, so that the child's writes reach the parent.
    auto* record = new (shared) Record{};
    // Made absolute so that a bare file name, too, has a parent folder to look up below.
    const std::string path = std::filesystem::absolute(target).string();
    const pid_t child = ::fork();
    if (child == 0) {
        g_record = record;
        g_failWith = failWith;
        // Copies at most 4095 bytes; the last byte of the zeroed static array stays 0 and ends the
        // string.
        std::strncpy(g_target, path.c_str(), sizeof g_target - 1);
        if (!TrapSyncs()) ::_exit(2);
        record->result = work();
        record->done = 1;
        ::_exit(0);
    }
    int status = 0;
    if (child > 0) ::waitpid(child, &status, 0);
    if (child > 0 && record->done) {
        probe.ran = true;
        probe.result = record->result;
        probe.calls.assign(record->calls, record->calls + record->count);
        probe.targetAfter = InodeOf(path.c_str());
        probe.folder = InodeOf(std::filesystem::path(path).parent_path().c_str());
    }
    ::munmap(shared, sizeof(Record));
    return probe;
}

bool KillDuring(const std::function<void()>& work, std::chrono::microseconds delay) {
    const pid_t child = ::fork();
    if (child == 0) {
        work();
        ::_exit(0);
    }
    if (child < 0) return false;
    // Wait for the delay or the child's end, whichever comes first.
    const int handle = int(::syscall(SYS_pidfd_open, child, 0));
    // A pidfd becomes readable when its process ends, so short work is not waited on for the whole
    // delay.
    if (handle >= 0) {
        pollfd ended{handle, POLLIN, 0};
        // 1500000 us become 1 s and 500000000 ns.
        const timespec timeout{time_t(delay.count() / 1000000), long(delay.count() % 1000000) * 1000};
        while (::ppoll(&ended, 1, &timeout, nullptr) < 0 && errno == EINTR) {
        }
        ::close(handle);
    } else {
        std::this_thread::sleep_for(delay);
    }
    ::kill(child, SIGKILL);
    // Until this wait an ended child keeps its process id and exit status, so the kill above can
    // neither hit another process nor make finished work look killed.
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::vector<std::chrono::microseconds> KillPoints(std::chrono::microseconds span, int count) {
    std::mt19937 random(20261218);
    // Delays beyond the span let some runs finish: 1000 us give an upper bound of 1250. The bound
    // is at least 1, even for an empty span.
    std::uniform_int_distribution<long long> within(0, std::max<long long>(1, span.count() * 5 / 4));
    std::vector<std::chrono::microseconds> points;
    for (int i = 0; i < count; ++i) points.emplace_back(within(random));
    return points;
}

std::vector<std::string> FolderEntries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    // A folder that cannot be opened gives an empty list, not an exception. The names are sorted
    // because a folder lists them in no set order.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace wintest
