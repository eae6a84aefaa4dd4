#include "Win/AtomicFile.h"

#include "Win/FileFaults.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <stdio.h>
#include <string>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace fs = std::filesystem;

namespace {

constexpr size_t kMaxBaseInTempName = 200;  // leaves room for the suffix within a 255-byte name

std::error_code FromErrno(int code) { return std::error_code(code ? code : EIO, std::generic_category()); }

fs::path FolderOf(const fs::path& target) {
    return target.parent_path().empty() ? fs::path(".") : target.parent_path();
}

// What a temporary file's name says of its writer, between the target's name and the random part.
constexpr std::string_view kWriterMark = ".lumvue-";
constexpr size_t kRandomLetters = 6;

// The machine's name and this process's pid namespace, hashed (FNV-1a) to 8 hex digits: a folder
// that several machines or containers share holds temporary files whose writers' pids mean nothing
// here. The first namespace keeps its number across reboots.
std::string HostTag() {
    char host[256] = {}, space[64] = {};
    ::gethostname(host, sizeof host - 1);
    (void)!::readlink("/proc/self/ns/pid", space, sizeof space - 1);
    uint32_t hash = 2166136261u;
    for (const std::string_view part : {std::string_view(host), std::string_view("/"), std::string_view(space)})
        for (const char c : part) hash = (hash ^ uint8_t(c)) * 16777619u;
    char tag[9];
    std::snprintf(tag, sizeof tag, "%08x", hash);
    return tag;
}

// ".<name>.lumvue-<pid>-<host>.XXXXXX" with a random suffix, beside the target: the writer's pid
// and machine tell a later writer whether the file is a killed writer's leftover.
fs::path TempNameBeside(const fs::path& target) {
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char random[kRandomLetters] = {};
    if (::getrandom(random, sizeof random, 0) != ssize_t(sizeof random)) {
        // Without the entropy pool, the process, the clock and a count still make clashes rare;
        // O_EXCL and the retries take care of the rest.
        static std::atomic<uint64_t> count{0};
        const uint64_t mix = (uint64_t(::getpid()) ^ uint64_t(clock()) ^ count++ << 20) * 0x9E3779B97F4A7C15ull;
        for (size_t i = 0; i < sizeof random; ++i) random[i] ^= uint8_t(mix >> (8 * i));
    }
    std::string name = "." + target.filename().string().substr(0, kMaxBaseInTempName) + std::string(kWriterMark) +
                       std::to_string(::getpid()) + "-" + HostTag() + ".";
    for (unsigned char r : random) name += kLetters[r % (sizeof kLetters - 1)];
    return FolderOf(target) / name;
}

// The writer's pid in a temporary file's name that TempNameBeside made where the HostTag is
// `host`; 0 for any other name.
pid_t WriterOfTemporary(std::string_view name, std::string_view host) {
    if (name.size() < 1 + kWriterMark.size() + 1 + host.size() + 1 + kRandomLetters || name[0] != '.') return 0;
    name.remove_suffix(kRandomLetters);
    if (!name.ends_with(".")) return 0;
    name.remove_suffix(1);
    if (!name.ends_with(host) || name[name.size() - host.size() - 1] != '-') return 0;
    name.remove_suffix(host.size() + 1);
    const size_t mark = name.rfind(kWriterMark);
    if (mark == std::string_view::npos || mark == 0) return 0;
    const std::string_view digits = name.substr(mark + kWriterMark.size());
    if (digits.empty() || digits.size() > 9) return 0;
    pid_t pid = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return 0;
        pid = pid * 10 + (c - '0');
    }
    return pid;
}

