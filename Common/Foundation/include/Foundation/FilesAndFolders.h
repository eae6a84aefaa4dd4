// Helpers over the file system: folder chains, folder trees, free file names,
// replacing a file through a backup, temporary files, file times and sizes,
// volumes and the machine-wide data folder. Failures return 0 (or null) and
// leave the reason in the thread's last error. docs/files.md says how each
// behaves where this system differs from the one the suite was first written for.
#pragma once

#include <functional>

#include <cstdint>
#include <string>
#include <vector>

#include "Win/WinTypes.h"

class ResourceModule;

// Creates every missing folder along `path`; 1 when the whole path exists afterwards.
int CreateFolderPath(const wchar_t* path);
int CreateFolderPathA(const char* path);
// Asks the system to create every prefix of `path` ending before a separator,
// then the path itself, ignoring the intermediate results (the mode bits are
// `mode`, less the umask). Returns the result of the last creation.
BOOL CreateDirectoryChain(const wchar_t* path, unsigned mode = 0777);
// 1 when `path` does not exist; else removes its contents and the folder itself
// and returns whether that removal succeeded. Symbolic links are removed, never followed.
int DeleteFolderTree(const wchar_t* path);

// A free file name near `path`: photo.jpg, photo_2.jpg, photo_3.jpg ...
// (separator 0 = '_'). With prefixTest a name is taken while any file name
// begins with it (photo.jpg is taken while photo.jpg.xmp exists).
std::wstring MakeUniqueFileName(const std::wstring& path, wchar_t separator, bool prefixTest);
// The same where `taken` decides which names are taken (files of a run not yet written, too).
std::wstring MakeUniqueFileName(const std::wstring& path, wchar_t separator,
                                const std::function<bool(const std::wstring& candidate)>& taken);
// Buffer form: 0 when the result does not fit `outSize` characters.
int MakeUniqueFileName(const wchar_t* path, wchar_t* out, size_t outSize, wchar_t separator, bool prefixTest);

// Moves `newFile` over `target`, keeping the old file as target.bak (or .bak1 ...
// .bak999) until the new one is in place; puts it back when the move fails.
int ReplaceFileWithBackup(const wchar_t* target, const wchar_t* newFile);
// Renames without ever replacing an existing file; across file systems the file
// is copied, checked and then the source deleted. False with the last error set.
bool MoveFileNoReplace(const std::wstring& source, const std::wstring& destination);

// The path in the 8-bit encoding (new[]; the caller frees it). There are no
// short names here: the path converted as it stands.
char* GetShortPathAnsi(const wchar_t* path);
int GetFileTimeAndSize(const wchar_t* path, FILETIME* lastWrite, uint64_t* size);
bool FileExistsA(const char* path);
// Creates and deletes a temporary file named vyk... in the folder.
int IsFolderWritable(const wchar_t* folder);
// A new empty file in the user's temporary folder, named prefix + random text.
int GetTempFilePath(wchar_t* out, size_t outSize, const wchar_t* prefix);
// Writes the module's raw-data resource `id` to `path` (replaced only when complete).
int WriteResourceToFile(const ResourceModule* instance, UINT id, const wchar_t* path);

// Bytes available to the caller and the volume's size, for the volume holding `path`.
int GetDiskFreeSpace(const wchar_t* path, uint64_t* freeBytes, uint64_t* totalBytes);

// One mounted volume as the mount table reports it.
struct VolumeInfo {
    std::wstring root;        // the mount point
    std::wstring device;      // e.g. /dev/sda1
    std::wstring fileSystem;  // e.g. ext4, vfat, iso9660
    std::wstring label;       // from /dev/disk/by-label, may be empty
    std::wstring uuid;        // from /dev/disk/by-uuid, may be empty
    DWORD serial = 0;         // derived from the UUID (or the device number); never 0
    bool removable = false;
    bool cdrom = false;
};

// Volumes backed by a device (pseudo file systems left out), in mount order.
// The index in this list is what the drive-index functions call a drive.
std::vector<VolumeInfo> ListVolumes();
// Network mounts (nfs, nfs4, cifs, smb3, fuse.sshfs), in mount order; their device is
// the mount source ("host:/export", "//host/share", "user@host:path").
std::vector<VolumeInfo> ListNetworkVolumes();
bool IsNetworkFileSystem(const std::wstring& fileSystem);
// Parses mount-table text in the /proc/self/mountinfo format (tests pass their own):
// the device-backed volumes, and the network mounts into `network` when given, kept
// apart so that they never shift the drive indices.
std::vector<VolumeInfo> ParseMountInfo(const std::string& text, std::vector<VolumeInfo>* network = nullptr);
// The volume a path lies on (the mount with the longest matching mount point), network
// mounts included.
bool FindVolume(const std::wstring& path, VolumeInfo& out);
// Serial number of a volume: a hash of its UUID text, never 0.
DWORD VolumeSerialFromUuid(const std::wstring& uuid, uint64_t deviceNumber);

// The label (at most 11 characters) of the volume mounted at `root`; out holds 12.
int GetVolumeLabel(const wchar_t* root, wchar_t* out);
int GetVolumeSerial(int drive, DWORD* out);
bool IsCDROMDrive(int drive);

// "<machine-wide data folder>/vendor/product" (the first of $XDG_DATA_DIRS);
// with create the folder is made, and when that fails the program's own folder
// is given instead.
int GetCommonAppDataFolder(const ResourceModule* instance, const wchar_t* vendor, const wchar_t* product,
                           std::wstring& out, bool create);
