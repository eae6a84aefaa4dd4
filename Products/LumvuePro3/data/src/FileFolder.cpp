#include "Data/FileFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "Data/DataManager.h"
#include "Data/FolderFactory.h"
#include "Data/Mounts.h"
#include "Win/TextCodec.h"

namespace {

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};
using DirPtr = std::unique_ptr<DIR, DirCloser>;

DirPtr OpenFolder(const std::wstring& path, int& error) {
    const int fd = open(win::WideToUtf8(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = fd < 0 ? nullptr : fdopendir(fd);
    if (!dir) {
        error = errno;
        if (fd >= 0) close(fd);
    }
    return DirPtr(dir);
}

bool IsDots(const char* name) { return !std::strcmp(name, ".") || !std::strcmp(name, ".."); }

std::atomic<uint64_t> g_nextFolderSerial{1};  // folder objects come and go; serials never repeat

}  // namespace

CFileFolder::CFileFolder(CDataManager& manager, std::wstring path, bool isVolumeRoot)
    : CVirtualFolder(manager, FolderKindFile, std::move(path), isVolumeRoot),
      m_childPrefix(win::WideToUtf8(GetPath()) + (GetPath() == L"/" ? "" : "/")),
      m_serial(g_nextFolderSerial.fetch_add(1)) {}

int CFileFolder::EnumerateItems(CDirRefTable& table, bool showHidden, bool preview,
                                const std::atomic<bool>* cancel, int* error) const {
    int openError = 0;
    DirPtr dir = OpenFolder(GetPath(), openError);
    if (!dir) {
        if (error) *error = openError;
        return 0;
    }
    const int fd = dirfd(dir.get());
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    // The entries are read first and made items in one pass: a cancel keeps what was read.
    std::vector<FindData> entries;
    entries.reserve(preview ? kPreviewCount : 256);
    FindData data;
    bool cancelled = false;
    while (const dirent* e = readdir(dir.get())) {
        if (cancel && cancel->load(std::memory_order_relaxed)) {
            cancelled = true;
            break;
        }
        if (IsDots(e->d_name) || (e->d_name[0] == '.' && !showHidden)) continue;
        if (ReadFindData(fd, e->d_name, data, uid, gid) != 0) continue;  // gone meanwhile
        if (preview && (data.IsDirectory() || !m_manager.IsImageFile(data.name))) continue;
        entries.push_back(std::move(data));
        if (preview && int(entries.size()) == kPreviewCount) break;
    }
    m_manager.AddDirEntriesForFindData(GetPath(), entries, table);
    return cancelled || (cancel && cancel->load(std::memory_order_relaxed)) ? 0 : 1;
}

bool CFileFolder::RunProbe(Probe& probe, bool folder, std::wstring* message) {
    std::lock_guard lock(m_lock);
    if (!probe.done) {
        probe.done = true;
        std::string base = win::WideToUtf8(GetPath());
        if (base.empty() || base.back() != '/') base += '/';
        int error = 0;
        if (folder) {
            // The first free name of vyk0 … vykffff.
            std::string candidate;
            for (unsigned counter = 0; counter <= 0xFFFF && candidate.empty(); ++counter) {
                char name[16];
                std::snprintf(name, sizeof name, "vyk%x", counter);
                struct stat st;
                if (lstat((base + name).c_str(), &st) != 0 && errno == ENOENT) candidate = base + name;
            }
            if (candidate.empty()) error = EEXIST;
            else if (mkdir(candidate.c_str(), 0700) != 0) error = errno;
            else rmdir(candidate.c_str());
        } else {
            std::string templ = base + "vykXXXXXX";
            const int fd = mkstemp(templ.data());
            if (fd < 0) {
                error = errno;
            } else {
                close(fd);
                unlink(templ.c_str());
            }
        }
        probe.result = error == 0;
        if (error) probe.message = win::Utf8ToWide(std::strerror(error));
    }
    if (!probe.result && message) *message = probe.message;
    return probe.result;
}

bool CFileFolder::CanCreateFiles(std::wstring* message) { return RunProbe(m_fileProbe, false, message); }
bool CFileFolder::CanCreateFolders(std::wstring* message) { return RunProbe(m_folderProbe, true, message); }

bool CFileFolder::HasChildren(bool withFiles, bool includeHidden, bool useCache) {
    std::lock_guard lock(m_lock);
    int& cached = m_children[withFiles][includeHidden];
    if (useCache && cached >= 0) return cached;
    int error = 0;
    bool found = false;
    if (DirPtr dir = OpenFolder(GetPath(), error)) {
        FindData data;
        while (const dirent* e = readdir(dir.get())) {
            if (IsDots(e->d_name) || (e->d_name[0] == '.' && !includeHidden)) continue;
            if (ReadFindData(dirfd(dir.get()), e->d_name, data) != 0) continue;
            if (withFiles || data.IsDirectory()) {
                found = true;
                break;
            }
        }
    }
    cached = found;
    return found;
}

int CFileFolder::GetDriveType() {
    int type = m_driveType.load(std::memory_order_acquire);
    if (type == 0) {
        // The factory's mount table, the one its roots come from.
        type = GetDataManager().GetFolderFactory().GetDriveType(GetPath());
        m_driveType.store(type, std::memory_order_release);
    }
    return type;
}

CFileFolder::Rights CFileFolder::GetRights() const {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    const int64_t ns = int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
    // The rights are those of the effective user: a process that takes another user's rights
    // (a set-user-id helper, a test) must not meet what the other user was allowed.
    const uid_t user = geteuid();
    std::lock_guard lock(m_rightsLock);
    if (m_rights.readAt == 0 || ns - m_rights.readAt > kRightsLifetimeNs || m_rights.user != user) {
        const std::string path = win::WideToUtf8(GetPath());
        Rights rights;
        rights.readAt = ns;
        rights.user = user;
        struct stat st;
        if (stat(path.c_str(), &st) == 0) {
            // Write access fails on a read-only mount (EROFS) and for an immutable folder too.
            rights.changeable = faccessat(AT_FDCWD, path.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
            rights.sticky = st.st_mode & S_ISVTX;
            rights.owner = st.st_uid;
            rights.device = st.st_dev;
        }
        m_rights = rights;
    }
    return m_rights;
}

namespace {

// The folder a thread last asked about, open for the names of its items: a list asks for
// thousands of items of one folder in a row, and a name is found faster than a whole path. At
// most one per thread; it follows the folder's rights, so it is opened again when they are read.
struct ThreadFolder {
    uint64_t serial = 0;
    int64_t readAt = 0;
    int fd = -1;
    ~ThreadFolder() {
        if (fd >= 0) close(fd);
    }
    int Open(uint64_t folder, int64_t rightsReadAt, const std::string& path) {
        if (serial != folder || readAt != rightsReadAt) {
            if (fd >= 0) close(fd);
            fd = open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            serial = folder;
            readAt = rightsReadAt;
        }
        return fd;
    }
};

// The folder the calling thread last asked about; reopened with the folder's rights.
thread_local ThreadFolder t_folder;

}  // namespace

void CFileFolder::GetCapabilities(CDirEntry& item, ItemCapabilities& out) {
    const Rights rights = GetRights();
    const FindData& data = item.GetFindData();
    const int fd = t_folder.Open(m_serial, rights.readAt, m_childPrefix);
    const std::string name = win::WideToUtf8(item.GetName());
    // A mount point stays where it is (EBUSY).
    bool change = rights.changeable && (data.device == 0 || data.device == rights.device);
    if (change && rights.sticky) {
        struct stat st;
        // Root passes the sticky rule as the owner does.
        if (rights.user != 0 && rights.user != rights.owner)
            change = fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_uid == rights.user;
    }
    out.canDelete = out.canRename = out.canMove = change;
    out.canCopy = fd >= 0 && faccessat(fd, name.c_str(), data.IsDirectory() ? R_OK | X_OK : R_OK, AT_EACCESS) == 0;
    out.isFileSystem = true;
}

bool CFileFolder::Exists(const std::wstring& path) const {
    const std::wstring& folder = GetPath();
    const size_t prefix = folder == L"/" ? 1 : folder.size() + 1;
    if (path.size() > prefix && path.compare(0, folder.size(), folder) == 0 && path[prefix - 1] == L'/' &&
        path.find(L'/', prefix) == std::wstring::npos) {
        const int fd = t_folder.Open(m_serial, GetRights().readAt, m_childPrefix);
        struct stat st;
        if (fd >= 0) return fstatat(fd, win::WideToUtf8(std::wstring_view(path).substr(prefix)).c_str(), &st, 0) == 0;
    }
    return CVirtualFolder::Exists(path);
}

DirEntryRefCountPtr CFileFolder::ResolveFolderShortcut(CDirEntry& item, bool refresh) {
    if (!item.IsShortcut()) return {};
    DirEntryRefCountPtr target = item.ResolveShortcut(refresh);
    // The target item is read without following links: a link to a link is no folder here.
    if (target.IsNull() || target == &item || !target->IsFolder()) return {};
    return target;
}

bool CFileFolder::IsBrowsableFolder(const std::wstring& path) {
    struct stat st;
    return lstat(win::WideToUtf8(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
