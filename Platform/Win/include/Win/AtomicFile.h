// Replacing a file only when its new contents are complete. This is the one way the programs
// and plug-ins write a file whole (settings, encoded images, archives, exports).
//
// The contents go to a new file beside the target, created exclusively (never reusing a file or
// link that is already there) and opened for reading and writing. It gets the permission bits of
// the regular file it replaces, else 0666 less the umask (applied by the system, so no thread
// ever changes the umask). Commit makes the file durable (fsync), renames it over the target and
// makes the folder durable, so that the rename survives a crash too (see FolderSyncBatch for runs
// of many files). On any failure the target is
// left as it was and the temporary file is removed. A crash leaves the old target or the complete
// new one; at worst a hidden temporary file (".<name>.lumvue-<pid>-<host>.XXXXXX") stays beside
// it, which the next writer into that folder removes once the writer it names no longer runs (a
// file of this user, named on this machine and in this pid namespace).
//
// A commit that must not replace renames with RENAME_NOREPLACE, else through a hard link; a file
// system with neither (FAT, exFAT through FUSE) gets a check of the name and a rename while the
// folder is locked (flock), which keeps our writers from taking one name twice but not a program
// that makes the same name in that instant. A file system without modes keeps none: a chmod it
// lacks or refuses (ENOSYS, EPERM, EOPNOTSUPP) is no failure.
//
// A symbolic link at the target is replaced, not followed.
//
// A target that names one of this process's descriptors (DescriptorPath(), "/proc/self/fd/N") is
// already the temporary file of a writer that will commit it, such as the host handing an encoder
// its file: it is written in place (emptied at Open), and Commit only closes it, so that one save
// costs one sync of the file and one of the folder however many writers it passes through.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <system_error>
#include <vector>

class AtomicFile {
public:
    AtomicFile() = default;
    ~AtomicFile() { Discard(); }
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the temporary file for `target`; any earlier one is discarded.
    bool Open(const std::filesystem::path& target, std::error_code& error);
    // The same with the permission bits given (a copy keeping its source's bits).
    bool Open(const std::filesystem::path& target, mode_t mode, std::error_code& error);
    // The same for a target that is most likely new (a copy into a folder): where the file system
    // has them, the contents go to an unnamed file (O_TMPFILE) that Commit links under the
    // target's name, so the folder gains one entry instead of a temporary one and a rename, and a
    // crash leaves nothing behind. TemporaryPath() is empty for such a file.
    bool OpenUnnamed(const std::filesystem::path& target, mode_t mode, std::error_code& error);
    // The temporary file's descriptor (read and write); -1 when none is open. Writers that want a
    // stream or close what they are given work on a dup() of it.
    int Descriptor() const { return fd_; }
    // The name of the open temporary file's descriptor ("/proc/self/fd/N"), for a writer that takes
    // a name (an encoder): it writes into this file, and this writer still commits it. Empty when
    // none is open.
    std::string DescriptorPath() const;
    // Durable file, rename over the target, durable folder. The descriptor is closed either way.
    bool Commit(std::error_code& error);
    // A commit that may leave out the syncs (a fresh copy that replaces nothing and deletes
    // nothing needs none) or refuse to replace (EEXIST when the target appeared meanwhile).
    // `batchable`: a replacing, synced commit that a ReplaceBatch living on this thread may hold
    // until its Flush (the caller neither reads nor touches the target again before then).
    struct CommitOptions {
        bool replace = true;
        bool sync = true;
        bool batchable = false;
    };
    bool Commit(std::error_code& error, CommitOptions options);
    // The temporary file's path while one is open.
    const std::filesystem::path& TemporaryPath() const { return temp_; }
    // Closes and removes the temporary file; the target stays as it was.
    void Discard();

private:
    friend class ReplaceBatch;
    bool Create(const std::filesystem::path& target, std::optional<mode_t> mode, std::error_code& error);
    int LinkUnnamed(bool replace);
    bool OpenInPlace(int descriptor, std::error_code& error);

