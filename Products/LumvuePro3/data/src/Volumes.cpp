/*
 * Turns entries of the mount table into volume records with a name, type, serial and label, and
 * watches that table for changes. Serials come from the device's UUID link if there is one, else
 * from the file system ID, and 0 stands for none. DescribeVolume brings these parts together for
 * one root path. The watcher runs a thread that compares snapshots of the table and reports the
 * differences until Stop wakes it through an eventfd.
 */
#include "Data/Volumes.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>

#include "Win/TextCodec.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kVolumeTextMax = 31;

// The name under `folder` (by-uuid or by-label) whose link leads to the mount's device.
// A link leads to the device when it is the mount's source file (by device and inode, which one
// stat of each gives: the source chooser labels every drive it lists) or the block device of the
// mount's number.
std::string FindDeviceLink(const MountEntry& mount, const std::string& folder) {
    // With the error code passed in, a missing folder gives an empty loop instead of an exception.
    std::error_code error;
    struct stat source {};
    const bool haveSource = stat(win::WideToUtf8(mount.source).c_str(), &source) == 0;
    for (const fs::directory_entry& link : fs::directory_iterator(folder, error)) {
        struct stat st;
        // A link whose target cannot be reached is passed over.
        if (stat(link.path().c_str(), &st) != 0) continue;
        if ((haveSource && st.st_dev == source.st_dev && st.st_ino == source.st_ino) ||
            (S_ISBLK(st.st_mode) && st.st_rdev == makedev(mount.major, mount.minor)))
            return link.path().filename().string();
    }
    return {};
}

// udev escapes characters of labels as \xNN.
std::string UnescapeUdev(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned value = 0;
        // Two characters must follow the x, hence the length test. "My\x20Disk" becomes "My Disk":
        // the loop's own step and the 3 added here pass the four characters of the escape. Text
        // that does not fit the pattern is copied as it stands.
        if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x' &&
            sscanf(text.substr(i + 2, 2).c_str(), "%2x", &value) == 1) {
            out += char(value);
            i += 3;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The cast matters because isxdigit is undefined for negative char values. Empty text is not hex.
bool IsHex(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return isxdigit(uint8_t(c)); });
}

// The file systems whose statfs id comes from the UUID in their superblock, by their magic.
int64_t UuidFileSystemMagic(const std::wstring& fileSystem) {
    // The three ext versions share one magic number.
    if (fileSystem == L"ext2" || fileSystem == L"ext3" || fileSystem == L"ext4") return EXT4_SUPER_MAGIC;
    if (fileSystem == L"btrfs") return BTRFS_SUPER_MAGIC;
    return 0;
}

std::wstring Cut(std::wstring text) {
    if (text.size() > kVolumeTextMax) text.resize(kVolumeTextMax);
    return text;
}

}  // namespace

// A drive without a root is shown as remote, and unlisted types as local.
const wchar_t* GetRootTypeWord(int driveType) {
    switch (driveType) {
    case kDriveNoRoot:
    case kDriveRemote:
        return L"Remote";
    case kDriveRemovable:
        return L"Removable";
    case kDriveCdRom:
        return L"CD/DVD";
    default:
        return L"Local";
    }
}

std::wstring FormatUnmountedKey(int64_t rootID) { return L"<Unmounted [" + std::to_wstring(rootID) + L"]>"; }

std::wstring FormatSerial(uint32_t serial) {
    // Eight digits and the terminator fit easily. Short values are padded, so 0x1A2B gives
    // "00001A2B".
    wchar_t text[16];
    swprintf(text, std::size(text), L"%08X", serial);
    return text;
}

