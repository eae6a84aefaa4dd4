#include "Catalog/connection/AssetChangeWatcher.h"

#include <fcntl.h>
#include <poll.h>
#include <strings.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <system_error>

#include "XBase/XBase.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kAssetTableFile = "Asset.dbf";

// The table's file, whatever the case of its name on disk.
fs::path FindTableFile(const fs::path& folder) {
    std::error_code ec;
    if (fs::exists(folder / kAssetTableFile, ec)) return folder / kAssetTableFile;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (strcasecmp(entry.path().filename().c_str(), kAssetTableFile) == 0) return entry.path();
    return {};
}

uint32_t Le32(const unsigned char* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// What a look needs of the data file's header: where each record's stamp and asset ID lie.
struct TableLayout {
    uint32_t count = 0, headerLen = 0, recordLen = 0;
    uint32_t stampAt = 0, idAt = 0;
};

bool ReadLayout(int fd, TableLayout& layout) {
    unsigned char head[32];
    struct stat st{};
    if (pread(fd, head, sizeof head, 0) != ssize_t(sizeof head) || fstat(fd, &st) != 0) return false;
    layout.count = Le32(head + 4);
    layout.headerLen = uint32_t(head[8]) | uint32_t(head[9]) << 8;
    layout.recordLen = uint32_t(head[10]) | uint32_t(head[11]) << 8;
    if (layout.headerLen < 33 || layout.recordLen < 2 || off_t(layout.headerLen) > st.st_size) return false;
    // A damaged header's count is never believed beyond the records the file can hold.
    layout.count = uint32_t(std::min<uint64_t>(layout.count, uint64_t(st.st_size - layout.headerLen) / layout.recordLen));
    std::string descriptors(layout.headerLen - 32, '\0');
    if (pread(fd, descriptors.data(), descriptors.size(), 32) != ssize_t(descriptors.size())) return false;
    bool stamp = false, id = false;
    for (size_t at = 0; at + 32 <= descriptors.size() && descriptors[at] != '\x0D'; at += 32) {
        const auto* field = reinterpret_cast<const unsigned char*>(descriptors.data() + at);
        const std::string name(reinterpret_cast<const char*>(field), strnlen(reinterpret_cast<const char*>(field), 11));
        const uint32_t offset = Le32(field + 12);
        if (offset + field[16] > layout.recordLen) return false;
        if (name == "TS" && field[11] == 'T' && field[16] == 8) layout.stampAt = offset, stamp = true;
        if (name == "ASSET_ID" && field[11] == 'B' && field[16] == 8) layout.idAt = offset, id = true;
    }
    return stamp && id;
}

int64_t StampAt(const char* p) {
    int32_t day, ms;
    std::memcpy(&day, p, 4);
    std::memcpy(&ms, p + 4, 4);
    if (std::memcmp(p, "    ", 4) == 0 || day <= 0) return 0;
    return (int64_t{day} - 2440588) * 86400000 + ms;
}

int64_t IdAt(const char* p) {
    double id;
    std::memcpy(&id, p, 8);
    return id > 0 && id < 9.0e15 ? int64_t(id) : 0;
}

}  // namespace

CAssetChangeWatcher::CAssetChangeWatcher(fs::path catalogFolder, AssetsChanged changed, int settleMs)
    : m_folder(std::move(catalogFolder)), m_changed(std::move(changed)), m_settleMs(settleMs) {}

CAssetChangeWatcher::~CAssetChangeWatcher() { Stop(); }

bool CAssetChangeWatcher::Follow() {
    Unfollow();
    m_table = FindTableFile(m_folder);
    struct stat st{};
    if (m_table.empty() || stat(m_table.c_str(), &st) != 0) return false;
    m_device = uint64_t(st.st_dev);
    m_inode = uint64_t(st.st_ino);
    // The writes are heard from the file itself: a watch of the folder's writes would wake this
    // thread, and cost every writer in the kernel, for each write to any of the catalog's files.
    const int watch = inotify_add_watch(m_inotify, m_table.c_str(), IN_MODIFY | IN_CLOSE_WRITE);
    if (watch < 0) return false;
    if (m_tableWatch >= 0 && m_tableWatch != watch) inotify_rm_watch(m_inotify, m_tableWatch);
    m_tableWatch = watch;
    code4followOwnWrites(m_device, m_inode, 1);
    m_following = true;
    m_stamps.clear();
    LookForChanges();  // the stamps as they are: nothing before now is reported
    return true;
}

void CAssetChangeWatcher::Unfollow() {
    if (m_following) code4followOwnWrites(m_device, m_inode, 0);
    m_following = false;
}