    int fd_ = -1;
    bool unnamed_ = false;
    bool inPlace_ = false;  // writing into another writer's temporary file
    std::filesystem::path temp_, target_;
};

// `fill` writes the contents to the open descriptor and returns false (errno set) on failure.
bool ReplaceFileWith(const std::filesystem::path& target, const std::function<bool(int fd)>& fill,
                     std::error_code& error);
// The same with the permission bits given.
bool ReplaceFileWith(const std::filesystem::path& target, mode_t mode, const std::function<bool(int fd)>& fill,
                     std::error_code& error);

bool WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes, std::error_code& error);

// The descriptor that a name such as "/proc/self/fd/7" gives (DescriptorPath()); -1 for any other
// path.
int NamedDescriptor(const std::filesystem::path& path);

// Makes the entries of a folder durable (a rename into it, a new file). Some file systems refuse;
// that is not reported, since the change itself has already been made.
void SyncFolder(const std::filesystem::path& folder);

namespace win {

// Renames a file, link or folder to `to` only while nothing has that name: 0, else the errno
// (EEXIST when `to` is taken). This is the commit above that must not replace, with the same
// fallbacks (a hard link, then the checked rename under the folder's lock); moves and renames
// that never replace use it as well, so that they work on the same file systems.
int RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace win

// While one lives on a thread, the folder syncs of that thread's commits are shared: a run that
// replaces many files of one folder syncs it once, when a commit goes to another folder or the
// batch ends (or Flush is called), instead of once a file. Each file is still synced before its
// rename, so a crash within the run may lose renames (the old file stays, whole), never a file's
// contents. A batch inside another one serves until it ends, then hands back to the outer one.
class FolderSyncBatch {
public:
    FolderSyncBatch();
    ~FolderSyncBatch();
    FolderSyncBatch(const FolderSyncBatch&) = delete;
    FolderSyncBatch& operator=(const FolderSyncBatch&) = delete;
    // Syncs the folder whose sync waits, if any.
    void Flush();
    // Takes over the sync of `folder` for a commit on this thread; false when no batch lives here.
    static bool Defer(const std::filesystem::path& folder);

private:
    FolderSyncBatch* outer_;
    std::filesystem::path waiting_;
};

// While one lives on a thread, the batchable commits of that thread are made durable together:
// Commit hands the complete file to the batch (its pages already on their way to the disk) and
// answers true; Flush syncs every file held, one after another, so that the first sync's journal
// commit carries the others' instead of one commit a file, and only then renames each over its
// target, in commit order. A file still replaces its target only when it is complete and durable;
// until the Flush the target keeps its old contents, and a crash before it leaves the old files
// whole (with hidden temporary files beside them). Flush answers, in commit order, whether each
// held file replaced its target; a commit that fails before it is held answers false at once and
// is not counted. A batch inside another one serves until it ends, then hands back to the outer
// one; an ending batch flushes what it holds.
class ReplaceBatch {
public:
    ReplaceBatch();
    ~ReplaceBatch();
    ReplaceBatch(const ReplaceBatch&) = delete;
    ReplaceBatch& operator=(const ReplaceBatch&) = delete;
    // Files held (committed since the last Flush).
    size_t Held() const { return held_.size(); }
    // Whether a held file will replace `target`.
    bool Holds(const std::filesystem::path& target) const;
    std::vector<bool> Flush();
    // Takes over the commit of `file`; false when no batch lives on this thread.
    static bool Take(AtomicFile& file);

private:
    struct HeldFile {
        int fd;
        std::filesystem::path temp, target;
    };
    ReplaceBatch* outer_;
    std::vector<HeldFile> held_;
};

// Writes every byte, retrying short writes; false with errno set (EIO when the
// device takes nothing).
bool WriteAllBytes(int fd, const void* data, size_t size);
