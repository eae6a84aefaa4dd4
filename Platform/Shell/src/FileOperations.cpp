#include "Shell/FileOperations.h"

#include <dirent.h>
#include <fcntl.h>
#include <gio/gio.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "Win/AtomicFile.h"
#include "Win/FileFaults.h"
#include "Win/LastError.h"
#include "Win/WinError.h"

namespace shell {

namespace {

using win::FileCall;
using win::FileFault;

constexpr size_t kChunk = size_t(64) << 20;  // bytes per copy step between progress reports

// What a copy answers for a pipe, socket or device node, which it cannot reproduce (no errno).
constexpr int kSpecialFile = -1;
// What it answers for a source that is no longer the file its caller's look saw.
constexpr int kSwappedFile = -2;

DWORD Code(int err) {
    if (err == kSpecialFile) return ERROR_SPECIAL_FILE;
    if (err == kSwappedFile) return ERROR_BAD_PATHNAME;
    return win::ErrorFromErrno(err ? err : EIO);
}

// Closes a descriptor when it goes out of scope.
struct Fd {
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
};

int Unlink(const fs::path& path) {
    if (FileFault(FileCall::Unlink)) return errno;
    return ::unlink(path.c_str()) == 0 ? 0 : errno;
}

int Rename(const fs::path& from, const fs::path& to) {
    if (FileFault(FileCall::Rename)) return errno;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// A rename that never replaces, the atomic writer's (files, links and folders).
int RenameNoReplace(const fs::path& from, const fs::path& to) {
    if (FileFault(FileCall::Rename)) return errno;
    return win::RenameNoReplace(from, to);
}

// ".<name>.<tag>.XXXXXX" beside `path`, a name that nothing has yet.
fs::path FreeNameBeside(const fs::path& path, const char* tag) {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned char random[6] = {};
        if (::getrandom(random, sizeof random, 0) != ssize_t(sizeof random)) random[0] = uint8_t(attempt);
        std::string name = "." + path.filename().string().substr(0, 200) + "." + tag + ".";
        for (unsigned char r : random) name += kLetters[r % (sizeof kLetters - 1)];
        fs::path candidate = path.parent_path() / name;
        struct stat st {};
        if (::lstat(candidate.c_str(), &st) != 0 && errno == ENOENT) return candidate;
    }
    return {};
}

// A hard link to `path` under a free name beside it: the old file stays reachable while a new
// one takes its name.
fs::path LinkAside(const fs::path& path, int& err) {
    for (int attempt = 0; attempt < 10; ++attempt) {
        fs::path backup = FreeNameBeside(path, "old");
        if (backup.empty()) break;
        if (FileFault(FileCall::Rename)) {
            err = errno;
            return {};
        }
        if (!win::FileCallRefused(win::OptionalFileCall::Link) && ::link(path.c_str(), backup.c_str()) == 0)
            return backup;
        if (errno != EEXIST) {
            err = errno;
            return {};
        }
    }
    err = EEXIST;
    return {};
}

// A second name for `path` beside it: a hard link, else, where the file system has none, the file
// itself renamed (`moved` then says so, and `path` is free).
fs::path AsideOf(const fs::path& path, int& err, bool& moved) {
    moved = false;
    fs::path aside = LinkAside(path, err);
    if (!aside.empty() || (err != EPERM && err != EOPNOTSUPP && err != EMLINK)) return aside;
    aside = FreeNameBeside(path, "old");
    err = aside.empty() ? EEXIST : RenameNoReplace(path, aside);
    if (err) return {};
    moved = true;
    return aside;
}

bool Exists(const fs::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Copies the contents in chunks; copy_file_range where the kernel can, read and write where not.
int CopyContents(int in, int out, uint64_t total, const CopyProgress& progress) {
    uint64_t done = 0;
    bool plain = false;
    std::unique_ptr<char[]> buffer;  // not zeroed: small files are the common case
    const size_t bufferSize = size_t(std::min<uint64_t>(std::max<uint64_t>(total + 1, 64 << 10), 1 << 20));
    if (progress && !progress(0, total)) return ECANCELED;
    for (;;) {
        if (FileFault(FileCall::Write)) return errno;
        ssize_t n;
        if (!plain) {
            n = ::copy_file_range(in, nullptr, out, nullptr, kChunk, 0);
            if (n < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) && done == 0) {
                plain = true;
                continue;
            }
        } else {
            if (!buffer) buffer.reset(new char[bufferSize]);
            n = ::read(in, buffer.get(), bufferSize);
            if (n > 0 && !WriteAllBytes(out, buffer.get(), size_t(n))) return errno;
        }
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) break;
        done += uint64_t(n);
        if (progress && !progress(done, total > done ? total : done)) return ECANCELED;
    }
    return 0;
}

bool IsSeen(const struct stat& st, const std::optional<FileIdentity>& seen) { return !seen || IdentityOf(st) == *seen; }

int CopyOne(const fs::path& from, const fs::path& to, const CopyOptions& options) {
    // A pipe would block the open and a device may act on it: only a regular file is opened.
    // After a caller's look no link is followed, and the file opened must be the one it saw: a
    // link or file put in its place since would copy what the caller never chose.
    const bool noFollow = options.seen.has_value();
    struct stat st {};
    if ((noFollow ? ::lstat(from.c_str(), &st) : ::stat(from.c_str(), &st)) != 0) return errno;
    if (!IsSeen(st, options.seen)) return kSwappedFile;
    if (!S_ISREG(st.st_mode)) return S_ISDIR(st.st_mode) ? EISDIR : kSpecialFile;
    if (FileFault(FileCall::Open)) return errno;
    Fd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | (noFollow ? O_NOFOLLOW : 0)));
    if (in.fd < 0) return noFollow && errno == ELOOP ? kSwappedFile : errno;
    if (::fstat(in.fd, &st) != 0) return errno;
    if (!IsSeen(st, options.seen)) return kSwappedFile;
    if (!S_ISREG(st.st_mode)) return S_ISDIR(st.st_mode) ? EISDIR : kSpecialFile;
    if (uint64_t(st.st_size) >= kChunk / 64) ::posix_fadvise(in.fd, 0, 0, POSIX_FADV_SEQUENTIAL);  // worth a call
    struct stat old {};
    const bool targetExists = ::lstat(to.c_str(), &old) == 0;
    if (targetExists) {
        if (!options.replace) return EEXIST;
        // The file itself under another name: nothing to copy, and the rename would lose it.
        if (old.st_dev == st.st_dev && old.st_ino == st.st_ino) return EINVAL;
    }
    AtomicFile file;
    std::error_code error;
    // A new target needs no temporary name: the unnamed file is linked into place when complete.
    if (!(targetExists ? file.Open(to, st.st_mode & 07777, error) : file.OpenUnnamed(to, st.st_mode & 07777, error)))
        return error.value();
    if (int err = CopyContents(in.fd, file.Descriptor(), uint64_t(st.st_size), options.progress)) return err;
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(file.Descriptor(), times);
    AtomicFile::CommitOptions commit;
    commit.replace = options.replace;
    commit.sync = options.sync || targetExists;
    if (!file.Commit(error, commit)) return error.value();
    return 0;
}