bool CAssetChangeWatcher::Start() {
    if (m_thread.joinable()) return true;
    m_inotify = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    m_wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // The folder as well as the file: a repaired table is a new file under the same name.
    if (m_inotify < 0 || m_wake < 0 || inotify_add_watch(m_inotify, m_folder.c_str(), IN_CREATE | IN_MOVED_TO) < 0 ||
        !Follow()) {
        Stop();
        return false;
    }
    m_thread = std::thread([this] { Run(); });
    return true;
}

void CAssetChangeWatcher::Stop() {
    if (m_thread.joinable()) {
        const uint64_t one = 1;
        (void)!write(m_wake, &one, sizeof one);
        m_thread.join();
    }
    Unfollow();
    if (m_inotify >= 0) close(m_inotify);
    if (m_wake >= 0) close(m_wake);
    m_inotify = m_wake = m_tableWatch = -1;
}

std::vector<int64_t> CAssetChangeWatcher::LookForChanges() {
    std::vector<int64_t> changed;
    const int fd = open(m_table.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return changed;
    TableLayout layout;
    if (!ReadLayout(fd, layout)) {
        close(fd);
        return changed;
    }
    // Fewer records than before: the table was packed or emptied, and its records are numbered
    // anew. What it holds now is the new starting point.
    const bool renumbered = layout.count < m_stamps.size();
    if (renumbered) m_stamps.clear();
    const bool report = !renumbered && m_following;
    m_stamps.resize(layout.count, 0);
    constexpr uint32_t kChunk = 1024;
    std::vector<char> records(size_t(kChunk) * layout.recordLen);
    for (uint32_t first = 0; first < layout.count; first += kChunk) {
        const uint32_t n = std::min(kChunk, layout.count - first);
        const ssize_t want = ssize_t(n) * layout.recordLen;
        const ssize_t got = pread(fd, records.data(), size_t(want), off_t(layout.headerLen) + off_t(first) * layout.recordLen);
        if (got < want) {
            m_stamps.resize(first + uint32_t(std::max<ssize_t>(got, 0) / layout.recordLen));
            break;
        }
        for (uint32_t i = 0; i < n; ++i) {
            const char* record = records.data() + size_t(i) * layout.recordLen;
            const int64_t stamp = StampAt(record + layout.stampAt);
            int64_t& seen = m_stamps[first + i];
            if (stamp == seen) continue;
            seen = stamp;
            const long recNo = long(first + i) + 1;
            // Our own write, and the starting look, report nothing.
            const bool ours = m_following && code4takeOwnWrite(m_device, m_inode, recNo, stamp);
            if (report && !ours)
                if (const int64_t id = IdAt(record + layout.idAt); id != 0) changed.push_back(id);
        }
    }
    close(fd);
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    return changed;
}

void CAssetChangeWatcher::Run() {
    using Clock = std::chrono::steady_clock;
    bool pending = false;
    Clock::time_point due{}, burstStart{};
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        int timeout = -1;
        if (pending)
            timeout = int(std::max<int64_t>(0, std::chrono::duration_cast<std::chrono::milliseconds>(due - Clock::now()).count()));
        pollfd fds[2] = {{m_wake, POLLIN, 0}, {m_inotify, POLLIN, 0}};
        if (poll(fds, 2, timeout) < 0 && errno != EINTR) return;
        if (fds[0].revents & POLLIN) return;
        bool replaced = false, touched = false;
        if (fds[1].revents & POLLIN) {
            for (ssize_t got; (got = read(m_inotify, buffer, sizeof buffer)) > 0;)
                for (ssize_t at = 0; at < got;) {
                    const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                    at += ssize_t(sizeof(inotify_event) + event->len);
                    if (event->wd == m_tableWatch && (event->mask & (IN_MODIFY | IN_CLOSE_WRITE))) {
                        touched = true;
                    } else if (event->len != 0 && strcasecmp(event->name, kAssetTableFile) == 0 &&
                               (event->mask & (IN_CREATE | IN_MOVED_TO))) {
                        replaced = true;
                    }
                }
        }
        if (replaced) Follow();  // a new file: its records are the new starting point
        if (touched) {
            // Each write starts the quiet time again, so a burst gets one look; a stream that
            // never pauses is looked at every few quiet times all the same.
            const Clock::time_point now = Clock::now();
            if (!pending) burstStart = now;
            pending = true;
            due = std::min(now + std::chrono::milliseconds(m_settleMs), burstStart + std::chrono::milliseconds(5 * m_settleMs));
        }
        if (pending && Clock::now() >= due) {
            pending = false;
            const std::vector<int64_t> changed = LookForChanges();
            if (!changed.empty() && m_changed) m_changed(changed);
        }
    }
}