// Reduces a remote source to its server in lower case: "//NAS/share" gives "//nas", and
// "user@Host:/dir" gives "//host". The result is empty for mounts that are not remote and for
// sources in neither form.
std::wstring GetNetworkRoot(const MountEntry& mount) {
    if (GetMountDriveType(mount) != kDriveRemote) return {};
    std::wstring server;
    const std::wstring& source = mount.source;
    if (source.rfind(L"//", 0) == 0) {
        server = source.substr(2, source.find(L'/', 2) - 2);
    } else if (const size_t colon = source.find(L':'); colon != std::wstring::npos) {
        server = source.substr(0, colon);
        if (const size_t at = server.rfind(L'@'); at != std::wstring::npos) server = server.substr(at + 1);
    }
    if (server.empty()) return {};
    std::transform(server.begin(), server.end(), server.begin(), [](wchar_t c) { return wchar_t(towlower(c)); });
    return L"//" + server;
}

// "ABCD-1234" gives 0xABCD1234, and a 16-digit ID gives its last eight digits. Longer UUIDs, and
// short ones whose serial would be 0, are hashed instead. A return of 0 is kept for a missing
// link, so a hash of 0 becomes 1.
uint32_t GetVolumeSerial(const MountEntry& mount, const std::string& devRoot) {
    std::string uuid = FindDeviceLink(mount, devRoot + "/disk/by-uuid");
    if (uuid.empty()) return 0;
    std::string digits = uuid;
    digits.erase(std::remove(digits.begin(), digits.end(), '-'), digits.end());
    // FAT gives "ABCD-1234", NTFS 16 hex digits whose low half is the serial.
    if (IsHex(digits) && (digits.size() == 8 || digits.size() == 16))
        if (uint32_t serial = uint32_t(std::stoul(digits.substr(digits.size() - 8), nullptr, 16))) return serial;
    uint32_t hash = 2166136261u;  // FNV-1a of the UUID text
    // Lower case first, so the same UUID written in capitals gives the same serial.
    for (char c : uuid) hash = (hash ^ uint8_t(tolower(uint8_t(c)))) * 16777619u;
    return hash ? hash : 1;
}

bool ReadFileSystemID(const std::string& path, FileSystemID& out) {
    struct statfs st {};
    if (statfs(path.c_str(), &st) != 0) return false;
    int words[2];
    static_assert(sizeof words == sizeof st.f_fsid);
    memcpy(words, &st.f_fsid, sizeof words);
    out.type = int64_t(st.f_type);
    // Both words go through uint32_t, or a negative low word would spread its sign over the high
    // half. Words 1 and -1 give 0x00000001FFFFFFFF.
    out.id = uint64_t(uint32_t(words[0])) << 32 | uint32_t(words[1]);
    return true;
}

// The type found at the mount point must match the one the mount table names, so an ID from a
// different file system is not used. The two halves are folded with XOR: 0x1234567800000001 gives
// 0x12345679. A fold of 0 becomes 1, as 0 means no serial.
uint32_t GetFileSystemSerial(const MountEntry& mount, const VolumeSources& sources) {
    const int64_t magic = UuidFileSystemMagic(mount.fileSystem);
    FileSystemID fs;
    if (magic == 0 || !sources.statFileSystem || !sources.statFileSystem(win::WideToUtf8(mount.mountPoint), fs) ||
        fs.type != magic || fs.id == 0)
        return 0;
    const uint32_t serial = uint32_t(fs.id >> 32) ^ uint32_t(fs.id);
    return serial ? serial : 1;
}

std::wstring GetVolumeLabel(const MountEntry& mount, const std::string& devRoot) {
    return win::Utf8ToWide(UnescapeUdev(FindDeviceLink(mount, devRoot + "/disk/by-label")));
}

// Remote mounts get 0 without a look at their device.
uint32_t GetMountSerial(const MountEntry& mount, const VolumeSources& sources) {
    if (GetMountDriveType(mount, sources.sysRoot) == kDriveRemote) return 0;
    const uint32_t serial = GetVolumeSerial(mount, sources.devRoot);
    return serial ? serial : GetFileSystemSerial(mount, sources);
}

