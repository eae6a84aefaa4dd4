#include "Foundation/FilesAndFolders.h"

#include <cctype>
#include <cerrno>
#include <cwctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "Shell/FileOperations.h"
#include "Win/AtomicFile.h"
#include "HexEscapes.h"
#include "Foundation/ElevatedCopy.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TextHelpers.h"
#include "Win/LastError.h"
#include "Win/TextCodec.h"
#include "Win/WinError.h"
#include "Win/WinTime.h"

namespace fs = std::filesystem;

namespace {

std::string Narrow(const std::wstring& s) { return win::WideToUtf8(s); }
std::wstring Wide(const std::string& s) { return win::Utf8ToWide(s); }

// Creating or moving onto an existing name is "already exists" to the callers.
int FailFromErrno(int err = errno) {
    if (err == EEXIST) SetLastError(ERROR_ALREADY_EXISTS);
    else win::SetLastErrorFromErrno(err);
    return 0;
}

bool Exists(const std::string& p) {
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0;
}

int CreateFolderPathUtf8(const std::string& path) {
    if (path.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return 0;
    }
    std::string built = path[0] == '/' ? "/" : "";
    size_t pos = 0;
    while (pos <= path.size()) {
        size_t slash = path.find('/', pos);
        if (slash == std::string::npos) slash = path.size();
        std::string part = path.substr(pos, slash - pos);
        pos = slash + 1;
        if (part.empty() || part == ".") continue;
        if (!built.empty() && built.back() != '/') built += '/';
        built += part;
        struct stat st;
        if (::stat(built.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) {
                SetLastError(ERROR_DIRECTORY);
                return 0;
            }
            continue;
        }
        if (::mkdir(built.c_str(), 0777) != 0 && errno != EEXIST) return FailFromErrno();
    }
    return 1;
}

// Whether any entry of the folder begins with `prefix`.
bool AnyNameBeginsWith(const fs::path& folder, const std::string& prefix) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return false;
    bool found = false;
    while (dirent* e = ::readdir(dir)) {
        if (std::strncmp(e->d_name, prefix.c_str(), prefix.size()) == 0) {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

}  // namespace

int CreateFolderPath(const wchar_t* path) { return CreateFolderPathUtf8(Narrow(path ? path : L"")); }

int CreateFolderPathA(const char* path) { return CreateFolderPathUtf8(path ? path : ""); }

BOOL CreateDirectoryChain(const wchar_t* path, unsigned mode) {
    std::string p = Narrow(path ? path : L"");
    if (p.size() > 1 && p.back() == '/') p.pop_back();
    for (size_t i = 1; i < p.size(); ++i) {
        if (p[i] == '/') ::mkdir(p.substr(0, i).c_str(), mode);
    }
    if (::mkdir(p.c_str(), mode) != 0) return FailFromErrno();
    return TRUE;
}

int DeleteFolderTree(const wchar_t* path) {
    std::string p = Narrow(path ? path : L"");
    struct stat st;
    if (p.empty() || ::lstat(p.c_str(), &st) != 0) return 1;
    if (!S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_DIRECTORY);
        return 0;
    }
    if (DWORD code = shell::DeleteTree(p)) {
        SetLastError(code);
        return 0;
    }
    return 1;
}

std::wstring MakeUniqueFileName(const std::wstring& path, wchar_t separator, bool prefixTest) {
    const fs::path folder = fs::path(Narrow(path)).parent_path();
    return MakeUniqueFileName(path, separator, [&](const std::wstring& candidate) {
        if (prefixTest) {
            std::string name = fs::path(Narrow(candidate)).filename().string();
            return AnyNameBeginsWith(folder, name);
        }
        return Exists(Narrow(candidate));
    });
}

std::wstring MakeUniqueFileName(const std::wstring& path, wchar_t separator,
                                const std::function<bool(const std::wstring& candidate)>& taken) {
    if (!separator) separator = L'_';
    size_t slash = path.rfind(L'/');
    size_t nameStart = slash == std::wstring::npos ? 0 : slash + 1;
    size_t dot = path.rfind(L'.');
    if (dot == std::wstring::npos || dot < nameStart) dot = path.size();
    const std::wstring extension = path.substr(dot);
    std::wstring stem = path.substr(0, dot);

    std::wstring candidate = path;
    while (taken(candidate)) {
        // The digits at the end of the name, when the separator stands before them.
        size_t digits = stem.size();
        while (digits > nameStart && iswdigit(stem[digits - 1])) --digits;
        uint64_t n = 1;
        std::wstring base = stem;
        if (digits < stem.size() && digits > nameStart && stem[digits - 1] == separator && stem.size() - digits < 18) {
            n = std::wcstoull(stem.c_str() + digits, nullptr, 10);
            base = stem.substr(0, digits - 1);
        }
        stem = base + separator + std::to_wstring(n + 1);
        candidate = stem + extension;
    }
    return candidate;
}

int MakeUniqueFileName(const wchar_t* path, wchar_t* out, size_t outSize, wchar_t separator, bool prefixTest) {
    if (!path || !out || outSize == 0) return 0;
    std::wstring result = MakeUniqueFileName(std::wstring(path), separator, prefixTest);
    if (result.size() + 1 > outSize) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    result.copy(out, result.size());
    out[result.size()] = L'\0';
    return 1;
}

bool MoveFileNoReplace(const std::wstring& source, const std::wstring& destination) {
    if (DWORD code = shell::MoveNoReplace(Narrow(source), Narrow(destination))) {
        SetLastError(code);
        return false;
    }
    return true;
}

int ReplaceFileWithBackup(const wchar_t* target, const wchar_t* newFile) {
    if (!target || !newFile) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::wstring t(target), n(newFile);
    if (!Exists(Narrow(t))) {
        if (MoveFileNoReplace(n, t) && Exists(Narrow(t))) return 1;
    }
    std::wstring backup = t + L".bak";
    for (int i = 1; Exists(Narrow(backup)); ++i) {
        if (i > 999) {
            SetLastError(ERROR_ALREADY_EXISTS);
            return 0;
        }
        backup = t + L".bak" + std::to_wstring(i);
    }
    if (!MoveFileNoReplace(t, backup) || !Exists(Narrow(backup))) return 0;
    if (MoveFileNoReplace(n, t) && Exists(Narrow(t))) {
        if (::unlink(Narrow(backup).c_str()) != 0) return FailFromErrno();
        return 1;
    }
    DWORD why = GetLastError();
    MoveFileNoReplace(backup, t);
    SetLastError(why);
    return 0;
}

char* GetShortPathAnsi(const wchar_t* path) { return DuplicateStringA(Narrow(path ? path : L"").c_str()); }

int GetFileTimeAndSize(const wchar_t* path, FILETIME* lastWrite, uint64_t* size) {
    int fd = ::open(Narrow(path ? path : L"").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return FailFromErrno();
    struct stat st;
    int ok = ::fstat(fd, &st) == 0;
    ::close(fd);
    if (!ok) return FailFromErrno();
    if (lastWrite)
        *lastWrite = win::FileTimeFromUnixNanoseconds(int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec);
    if (size) *size = uint64_t(st.st_size);
    return 1;
}

bool FileExistsA(const char* path) {
    struct stat st;
    return path && ::stat(path, &st) == 0;
}

int IsFolderWritable(const wchar_t* folder) {
    std::string temp = Narrow(folder ? folder : L"") + "/vykXXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0) return FailFromErrno();
    ::close(fd);
    ::unlink(temp.c_str());
    return 1;
}

int GetTempFilePath(wchar_t* out, size_t outSize, const wchar_t* prefix) {
    if (!out || outSize == 0) return 0;
    out[0] = L'\0';
    std::error_code ec;
    fs::path dir = fs::temp_directory_path(ec);
    if (ec) dir = "/tmp";
    std::string pre = Narrow(prefix ? std::wstring(prefix).substr(0, 3) : L"");
    std::string temp = (dir / (pre + "XXXXXX")).string();
    int fd = ::mkstemp(temp.data());
    if (fd < 0) return FailFromErrno();
    ::close(fd);
    std::wstring result = Wide(temp);
    if (result.size() + 1 > outSize) {
        ::unlink(temp.c_str());
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    result.copy(out, result.size());
    out[result.size()] = L'\0';
    return 1;
}

int WriteResourceToFile(const ResourceModule* instance, UINT id, const wchar_t* path) {
    std::vector<uint8_t> bytes;
    const ResourceModule* module = instance ? instance : GetDefaultResourceModule();
    if (!module || !module->LoadData(id, bytes)) {
        SetLastError(ERROR_NOT_FOUND);
        return 0;
    }
    std::error_code ec;
    if (!WriteFileAtomically(fs::path(Narrow(path ? path : L"")),
                             std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), ec)) {
        win::SetLastErrorFromErrno(ec.value());
        return 0;
    }
    return 1;
}

int GetDiskFreeSpace(const wchar_t* path, uint64_t* freeBytes, uint64_t* totalBytes) {
    // Any existing folder on the volume answers for it.
    fs::path p = fs::path(Narrow(path ? path : L""));
    std::error_code ec;
    while (!p.empty() && !fs::exists(p, ec) && p.has_parent_path() && p.parent_path() != p) p = p.parent_path();
    struct statvfs vfs;
    if (p.empty() || ::statvfs(p.c_str(), &vfs) != 0) return FailFromErrno();
    if (freeBytes) *freeBytes = uint64_t(vfs.f_bavail) * vfs.f_frsize;
    if (totalBytes) *totalBytes = uint64_t(vfs.f_blocks) * vfs.f_frsize;
    return 1;
}

// --- volumes ---

namespace {

// Mount-table fields escape space, tab, newline and backslash as \ooo.
std::string Unescape(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 3 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1])) &&
            std::isdigit(static_cast<unsigned char>(s[i + 2])) && std::isdigit(static_cast<unsigned char>(s[i + 3]))) {
            out += char(((s[i + 1] - '0') << 6) | ((s[i + 2] - '0') << 3) | (s[i + 3] - '0'));
            i += 3;
        } else {
            out += s[i];
        }
    }
    return out;
}

