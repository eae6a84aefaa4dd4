#include "FolderWatch/FolderWatch.h"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <unordered_set>

namespace folderwatch {

namespace {

constexpr uint32_t kWatchMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE | IN_MODIFY |
                                IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

using Clock = std::chrono::steady_clock;

// A subfolder's watch: a link is never followed to a folder elsewhere.
constexpr uint32_t kSubfolderMask = kWatchMask | IN_DONT_FOLLOW;

// Below normal, as the thread library's level 1 lies below its normal level 2.
constexpr int kBelowNormalNiceStep = 5;

// Whether `folder` holds at most `bound` folders below it (links not followed).
bool SubfoldersWithin(const std::string& folder, size_t bound) {
    namespace fs = std::filesystem;
    std::error_code error;
    size_t count = 0;
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error)) {
        if (it->is_directory(error) && !it->is_symlink(error) && ++count > bound) return false;
    }
    return true;
}

// The entries made and removed again within one burst. A program that makes a file or folder only
// to see whether it can (this program's own write probe does), or a scratch file it deletes at
// once, leaves the folder as it was: such a burst is no change of the folder's entries.
class TransientEntries {
public:
    // Whether `event` may leave the folder as it was: the making of an entry, what happens to an
    // entry made in this burst, and its removal.
    bool Take(const inotify_event& event) {
        if (event.len == 0 || (event.mask & IN_Q_OVERFLOW)) return false;
        const std::string key = std::to_string(event.wd) + '/' + event.name;
        if (event.mask & IN_CREATE) return m_made.insert(key).second;
        const auto made = m_made.find(key);
        if (made == m_made.end()) return false;
        if (event.mask & IN_DELETE) {
            m_made.erase(made);
            return true;
        }
        // Moved away under another name, the entry stays in the folder's listing.
        return !(event.mask & IN_MOVED_FROM);
    }
    // Entries made in the burst that are still there.
    bool AnyLeft() const { return !m_made.empty(); }
    void Clear() { m_made.clear(); }

private:
    std::unordered_set<std::string> m_made;
};

int MsUntil(Clock::time_point when) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(when - Clock::now()).count();
    return left < 0 ? 0 : int(left);
}

}  // namespace

FolderWatch::~FolderWatch() { Stop(); }

void FolderWatch::CloseDescriptors() {
    if (m_inotify >= 0) ::close(m_inotify);
    if (m_wake >= 0) ::close(m_wake);
    m_inotify = m_wake = m_rootWatch = -1;
}

bool FolderWatch::Start(const std::string& folder, Callback callback, int settleMs, Scope scope, Priority priority) {
    Stop();
    m_inotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    m_wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    m_rootWatch = m_inotify < 0 ? -1 : ::inotify_add_watch(m_inotify, folder.c_str(), kWatchMask);
    if (m_inotify < 0 || m_wake < 0 || m_rootWatch < 0) {
        CloseDescriptors();
        return false;
    }
    m_folders.clear();
    m_folders[m_rootWatch] = folder;
    m_watched.store(1, std::memory_order_release);
    // Over the bound the tree is not watched at all, rather than a part of it chosen by chance.
    m_subtree = scope == Scope::Subtree && SubfoldersWithin(folder, kMaxSubtreeFolders - 1);
    if (m_subtree) AddSubfolders(folder);
    m_stop.store(false, std::memory_order_release);
    m_finished.store(false, std::memory_order_release);
    m_callback = std::move(callback);
    m_thread = std::thread(&FolderWatch::Run, this, settleMs, priority);
    return true;
}

void FolderWatch::RequestStop() {
    if (!m_thread.joinable() || m_stop.exchange(true, std::memory_order_acq_rel)) return;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_wake, &one, sizeof one);
}

void FolderWatch::Stop() {
    if (m_thread.joinable()) {
        RequestStop();
        m_thread.join();
    }
    CloseDescriptors();
    m_callback = nullptr;
}

