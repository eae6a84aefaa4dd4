// Every mount of the process (network ones included, which the foundation's volume list
// leaves out) and the drive type of a path, read from /proc/self/mountinfo.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum DriveType : int {
    kDriveUnknown = 0,
    kDriveNoRoot = 1,
    kDriveRemovable = 2,
    kDriveFixed = 3,
    kDriveRemote = 4,
    kDriveCdRom = 5,
};

struct MountEntry {
    std::wstring mountPoint;
    std::wstring fileSystem;
    std::wstring source;
    uint32_t major = 0;
    uint32_t minor = 0;
};

// Parses text in the mountinfo format; malformed lines are skipped.
std::vector<MountEntry> ParseMountEntries(const std::string& text);
std::vector<MountEntry> ReadMountEntries();

// The mount holding `path`: the one with the longest mount point that is a whole-component
// prefix of it (the later of equal ones, as it hides the earlier). Null when none matches.
const MountEntry* FindMount(const std::vector<MountEntry>& mounts, const std::wstring& path);

// Remote, CD-ROM, removable (asked of /sys under `sysRoot`) or fixed.
int GetMountDriveType(const MountEntry& mount, const std::string& sysRoot = "/sys");
// The drive type of the mount holding `path` (kDriveNoRoot when none does).
int GetPathDriveType(const std::wstring& path);