// `whole`: a pipe, socket or device node in the tree fails the copy (a move must not lose it);
// otherwise it is left out.
int CopyTreeInto(const fs::path& from, const fs::path& to, const CopyOptions& options, bool whole) {
    struct stat st {};
    if (::lstat(from.c_str(), &st) != 0) return errno;
    if (FileFault(FileCall::Open)) return errno;
    if (::mkdir(to.c_str(), 0700) != 0) return errno;
    DIR* dir = ::opendir(from.c_str());
    if (!dir) return errno;
    int failure = 0;
    while (dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        const fs::path source = from / name, target = to / name;
        struct stat child {};
        if (::lstat(source.c_str(), &child) != 0) {
            failure = errno;
            break;
        }
        if (S_ISDIR(child.st_mode)) {
            failure = CopyTreeInto(source, target, options, whole);
        } else if (S_ISLNK(child.st_mode)) {
            std::string link(size_t(child.st_size) + 1, '\0');
            const ssize_t n = ::readlink(source.c_str(), link.data(), link.size());
            if (n < 0) failure = errno;
            else if (FileFault(FileCall::Open) || ::symlink(link.substr(0, size_t(n)).c_str(), target.c_str()) != 0)
                failure = errno;
        } else if (S_ISREG(child.st_mode)) {
            CopyOptions one = options;
            one.replace = false;
            one.seen = IdentityOf(child);
            failure = CopyOne(source, target, one);
        } else if (whole) {
            failure = kSpecialFile;
        }
        if (failure) break;
    }
    ::closedir(dir);
    if (failure) return failure;
    ::chmod(to.c_str(), st.st_mode & 07777);
    return 0;
}

