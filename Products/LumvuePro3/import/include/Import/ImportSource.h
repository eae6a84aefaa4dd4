// Where an import comes from: the drives of one kind from the mount table, the cameras of the
// device layer with files, and the texts by which a source is shown. The desktop's knowledge of
// a mount (its shown name, its drive's name and whether that drive is removable) comes from GIO,
// read once for the whole table; tests give their own answer.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Data/Mounts.h"
#include "Data/Volumes.h"

class CDataManager;
class CWIAController;

// One candidate source. A camera's path is its shown name; the device is kept by its id.
struct TDevice {
    std::wstring path;
    int kind = 0;
    int extra = 0;
    std::wstring deviceID;  // a camera's device-layer id; empty for drives and folders
};

// Source kinds beside the drive types of Mounts.h.
inline constexpr int kImportCameraSource = 16, kImportFolderKind = 17;

// What the desktop shows of one mount.
struct MountDesktopInfo {
    std::wstring name;       // the mount's shown name (may be the file-system type's)
    std::wstring driveName;  // the name of its drive; empty when it has none
    bool removable = false;  // the drive says it is removable
};
// By mount point (without a trailing "/").
using DesktopMounts = std::map<std::wstring, MountDesktopInfo>;
// GIO's mounts, once: each mount's root path with its name and drive. Run on the thread of the
// default main context (the user-interface thread).
DesktopMounts ReadDesktopMounts();

// The mount table with what the desktop knows of it, read once; every look-up of a choice or a
// list of labels goes through one of these.
class CImportDrives {
public:
    CImportDrives(std::vector<MountEntry> mounts, VolumeSources volumes, DesktopMounts desktop);
    // The manager's mount table (its folder factory's) and GIO's answer.
    static CImportDrives FromManager(CDataManager* manager);
    // The process's mount table and GIO's answer.
    static CImportDrives FromSystem();

    // The drive type of a mount as an import source: GetMountDriveType, removable also when the
    // desktop's drive says so; 0 for pseudo file systems and for fixed mounts outside the
    // places users keep files.
    int GetImportDriveType(const MountEntry& mount) const;
    // {root with a trailing "/", kind, 0} of every mount of that type that is not a floppy
    // drive, in mount-point order.
    std::vector<TDevice> EnumImportDrives(int kind) const;
    // See the free function below.
    std::wstring GetImportSourceLabel(const std::wstring& path, int kind) const;
    // 1 and the trimmed name of the drive that holds the mount at `root`; 0 without one.
    int GetDriveDeviceName(const std::wstring& root, std::wstring& out) const;
    // The mount whose point is `path` (a trailing "/" allowed); null when it is no mount root.
    const MountEntry* FindRoot(const std::wstring& path) const;
    const std::vector<MountEntry>& Mounts() const { return m_mounts; }

private:
    const MountDesktopInfo* Desktop(const MountEntry& mount) const;
    int ImportDriveType(const MountEntry& mount) const;

    std::vector<MountEntry> m_mounts;
    std::vector<int> m_types;  // of m_mounts, by index
    VolumeSources m_volumes;
    DesktopMounts m_desktop;
};

bool IsFloppyDrive(const MountEntry& mount);
// The same over the process's mount table (and GIO: on the user-interface thread).
std::vector<TDevice> EnumImportDrives(int kind);
// Kind 16: the path itself (a camera's name). Kind 17: a folder that is no mount root as
// "name (location)", the location the volume's label or a network mount's server. A mount root:
// its shown name, else its volume label, else its drive's name, then "(mount point/)".
std::wstring GetImportSourceLabel(const std::wstring& path, int kind);
int GetDriveDeviceName(const std::wstring& root, std::wstring& out);

// The sources of a drive kind: drives of the kind that list files (quietly, with movies), then
// the cameras of the device layer (refreshed first) that have files.
struct ImportSourceSearch {
    std::vector<TDevice> candidates;
    bool devicesKnown = false;  // the device layer knows a device (a camera or a scanner), with files or without
};
ImportSourceSearch FindImportSources(int kind, CDataManager* manager, const CImportDrives& drives,
                                     CWIAController* devices);

// Which arrivals offer an import. A mount: one with a DCIM folder, or a removable drive or a
// disc (kinds 2 and 5). A desktop mount of a device: an activation root of gphoto2:// or mtp://.
bool IsImportDriveArrival(const CImportDrives& drives, const MountEntry& mount);
bool IsImportDeviceUri(const std::wstring& uri);
// The device-layer id of the camera behind such a root: "[port]" roots are matched by the
// port the id ends with, named roots by the camera's model; empty when none matches.
std::wstring FindDeviceOfUri(const std::wstring& uri, const std::vector<std::wstring>& deviceIDs);