// Removes what writers killed before their rename left in `folder`: temporary files of ours (this
// user's, named under this HostTag) whose writer no longer runs. A folder is looked through at most
// once a minute, so that a run of saves into it costs one listing.
void RemoveStaleTemporaries(const fs::path& folder) {
    static constexpr auto kAgain = std::chrono::minutes(1);
    static std::mutex lock;
    static std::unordered_map<std::string, std::chrono::steady_clock::time_point> lookedThrough;
    const auto now = std::chrono::steady_clock::now();
    {
        std::lock_guard hold(lock);
        const auto [at, first] = lookedThrough.try_emplace(folder.native(), now);
        if (!first) {
            if (now - at->second < kAgain) return;
            at->second = now;
        }
        if (lookedThrough.size() > 1024)
            std::erase_if(lookedThrough, [&](const auto& e) { return now - e.second >= kAgain; });
    }
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    const std::string host = HostTag();
    const pid_t self = ::getpid();
    while (const dirent* e = ::readdir(dir)) {
        const pid_t writer = WriterOfTemporary(e->d_name, host);
        if (writer <= 0 || writer == self || ::kill(writer, 0) == 0 || errno != ESRCH) continue;
        struct stat st {};
        if (::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            st.st_uid == ::geteuid())
            ::unlinkat(::dirfd(dir), e->d_name, 0);
    }
    ::closedir(dir);
}

// Gives a new file its bits. A file system without modes (FAT, exFAT through FUSE) lacks the
// call or refuses it for the file just made by us; its files have no bits to keep.
int SetMode(int fd, mode_t mode) {
    if (!win::FileCallRefused(win::OptionalFileCall::Chmod) && ::fchmod(fd, mode) == 0) return 0;
    return errno == ENOSYS || errno == EPERM || errno == EOPNOTSUPP ? 0 : errno;
}

// The bits of the regular file the target names now; false for a new file (or a link, which is
// replaced by an ordinary file).
bool ModeOfReplaced(const fs::path& target, mode_t& mode) {
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    mode = st.st_mode & 07777;
    return true;
}

}  // namespace

int NamedDescriptor(const fs::path& target) {
    static constexpr std::string_view kPrefix = "/proc/self/fd/";
    const std::string_view text = target.native();
    if (!text.starts_with(kPrefix) || text.size() == kPrefix.size() || text.size() > kPrefix.size() + 9) return -1;
    int fd = 0;
    for (const char c : text.substr(kPrefix.size())) {
        if (c < '0' || c > '9') return -1;
        fd = fd * 10 + (c - '0');
    }
    return fd;
}

bool WriteAllBytes(int fd, const void* data, size_t size) {
    if (win::FileFault(win::FileCall::Write)) return false;
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        p += n;
        size -= size_t(n);
    }
    return true;
}

bool AtomicFile::Open(const fs::path& target, std::error_code& error) {
    mode_t mode = 0;
    return Create(target, ModeOfReplaced(target, mode) ? std::optional<mode_t>(mode) : std::nullopt, error);
}

bool AtomicFile::Open(const fs::path& target, mode_t mode, std::error_code& error) {
    return Create(target, mode & 07777, error);
}

bool AtomicFile::OpenUnnamed(const fs::path& target, mode_t mode, std::error_code& error) {
    // Linking an unnamed file takes its /proc name (AT_EMPTY_PATH would need a privilege).
    static const bool procFds = ::access("/proc/self/fd", X_OK) == 0;
    Discard();
    error.clear();
    if (procFds && !target.filename().empty() && NamedDescriptor(target) < 0) {
        RemoveStaleTemporaries(FolderOf(target));
        if (win::FileFault(win::FileCall::Open)) {
            error = FromErrno(errno);
            return false;
        }
        const int fd = win::FileCallRefused(win::OptionalFileCall::UnnamedFile)
                           ? -1
                           : ::open(FolderOf(target).c_str(), O_RDWR | O_TMPFILE | O_CLOEXEC, 0600);
        if (fd >= 0) {
            if (const int err = SetMode(fd, mode & 07777)) {
                error = FromErrno(err);
                ::close(fd);
                return false;
            }
            fd_ = fd;
            unnamed_ = true;
            target_ = target;
            return true;
        }
        // File systems without unnamed files answer one of these; anything else is a failure.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            error = FromErrno(errno);
            return false;
        }
    }
    return Create(target, mode & 07777, error);
}