// The name in /dev/disk/<by> whose link points at the device number.
std::string NameForDevice(const char* by, dev_t device) {
    std::string folder = std::string("/dev/disk/") + by;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return {};
    std::string found;
    while (dirent* e = ::readdir(dir)) {
        if (e->d_name[0] == '.') continue;
        struct stat st;
        if (::stat((folder + "/" + e->d_name).c_str(), &st) == 0 && S_ISBLK(st.st_mode) && st.st_rdev == device) {
            found = DecodeHexEscapes(e->d_name, "\\x");  // udev escapes label characters
            break;
        }
    }
    ::closedir(dir);
    return found;
}

bool IsRemovableDevice(unsigned major, unsigned minor) {
    std::ifstream in("/sys/dev/block/" + std::to_string(major) + ":" + std::to_string(minor) + "/removable");
    int flag = 0;
    if (in >> flag && flag) return true;
    // A partition: ask its whole disk.
    std::ifstream parent("/sys/dev/block/" + std::to_string(major) + ":" + std::to_string(minor) + "/../removable");
    return parent >> flag && flag;
}

}  // namespace

DWORD VolumeSerialFromUuid(const std::wstring& uuid, uint64_t deviceNumber) {
    // FNV-1a over the UUID text (without dashes, lower case), or the device number.
    uint32_t h = 2166136261u;
    auto mix = [&h](uint8_t b) {
        h ^= b;
        h *= 16777619u;
    };
    if (!uuid.empty()) {
        for (wchar_t c : uuid) {
            if (c == L'-') continue;
            mix(uint8_t(towlower(c)));
        }
    } else {
        for (int i = 0; i < 8; ++i) mix(uint8_t(deviceNumber >> (8 * i)));
    }
    return h ? h : 1;
}