bool DescribeVolume(const std::wstring& rootPath, const std::vector<MountEntry>& mounts, CDBFolderRootRec& record,
                    const VolumeSources& sources) {
    // Cleared first, so a false return leaves a blank record rather than old values.
    record = CDBFolderRootRec();
    if (rootPath == kOnlineRootPath) {
        record.Name = record.SysPath = rootPath;
        record.RootType = GetRootTypeWord(kDriveRemote);
        record.DiscID = kOnlineRootDiscID;
        return true;
    }
    const MountEntry* mount = rootPath.empty() ? nullptr : FindMount(mounts, rootPath);
    if (!mount) return false;
    const int type = GetMountDriveType(*mount, sources.sysRoot);
    record.RootType = GetRootTypeWord(type);
    const std::wstring server = type == kDriveRemote ? GetNetworkRoot(*mount) : std::wstring();
    // A remote mount with a known server is named after that server, so its shares have the same
    // Name and SysPath.
    record.Name = record.SysPath = server.empty() ? rootPath : server;
    const uint32_t serial = GetMountSerial(*mount, sources);
    // A remote volume gets "00000000" as its DiscID, while a local one without a serial keeps the
    // blank default.
    if (serial != 0 || type == kDriveRemote) record.DiscID = FormatSerial(serial);
    record.VolumeLabel = Cut(GetVolumeLabel(*mount, sources.devRoot));
    record.FileSystemType = Cut(mount->fileSystem);
    return true;
}

std::wstring GetVolumeKey(const CDBFolderRootRec& record) { return record.GetDisplayPath(); }

// Entries are matched by mount point alone, so a new source at the same point is no change.
// Results are appended, so the caller passes in empty vectors.
void CMountWatcher::Diff(const std::vector<MountEntry>& before, const std::vector<MountEntry>& after,
                         std::vector<MountEntry>& added, std::vector<MountEntry>& removed) {
    std::set<std::wstring> was, is;
    for (const MountEntry& m : before) was.insert(m.mountPoint);
    for (const MountEntry& m : after) is.insert(m.mountPoint);
    for (const MountEntry& m : after)
        if (!was.count(m.mountPoint)) added.push_back(m);
    for (const MountEntry& m : before)
        if (!is.count(m.mountPoint)) removed.push_back(m);
}

// Returns false if a watcher is already running. The mount table descriptor passes to Run, which
// closes it, while m_stopFd stays open until Stop. The callback is called on the watcher thread.
bool CMountWatcher::Start(Callback callback) {
    if (m_thread.joinable()) return false;
    const int mountsFd = open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    if (mountsFd < 0) return false;
    m_stopFd = eventfd(0, EFD_CLOEXEC);
    if (m_stopFd < 0) {
        close(mountsFd);
        return false;
    }
    m_thread = std::thread(&CMountWatcher::Run, this, mountsFd, std::move(callback));
    return true;
}

void CMountWatcher::Stop() {
    if (!m_thread.joinable()) return;
    const uint64_t one = 1;
    if (write(m_stopFd, &one, sizeof one) < 0) {}  // the watcher wakes either way on close
    // Joined before m_stopFd is closed, because Run still polls it. Stop must therefore not be
    // called from the callback, as a thread cannot join itself.
    m_thread.join();
    close(m_stopFd);
    m_stopFd = -1;
}

void CMountWatcher::Run(int mountsFd, Callback callback) {
    // The table was opened before this first snapshot, so a mount made in between is either in the
    // snapshot or signalled by poll.
    std::vector<MountEntry> current = ReadMountEntries();
    for (;;) {
        // The mount table signals a change as an exceptional condition.
        pollfd fds[2] = {{mountsFd, POLLPRI, 0}, {m_stopFd, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        // Tested before the mount table, so a change that arrives together with the stop is not
        // reported.
        if (fds[1].revents) break;
        if (fds[0].revents & (POLLPRI | POLLERR)) {
            lseek(mountsFd, 0, SEEK_SET);
            std::vector<MountEntry> now = ReadMountEntries();
            std::vector<MountEntry> added, removed;
            Diff(current, now, added, removed);
            // The snapshot moves on even when nothing is reported, so the next comparison starts
            // from the latest table.
            current = std::move(now);
            if ((!added.empty() || !removed.empty()) && callback) callback(added, removed);
        }
    }
    close(mountsFd);
}