namespace {

// The batch living on this thread, innermost.
thread_local FolderSyncBatch* t_folderSyncs = nullptr;

void SyncFolderOf(const fs::path& target) {
    const fs::path folder = FolderOf(target);
    if (!FolderSyncBatch::Defer(folder)) SyncFolder(folder);
}

}  // namespace

FolderSyncBatch::FolderSyncBatch() : outer_(t_folderSyncs) { t_folderSyncs = this; }

FolderSyncBatch::~FolderSyncBatch() {
    Flush();
    t_folderSyncs = outer_;
}

void FolderSyncBatch::Flush() {
    if (waiting_.empty()) return;
    SyncFolder(waiting_);
    waiting_.clear();
}

bool FolderSyncBatch::Defer(const fs::path& folder) {
    FolderSyncBatch* batch = t_folderSyncs;
    if (!batch) return false;
    if (batch->waiting_ != folder) batch->Flush();
    batch->waiting_ = folder;
    return true;
}

// Gives the unnamed file a name: the target's, by a link that never replaces; or, to replace
// the target, a temporary one beside it that the commit then renames like any other.
int AtomicFile::LinkUnnamed(bool replace) {
    // The descriptor itself where the process may link one (a privilege), else its /proc name.
    static std::atomic<bool> byDescriptor{true};
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    const auto link = [&](const fs::path& name) {
        const bool tried = byDescriptor.load(std::memory_order_relaxed);
        if (tried) {
            if (::linkat(fd_, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
            if (errno != ENOENT && errno != EPERM) return errno;
        }
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) != 0) return errno;
        if (tried) byDescriptor.store(false, std::memory_order_relaxed);  // the privilege is missing
        return 0;
    };
    if (!replace) return link(target_);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path temp = TempNameBeside(target_);
        const int err = link(temp);
        if (err == 0) {
            temp_ = temp;
            unnamed_ = false;
            return 0;
        }
        if (err != EEXIST) return err;
    }
    return EEXIST;
}

std::string AtomicFile::DescriptorPath() const {
    return fd_ < 0 ? std::string() : "/proc/self/fd/" + std::to_string(fd_);
}

// Another writer's temporary file, reached through its descriptor: emptied and written in place.
bool AtomicFile::OpenInPlace(int descriptor, std::error_code& error) {
    const int fd = win::FileFault(win::FileCall::Open) ? -1 : ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) {
        error = FromErrno(errno);
        return false;
    }
    struct stat st {};
    const int flags = ::fcntl(fd, F_GETFL);
    int failure = 0;
    if (::fstat(fd, &st) != 0) failure = errno;
    else if (!S_ISREG(st.st_mode) || flags < 0 || (flags & O_ACCMODE) == O_RDONLY) failure = EBADF;
    else if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0) failure = errno;
    if (failure) {
        ::close(fd);
        error = FromErrno(failure);
        return false;
    }
    fd_ = fd;
    inPlace_ = true;
    return true;
}

bool AtomicFile::Create(const fs::path& target, std::optional<mode_t> mode, std::error_code& error) {
    Discard();
    error.clear();
    if (const int descriptor = NamedDescriptor(target); descriptor >= 0) {
        target_ = target;
        return OpenInPlace(descriptor, error);
    }
    if (target.filename().empty()) {
        error = FromErrno(EISDIR);
        return false;
    }
    RemoveStaleTemporaries(FolderOf(target));
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path temp = TempNameBeside(target);
        // Created like any new file: the system applies the umask (and a folder's default ACL).
        const int fd = win::FileFault(win::FileCall::Open)
                           ? -1
                           : ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            error = FromErrno(errno);
            return false;
        }
        fd_ = fd;
        temp_ = temp;
        target_ = target;
        if (const int err = mode ? SetMode(fd, *mode) : 0) {
            error = FromErrno(err);
            Discard();
            return false;
        }
        return true;
    }
    error = FromErrno(EEXIST);
    return false;
}

bool AtomicFile::Commit(std::error_code& error) { return Commit(error, CommitOptions{}); }