bool IsNetworkFileSystem(const std::wstring& fileSystem) {
    for (const wchar_t* fs : {L"nfs", L"nfs4", L"cifs", L"smb3", L"fuse.sshfs"})
        if (fileSystem == fs) return true;
    return false;
}

std::vector<VolumeInfo> ParseMountInfo(const std::string& text, std::vector<VolumeInfo>* network) {
    std::vector<VolumeInfo> out;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream f(line);
        std::string id, parent, majmin, root, mountPoint, options, field;
        if (!(f >> id >> parent >> majmin >> root >> mountPoint >> options)) continue;
        while (f >> field && field != "-") {
        }
        std::string fsType, source;
        if (!(f >> fsType >> source)) continue;
        const bool remote = IsNetworkFileSystem(Wide(fsType));
        if (remote ? !network : source.rfind("/dev/", 0) != 0) continue;  // proc, tmpfs, overlays ...
        unsigned major = 0, minor = 0;
        if (std::sscanf(majmin.c_str(), "%u:%u", &major, &minor) != 2) continue;
        VolumeInfo v;
        v.root = Wide(Unescape(mountPoint));
        v.device = Wide(Unescape(source));
        v.fileSystem = Wide(fsType);
        dev_t dev = makedev(major, minor);
        if (!remote) {
            v.uuid = Wide(NameForDevice("by-uuid", dev));
            v.label = Wide(NameForDevice("by-label", dev));
            v.cdrom = fsType == "iso9660" || fsType == "udf" || source.rfind("/dev/sr", 0) == 0;
            v.removable = v.cdrom || IsRemovableDevice(major, minor);
        }
        v.serial = VolumeSerialFromUuid(v.uuid, uint64_t(dev));
        (remote ? *network : out).push_back(std::move(v));
    }
    return out;
}

