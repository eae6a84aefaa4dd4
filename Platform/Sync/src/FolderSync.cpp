#include "Sync/FolderSync.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include "Shell/FileOperations.h"
#include "Win/FileFaults.h"
#include "Win/LastError.h"
#include "Win/WinError.h"

namespace fs = std::filesystem;

namespace foldersync {

namespace {

bool SameTime(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}
bool Earlier(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

DWORD FromErrno(int err) { return win::ErrorFromErrno(err ? err : EIO); }

// Swaps two names in one step, so that neither version is ever missing from its place. File
// systems without the exchange get three renames that never replace, undone on failure.
DWORD ExchangeNames(const fs::path& a, const fs::path& b) {
    if (win::FileFault(win::FileCall::Rename)) return FromErrno(errno);
    if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return FromErrno(errno);
    const fs::path parked = shell::MakeTemporaryFileBeside(b);
    if (parked.empty()) return ERROR_ALREADY_EXISTS;
    ::unlink(parked.c_str());
    if (DWORD error = shell::MoveNoReplace(b, parked)) return error;
    if (DWORD error = shell::MoveNoReplace(a, b)) {
        shell::MoveNoReplace(parked, b);
        return error;
    }
    return shell::MoveNoReplace(parked, a);
}

class Synchroniser {
public:
    Synchroniser(const fs::path& source, const fs::path& destination, const SyncOptions& options,
                 const FileEventSink& sink)
        : source_(source), destination_(destination), options_(options), sink_(sink) {}

    SyncResult Run() {
        if (!options_.freeName || shell::IsSameOrInside(destination_, source_)) {
            result_.error = ERROR_INVALID_PARAMETER;
            result_.refused = true;
            return result_;
        }
        struct stat root {};
        if (::stat(source_.c_str(), &root) != 0 || !S_ISDIR(root.st_mode)) {
            Fail({}, FromErrno(errno ? errno : ENOTDIR));
            return result_;
        }
        if (!MakeFolder({}, root)) return result_;
        std::vector<SeenFolder> folders{{fs::path(), shell::IdentityOf(root)}};
        while (!folders.empty() && !Stopped()) {
            const SeenFolder folder = std::move(folders.back());
            folders.pop_back();
            SyncFolder(folder, folders);
        }
        // Children first, so that setting a folder's time is the last change inside its parent.
        for (auto made = created_.rbegin(); made != created_.rend(); ++made) {
            const fs::path to = destination_ / made->path;
            const struct timespec times[2] = {made->times[0], made->times[1]};
            ::chmod(to.c_str(), made->mode & 07777);
            ::utimensat(AT_FDCWD, to.c_str(), times, AT_SYMLINK_NOFOLLOW);
        }
        return result_;
    }

private:
    struct MadeFolder {
        fs::path path;
        mode_t mode;
        struct timespec times[2];
    };
    // A source folder still to walk, and which folder its parent's listing saw.
    struct SeenFolder {
        fs::path path;
        shell::FileIdentity seen;
    };

    bool Stopped() const { return options_.stopOnErrors && result_.failures > 0; }

    void Report(FileAction action, const fs::path& path, const fs::path& aside = {}, DWORD error = 0) {
        if (sink_) sink_(FileEvent{action, path, aside, error});
    }

    void Fail(const fs::path& path, DWORD error) {
        if (!result_.error) result_.error = error;
        ++result_.failures;
        Report(FileAction::Failed, path, {}, error);
    }

    // The destination's folder for a source folder: made when missing (writable by us until the
    // end, when it gets the source's mode and times); one that is a link or a file is an error.
    bool MakeFolder(const fs::path& relative, const struct stat& from) {
        const fs::path to = destination_ / relative;
        struct stat st {};
        // The destination the job names may be a link to a folder; inside it no link is followed.
        if ((relative.empty() ? ::stat(to.c_str(), &st) : ::lstat(to.c_str(), &st)) == 0) {
            if (S_ISDIR(st.st_mode)) return true;
            Fail(relative, ERROR_ALREADY_EXISTS);
            return false;
        }
        std::error_code error;
        if (relative.empty() ? !fs::create_directories(to, error) && error : ::mkdir(to.c_str(), 0700) != 0) {
            Fail(relative, error ? FromErrno(error.value()) : FromErrno(errno));
            return false;
        }
        created_.push_back(MadeFolder{relative, from.st_mode, {from.st_atim, from.st_mtim}});
        return true;
    }

    // Lists the folder its parent's listing saw, never one put in its place since: the entries
    // are looked at through the open folder, and each copy must find the file that look saw.
    void SyncFolder(const SeenFolder& folder, std::vector<SeenFolder>& folders) {
        const fs::path& relative = folder.path;
        // The job's own source may be a link; inside it none is followed.
        const int fd = ::open((source_ / relative).c_str(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC | (relative.empty() ? 0 : O_NOFOLLOW));
        if (fd < 0) return Fail(relative, errno == ELOOP || errno == ENOTDIR ? ERROR_BAD_PATHNAME : FromErrno(errno));
        struct stat opened {};
        if (::fstat(fd, &opened) != 0 || shell::IdentityOf(opened) != folder.seen) {
            ::close(fd);
            return Fail(relative, ERROR_BAD_PATHNAME);
        }
        DIR* dir = ::fdopendir(fd);
        if (!dir) {
            const int err = errno;
            ::close(fd);
            return Fail(relative, FromErrno(err));
        }
        while (!Stopped()) {
            errno = 0;
            const dirent* entry = ::readdir(dir);
            if (!entry) {
                if (errno) Fail(relative, FromErrno(errno));
                break;
            }
            const std::string_view name = entry->d_name;
            if (name == "." || name == "..") continue;
            const fs::path item = relative / name;
            struct stat st {};
            if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
                Fail(item, FromErrno(errno));
                continue;
            }
            if (options_.afterLook) options_.afterLook(item);
            if (S_ISDIR(st.st_mode)) {
                if (MakeFolder(item, st)) folders.push_back(SeenFolder{item, shell::IdentityOf(st)});
            } else if (S_ISREG(st.st_mode)) {
                SyncFile(item, st);
            } else if (S_ISLNK(st.st_mode)) {
                SyncLink(item, st);
            } else {
                Report(FileAction::Skipped, item);
            }
        }
        ::closedir(dir);
    }

    // A copy of the source file the walk looked at, and of no other put in its place since.
    static shell::CopyOptions CopyOf(const struct stat& from, bool replace = false) {
        shell::CopyOptions options;
        options.replace = replace;
        options.seen = shell::IdentityOf(from);
        return options;
    }

    void SyncFile(const fs::path& relative, const struct stat& from) {
        const fs::path source = source_ / relative, target = destination_ / relative;
        struct stat to {};
        if (::lstat(target.c_str(), &to) != 0) {
            if (DWORD error = shell::CopyFile(source, target, CopyOf(from))) return Fail(relative, error);
            return Report(FileAction::Copied, relative);
        }
        if (!S_ISREG(to.st_mode)) return Fail(relative, ERROR_ALREADY_EXISTS);
        if (to.st_size == from.st_size && SameTime(to.st_mtim, from.st_mtim)) return Report(FileAction::Unchanged, relative);
        const bool destinationOlder = Earlier(to.st_mtim, from.st_mtim);
        if (options_.autoReplaceOldFiles && destinationOlder) {
            if (DWORD error = shell::CopyFile(source, target, CopyOf(from, true))) return Fail(relative, error);
            return Report(FileAction::Replaced, relative);
        }
        const bool sourceKeepsName = options_.rule == ConflictRule::Source ||
                                     (options_.rule == ConflictRule::Newer && destinationOlder);
        // The source's copy goes to a free name first; a copy of this source kept there by an
        // earlier run means the conflict is already settled.
        bool alreadyKept = false;
        const std::wstring aside = options_.freeName(target.wstring(), [&](const std::wstring& candidate) {
            struct stat other {};
            if (::lstat(fs::path(candidate).c_str(), &other) != 0) return false;
            if (!sourceKeepsName && S_ISREG(other.st_mode) && other.st_size == from.st_size &&
                SameTime(other.st_mtim, from.st_mtim))
                alreadyKept = true;
            return true;
        });
        if (alreadyKept) return Report(FileAction::Unchanged, relative);
        if (aside.empty()) return Fail(relative, ERROR_ALREADY_EXISTS);
        if (DWORD error = shell::CopyFile(source, aside, CopyOf(from))) return Fail(relative, error);
        if (sourceKeepsName) {
            if (DWORD error = ExchangeNames(aside, target)) {
                ::unlink(fs::path(aside).c_str());
                return Fail(relative, error);
            }
        }
        Report(FileAction::KeptBoth, relative, fs::path(aside).lexically_relative(destination_));
    }

    // A link is made again as a link (never followed), where its name is free.
    void SyncLink(const fs::path& relative, const struct stat& from) {
        const fs::path target = destination_ / relative;
        struct stat to {};
        if (::lstat(target.c_str(), &to) == 0) {
            std::error_code a, b;
            const bool same = S_ISLNK(to.st_mode) &&
                              fs::read_symlink(source_ / relative, a) == fs::read_symlink(target, b) && !a && !b;
            return Report(same ? FileAction::Unchanged : FileAction::Skipped, relative);
        }
        std::error_code error;
        const fs::path link = fs::read_symlink(source_ / relative, error);
        if (error) return Fail(relative, FromErrno(error.value()));
        if (DWORD code = shell::CreateSymbolicLink(link, target, false)) return Fail(relative, code);
        const struct timespec times[2] = {from.st_atim, from.st_mtim};
        ::utimensat(AT_FDCWD, target.c_str(), times, AT_SYMLINK_NOFOLLOW);
        Report(FileAction::Copied, relative);
    }

    const fs::path source_, destination_;
    const SyncOptions options_;
    const FileEventSink& sink_;
    std::vector<MadeFolder> created_;
    SyncResult result_;
};

}  // namespace

SyncResult SynchroniseFolders(const fs::path& source, const fs::path& destination, const SyncOptions& options,
                              const FileEventSink& sink) {
    return Synchroniser(source, destination, options, sink).Run();
}

const char* FileActionName(FileAction action) {
    switch (action) {
        case FileAction::Copied: return "copied";
        case FileAction::Replaced: return "replaced";
        case FileAction::KeptBoth: return "kept both";
        case FileAction::Unchanged: return "unchanged";
        case FileAction::Skipped: return "skipped";
        case FileAction::Failed: return "failed";
    }
    return "";
}

}  // namespace foldersync
