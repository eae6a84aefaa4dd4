// Waiting for changes: every write transaction adds a change record (folded key path
// and kind) to its hive; a watcher sleeps on inotify events of the hive's files and,
// when woken, reads the records after the sequence number it started from.
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>

#include "Registry/Registry.h"
#include "Store.h"
#include "Win/LastError.h"

namespace {

// A wake-up every so often re-reads the records even without an event, in case
// the event queue overflowed.
constexpr int kSafetyPollMs = 2000;

// Owns one descriptor and closes it when the scope ends, so each return path of
// RegWaitForChangeAfter gives the inotify descriptor back. A negative value is held but not
// closed.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Tells whether a record matters to a watcher of path: its kind must be in the filter, and its
// path must be the watched one or, with subtree, lie below it. The root's path is empty, so for
// the root every other path lies below.
bool Concerns(const registry::Change& change, const std::string& path, bool subtree, DWORD filter) {
    if (!(change.kind & filter)) return false;
    if (change.path == path) return true;
    if (!subtree) return false;
    // The backslash after the prefix keeps siblings out: for the path a\b, a record for a\b\c has
    // a backslash at index 3 and matches, while a\bc has the letter c there and does not.
    return path.empty() || (change.path.size() > path.size() && change.path.compare(0, path.size(), path) == 0 &&
                            change.path[path.size()] == '\\');
}

// Reads pending events; true when one concerns the hive's files.
bool DrainEvents(int fd, const std::string& fileName) {
    alignas(inotify_event) char buffer[4096];
    bool relevant = false;
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        for (char* p = buffer; p < buffer + n;) {
            auto* e = reinterpret_cast<inotify_event*>(p);
            // An overflow event carries no file name, so it counts as relevant: the events that
            // were dropped may have been about the hive.
            if (e->mask & IN_Q_OVERFLOW) relevant = true;
            // Only the start of the name is compared, so an event for user.db-wal counts like one
            // for user.db; in WAL mode a commit goes to that log first.
            if (e->len > 0 && std::string_view(e->name).substr(0, fileName.size()) == fileName) relevant = true;
            p += sizeof(inotify_event) + e->len;
        }
    }
    return relevant;
}

}  // namespace

LONG RegWaitForChange(HKEY key, BOOL watchSubtree, DWORD notifyFilter, DWORD timeoutMs, int stopFd) {
    return RegWaitForChangeAfter(key, watchSubtree, notifyFilter, timeoutMs, stopFd, nullptr);
}

namespace {

DWORD HiveOf(HKEY key, std::shared_ptr<registry::Hive>& hive) {
    std::string path;
    DWORD access = 0;
    return registry::ResolveKey(key, hive, path, access);
}

}  // namespace

LONG RegGetChangeMark(HKEY key, int64_t* mark) {
    if (!mark) return ERROR_INVALID_PARAMETER;
    std::shared_ptr<registry::Hive> hive;
    if (DWORD err = HiveOf(key, hive); err != ERROR_SUCCESS) return LONG(err);
    return LONG(hive->LastChange(*mark));
}

LONG RegGetChangeCounter(HKEY key, uint64_t* counter) {
    if (!counter) return ERROR_INVALID_PARAMETER;
    std::shared_ptr<registry::Hive> hive;
    if (DWORD err = HiveOf(key, hive); err != ERROR_SUCCESS) return LONG(err);
    *counter = hive->ChangeCounter();
    return ERROR_SUCCESS;
}

LONG RegWaitForChangeAfter(HKEY key, BOOL watchSubtree, DWORD notifyFilter, DWORD timeoutMs, int stopFd,
                           int64_t* mark) {
    constexpr DWORD kKnownFilters = REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_ATTRIBUTES |
                                    REG_NOTIFY_CHANGE_LAST_SET | REG_NOTIFY_CHANGE_SECURITY;
    if (notifyFilter == 0 || (notifyFilter & ~kKnownFilters)) return ERROR_INVALID_PARAMETER;
    std::shared_ptr<registry::Hive> hive;
    std::string path;
    DWORD access = 0;
    if (DWORD err = registry::ResolveKey(key, hive, path, access); err != ERROR_SUCCESS) return LONG(err);
    if (!(access & KEY_NOTIFY)) return ERROR_ACCESS_DENIED;

    // Watch first, then take the starting point, so that no change falls between.
    Fd watch(inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    if (watch.get() < 0) return LONG(win::ErrorFromErrno(errno));
    const std::filesystem::path file(hive->FilePath());
    const std::string fileName = file.filename().string();
    if (inotify_add_watch(watch.get(), file.parent_path().c_str(), IN_MODIFY | IN_CREATE | IN_MOVED_TO | IN_CLOSE_WRITE) < 0)
        return LONG(win::ErrorFromErrno(errno));
    int64_t seq = 0;
    // A mark of 0 or more is the starting point itself. Otherwise the newest record is, so only
    // later ones count.
    if (mark && *mark >= 0) seq = *mark;
    else if (DWORD err = hive->LastChange(seq); err != ERROR_SUCCESS) return LONG(err);

    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::vector<registry::Change> changes;
    // Counting from a mark, changes since it may already be there: look at once.
    bool lookNow = mark && *mark >= 0;
    for (;;) {
        int wait = lookNow ? 0 : kSafetyPollMs;
        lookNow = false;
        if (timeoutMs != INFINITE) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) return WAIT_TIMEOUT;
            // The poll sleeps no longer than the time left: with 500 ms left it waits 500, with
            // 5000 left it waits 2000 and goes round again.
            wait = int(std::min<int64_t>(left, wait));
        }
        pollfd fds[2] = {{watch.get(), POLLIN, 0}, {stopFd, POLLIN, 0}};
        int n = ::poll(fds, stopFd >= 0 ? 2 : 1, wait);
        if (n < 0) {
            if (errno == EINTR) continue;
            return LONG(win::ErrorFromErrno(errno));
        }
        // The stop descriptor is looked at before the records, so a stop wins when a change is
        // ready too.
        if (stopFd >= 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) return ERROR_CANCELLED;
        // Events about other files in the folder do not end the wait. When the poll ran out
        // instead (n is 0), control falls through and the records are read anyway.
        if (n > 0 && !DrainEvents(watch.get(), fileName)) continue;

        bool gap = false;
        if (DWORD err = hive->ChangesSince(seq, changes, gap); err != ERROR_SUCCESS) return LONG(err);
        // Records after seq were pruned, and one that matters may have been among them, so this is
        // reported as a change and the mark moves to the newest record.
        if (gap) {
            if (mark) hive->LastChange(*mark);
            return ERROR_SUCCESS;
        }
        for (const auto& change : changes) {
            // seq moves past records that do not concern this watcher, so the next round does not
            // read them again. *mark moves only when a change is reported.
            seq = change.seq;
            if (Concerns(change, path, watchSubtree != FALSE, notifyFilter)) {
                if (mark) *mark = seq;
                return ERROR_SUCCESS;
            }
        }
    }
}