namespace {

std::string ReadMountTable() {
    std::ifstream in("/proc/self/mountinfo");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

std::vector<VolumeInfo> ListVolumes() { return ParseMountInfo(ReadMountTable()); }

std::vector<VolumeInfo> ListNetworkVolumes() {
    std::vector<VolumeInfo> network;
    ParseMountInfo(ReadMountTable(), &network);
    return network;
}

bool FindVolume(const std::wstring& path, VolumeInfo& out) {
    std::wstring p = path;
    if (p.empty() || p.back() != L'/') p += L'/';
    size_t best = 0;
    bool found = false;
    std::vector<VolumeInfo> network;
    std::vector<VolumeInfo> volumes = ParseMountInfo(ReadMountTable(), &network);
    volumes.insert(volumes.end(), network.begin(), network.end());
    for (VolumeInfo& v : volumes) {
        std::wstring root = v.root;
        if (root.empty() || root.back() != L'/') root += L'/';
        if (p.compare(0, root.size(), root) == 0 && root.size() >= best) {
            best = root.size();
            out = v;
            found = true;
        }
    }
    return found;
}

int GetVolumeLabel(const wchar_t* root, wchar_t* out) {
    if (!out) return 0;
    out[0] = L'\0';
    VolumeInfo v;
    if (!root || !FindVolume(root, v)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return 0;
    }
    std::wstring label = v.label.substr(0, 11);
    label.copy(out, label.size());
    out[label.size()] = L'\0';
    return 1;
}

int GetVolumeSerial(int drive, DWORD* out) {
    auto volumes = ListVolumes();
    if (drive < 0 || size_t(drive) >= volumes.size() || !out) {
        SetLastError(ERROR_NOT_READY);
        return 0;
    }
    *out = volumes[size_t(drive)].serial;
    return 1;
}

bool IsCDROMDrive(int drive) {
    auto volumes = ListVolumes();
    return drive >= 0 && size_t(drive) < volumes.size() && volumes[size_t(drive)].cdrom;
}

int GetCommonAppDataFolder(const ResourceModule* instance, const wchar_t* vendor, const wchar_t* product,
                           std::wstring& out, bool create) {
    (void)instance;
    std::string base = "/usr/local/share";
    if (const char* dirs = std::getenv("XDG_DATA_DIRS"); dirs && *dirs == '/') {
        base = dirs;
        base = base.substr(0, base.find(':'));
    }
    out = Wide(base) + L"/" + (vendor ? vendor : L"") + L"/" + (product ? product : L"");
    if (!create || CreateFolderPath(out.c_str())) return 1;
    // The machine-wide folder could not be made: the program's own folder.
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) {
        out.clear();
        return 0;
    }
    out = Wide(self.parent_path().string());
    return 1;
}
