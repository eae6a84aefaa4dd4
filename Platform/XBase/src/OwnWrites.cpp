// The records this process wrote to followed data files, each with the stamp its last write
// gave it. A watcher of the file reads a changed stamp and asks whether the write was ours.
#include "Engine.h"

#include <pthread.h>
#include <sys/stat.h>

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace {

using FileKey = std::pair<uint64_t, uint64_t>;  // device, inode

struct FollowedFile {
    int followers = 0;
    std::unordered_map<long, int64_t> stamps;  // record -> the stamp of our last write
};

std::mutex g_lock;
std::map<FileKey, FollowedFile> g_files;
std::atomic<int> g_followedCount{0};  // lets every write of an unfollowed process skip the lock

// A forked child is another process: it follows nothing of its parent's, and its writes are
// another program's to the parent. The lock is held across the fork so the child never starts
// with it taken.
const bool g_forkHandlers = [] {
    pthread_atfork([] { g_lock.lock(); }, [] { g_lock.unlock(); },
                   [] {
                       g_files.clear();
                       g_followedCount.store(0);
                       g_lock.unlock();
                   });
    return true;
}();

int64_t StampInRecord(const DATA4* d) {
    const char* p = d->record.data() + 1 + d->autoTimestamp->offset;
    int32_t day, ms;
    std::memcpy(&day, p, 4);
    std::memcpy(&ms, p + 4, 4);
    return (int64_t{day} - 2440588) * 86400000 + ms;
}

}  // namespace

namespace xbase {

int64_t NoteOwnWrite(DATA4* d, long rec) {
    if (g_followedCount.load(std::memory_order_acquire) == 0) return 0;
    if (!d->autoTimestamp || d->autoTimestamp->marker != r4autoTimestamp) return 0;
    struct stat st{};
    if (fstat(d->dbf.fd(), &st) != 0) return 0;
    std::lock_guard lock(g_lock);
    const auto file = g_files.find({uint64_t(st.st_dev), uint64_t(st.st_ino)});
    if (file == g_files.end()) return 0;
    const int64_t stamp = StampInRecord(d);
    file->second.stamps[rec] = stamp;
    return stamp;
}

void ForgetOwnWrite(DATA4* d, long rec, int64_t stamp) {
    if (stamp == 0) return;
    struct stat st{};
    if (fstat(d->dbf.fd(), &st) != 0) return;
    std::lock_guard lock(g_lock);
    const auto file = g_files.find({uint64_t(st.st_dev), uint64_t(st.st_ino)});
    if (file == g_files.end()) return;
    const auto noted = file->second.stamps.find(rec);
    if (noted != file->second.stamps.end() && noted->second == stamp) file->second.stamps.erase(noted);
}

}  // namespace xbase

int code4followOwnWrites(uint64_t device, uint64_t inode, int on) {
    std::lock_guard lock(g_lock);
    if (on) {
        if (g_files[{device, inode}].followers++ == 0) g_followedCount.fetch_add(1, std::memory_order_release);
        return 0;
    }
    const auto file = g_files.find({device, inode});
    if (file != g_files.end() && --file->second.followers <= 0) {
        g_files.erase(file);
        g_followedCount.fetch_sub(1, std::memory_order_release);
    }
    return 0;
}

int code4takeOwnWrite(uint64_t device, uint64_t inode, long recNo, int64_t stamp) {
    std::lock_guard lock(g_lock);
    const auto file = g_files.find({device, inode});
    if (file == g_files.end()) return 0;
    auto& stamps = file->second.stamps;
    const auto noted = stamps.find(recNo);
    if (noted == stamps.end()) return 0;
    const bool ours = noted->second == stamp;
    // A newer noted write is on its way to the file; the watcher meets it on its next look.
    if (noted->second <= stamp) stamps.erase(noted);
    return ours ? 1 : 0;
}