int DeleteAt(int parent, const char* name);

// Empties the open folder `fd` (closed here), never following a link.
int EmptyFolder(int fd) {
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        const int err = errno;
        ::close(fd);
        return err;
    }
    int failure = 0;
    while (dirent* e = ::readdir(dir)) {
        if (std::string_view(e->d_name) == "." || std::string_view(e->d_name) == "..") continue;
        if (int err = DeleteAt(::dirfd(dir), e->d_name); err && !failure) failure = err;
    }
    ::closedir(dir);
    return failure;
}

int DeleteAt(int parent, const char* name) {
    struct stat st {};
    if (::fstatat(parent, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return errno;
    if (S_ISDIR(st.st_mode)) {
        const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) return errno;
        if (int err = EmptyFolder(fd)) return err;
        if (FileFault(FileCall::Unlink)) return errno;
        return ::unlinkat(parent, name, AT_REMOVEDIR) == 0 ? 0 : errno;
    }
    if (FileFault(FileCall::Unlink)) return errno;
    return ::unlinkat(parent, name, 0) == 0 ? 0 : errno;
}

// Across file systems: a complete, durable copy renamed into place, then the source deleted.
int MoveAcross(const fs::path& from, const fs::path& to, bool replace) {
    struct stat st {};
    if (::lstat(from.c_str(), &st) != 0) return errno;
    CopyOptions options;
    options.sync = true;
    if (S_ISDIR(st.st_mode)) {
        if (Exists(to)) return EEXIST;
        const fs::path building = FreeNameBeside(to, "new");
        if (building.empty()) return EEXIST;
        int err = CopyTreeInto(from, building, options, true);
        if (!err) err = RenameNoReplace(building, to);
        if (err) {
            DeleteTree(building);
            return err;
        }
        SyncFolder(to.parent_path());
        if (DWORD code = DeleteTree(from)) return code == ERROR_FILE_NOT_FOUND ? 0 : EACCES;
        return 0;
    }
    if (S_ISLNK(st.st_mode)) {
        std::string link(size_t(st.st_size) + 1, '\0');
        const ssize_t n = ::readlink(from.c_str(), link.data(), link.size());
        if (n < 0) return errno;
        if (DWORD code = CreateSymbolicLink(link.substr(0, size_t(n)), to, replace)) return code == ERROR_ALREADY_EXISTS ? EEXIST : EIO;
        if (int err = Unlink(from)) {
            Unlink(to);
            return err;
        }
        return 0;
    }
    options.seen = IdentityOf(st);
    if (!replace || !Exists(to)) {
        options.replace = false;
        if (int err = CopyOne(from, to, options)) return err;
        if (int err = Unlink(from)) {
            ::unlink(to.c_str());
            return err;
        }
        return 0;
    }
    // Replacing: the old target stays aside until the source is gone, and goes back over the copy
    // should the source stay, or into its place again should the copy fail after it was moved.
    int err = 0;
    bool moved = false;
    const fs::path aside = AsideOf(to, err, moved);
    if (aside.empty()) return err;
    options.replace = true;
    err = CopyOne(from, to, options);
    const bool copied = !err;
    if (copied) err = Unlink(from);
    if (err && (copied || moved)) {
        const bool back = copied ? ::rename(aside.c_str(), to.c_str()) == 0 : win::RenameNoReplace(aside, to) == 0;
        if (!back) return err;  // the old target stays under its second name
    }
    ::unlink(aside.c_str());
    return err;
}

}  // namespace

FileIdentity IdentityOf(const struct stat& st) {
    return FileIdentity{uint64_t(st.st_dev), uint64_t(st.st_ino), uint32_t(st.st_mode & S_IFMT)};
}

DWORD CopyFile(const fs::path& from, const fs::path& to, const CopyOptions& options) {
    const int err = CopyOne(from, to, options);
    return err == EEXIST ? ERROR_FILE_EXISTS : err == ECANCELED ? ERROR_REQUEST_ABORTED : err ? Code(err) : 0;
}

DWORD CopyTree(const fs::path& from, const fs::path& to, const CopyOptions& options) {
    if (Exists(to)) return ERROR_ALREADY_EXISTS;
    const fs::path building = FreeNameBeside(to, "new");
    if (building.empty()) return ERROR_ALREADY_EXISTS;
    int err = CopyTreeInto(from, building, options, false);
    if (!err) err = RenameNoReplace(building, to);
    if (err) DeleteTree(building);
    return err == EEXIST ? ERROR_ALREADY_EXISTS : err == ECANCELED ? ERROR_REQUEST_ABORTED : err ? Code(err) : 0;
}

