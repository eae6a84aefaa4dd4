// One open file of the engine: positioned reads and writes that either complete or
// report, byte-range locks on the open file description (so two handles in one process
// conflict and closing one descriptor keeps the other's locks), and durability.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace xbase {

class OsFile {
public:
    OsFile() = default;
    ~OsFile() { close(); }
    OsFile(const OsFile&) = delete;
    OsFile& operator=(const OsFile&) = delete;

    // Opens an existing file; `readOnly` false falls back to read-only when permissions
    // deny writing (check readOnly()). Returns 0 or errno.
    int open(const std::string& path, bool readOnly, bool fallBackToReadOnly);
    // Creates or truncates a file. Returns 0 or errno. `privateFile`: a new file (never through
    // a link or over an existing name) that only this user may read and write.
    int create(const std::string& path, bool mustNotExist, bool privateFile = false);
    void close();
    bool isOpen() const { return fd_ >= 0; }
    bool readOnly() const { return readOnly_; }
    const std::string& path() const { return path_; }
    int fd() const { return fd_; }

    // Whole reads and writes; false on error or (for reads) end of file.
    bool readAt(uint64_t pos, void* buffer, size_t len) const;
    // Reads up to len bytes; returns the count read (0 at the end), -1 on error.
    ssize_t readSome(uint64_t pos, void* buffer, size_t len) const;
    bool writeAt(uint64_t pos, const void* buffer, size_t len);
    // Writes the pieces one after another from `pos`, as one write of them joined would, without
    // joining them (pages held apart in memory go in one call).
    struct Piece {
        const void* bytes;
        size_t len;
    };
    bool writeAt(uint64_t pos, const std::vector<Piece>& pieces);
    int64_t size() const;
    bool truncate(uint64_t len);
    // Makes what this descriptor wrote durable; nothing to do (and no wait on the disk) when it
    // wrote nothing since the last sync.
    bool sync();
    // Modification time in nanoseconds and size, for change detection.
    bool stamp(int64_t& mtimeNs, int64_t& size) const;

    // Byte-range locks. `wait` blocks until granted; otherwise one attempt.
    bool lock(uint64_t start, uint64_t len, bool exclusive, bool wait);
    void unlock(uint64_t start, uint64_t len);
    // How many times a handle of this process let go of a lock of this file (an unlock or a
    // close of any descriptor of it). Read before an attempt that may fail, then handed to
    // waitForRelease, so that a release between the two is not missed.
    uint64_t releases() const;
    // Waits until a handle of this process releases a lock of this file after `seen`, or until
    // `most` passes: a waiter retries as soon as a writer beside it in this process lets go,
    // instead of sleeping past it. Another process's releases are not heard (the bound serves).
    // True when a release came.
    bool waitForRelease(uint64_t seen, std::chrono::microseconds most) const;
    // The range [from, to) of a lock another handle holds that is in the way of locking
    // [start, start + len); false when none is, or when the kernel cannot say (`known` false).
    bool conflictingLock(uint64_t start, uint64_t len, bool exclusive, uint64_t& from, uint64_t& to,
                         bool& known) const;

    // Moves the file to `newPath` (same file system), keeping this descriptor.
    void renamed(const std::string& newPath) { path_ = newPath; }

    struct Releases;

private:
    void opened(int fd, bool readOnly, const std::string& path);

    int fd_ = -1;
    std::shared_ptr<Releases> releases_;  // shared by every handle of this file in the process
    bool readOnly_ = false;
    bool written_ = false;  // since the last sync
    std::string path_;
};

// Resolves `path` to an existing file: the exact name, else the one name in its folder
// that differs only in case. Returns the path to use (the exact one when none exists).
std::string ResolveCaseInsensitive(const std::string& path);

// Scoped byte lock used for the short index and memo locks held within one call.
class ByteLock {
public:
    ByteLock(OsFile& file, uint64_t offset, bool exclusive, bool active)
        : file_(file), offset_(offset), held_(active && file.isOpen()) {
        if (held_) held_ = file_.lock(offset_, 1, exclusive && !file_.readOnly(), true);
    }
    ~ByteLock() {
        if (held_) file_.unlock(offset_, 1);
    }
    ByteLock(const ByteLock&) = delete;
    ByteLock& operator=(const ByteLock&) = delete;

private:
    OsFile& file_;
    uint64_t offset_;
    bool held_;
};

}  // namespace xbase
