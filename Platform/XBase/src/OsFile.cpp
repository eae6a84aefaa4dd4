/*
 * Wraps a file descriptor with positioned reads and writes, byte-range locks and syncing, and
 * finds files whatever the case of their name. Open and create both end in opened, which ties the
 * handle to a Releases object shared by this process's handles on the same device and inode.
 * Unlocking or closing any of them raises its count and wakes waiters, so a thread can wait for a
 * lock to be let go within the process. Releases made by other processes are not seen there.
 * Writes and truncation mark the file as changed, and sync relies on that mark.
 */
#include "OsFile.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace xbase {

// Shared by the handles on one file: a count that grows with each unlock or close, and the means
// to sleep until it changes.
struct OsFile::Releases {
    std::mutex mutex;
    std::condition_variable released;
    std::atomic<uint64_t> count{0};  // changed under the mutex
    // Threads inside waitForRelease, guarded by the mutex; lets note skip the wake-up when nobody
    // waits.
    int waiting = 0;

    // The count changes under the mutex so that a waiter cannot miss it between testing the count
    // and falling asleep.
    void note() {
        std::lock_guard<std::mutex> hold(mutex);
        count.fetch_add(1, std::memory_order_release);
        if (waiting) released.notify_all();
    }
};

namespace {

// The releases of each file (device and inode) some handle of this process has open.
std::shared_ptr<OsFile::Releases> ReleasesOf(int fd) {
    struct stat st;
    // Without an identity for the file the handle gets an object of its own, so it shares no
    // releases with other handles.
    if (::fstat(fd, &st) != 0) return std::make_shared<OsFile::Releases>();
    // Never destroyed: a table may still be opened while the program's statics go.
    static auto* mutex = new std::mutex;
    // Weak pointers, so that the table does not keep an entry's object alive once the last handle
    // is closed.
    static auto* files = new std::map<std::pair<dev_t, ino_t>, std::weak_ptr<OsFile::Releases>>;
    std::lock_guard<std::mutex> hold(*mutex);
    std::weak_ptr<OsFile::Releases>& entry = (*files)[{st.st_dev, st.st_ino}];
    std::shared_ptr<OsFile::Releases> releases = entry.lock();
    if (!releases) {
        releases = std::make_shared<OsFile::Releases>();
        entry = releases;
        // Expired entries are swept only when a new object is made. `entry` has to be assigned
        // first: an empty weak pointer counts as expired and would be swept with the rest.
        std::erase_if(*files, [](const auto& file) { return file.second.expired(); });
    }
    return releases;
}

// The engine reads its files record by record: without O_NOATIME the kernel weighs an access
// time update at every read, about a twentieth of a record read. Only the file's owner may
// ask for it; anyone else opens the file as before.
int OpenWithoutAccessTimes(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_NOATIME);
    // Only EPERM leads to a second try; for other failures errno still tells the caller why.
    return fd >= 0 || errno != EPERM ? fd : ::open(path.c_str(), flags);
}

}  // namespace

// Sets the descriptor and its releases together; close counts on releases_ being there whenever
// fd_ is valid.
void OsFile::opened(int fd, bool readOnly, const std::string& path) {
    fd_ = fd;
    readOnly_ = readOnly;
    path_ = path;
    releases_ = ReleasesOf(fd);
}

// Returns 0 or an errno value. The handle's former file is closed first, so after a failure it has
// no file open.
int OsFile::open(const std::string& path, bool readOnly, bool fallBackToReadOnly) {
    close();
    int fd = OpenWithoutAccessTimes(path, (readOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC);
    bool ro = readOnly;
    // Only refusals of write access fall back, not a missing file, for instance. readOnly_ then
    // becomes true although the caller asked to write.
    if (fd < 0 && !readOnly && fallBackToReadOnly &&
        (errno == EACCES || errno == EROFS || errno == EPERM)) {
        fd = OpenWithoutAccessTimes(path, O_RDONLY | O_CLOEXEC);
        ro = true;
    }
    if (fd < 0) return errno;
    opened(fd, ro, path);
    return 0;
}

int OsFile::create(const std::string& path, bool mustNotExist, bool privateFile) {
    close();
    // With either flag an existing file, or a symbolic link in its place, makes the call fail;
    // otherwise existing contents are cut to nothing.
    const int how = mustNotExist || privateFile ? O_EXCL | O_NOFOLLOW : O_TRUNC;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | how, privateFile ? 0600 : 0666);
    if (fd < 0) return errno;
    opened(fd, false, path);
    return 0;
}

