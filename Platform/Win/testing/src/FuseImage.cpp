/*
 * Checks for FUSE and root, then forks a child that enters its own mount namespace, makes and
 * mounts the image, runs the work and unmounts. The child answers through a pipe with one letter
 * for the outcome and the text after it. The parent reads that to its end, reaps the child,
 * removes the scratch folder and turns the answer into the returned failure or the skip reason.
 */
#include "WinTesting/FuseImage.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace wintest {
namespace fs = std::filesystem;

namespace {

// The child's answer starts with one of these.
constexpr char kPassed = 'P', kFailed = 'F', kSkipped = 'S';

// The shell answers 127 for a command it cannot find, so a tool that is not installed counts as a
// failure like any other.
bool Runs(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// Keeps spaces and shell characters in a path literal; the path itself must hold no single quote.
std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// In the child: the image made and mounted at `root`, else why not (prefixed kSkipped).
std::string Mount(FuseFileSystem kind, const fs::path& image, const fs::path& root) {
    const bool fat = kind == FuseFileSystem::Fat;
    // Sets the size without writing data, so the image takes up little disk space at first.
    if (!Runs("truncate -s 32M " + Quoted(image))) return std::string(1, kSkipped) + "truncate failed";
    if (!Runs(std::string(fat ? "mkfs.vfat " : "mkfs.exfat ") + Quoted(image)))
        return std::string(1, kSkipped) + (fat ? "mkfs.vfat (dosfstools)" : "mkfs.exfat (exfatprogs)") + " is missing";
    // exfat-fuse wants a block device (as root it mounts as fuseblk): a loop device that goes with
    // the mount. fusefat reads the image itself.
    const std::string mount = fat ? "fusefat -o rw+ " + Quoted(image) + " " + Quoted(root)
                                  : "mount -t exfat-fuse -o loop " + Quoted(image) + " " + Quoted(root);
    if (!Runs(mount))
        return std::string(1, kSkipped) + (fat ? "fusefat could not mount the image (package fusefat)"
                                               : "exfat-fuse could not mount the image on a loop device "
                                                 "(package exfat-fuse)");
    // Empty means mounted: OnFuseImage runs the work only then.
    return {};
}

}  // namespace

const char* FuseName(FuseFileSystem kind) {
    return kind == FuseFileSystem::Fat ? "FAT (fusefat)" : "exFAT (exfat-fuse)";
}

std::string OnFuseImage(FuseFileSystem kind, const std::function<std::string(const fs::path& root)>& work,
                        std::string& skipped) {
    skipped.clear();
    // Opened only to learn whether it can be; the FUSE programs open it themselves.
    const int fuse = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
    if (fuse < 0) {
        skipped = "FUSE is absent here (/dev/fuse cannot be opened)";
        return {};
    }
    ::close(fuse);
    if (::geteuid() != 0) {
        skipped = "a mount namespace of the test's own needs root";
        return {};
    }
    std::string folder = (fs::temp_directory_path() / "lumvue-fuse-XXXXXX").string();
    if (!::mkdtemp(folder.data())) {
        skipped = "no scratch folder";
        return {};
    }
    // Both lie in the scratch folder, so removing that one folder clears up everything. The mount
    // on `root` shows only in the child's namespace.
    const fs::path image = fs::path(folder) / "card.img", root = fs::path(folder) / "card";
    fs::create_directory(root);
    int answer[2];
    if (::pipe(answer) != 0) {
        skipped = "no pipe";
        return {};
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(answer[0]);
        std::string said;
        // A new namespace starts with the propagation settings of the old one. Where those are
        // shared, the mount would also appear outside, so everything from / down is made private
        // first.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            said = std::string(1, kSkipped) + "no mount namespace of its own";
        } else if (said = Mount(kind, image, root); said.empty()) {
            const std::string failed = work(root);
            // A pass sends just "P"; work that answers "no space" sends "Fno space".
            said = std::string(1, failed.empty() ? kPassed : kFailed) + failed;
            // The FUSE program ends with its mount, and the loop device with it.
            if (::umount2(root.c_str(), 0) != 0) ::umount2(root.c_str(), MNT_DETACH);
        }
        (void)!::write(answer[1], said.data(), said.size());
        ::_exit(0);
    }
    ::close(answer[1]);
    // The read ends once no process holds the write end, which is why the parent closed its own
    // copy first. Reading before the wait keeps a child with a long answer from blocking on a full
    // pipe.
    std::string said;
    char buffer[4096];
    for (ssize_t n; (n = ::read(answer[0], buffer, sizeof buffer)) > 0;) said.append(buffer, size_t(n));
    ::close(answer[0]);
    int status = 0;
    if (child > 0) ::waitpid(child, &status, 0);
    std::error_code ec;
    fs::remove_all(folder, ec);
    // A fork that failed or work that crashed ends up here and counts as a failure, not as a skip.
    if (said.empty()) return "the child process ended without an answer";
    // After "S" the reason goes to `skipped` and the answer is empty; after "P" both are empty.
    if (said[0] == kSkipped) skipped = said.substr(1);
    return said[0] == kFailed ? said.substr(1) : std::string();
}

}  // namespace wintest