namespace {

// Without either way to take a name only while it is free (FAT and exFAT through FUSE): the name is
// checked and the file renamed while the folder is locked, so that no two of our writers take one
// name. A program that takes no lock and makes the name in that instant loses its file to ours.
int RenameIfFree(const fs::path& from, const fs::path& to) {
    // The lock of a folder through FUSE is the kernel's own; within this process the mutex serves
    // where a file system has no locks at all.
    static std::mutex lock;
    std::lock_guard hold(lock);
    const int folder = ::open(FolderOf(to).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) ::flock(folder, LOCK_EX);
    struct stat st {};
    int failure = ::lstat(to.c_str(), &st) == 0 ? EEXIST : errno == ENOENT ? 0 : errno;
    if (!failure && ::rename(from.c_str(), to.c_str()) != 0) failure = errno;
    if (folder >= 0) ::close(folder);
    return failure;
}

// The two names differ only in the case of their letters, in one folder.
bool OnlyCaseDiffers(const fs::path& from, const fs::path& to) {
    const std::string a = from.filename().string(), b = to.filename().string();
    if (a == b || a.size() != b.size() || from.parent_path() != to.parent_path()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

int RenameNoReplaceOnce(const fs::path& from, const fs::path& to);

}  // namespace

// A file system that ignores case (a FAT card) takes a.jpg's new case A.jpg for a name in use,
// the file's own: the file goes through a visible name of its own first, so that a real other
// A.jpg (where case counts) still refuses the rename and the file is put back.
int win::RenameNoReplace(const fs::path& from, const fs::path& to) {
    const int failure = RenameNoReplaceOnce(from, to);
    if (failure != EEXIST || !OnlyCaseDiffers(from, to)) return failure;
    fs::path between = from;
    between.replace_filename(from.stem().string() + "~" + std::to_string(::getpid()) + from.extension().string());
    if (RenameNoReplaceOnce(from, between) != 0) return failure;
    if (const int second = RenameNoReplaceOnce(between, to)) {
        RenameNoReplaceOnce(between, from);
        return second;
    }
    return 0;
}

namespace {

// A hard link where the file system lacks the flag, and a checked rename where it lacks links
// too. A folder is never linked (EPERM), so it goes the checked way there.
int RenameNoReplaceOnce(const fs::path& from, const fs::path& to) {
    if (!win::FileCallRefused(win::OptionalFileCall::RenameNoReplace) &&
        ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    if (win::FileCallRefused(win::OptionalFileCall::Link) || ::link(from.c_str(), to.c_str()) != 0) {
        // EPERM: "the file system does not support hard links".
        if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS) return errno;
        return RenameIfFree(from, to);
    }
    ::unlink(from.c_str());
    return 0;
}

}  // namespace

bool AtomicFile::Commit(std::error_code& error, CommitOptions options) {
    error.clear();
    if (fd_ < 0) {
        error = FromErrno(EBADF);
        return false;
    }
    int failure = 0;
    if (inPlace_) {
        // The writer that owns the file syncs and renames it.
        if (::close(fd_) != 0) failure = errno;
        fd_ = -1;
        inPlace_ = false;
        if (failure) error = FromErrno(failure);
        return !failure;
    }
    if (options.batchable && options.replace && options.sync && ReplaceBatch::Take(*this)) return true;
    if (options.sync && (win::FileFault(win::FileCall::Sync) || ::fsync(fd_) != 0)) failure = errno;
    if (unnamed_ && options.replace && !failure) failure = LinkUnnamed(true);
    if (unnamed_) {
        // Only the descriptor reaches the file until it is linked; a failed close takes the name back.
        if (!failure && win::FileFault(win::FileCall::Rename)) failure = errno;
        if (!failure) failure = LinkUnnamed(false);
        const bool linked = !failure;
        if (::close(fd_) != 0 && !failure) {
            failure = errno;
            if (linked) ::unlink(target_.c_str());
        }
        fd_ = -1;
        unnamed_ = false;
        if (failure) {
            error = FromErrno(failure);
            return false;
        }
        if (options.sync) SyncFolderOf(target_);
        return true;
    }
    if (::close(fd_) != 0 && !failure) failure = errno;
    fd_ = -1;
    if (!failure && win::FileFault(win::FileCall::Rename)) failure = errno;
    if (!failure) {
        if (options.replace) failure = ::rename(temp_.c_str(), target_.c_str()) == 0 ? 0 : errno;
        else failure = win::RenameNoReplace(temp_, target_);
    }
    if (failure) {
        Discard();
        error = FromErrno(failure);
        return false;
    }
    temp_.clear();
    // The rename itself is durable only once the folder is. The target is replaced by now, so a
    // folder that cannot be synced (some file systems refuse) does not make this a failure.
    if (options.sync) SyncFolderOf(target_);
    return true;
}

namespace {

thread_local ReplaceBatch* t_replacements = nullptr;

}  // namespace

ReplaceBatch::ReplaceBatch() : outer_(t_replacements) { t_replacements = this; }

ReplaceBatch::~ReplaceBatch() {
    Flush();
    t_replacements = outer_;
}

bool ReplaceBatch::Holds(const fs::path& target) const {
    for (const HeldFile& file : held_)
        if (file.target == target) return true;
    return false;
}

bool ReplaceBatch::Take(AtomicFile& file) {
    ReplaceBatch* batch = t_replacements;
    if (!batch) return false;
    // A second file for a target already held replaces it after the first, as it would unbatched.
    if (file.unnamed_ && file.LinkUnnamed(true) != 0) return false;  // the commit itself says why
    // The pages start for the disk now, while the next files are made; the Flush's syncs then
    // mostly wait for what is already written.
    ::sync_file_range(file.fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
    batch->held_.push_back({file.fd_, file.temp_, file.target_});
    file.fd_ = -1;
    file.temp_.clear();
    return true;
}

std::vector<bool> ReplaceBatch::Flush() {
    std::vector<int> failures(held_.size(), 0);
    for (size_t i = 0; i < held_.size(); ++i) {
        if (win::FileFault(win::FileCall::Sync) || ::fsync(held_[i].fd) != 0) failures[i] = errno ? errno : EIO;
        if (::close(held_[i].fd) != 0 && !failures[i]) failures[i] = errno ? errno : EIO;
    }
    std::vector<bool> replaced(held_.size(), false);
    for (size_t i = 0; i < held_.size(); ++i) {
        HeldFile& file = held_[i];
        if (!failures[i] && win::FileFault(win::FileCall::Rename)) failures[i] = errno ? errno : EIO;
        if (!failures[i] && ::rename(file.temp.c_str(), file.target.c_str()) != 0) failures[i] = errno;
        if (failures[i]) {
            ::unlink(file.temp.c_str());
            continue;
        }
        replaced[i] = true;
        SyncFolderOf(file.target);
    }
    held_.clear();
    return replaced;
}

void SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

void AtomicFile::Discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    unnamed_ = false;
    inPlace_ = false;
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
}

namespace {

bool Fill(AtomicFile& file, const std::function<bool(int fd)>& fill, std::error_code& error) {
    errno = 0;
    if (!fill(file.Descriptor())) {
        error = FromErrno(errno);
        return false;
    }
    return file.Commit(error);
}

}  // namespace

bool ReplaceFileWith(const fs::path& target, const std::function<bool(int fd)>& fill, std::error_code& error) {
    AtomicFile file;
    return file.Open(target, error) && Fill(file, fill, error);
}

bool ReplaceFileWith(const fs::path& target, mode_t mode, const std::function<bool(int fd)>& fill,
                     std::error_code& error) {
    AtomicFile file;
    return file.Open(target, mode, error) && Fill(file, fill, error);
}

bool WriteFileAtomically(const fs::path& target, std::string_view bytes, std::error_code& error) {
    return ReplaceFileWith(target, [&](int fd) { return WriteAllBytes(fd, bytes.data(), bytes.size()); }, error);
}
