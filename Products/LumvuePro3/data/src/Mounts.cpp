/*
 * Turns the kernel's mount table into entries, finds the entry that holds a path and classes its
 * volume as remote, optical, removable or fixed. GetPathDriveType chains the steps:
 * ReadMountEntries returns a copy of a cached table, FindMount picks an entry of that copy, and
 * GetMountDriveType judges it by file system, source and sysfs. The cache, its descriptor and its
 * mutex are statics inside ReadMountEntries, shared by its callers; the other functions keep no
 * state between calls.
 */
#include "Data/Mounts.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>

#include "Win/TextCodec.h"

namespace {

// mountinfo escapes space, tab, newline and backslash as three octal digits.
std::string Unescape(const std::string& field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && isdigit(field[i + 1]) &&
            isdigit(field[i + 2]) && isdigit(field[i + 3])) {
            // "\040" gives 0 * 64 + 4 * 8 + 0 = 32, a space. The loop's own step passes the
            // backslash, so only the three digits are added to `i`.
            out += char((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

bool IsRemoteFileSystem(const std::wstring& type) {
    static const wchar_t* const kRemote[] = {
        L"nfs", L"nfs4", L"cifs", L"smb3", L"smbfs", L"sshfs", L"fuse.sshfs", L"9p", L"afs",
        L"ceph", L"glusterfs", L"fuse.glusterfs", L"davfs", L"fuse.davfs2", L"ncpfs", L"fuse.rclone"};
    for (const wchar_t* r : kRemote)
        if (type == r) return true;
    return false;
}

std::string ReadSmallFile(const std::string& path) {
    std::ifstream in(path);
    std::string text;
    std::getline(in, text);
    return text;
}

}  // namespace

std::vector<MountEntry> ParseMountEntries(const std::string& text) {
    std::vector<MountEntry> mounts;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string id, parent, device, root, point, word;
        if (!(fields >> id >> parent >> device >> root >> point)) continue;
        // The optional fields vary in number, so words are skipped up to the lone dash. When the
        // line ends first, `word` holds something else and the line is dropped below.
        while (fields >> word && word != "-") {}
        std::string type, source;
        if (word != "-" || !(fields >> type >> source)) continue;
        MountEntry m;
        if (sscanf(device.c_str(), "%u:%u", &m.major, &m.minor) != 2) continue;
        m.mountPoint = win::Utf8ToWide(Unescape(point));
        m.fileSystem = win::Utf8ToWide(type);
        m.source = win::Utf8ToWide(Unescape(source));
        mounts.push_back(std::move(m));
    }
    return mounts;
}

std::vector<MountEntry> ReadMountEntries() {
    // Folder objects ask for every item's volume: the table is read again only when the kernel
    // reports a change of it (POLLPRI on an open mountinfo), not on every call.
    static std::mutex lock;
    static int fd = -1;
    static std::vector<MountEntry> table;
    std::lock_guard guard(lock);
    if (fd < 0) fd = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    pollfd watch{fd, POLLPRI, 0};
    // A timeout of 0 makes this a check that does not wait.
    const bool changed = ::poll(&watch, 1, 0) != 0 && (watch.revents & (POLLPRI | POLLERR));
    // An empty table never counts as cached, so the first call reads it whatever poll says.
    if (!table.empty() && !changed) return table;
    std::string text;
    char buffer[16384];
    ssize_t n;
    // The descriptor stays open for the change reports, so each new reading has to start from the
    // beginning again.
    if (::lseek(fd, 0, SEEK_SET) != 0) return {};
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, size_t(n));
    if (n < 0) return {};
    table = ParseMountEntries(text);
    return table;
}

// The result points into `mounts` and is good only while that vector lives unchanged; null when no
// mount point holds the path.
const MountEntry* FindMount(const std::vector<MountEntry>& mounts, const std::wstring& path) {
    const MountEntry* best = nullptr;
    for (const MountEntry& m : mounts) {
        const std::wstring& p = m.mountPoint;
        // The separator after the prefix is checked so that "/mnt/a" does not claim "/mnt/ab".
        const bool matches = p == L"/" || path == p ||
                             (path.size() > p.size() && path.compare(0, p.size(), p) == 0 &&
                              path[p.size()] == L'/');
        // The longest mount point wins; with equal ones the later entry does, since it was mounted
        // over the earlier.
        if (matches && (!best || p.size() >= best->mountPoint.size())) best = &m;
    }
    return best;
}

int GetMountDriveType(const MountEntry& mount, const std::string& sysRoot) {
    if (IsRemoteFileSystem(mount.fileSystem)) return kDriveRemote;
    if (mount.fileSystem == L"iso9660" || mount.fileSystem == L"udf" ||
        mount.source.rfind(L"/dev/sr", 0) == 0)
        return kDriveCdRom;
    // /sys/dev/block/M:m is the partition or disk; a partition's disk is its parent folder.
    const std::string dev = sysRoot + "/dev/block/" + std::to_string(mount.major) + ":" +
                            std::to_string(mount.minor);
    // A file that cannot be read gives an empty text, which counts as not removable.
    if (ReadSmallFile(dev + "/removable") == "1" || ReadSmallFile(dev + "/../removable") == "1")
        return kDriveRemovable;
    return kDriveFixed;
}

int GetPathDriveType(const std::wstring& path) {
    const std::vector<MountEntry> mounts = ReadMountEntries();
    const MountEntry* mount = FindMount(mounts, path);
    return mount ? GetMountDriveType(*mount) : kDriveNoRoot;
}