void OsFile::close() {
    if (fd_ >= 0) {
        ::close(fd_);  // lets go of the descriptor's locks
        // Noted after the descriptor is closed, so a woken waiter does not retry while the locks
        // are still held.
        releases_->note();
    }
    fd_ = -1;
    releases_.reset();
}

// All or nothing: a read cut short by the end of the file is false, though the buffer may be
// partly filled. A length of 0 succeeds.
bool OsFile::readAt(uint64_t pos, void* buffer, size_t len) const {
    return readSome(pos, buffer, len) == static_cast<ssize_t>(len);
}

// Returns the bytes read, fewer than `len` only at the end of the file, or -1 on an error even if
// some bytes had arrived.
ssize_t OsFile::readSome(uint64_t pos, void* buffer, size_t len) const {
    size_t done = 0;
    auto* p = static_cast<char*>(buffer);
    while (done < len) {
        ssize_t n = ::pread(fd_, p + done, len - done, static_cast<off_t>(pos + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

bool OsFile::writeAt(uint64_t pos, const void* buffer, size_t len) {
    // Set before writing, because a write that fails midway may still have changed the file and
    // needs a sync.
    written_ = true;
    size_t done = 0;
    const auto* p = static_cast<const char*>(buffer);
    while (done < len) {
        ssize_t n = ::pwrite(fd_, p + done, len - done, static_cast<off_t>(pos + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Writes the pieces one after another from `pos` without joining them in memory first. The system
// may take only part of them, so each pass resumes at the exact byte where the last one stopped.
bool OsFile::writeAt(uint64_t pos, const std::vector<Piece>& pieces) {
    written_ = true;
    size_t next = 0, skip = 0;  // the first piece not written whole, and its bytes written
    std::vector<iovec> parts;
    while (next < pieces.size()) {
        parts.clear();
        // One call takes at most IOV_MAX parts; longer lists need further passes.
        for (size_t i = next; i < pieces.size() && parts.size() < IOV_MAX; ++i) {
            const size_t from = i == next ? skip : 0;
            if (pieces[i].len > from)
                parts.push_back({const_cast<char*>(static_cast<const char*>(pieces[i].bytes)) + from, pieces[i].len - from});
        }
        // Only empty pieces were left, so everything is written.
        if (parts.empty()) break;
        const ssize_t n = ::pwritev(fd_, parts.data(), static_cast<int>(parts.size()), static_cast<off_t>(pos));
        // Zero bytes written counts as failure, since trying again could loop forever.
        if (n <= 0) {
            if (n < 0 && errno == EINTR) continue;
            return false;
        }
        pos += static_cast<uint64_t>(n);
        // Steps over what was written. For pieces of 10, 0 and 20 bytes with n = 15, the first
        // uses up 10, the empty one is passed, and the third keeps skip = 5 for the next pass.
        for (size_t done = static_cast<size_t>(n); next < pieces.size();) {
            const size_t left = pieces[next].len - skip;
            if (done < left) {
                skip += done;
                break;
            }
            done -= left;
            skip = 0;
            ++next;
        }
    }
    return true;
}

int64_t OsFile::size() const {
    // Not a stat: a stat marks the file's times as looked at, and the next write then takes a
    // fine-grained new time, an inode update of its own (twice the cost of a page's write);
    // every commit asks the size of the files it then writes. All reads and writes give their
    // offset, so the one this moves serves nobody.
    const off_t end = ::lseek(fd_, 0, SEEK_END);
    // Callers must test for -1 before casting to unsigned, where it would become a huge size.
    return end < 0 ? -1 : static_cast<int64_t>(end);
}

bool OsFile::truncate(uint64_t len) {
    written_ = true;
    return ::ftruncate(fd_, static_cast<off_t>(len)) == 0;
}

bool OsFile::sync() {
    // Nothing changed since the last successful sync, so the disk is spared. A failed fdatasync
    // leaves the mark set, and the next call tries again.
    if (readOnly_ || !written_) return true;
    if (::fdatasync(fd_) != 0) return false;
    written_ = false;
    return true;
}

bool OsFile::stamp(int64_t& mtimeNs, int64_t& size) const {
    struct stat st;
    if (::fstat(fd_, &st) != 0) return false;
    // Seconds and nanoseconds in one number: 2 s and 5 ns give 2000000005.
    mtimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    size = st.st_size;
    return true;
}

namespace {

struct flock LockRequest(uint64_t start, uint64_t len, bool exclusive) {
    struct flock fl;
    // Clearing matters: the F_OFD commands require l_pid to be 0. A length of 0 means up to the
    // end of the file, however far it grows.
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = exclusive ? F_WRLCK : F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(start);
    fl.l_len = static_cast<off_t>(len);
    return fl;
}

}  // namespace

// Asks whether another holder's lock stands in the way, without taking one. False means no
// conflict only if `known` is true; otherwise the question itself failed.
bool OsFile::conflictingLock(uint64_t start, uint64_t len, bool exclusive, uint64_t& from, uint64_t& to,
                             bool& known) const {
    struct flock fl = LockRequest(start, len, exclusive);
    known = ::fcntl(fd_, F_OFD_GETLK, &fl) == 0;
    if (!known || fl.l_type == F_UNLCK) return false;
    from = static_cast<uint64_t>(fl.l_start);
    // `to` is one past the last locked byte: start 100 and length 10 give 100 to 110.
    to = fl.l_len == 0 ? UINT64_MAX : from + static_cast<uint64_t>(fl.l_len);
    return true;
}

// These locks belong to the open file description, not the process, so two handles opened on one
// file conflict even within one program. Without `wait`, false covers both a lock held elsewhere
// and other errors.
bool OsFile::lock(uint64_t start, uint64_t len, bool exclusive, bool wait) {
    struct flock fl = LockRequest(start, len, exclusive);
    for (;;) {
        if (::fcntl(fd_, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) == 0) return true;
        if (errno != EINTR) return false;
    }
}

void OsFile::unlock(uint64_t start, uint64_t len) {
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = F_UNLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(start);
    fl.l_len = static_cast<off_t>(len);
    while (::fcntl(fd_, F_OFD_SETLK, &fl) != 0 && errno == EINTR) {
    }
    // Comes after the unlock, so that a thread woken by it can find the range free.
    if (releases_) releases_->note();
}

// Take this count before trying a lock and hand it to waitForRelease as `seen`; a release between
// the two then ends the wait at once.
uint64_t OsFile::releases() const {
    return releases_ ? releases_->count.load(std::memory_order_acquire) : 0;
}

// True once the count differs from `seen`, false when `most` runs out or no file is open. It
// grants no lock: the caller has to try again, and another may be quicker.
bool OsFile::waitForRelease(uint64_t seen, std::chrono::microseconds most) const {
    if (!releases_) return false;
    Releases& r = *releases_;
    std::unique_lock<std::mutex> hold(r.mutex);
    ++r.waiting;
    const bool released = r.released.wait_for(hold, most, [&] { return r.count.load() != seen; });
    --r.waiting;
    return released;
}

// An exact match wins. Otherwise only the last component is compared without regard to case; the
// directories must be spelled correctly. If several names match, the first one listed is taken,
// and if none does, `path` comes back unchanged.
std::string ResolveCaseInsensitive(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) return path;
    size_t slash = path.rfind('/');
    // A slash at position 0 needs its own case: for "/A.DBF" the part before it is empty, while
    // the directory is "/".
    std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    DIR* d = ::opendir(dir.c_str());
    if (!d) return path;
    std::string found;
    while (dirent* e = ::readdir(d)) {
        if (::strcasecmp(e->d_name, name.c_str()) == 0) {
            found = e->d_name;
            break;
        }
    }
    ::closedir(d);
    if (found.empty()) return path;
    return slash == std::string::npos ? found : path.substr(0, slash + 1) + found;
}

}  // namespace xbase