bool FolderWatch::AddSubfolders(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error)) {
        if (!it->is_directory(error) || it->is_symlink(error)) continue;
        if (m_folders.size() >= kMaxSubtreeFolders) return false;
        const std::string path = it->path().string();
        const int watch = ::inotify_add_watch(m_inotify, path.c_str(), kSubfolderMask);
        if (watch >= 0) m_folders[watch] = path;
    }
    m_watched.store(m_folders.size(), std::memory_order_release);
    return true;
}

void FolderWatch::Run(int settleMs, Priority priority) {
    pthread_setname_np(pthread_self(), "FolderWatch");
    if (priority == Priority::BelowNormal) {
        // A thread's nice value is its own on Linux; raising it needs no privilege.
        const id_t self = id_t(::gettid());
        errno = 0;
        const int nice = ::getpriority(PRIO_PROCESS, self);
        if (errno == 0) ::setpriority(PRIO_PROCESS, self, std::min(nice + kBelowNormalNiceStep, 19));
    }
    bool pending = false;
    bool changedEntries = false;  // the pending burst changed what the folder holds
    TransientEntries transient;
    bool ended = false;
    Clock::time_point quietAt, latestAt;
    alignas(inotify_event) char buffer[16 * 1024];
    while (!StopRequested() && !ended) {
        pollfd fds[2] = {{m_inotify, POLLIN, 0}, {m_wake, POLLIN, 0}};
        const int timeout = pending ? MsUntil(std::min(quietAt, latestAt)) : -1;
        const int ready = ::poll(fds, 2, timeout);
        if (ready < 0 && errno != EINTR) break;
        if (fds[1].revents || StopRequested()) break;
        if (ready > 0 && (fds[0].revents & POLLIN)) {
            ssize_t got;
            bool changed = false;
            while ((got = ::read(m_inotify, buffer, sizeof buffer)) > 0) {
                for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= got;) {
                    const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                    const bool gone = event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT);
                    if (gone && event->wd == m_rootWatch) ended = true;
                    else changed = true;  // IN_Q_OVERFLOW too: the folder is listed again
                    if (gone ? event->wd != m_rootWatch : !transient.Take(*event)) changedEntries = true;
                    if (m_subtree && (event->mask & IN_IGNORED)) {
                        m_folders.erase(event->wd);
                        m_watched.store(m_folders.size(), std::memory_order_release);
                    }
                    // A folder made or moved in below is watched with what it holds already.
                    if (m_subtree && (event->mask & IN_ISDIR) && (event->mask & (IN_CREATE | IN_MOVED_TO)) &&
                        event->len > 0 && m_folders.count(event->wd) && m_folders.size() < kMaxSubtreeFolders) {
                        const std::string path = m_folders[event->wd] + "/" + event->name;
                        const int watch = ::inotify_add_watch(m_inotify, path.c_str(), kSubfolderMask);
                        if (watch >= 0) {
                            m_folders[watch] = path;
                            AddSubfolders(path);
                        }
                    }
                    at += ssize_t(sizeof(inotify_event)) + event->len;
                }
            }
            if (ended) break;
            if (changed) {
                const Clock::time_point now = Clock::now();
                if (!pending) latestAt = now + std::chrono::milliseconds(settleMs * (kMaxSettleMs / kSettleMs));
                pending = true;
                quietAt = now + std::chrono::milliseconds(settleMs);
            }
        } else if (ready > 0 && (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL))) {
            ended = true;
            break;
        }
        if (pending && Clock::now() >= std::min(quietAt, latestAt)) {
            pending = false;
            const bool report = changedEntries || transient.AnyLeft();
            changedEntries = false;
            transient.Clear();
            if (report) m_callback(Event::Changed);
        }
    }
    m_finished.store(true, std::memory_order_release);
    if (ended && !StopRequested()) m_callback(Event::Ended);
    // The kernel takes a while to let go of an inotify instance: closing it here, on the watch's
    // own thread, lets many watches stopped together close at once instead of one after another.
    ::close(m_inotify);
    m_inotify = -1;
}

}  // namespace folderwatch