DWORD MoveNoReplace(const fs::path& from, const fs::path& to) {
    int err = RenameNoReplace(from, to);
    if (err == EXDEV) err = MoveAcross(from, to, false);
    return err == EEXIST ? ERROR_ALREADY_EXISTS : err ? Code(err) : 0;
}

DWORD MoveReplacing(const fs::path& from, const fs::path& to) {
    int err = Rename(from, to);
    if (err == EXDEV) err = MoveAcross(from, to, true);
    return err == EEXIST ? ERROR_ALREADY_EXISTS : err ? Code(err) : 0;
}

DWORD DeleteTree(const fs::path& path) {
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    const Fd parent(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (parent.fd < 0) return Code(errno);
    const fs::path name = path.filename().empty() ? path.parent_path().filename() : path.filename();
    const int err = DeleteAt(parent.fd, name.c_str());
    return err ? Code(err) : 0;
}

DWORD Trash(const fs::path& path) {
    if (FileFault(FileCall::Trash)) return Code(errno);
    GFile* file = g_file_new_for_path(path.c_str());
    GError* error = nullptr;
    const gboolean done = g_file_trash(file, nullptr, &error);
    g_object_unref(file);
    if (done) return 0;
    DWORD code = ERROR_ACCESS_DENIED;
    if (error && error->domain == G_IO_ERROR) {
        switch (error->code) {
            case G_IO_ERROR_NOT_SUPPORTED: code = ERROR_NOT_SUPPORTED; break;
            case G_IO_ERROR_NOT_FOUND: code = ERROR_FILE_NOT_FOUND; break;
            case G_IO_ERROR_NO_SPACE: code = ERROR_DISK_FULL; break;
            case G_IO_ERROR_CANCELLED: code = ERROR_CANCELLED; break;
            default: break;
        }
    }
    if (error) g_error_free(error);
    return code;
}

DWORD CreateSymbolicLink(const fs::path& target, const fs::path& link, bool replace) {
    if (!replace) {
        if (FileFault(FileCall::Open)) return Code(errno);
        if (::symlink(target.c_str(), link.c_str()) == 0) return 0;
        return errno == EEXIST ? ERROR_ALREADY_EXISTS : Code(errno);
    }
    for (int attempt = 0; attempt < 10; ++attempt) {
        const fs::path temp = FreeNameBeside(link, "lnk");
        if (temp.empty()) break;
        if (FileFault(FileCall::Open)) return Code(errno);
        if (::symlink(target.c_str(), temp.c_str()) != 0) {
            if (errno == EEXIST) continue;
            return Code(errno);
        }
        if (int err = Rename(temp, link)) {
            ::unlink(temp.c_str());
            return Code(err);
        }
        return 0;
    }
    return ERROR_ALREADY_EXISTS;
}

bool SameFile(const fs::path& a, const fs::path& b) {
    struct stat x {}, y {};
    return ::stat(a.c_str(), &x) == 0 && ::stat(b.c_str(), &y) == 0 && x.st_dev == y.st_dev && x.st_ino == y.st_ino;
}

bool IsSameOrInside(const fs::path& path, const fs::path& folder) {
    struct stat f {};
    if (::stat(folder.c_str(), &f) != 0) return false;
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::absolute(path, ec), ec);
    if (ec) return false;
    for (;;) {
        struct stat st {};
        if (::stat(p.c_str(), &st) == 0 && st.st_dev == f.st_dev && st.st_ino == f.st_ino) return true;
        if (!p.has_relative_path()) return false;
        p = p.parent_path();
    }
}

fs::path KeepAside(const fs::path& path, DWORD& error) {
    int err = 0;
    bool moved = false;
    const fs::path aside = AsideOf(path, err, moved);
    error = aside.empty() ? Code(err) : 0;
    return aside;
}

fs::path MakeTemporaryFileBeside(const fs::path& path) {
    const std::string extension = path.extension().string();
    std::string pattern = (path.parent_path() / ("." + path.stem().string().substr(0, 200) + ".XXXXXX")).string();
    pattern += extension;
    if (FileFault(FileCall::Open)) return {};
    const int fd = ::mkostemps(pattern.data(), int(extension.size()), O_CLOEXEC);
    if (fd < 0) return {};
    ::close(fd);
    return pattern;
}

}  // namespace shell
