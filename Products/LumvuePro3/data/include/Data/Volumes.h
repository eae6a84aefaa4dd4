// Volumes as the catalog files them: a root is a mount point; its type word comes from the
// drive type, its serial from the file-system UUID (never 0 when there is one; without a
// by-uuid link, from the id the file system derives from its UUID), its label from
// /dev/disk/by-label. A remote mount is filed under its server ("//server"), so that
// two shares of one server share one root. And a watcher that reports mounts coming and
// going, for drive and medium changes.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Catalog/records/EntityRecords.h"
#include "Data/Mounts.h"

// The online service's root: never asked of the system, its disc ID fixed.
constexpr const wchar_t* kOnlineRootPath = L"//lumvue-online-root";
constexpr const wchar_t* kOnlineRootDiscID = L"10231971";

// "Remote" (no root or remote), "Removable", "CD/DVD" or "Local".
const wchar_t* GetRootTypeWord(int driveType);
// "<Unmounted [id]>": the key under which a catalogued volume waits while it is away.
std::wstring FormatUnmountedKey(int64_t rootID);
// "%08X".
std::wstring FormatSerial(uint32_t serial);

// The server of a remote mount ("//server" in lower case), empty for other mounts. Sources of
// the forms "server:/path", "user@server:/path" and "//server/share" are understood.
std::wstring GetNetworkRoot(const MountEntry& mount);
// The serial of the mount's file system from its UUID under `devRoot`/disk/by-uuid; 0 when
// it has none. A FAT or NTFS UUID gives its own number, any other a hash of it.
uint32_t GetVolumeSerial(const MountEntry& mount, const std::string& devRoot = "/dev");
std::wstring GetVolumeLabel(const MountEntry& mount, const std::string& devRoot = "/dev");

// What statfs tells of a mounted file system: its magic number and its id (f_fsid, the first
// word high, as `stat -f` prints it).
struct FileSystemID {
    int64_t type = 0;
    uint64_t id = 0;
};
// statfs of `path`; false when it fails.
bool ReadFileSystemID(const std::string& path, FileSystemID& out);

struct VolumeSources {
    std::string sysRoot = "/sys";
    std::string devRoot = "/dev";
    std::function<bool(const std::string& path, FileSystemID&)> statFileSystem = ReadFileSystemID;
};

// The serial of a volume without a by-uuid link: from the file system's own id, for the file
// systems that derive it from their UUID (ext2/3/4, Btrfs) and only when the mount point is
// that file system; 0 for any other (tmpfs and the like have no lasting identity, XFS's id is
// its device number).
uint32_t GetFileSystemSerial(const MountEntry& mount, const VolumeSources& sources = {});
// The serial the catalog knows a mount's volume by: from its UUID, else from its file system's
// own id; 0 for a remote mount and for a volume without identity.
uint32_t GetMountSerial(const MountEntry& mount, const VolumeSources& sources = {});

// Fills `record` (ID 0) for the volume whose root is `rootPath`: name and system path, disc ID,
// type word, label and file system. False for a path no mount holds. A local volume without
// a serial (neither by-uuid nor its file system's id) gets an empty disc ID (it is not
// catalogued); a remote one "00000000".
bool DescribeVolume(const std::wstring& rootPath, const std::vector<MountEntry>& mounts, CDBFolderRootRec& record,
                    const VolumeSources& sources = {});
// The type word, "\" and the disc ID (for a remote root its server without the leading "//"):
// the catalog's display key of the root.
std::wstring GetVolumeKey(const CDBFolderRootRec& record);

// Watches /proc/self/mountinfo and reports, on its own thread, the mount points that came
// and went since the last report.
class CMountWatcher {
public:
    using Callback = std::function<void(const std::vector<MountEntry>& added, const std::vector<MountEntry>& removed)>;

    CMountWatcher() = default;
    ~CMountWatcher() { Stop(); }
    CMountWatcher(const CMountWatcher&) = delete;
    CMountWatcher& operator=(const CMountWatcher&) = delete;

    // False when the mount table cannot be watched.
    bool Start(Callback callback);
    void Stop();

    // The changes between two mount tables, by mount point.
    static void Diff(const std::vector<MountEntry>& before, const std::vector<MountEntry>& after,
                     std::vector<MountEntry>& added, std::vector<MountEntry>& removed);

private:
    void Run(int mountsFd, Callback callback);

    std::thread m_thread;
    int m_stopFd = -1;
};
